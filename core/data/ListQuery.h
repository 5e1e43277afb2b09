#pragma once

#include "core/data/Database.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace krv3 {

// The one builder of list statements: a fixed head, conditions joined by " AND " behind a
// single "WHERE ", and an " ORDER BY " chosen from the window's fixed list. Every typed value
// is bound; conditions are written by code, never by the user.
class ListQuery {
  public:
    struct Orden {
        Orden() = default;
        Orden(QString e, QString c, QString m = QString())
            : etiqueta(std::move(e)), columnas(std::move(c)), menu(std::move(m)) {}
        QString etiqueta; // shown as "Ordenado por: ..."
        QString columnas; // "Nombre,Codigo"
        QString menu;     // the item of the "Ordenado por" menu, when it differs from etiqueta
        QString textoMenu() const { return menu.isEmpty() ? etiqueta : menu; }
    };

    explicit ListQuery(QString head = QString()) : head_(std::move(head)) {}
    ListQuery(const Dialect& dialect, QString head) : head_(std::move(head)), dialect_(dialect) {}

    // The engine the statement is written for (the list grid sets its connection's).
    void setDialect(const Dialect& dialect) { dialect_ = dialect; }
    const Dialect& dialect() const { return dialect_; }

    void setHead(const QString& head) { head_ = head; }
    // The tables the list reads: as given, or else every table named after FROM or JOIN in
    // the head and the conditions. A list reloads when a committed change touches one of them.
    void setTablas(const QStringList& tablas) { tablas_ = tablas; }
    QStringList tablas() const;
    void clearConditions();
    // A condition with "?" placeholders and their values. A text value holding a control
    // character (NUL, a line break...) is never sent: the condition is left out and the
    // query remembers the refusal (see rechazo()).
    void add(const QString& condition, const Binds& binds = {});
    // "column LIKE 'text%'" with the text's trailing blanks removed, case ignored; nothing when empty.
    void addStartsWith(const QString& column, const QString& text);
    // "column = 'text'" with trailing blanks removed; nothing when empty.
    void addEquals(const QString& column, const QString& text);
    // The message for a typed value that was refused; empty when every value was taken.
    // A list with a refusal must not be run.
    const QString& rechazo() const { return rechazo_; }
    // True when the typed text can go into a search (no control characters).
    static bool textoBuscable(const QString& text);
    static QString mensajeTextoNoBuscable();

    void setOrdenes(const std::vector<Orden>& ordenes) {
        ordenes_ = ordenes;
        if (orden_ >= int(ordenes_.size())) orden_ = 0; // the chosen one is always among them
    }
    const std::vector<Orden>& ordenes() const { return ordenes_; }
    void setOrden(int index);
    int orden() const { return orden_; }
    QString ordenEtiqueta() const;

    // The columns that name a row ("Oficina", "Clave"). They are appended to the chosen order
    // where it lacks them, so that rows tied on the order's columns always come in the same
    // sequence and the list can be read page by page from the key of a row.
    void setClaves(const QStringList& claves) { claves_ = claves; }
    const QStringList& claves() const { return claves_; }

    // One column of the order the list is read in.
    struct ColumnaOrden {
        QString columna;
        bool descendente = false;
        bool puedeSerNula = true; // false for a column of the table's primary key
    };
    // The chosen order's columns followed by the key columns it lacks. Empty when the order
    // holds anything but plain column names (an expression, a function).
    std::vector<ColumnaOrden> ordenTotal() const;
    // True when pages can be read by key: the list has key columns and a plain order.
    bool paginablePorClave() const;
    // The ORDER BY text of the list; inverso turns every direction (for reading backwards).
    QString ordenSql(bool inverso = false) const;
    // The condition "the row comes after (antes: before) the row whose ordenTotal() values are
    // valores" in the list's order (inclusive: or is that row), with NULLs placed where the
    // engine sorts them: first on SQLite, last on PostgreSQL (for an ascending column). The
    // values go to *binds; the text only changes with which of them are NULL. Empty when the
    // list cannot be paged by key.
    QString condicionClave(const QVariantList& valores, bool antes, bool inclusive, Binds* binds) const;

    QString sql() const;
    // Head and conditions without the order, and the order's columns (for row-number searches):
    // the chosen order followed by the key columns it lacks.
    QString sqlSinOrden() const;
    QString ordenColumnas() const;
    const Binds& binds() const { return binds_; }
    // The statement with its values written in as quoted literals, for showing to a person.
    QString sqlParaMostrar() const;
    // A search within the list: the statement that gives the number (from 1, in the list's
    // order) of the first row after row number `despues` whose column starts with text, case
    // ignored, or, exact, equals it as written; its values go to *binds. Empty when the column
    // is not a plain name.
    QString sqlBuscaFila(const QString& column, const QString& text, int despues, bool exact,
                         Binds* binds) const;

  private:
    QString head_;
    QStringList tablas_;
    Dialect dialect_{Engine::SQLite};
    QString rechazo_;
    QStringList conditions_;
    Binds binds_;
    std::vector<Orden> ordenes_;
    int orden_ = 0;
    QStringList claves_;
};

} // namespace krv3
