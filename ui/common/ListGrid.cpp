/*
 * A list widget over a query: a navigator bar and labels sit above a read-only table view fed by a
 * QueryTableModel. reload builds the effective query, which is the base ListQuery plus the
 * special-filter conditions, hands it to the model, and resets the labels, the order menu and the
 * current row. The model paints the first page before counting all rows, and completaCuenta
 * finishes the count when a paint, a key moving down, a move past the page or an export needs it.
 * Rows are found on the server by their row number in the list's order, and table-change notices
 * reload the list while trying to keep the current record by its key fields.
 */
#include "ui/common/ListGrid.h"

#include "core/data/GridExport.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/session/Accesos.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/MessageBoxUiPort.h"
#include "ui/common/NumberDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace krv3 {

ListGrid::ListGrid(AppContext& ctx, Navigator::Buttons buttons, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("ListGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    navigator_ = new Navigator(buttons, this);
    lbOrder_ = new QLabel(this);
    lbOrder_->setObjectName(QStringLiteral("lbOrdenado"));
    lbOrder_->setAccessibleName(QStringLiteral("Ordenado por"));
    lbCount_ = new QLabel(this);
    lbCount_->setObjectName(QStringLiteral("lbRegistros"));
    lbCount_->setAccessibleName(QStringLiteral("Registros"));
    lbFiltro_ = new QLabel(this);
    lbFiltro_->setObjectName(QStringLiteral("lbFiltroEspecial"));
    lbFiltro_->setAccessibleName(QStringLiteral("Filtro Especial"));
    lbFiltro_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    lbFiltro_->setVisible(false);
    top->addWidget(navigator_);
    top->addWidget(lbFiltro_, 1);
    top->addStretch();
    top->addWidget(lbOrder_);
    top->addSpacing(16);
    top->addWidget(lbCount_);
    layout->addLayout(top);

    query_.setDialect(ctx_.db.dialect());
    model_ = new QueryTableModel(ctx_.db, this);
    // The first page is painted before the whole list is counted: the count follows the first
    // paint, and the scroll bar grows when it comes.
    model_->setCuentaDiferida(true);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("grLista"));
    view_->setAccessibleName(QStringLiteral("Lista"));
    view_->setModel(model_);
    view_->setItemDelegate(new NumberDelegate(view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view and its viewport both pass through eventFilter: the viewport for the first paint,
    // the view for keys.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    layout->addWidget(view_, 1);

    menu_ = new QMenu(this);
    orderMenu_ = menu_->addMenu(QStringLiteral("O&rdenado por"));
    auto* exportAction =
        menu_->addAction(QStringLiteral("&Exportación de Datos"), this, &ListGrid::exportData);
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // Ctrl+E works while the focus is anywhere inside the grid, not only while the menu is open.
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(exportAction);
    menu_->addAction(QStringLiteral("Exportación al &Clipboard"), this, [this] {
        if (VerificaAcceso(ctx_.usuario, Acceso::ExportarDatos, ctx_.ui))
            QApplication::clipboard()->setText(modelAsClipboardText(*model_));
    });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(view_->viewport()->mapToGlobal(p)); });
    connect(view_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit activated(i.row()); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Column layout follows each new statement.
        if (!visible_.isEmpty()) setVisibleColumns(visible_);
    });
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        // Any button in the Movement mask goes to the row computed from the current row and the
        // row count.
        if (b & Navigator::Movement)
            setCurrentRow(targetRow(b));
        else if (b == Navigator::Refresh)
            reload();
        else if (b == Navigator::Filter)
            specialFilter();
        else if (b == Navigator::Search)
            specialSearch();
    });
    connect(&ctx_.avisos, &AvisoTablas::cambiaron, this, &ListGrid::tablasCambiaron);
}

void ListGrid::tablasCambiaron(const QStringList& tablas) {
    // Only a loaded list whose effective tables are among the changed ones reloads.
    if (!cargada_ || !AvisoTablas::afecta(effective().tablas(), tablas)) return;
    const int row = currentRow();
    QVariantList clave;
    // The current row's key values are read before the reload replaces the rows.
    if (row >= 0)
        for (const QString& c : camposClave_)
            clave << model_->value(row, c);
    if (!reload()) return;
    if (!clave.isEmpty() && locate(camposClave_, clave)) return;
    // When the record is gone or had no key, the old row index is kept but clamped to the new last
    // row: row 7 in a list that now has 5 rows goes to row 4, and an empty list selects nothing.
    setCurrentRow(std::min(row, rowCount() - 1));
}

int ListGrid::targetRow(Navigator::Button b) const {
    return Navigator::targetRow(b, currentRow(), rowCount());
}

void ListGrid::completaCuenta() const {
    if (!model_->cuentaPendiente()) return;
    // Finishing the count changes the labels, so this const method casts const away to call
    // updateLabels.
    auto* self = const_cast<ListGrid*>(this);
    // On failure, both the list's own message and the database error are shown, and the labels
    // stay as they were.
    if (!model_->completaCuenta()) {
        ctx_.ui.beep();
        ctx_.ui.error(errorMessage_.isEmpty() ? QStringLiteral("Error al Abrir Tabla") : errorMessage_);
        ctx_.ui.error(model_->lastError());
        return;
    }
    self->updateLabels();
}

void ListGrid::rebuildOrderMenu() {
    orderMenu_->clear();
    const auto& ordenes = query_.ordenes();
    for (int i = 0; i < int(ordenes.size()); ++i) {
        QAction* a = orderMenu_->addAction(ordenes[size_t(i)].textoMenu());
        a->setCheckable(true);
        // The check mark follows query_'s current order index.
        a->setChecked(i == query_.orden());
        // Choosing an order reloads the list with it and reports the new index.
        connect(a, &QAction::triggered, this, [this, i] {
            query_.setOrden(i);
            reload();
            emit orderChanged(i);
        });
    }
    orderMenu_->setEnabled(!ordenes.empty());
}

ListQuery ListGrid::effective() const {
    ListQuery q = query_;
    for (const CondicionEspecial& c : special_) {
        Binds b;
        // A condition that yields no SQL adds nothing to the query.
        const QString sql = c.sql(q.dialect(), &b);
        if (!sql.isEmpty()) q.add(sql, b);
    }
    return q;
}

bool ListGrid::reload() {
    const ListQuery q = effective();
    // rechazo holds the reason the query cannot be sent.
    if (!q.rechazo().isEmpty()) {
        // A typed value the list cannot search for is never sent; the rows stay as they were.
        ctx_.ui.beep();
        ctx_.ui.message(q.rechazo());
        return false;
    }
    // Each new statement asks for its deferred count again on its next paint.
    cuentaPedida_ = false;
    model_->setConsulta(q);
    // Rebuilt on every reload, so the check marks follow query_'s current order.
    rebuildOrderMenu();
    updateLabels();
    if (!model_->lastError().isEmpty()) {
        ctx_.ui.beep();
        ctx_.ui.error(errorMessage_.isEmpty() ? QStringLiteral("Error al Abrir Tabla") : errorMessage_);
        ctx_.ui.error(model_->lastError());
        return false;
    }
    cargada_ = true;
    // A new list starts on its first row, with the count of all its rows shown.
    setCurrentRow(0);
    // Columns are sized once, on the first load that has rows; later reloads keep the widths
    // already set.
    if (!sized_ && model_->rowCount() > 0) {
        ajustaColumnas();
        sized_ = true;
    }
    return true;
}

void ListGrid::ajustaColumnas() {
    // Widths come from one screen of rows, all within the first page already read: a view's own
    // resize to contents measures up to a thousand rows (or, with no limit, every row of the list).
    const int alto = std::max(1, view_->verticalHeader()->defaultSectionSize());
    int pantalla = view_->viewport()->height();
    if (!view_->isVisible()) // not laid out yet: the height of the screen it will show on
        if (const QScreen* s = screen()) pantalla = s->availableGeometry().height();
    // For example, a viewport 600 pixels high with rows 20 pixels high measures min(rows read, 31,
    // 100) rows.
    const int filas = std::min({model_->rowCount(), pantalla / alto + 1, 100});
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (view_->isColumnHidden(c)) continue;
        int ancho = header->sectionSizeHint(c);
        for (int r = 0; r < filas; ++r)
            ancho = std::max(ancho, view_->sizeHintForIndex(model_->index(r, c)).width());
        // One more pixel leaves room for the grid line when it is shown.
        view_->setColumnWidth(c, ancho + (view_->showGrid() ? 1 : 0));
    }
}

void ListGrid::updateLabels() {
    const int n = model_->rowCount();
    // Until the count comes, the panel says nothing rather than the first page's rows.
    lbCount_->setText(model_->cuentaPendiente() ? QString()
                      : n == 1                  ? QStringLiteral("1 Registro")
                                                : QStringLiteral("%1 Registros").arg(n));
    // The definition's prefix plus the current order's caption; empty when the list has no orders.
    lbOrder_->setText(query_.ordenes().empty() ? QString()
                                               : etiquetaOrden_ + query_.ordenEtiqueta());
    QStringList condiciones;
    for (const CondicionEspecial& c : special_)
        condiciones << c.descripcion(headers_.value(c.columna, c.columna));
    const QString filtro = QStringLiteral("Filtro Especial: ") + condiciones.join(QStringLiteral(" y "));
    lbFiltro_->setText(special_.empty() ? QString() : filtro);
    lbFiltro_->setToolTip(lbFiltro_->text());
    lbFiltro_->setVisible(!special_.empty());
    // The filter button is made checkable here so that its checked state shows whether any
    // condition is on.
    if (QToolButton* b = navigator_->button(Navigator::Filter)) {
        b->setCheckable(true);
        b->setChecked(!special_.empty());
    }
}

void ListGrid::setDefinicion(const DefinicionLista& d) {
    // The definition only configures the grid; nothing is queried until reload.
    d.prepara(query_);
    errorMessage_ = d.mensajeError;
    etiquetaOrden_ = d.etiquetaOrden;
    model_->setDecimalColumns(d.importes);
    model_->setFlagColumns(d.marcas);
    setHeaders(d.titulos);
    setVisibleColumns(d.visibles);
    setCamposClave(d.claves);
}

void ListGrid::setHeaders(const QHash<QString, QString>& headers) {
    headers_ = headers;
    model_->setHeaders(headers);
}

void ListGrid::setVisibleColumns(const QStringList& fields) {
    visible_ = fields;
    const QStringList names = model_->fieldNames();
    QHeaderView* header = view_->horizontalHeader();
    // Every column is hidden first; then each listed field is shown and moved to the next visual
    // place, so the grid follows the list's order, and a name that is not in the model is skipped.
    for (int c = 0; c < names.size(); ++c)
        view_->setColumnHidden(c, true);
    int visual = 0;
    for (const QString& f : fields) {
        for (int c = 0; c < names.size(); ++c) {
            // Field names are matched ignoring case.
            if (names.at(c).compare(f, Qt::CaseInsensitive) == 0) {
                view_->setColumnHidden(c, false);
                header->moveSection(header->visualIndex(c), visual++);
            }
        }
    }
}

int ListGrid::currentRow() const {
    const QModelIndex i = view_->currentIndex();
    // With no current index, row 0 counts as current when there are rows, and -1 otherwise.
    return i.isValid() ? i.row() : (model_->rowCount() > 0 ? 0 : -1);
}

void ListGrid::setCurrentRow(int row) {
    // A row past the rows read so far finishes the count first, which can bring that row into the
    // model.
    if (row >= model_->rowCount()) completaCuenta(); // a row past the first page
    if (row < 0 || row >= model_->rowCount()) return;
    int column = 0;
    // The index goes to the first shown column, or to the last column when all are hidden.
    while (column < model_->columnCount() - 1 && view_->isColumnHidden(column))
        ++column;
    const QModelIndex i = model_->index(row, column);
    view_->setCurrentIndex(i);
    view_->scrollTo(i);
    emit currentRowChanged(row);
}

QVariant ListGrid::value(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : model_->value(row, field);
}

bool ListGrid::locate(const QString& field, const QVariant& value) {
    return locate(QStringList{field}, QVariantList{value});
}

bool ListGrid::locate(const QStringList& fields, const QVariantList& values) {
    if (ctx_.avisos.pendiente()) ctx_.avisos.envia();
    const int row = findRow(fields, values, -1);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

int ListGrid::findRow(const QStringList& columns, const QVariantList& values, int from) {
    // An empty list of columns, or one whose size differs from the values, finds nothing.
    if (columns.isEmpty() || columns.size() != values.size()) return -1;
    QStringList conditions;
    for (int i = 0; i < columns.size(); ++i) {
        // Only plain identifiers go into the SQL text; values always go as binds.
        if (!isPlainIdentifier(columns.at(i))) return -1;
        if (!ListQuery::textoBuscable(values.at(i).toString())) {
            ctx_.ui.beep();
            ctx_.ui.message(ListQuery::mensajeTextoNoBuscable());
            return -1;
        }
        // Each column is compared as text with its bound value, so a number 5 matches "5".
        conditions << QStringLiteral("CAST(%1 AS TEXT) = ?").arg(columns.at(i));
    }
    const ListQuery q = effective();
    // Rows are numbered in the list's order, or by the searched columns when the list has no
    // order.
    const QString order = q.ordenColumnas().isEmpty() ? columns.join(QLatin1Char(',')) : q.ordenColumnas();
    const QString sql =
        QStringLiteral("SELECT krv3_rn FROM (SELECT ROW_NUMBER() OVER (ORDER BY %1) AS krv3_rn, krv3_t.* "
                       "FROM (%2) krv3_t) krv3_n "
                       "WHERE krv3_rn > ? AND %3 ORDER BY krv3_rn LIMIT 1")
            .arg(order, q.sqlSinOrden(), conditions.join(QStringLiteral(" AND ")));
    Binds binds = q.binds();
    // The query's own binds come first, then this row bound, then the values, following the order
    // of the placeholders. from is a 0-based row and only rows after it match: from 3 binds 4 and
    // finds row numbers 5 and up, which is 0-based row 4 on, while -1 searches from the top.
    binds << from + 1;
    for (const QVariant& v : values)
        binds << v.toString();
    try {
        const QVariant v = ctx_.db.scalar(sql, binds);
        // The server's row number starts at 1 and becomes a 0-based row; no row gives -1.
        return v.isNull() ? -1 : v.toInt() - 1;
    } catch (const DbError& e) {
        // A database error is reported and handled as not found.
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return -1;
    }
}

int ListGrid::findRow(const QString& column, const QString& text, int from, bool exact) {
    if (!isPlainIdentifier(column)) return -1;
    if (!ListQuery::textoBuscable(text)) {
        ctx_.ui.beep();
        ctx_.ui.message(ListQuery::mensajeTextoNoBuscable());
        return -1;
    }
    // The row number of the match in the list's own order, computed by the server.
    Binds binds;
    // The query builds the search SQL and its binds, starting after row from.
    const QString sql = effective().sqlBuscaFila(column, text, from + 1, exact, &binds);
    try {
        const QVariant v = ctx_.db.scalar(sql, binds);
        return v.isNull() ? -1 : v.toInt() - 1;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return -1;
    }
}

void ListGrid::exportData() {
    // The deferred count is finished before the model is exported.
    completaCuenta();
    // What the grid shows, in the order it shows it.
    std::vector<int> columnas;
    const QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        // Walks the visual order and maps it to model columns, so moved columns are written where
        // they are shown.
        if (!view_->isColumnHidden(c)) columnas.push_back(c);
    }
    // The window's title becomes the export's title.
    exportaDatos(this, ctx_, *model_, window()->windowTitle(), columnas);
}

void ListGrid::specialFilter() {
    FiltroEspecial dialog(model_->fieldNames(), headers_, special_, this);
    // On cancel the conditions stay as they were.
    if (dialog.exec() != QDialog::Accepted) {
        updateLabels(); // the button shows whether a filter is on, whatever the click did to it
        return;
    }
    special_.clear();
    bool refused = false;
    for (const CondicionEspecial& c : dialog.condiciones()) {
        // Conditions whose value cannot be searched are dropped, with one message for all of them;
        // the rest are kept.
        if (ListQuery::textoBuscable(c.valor))
            special_.push_back(c);
        else
            refused = true;
    }
    if (refused) {
        ctx_.ui.beep();
        ctx_.ui.message(ListQuery::mensajeTextoNoBuscable());
    }
    // Reloads even when every condition was dropped, so the list is then shown with no filter.
    reload();
}

void ListGrid::specialSearch() {
    BusquedaEspecial dialog(model_->fieldNames(), headers_, this);
    if (dialog.exec() != QDialog::Accepted || dialog.texto().isEmpty()) return;
    // Siguiente searches after the current row, and Desde el Inicio searches from the top.
    const int row = findRow(dialog.columna(), dialog.texto(), dialog.desdeInicio() ? -1 : currentRow());
    // A search that finds nothing, or is refused, only beeps.
    if (row < 0) {
        ctx_.ui.beep();
        return;
    }
    setCurrentRow(row);
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event) {
    // This happens once per statement, because reload clears cuentaPedida_.
    if (watched == view_->viewport() && event->type() == QEvent::Paint && model_->cuentaPendiente() &&
        !cuentaPedida_) {
        // The first page is on screen: the count comes once this paint is done.
        cuentaPedida_ = true;
        // Deferred to the event loop, so the paint finishes before the count's query runs.
        QTimer::singleShot(0, this, [this] { completaCuenta(); });
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that moves down the list while only the first page is counted counts it first,
        // so Ctrl+End lands on the true last row and paging goes on past the first page.
        if (model_->cuentaPendiente() &&
            ((key->key() == Qt::Key_End && (key->modifiers() & Qt::ControlModifier)) ||
             key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Down))
            completaCuenta();
        // Enter on a row activates it as a double click does and is consumed, so the view never
        // handles it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit activated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace krv3
