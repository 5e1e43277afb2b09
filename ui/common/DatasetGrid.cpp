/*
 * Builds a navigator and a table view over a DatasetTableModel, and keeps the view's current row
 * and the dataset's current record in step in both directions. A row change in the view goes
 * through alCambiarFila, which posts a pending edit with graba before it moves the dataset. A
 * change in the dataset, or a model reset, comes back through sincroniza on a later event loop
 * turn. While sincroniza moves the view, moviendo_ is set so that the view's own row change is not
 * taken as a user move. Values refused by the delegate or by the model end in rechazo.
 */
#include "ui/common/DatasetGrid.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/UiPort.h"
#include "ui/common/NumberDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krv3 {

DatasetGrid::DatasetGrid(Dataset& ds, AppContext& ctx, Navigator::Buttons buttons, QWidget* parent)
    : QWidget(parent), ds_(ds), ctx_(ctx) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(buttons, this);
    layout->addWidget(navigator_);
    model_ = new DatasetTableModel(ds_, this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    auto* delegate = new NumberDelegate(view_);
    view_->setItemDelegate(delegate);
    // Both kinds of refusal, a cell editor's and the model's, give a beep and the message.
    connect(delegate, &NumberDelegate::capturaRechazada, this, &DatasetGrid::rechazo);
    connect(model_, &DatasetTableModel::escritura, this, &DatasetGrid::rechazo);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so typing replaces the cell; Return and Enter on a cell without an
    // editor widget are taken by eventFilter instead.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Each row is the text height plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    // The row indicator: the current row, "*" for a row not stored yet, "I" for unsaved changes.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Wide enough for one 'W' plus 8 pixels, which fits the one-character marks that headerData
    // returns.
    view_->verticalHeader()->setMinimumWidth(view_->fontMetrics().horizontalAdvance(QLatin1Char('W')) + 8);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->installEventFilter(this);
    layout->addWidget(view_, 1);

    // A move made by sincroniza is skipped here; otherwise it would be handled again as if the
    // user had moved.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!moviendo_ && current.isValid()) alCambiarFila(current.row());
            });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The dataset moved or changed its rows: the grid follows it. The first rows it shows
        // widen the columns once.
        QTimer::singleShot(0, this, [this] {
            // Deferred so the view has finished its own reset before widths are measured and the
            // current index is set.
            if (!ajustada_ && model_->rowCount() > 0) ajustaColumnas();
            sincroniza();
        });
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // An editable cell opens its editor on double click, so only cells that are not editable
        // activate the row: read-only or calculated cells, check boxes, or any cell of a read-only
        // model.
        if (!(model_->flags(i) & Qt::ItemIsEditable)) emit activated(i.row());
    });
    // Follows dataset moves made elsewhere. The call does nothing while this grid is moving, or
    // when the view is already on the current row.
    ds_.addListener([this] {
        if (!moviendo_ && model_->filaActual() != view_->currentIndex().row())
            QTimer::singleShot(0, this, [this] { sincroniza(); });
    });
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        if (b & Navigator::Movement) {
            // A movement button posts a pending edit first; if the post is refused, the record
            // stays where it is, still in edit.
            if (ds_.isEditing() && !graba()) return;
            Navigator::mueve(ds_, b);
            // The view moves at once, without waiting for the dataset listener's deferred call.
            sincroniza();
            return;
        }
        emit boton(b);
    });
}

void DatasetGrid::aplicaColumnas() {
    const auto& cols = model_->columnas();
    // Columns are hidden by position from Columna::visible, so the widening that follows measures
    // only the visible ones.
    for (int c = 0; c < int(cols.size()); ++c)
        view_->setColumnHidden(c, !cols[size_t(c)].visible);
    ajustaColumnas();
    sincroniza();
}

void DatasetGrid::ajustaColumnas() {
    // A title is never cut; a value is shown whole up to a third of a screen, measured on the
    // rows one screen shows (a long comment column does not push the others away).
    const int filas = std::min(model_->rowCount(), 40);
    // The cap on a value's width is 30 'W' widths, never less than 200 pixels: with a 'W' of 9
    // pixels, max(200, 270) = 270.
    const int maximo = std::max(200, view_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);
    QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (view_->isColumnHidden(c)) continue;
        // A column never narrows: it starts from the larger of its current width and its title's
        // size hint.
        int ancho = std::max(view_->columnWidth(c), header->sectionSizeHint(c));
        for (int r = 0; r < filas; ++r)
            ancho = std::max(ancho, std::min(maximo, view_->sizeHintForIndex(model_->index(r, c)).width()));
        view_->setColumnWidth(c, ancho + 1);
    }
    // With no rows, only titles were measured, so the first reset that brings rows measures again.
    if (filas > 0) ajustada_ = true;
}

// Puts the view's current cell on the model row of the dataset's current record, keeping the
// user's column, or column 0 when there is none.
void DatasetGrid::sincroniza() {
    const int row = model_->filaActual();
    // Does nothing when there is no current record (-1), or when the model has not caught up with
    // the dataset's rows yet.
    if (row < 0 || row >= model_->rowCount()) return;
    moviendo_ = true;
    const QModelIndex cur = view_->currentIndex();
    const QModelIndex i = model_->index(row, cur.isValid() ? cur.column() : 0);
    view_->setCurrentIndex(i);
    view_->scrollTo(i);
    moviendo_ = false;
}

bool DatasetGrid::graba() {
    if (!ds_.isEditing()) return true;
    // A cell still open in its editor is taken (or refused) first, as leaving it would.
    if (QWidget* w = QApplication::focusWidget(); w && w != view_ && view_->isAncestorOf(w))
        view_->setFocus();
    // The window's hook runs before the dataset post; when it returns false, nothing more happens
    // here and the row stays in edit.
    if (antesDeGrabar_ && !antesDeGrabar_()) return false;
    // grabaRegistro gets mensajeError_ as the operation's message for a refused post; on false,
    // grabado is not emitted.
    if (!grabaRegistro(ds_, ctx_, mensajeError_)) return false;
    emit grabado();
    return true;
}

void DatasetGrid::rechazo(const QString& error) {
    ctx_.ui.beep();
    ctx_.ui.message(error);
}

// Row equal to filaActual means the view has only reached the dataset's own record, so nothing
// moves.
void DatasetGrid::alCambiarFila(int row) {
    if (row == model_->filaActual()) return;
    if (ds_.isEditing() && !graba()) {
        // When the post fails, the view is put back on the row that is still in edit, one turn
        // later, outside the view's own row change.
        QTimer::singleShot(0, this, [this] { sincroniza(); });
        return;
    }
    // The row being inserted maps to -1 and moves nothing.
    const int r = model_->filaDataset(row);
    if (r >= 0) ds_.moveTo(r);
}

bool DatasetGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter on a valid cell with no persistent editor or index widget activates the
        // row and consumes the key; otherwise the key is left to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !view_->isPersistentEditorOpen(view_->currentIndex()) && view_->currentIndex().isValid() &&
            !view_->indexWidget(view_->currentIndex())) {
            emit activated(view_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace krv3
