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

    void setHead(const QString& head) { head_ = head; }
    void clearConditions();
    // A condition with "?" placeholders and their values.
    void add(const QString& condition, const Binds& binds = {});
    // "column LIKE 'text%'" with the text's trailing blanks removed; nothing when empty.
    void addStartsWith(const QString& column, const QString& text);
    // "column = 'text'" with trailing blanks removed; nothing when empty.
    void addEquals(const QString& column, const QString& text);

    void setOrdenes(const std::vector<Orden>& ordenes) { ordenes_ = ordenes; }
    const std::vector<Orden>& ordenes() const { return ordenes_; }
    void setOrden(int index);
    int orden() const { return orden_; }
    QString ordenEtiqueta() const;

    QString sql() const;
    // Head and conditions without the order, and the order's columns (for row-number searches).
    QString sqlSinOrden() const;
    QString ordenColumnas() const;
    const Binds& binds() const { return binds_; }
    // The statement with its values written in as quoted literals, for showing to a person.
    QString sqlParaMostrar() const;

  private:
    QString head_;
    QStringList conditions_;
    Binds binds_;
    std::vector<Orden> ordenes_;
    int orden_ = 0;
};

} // namespace krv3
