#pragma once

#include "core/data/DefinicionLista.h"
#include "core/data/ListCursor.h"
#include "core/data/QueryTableModel.h"
#include "ui/common/FiltroEspecial.h"
#include "ui/common/Navigator.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QMenu;
class QTableView;

namespace krv3 {

class AppContext;

// The grid every list and picker uses: a lazily fetching model over the window's ListQuery,
// the record count, "Ordenado por:", a navigator with the buttons the window names, the
// order pop-up, the special filter and search, and "&Exportación de Datos" (position 255).
// Once loaded, it reloads by itself when a committed change touches a table its query reads,
// staying on the row of the same key (see setCamposClave) or else on the same row number.
class ListGrid : public QWidget, public ListCursor {
    Q_OBJECT
  public:
    ListGrid(AppContext& ctx, Navigator::Buttons buttons, QWidget* parent = nullptr);

    ListQuery& query() { return query_; }
    // Takes a list's definition whole: head, orders and opening order, captions, columns shown,
    // calculated amounts and marks, its error message and order caption.
    void setDefinicion(const DefinicionLista& d);
    // Runs the query again (window conditions plus special filter). False after reporting an
    // error with the window's message and the error text.
    bool reload();
    // Captions by field name, and the fields shown, in order (others hidden).
    void setHeaders(const QHash<QString, QString>& headers);
    void setVisibleColumns(const QStringList& fields);

    QTableView* view() const { return view_; }
    // The model with its rows counted: a list shows its first page before it counts the rest.
    QueryTableModel* model() const {
        completaCuenta();
        return model_;
    }
    // The model as it stands, not counted: until the late count it holds the first page alone.
    // For what needs no row count (columns, field names, a delegate).
    QueryTableModel* modeloActual() const { return model_; }
    Navigator* navigator() const { return navigator_; }
    QMenu* contextMenu() const { return menu_; }
    int currentRow() const override;
    // The row a movement button leads to from the current one.
    int targetRow(Navigator::Button b) const;
    using ListCursor::targetRow;
    void setCurrentRow(int row) override;
    QVariant value(const QString& field) const override; // of the current row
    int rowCount() const override {
        completaCuenta();
        return model_->rowCount();
    }
    // Counts the rows of a list whose first page was shown before its count (see reload) and
    // shows the count; the first paint of a new list asks for it a moment later by itself.
    void completaCuenta() const;
    // Moves to the first row whose field equals the value; false when there is none.
    bool locate(const QString& field, const QVariant& value);
    // Moves to the first row whose fields equal the values; a reload that changed tables
    // announced is waiting for runs first, so a record just saved is found.
    bool locate(const QStringList& fields, const QVariantList& values) override;
    // The fields that name a row ("Oficina", "Clave"): a reload after a change stays on its key.
    // They also complete the list's order, which lets it be read page by page by key.
    void setCamposClave(const QStringList& campos) {
        camposClave_ = campos;
        query_.setClaves(campos);
    }

    void exportData();    // "&Exportación de Datos"
    void specialFilter(); // "Filtro Especial"
    void specialSearch(); // "Búsqueda Especial"
    // The next row, after from, whose column starts with text (case ignored), or equals it
    // exactly; -1 when none.
    int findRow(const QString& column, const QString& text, int from, bool exact = false);
    const std::vector<CondicionEspecial>& specialConditions() const { return special_; }
    void setSpecialConditions(const std::vector<CondicionEspecial>& c) {
        special_ = c;
        updateLabels();
    }
    // "Limpiar Búsqueda": drops the special filter (the caller reloads with its own boxes cleared).
    void quitaFiltroEspecial() { setSpecialConditions({}); }
    // Shows the special filter's conditions while one is active, so a short list never looks
    // like the whole catalog.
    QLabel* filtroEspecialLabel() const { return lbFiltro_; }
    // The statement the list runs, with its values written in (for "Muestra Query Utilizado").
    QString sqlShown() const { return effective().sqlParaMostrar(); }

  signals:
    void activated(int row); // Enter or double click on a row
    void currentRowChanged(int row);
    void orderChanged(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ListQuery effective() const;
    int findRow(const QStringList& columns, const QVariantList& values, int from);
    void tablasCambiaron(const QStringList& tablas);
    void updateLabels();
    void rebuildOrderMenu();
    void ajustaColumnas();

    AppContext& ctx_;
    ListQuery query_;
    std::vector<CondicionEspecial> special_;
    QString errorMessage_;
    QString etiquetaOrden_ = QStringLiteral("Ordenado por: ");
    QHash<QString, QString> headers_;
    QStringList visible_;
    QueryTableModel* model_;
    QTableView* view_;
    Navigator* navigator_;
    QLabel* lbCount_;
    QLabel* lbFiltro_;
    QLabel* lbOrder_;
    QMenu* menu_;
    QMenu* orderMenu_;
    bool sized_ = false;
    bool cuentaPedida_ = false; // the count of the list shown is on its way
    bool cargada_ = false; // loaded once: from then on it follows changes
    QStringList camposClave_;
};

} // namespace krv3
