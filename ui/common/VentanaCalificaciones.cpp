/*
 * Base dialog for browsing and editing a record's surveys: a read-only grid of formatted rows over
 * a Dataset, with date, rating and remarks fields for the current row. Subclasses supply the
 * header, the key of a new survey and whether one may be added, and call abreEncuestas once set
 * up. Navigator clicks reach nueva and graba through a MarcoEdicion; storing goes through
 * EdicionRegistro, which calls escribeYGraba to copy the fields into the dataset and save. After
 * each stored change the master record is read again and the grid rebuilt from the dataset.
 */
#include "ui/common/VentanaCalificaciones.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegistroReglas.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Two decimals for the rating and any numeric column.
QString dos(double v) {
    return Formato::numero(v, 2);
}

// The four fixed columns always come first; a kind's extra columns follow in the order given.
std::vector<VentanaCalificaciones::Columna> columnasDe(const VentanaCalificaciones::Descripcion& d) {
    using M = VentanaCalificaciones::Muestra;
    std::vector<VentanaCalificaciones::Columna> c{{QStringLiteral("Folio"), QStringLiteral("Folio"), M::Texto},
                                                  {QStringLiteral("FechaEncuesta"), QStringLiteral("Fecha Encuesta"), M::Fecha},
                                                  {QStringLiteral("Calificacion"), QStringLiteral("Calificación"), M::Numero},
                                                  {QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), M::Texto}};
    c.insert(c.end(), d.columnasExtra.begin(), d.columnasExtra.end());
    return c;
}

// Texto and any kind without a case fall through to the field's plain text.
QString muestra(const Dataset& ds, const VentanaCalificaciones::Columna& c) {
    switch (c.muestra) {
    case VentanaCalificaciones::Muestra::Fecha:
        return Formato::fecha(ds.date(c.campo));
    case VentanaCalificaciones::Muestra::Hora:
        return Formato::hora(ds.time(c.campo));
    case VentanaCalificaciones::Muestra::Numero:
        return dos(ds.real(c.campo));
    case VentanaCalificaciones::Muestra::Texto:
        break;
    }
    return ds.text(c.campo);
}
} // namespace

// Members initialise in declaration order: desc_ before columnas_ reads it, and rules_ before ds_
// receives its pointer, so reordering the fields in the header would break these initialisers.
// Null rules fall back to the registry's rules for the survey table.
VentanaCalificaciones::VentanaCalificaciones(AppContext& ctx, Descripcion descripcion, std::unique_ptr<Rules> rules,
                                             QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), desc_(std::move(descripcion)), columnas_(columnasDe(desc_)),
      rules_(rules ? std::move(rules) : RegistroReglas::global().crea(ctx, desc_.tabla)),
      ds_(ctx.db, desc_.tabla, rules_.get()), filas_(ds_), ed_(ctx, ds_, desc_.titulo) {
    setObjectName(desc_.objectName);
    setWindowTitle(desc_.titulo);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    encabezado_ = new QHBoxLayout;
    layout->addLayout(encabezado_);

    // Delete is offered only when the description allows it.
    Navigator::Buttons botones = Navigator::Movement | Navigator::Insert | Navigator::Post | Navigator::Cancel;
    if (desc_.permiteBorrar) botones |= Navigator::Delete;
    navigator_ = new Navigator(botones, this);
    layout->addWidget(navigator_);
    table_ = named(new QTableWidget(0, int(columnas_.size()), this), QStringLiteral("grEncuestas"),
                   QStringLiteral("Encuestas"));
    QStringList titulos;
    for (const Columna& c : columnas_)
        titulos << c.titulo;
    table_->setHorizontalHeaderLabels(titulos);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is never edited in place; every change goes through the fields below it.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);
    auto* menu = new QMenu(this);
    QAction* exportAction =
        menu->addAction(QStringLiteral("&Exportación de Datos"), this, &VentanaCalificaciones::exporta);
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // Ctrl+E works while focus is anywhere inside this window, not only on the grid.
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(exportAction);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(table_->viewport()->mapToGlobal(p)); });

    auto* form = new QFormLayout;
    edFecha_ =
        named(new CampoFecha(this), QStringLiteral("edFechaEncuesta"), QStringLiteral("Fecha Encuesta"));
    // The rating field accepts two decimals.
    ReglaNumero calificacion;
    calificacion.decimales = 2;
    edCalificacion_ = named(new CampoNumero(calificacion, this), QStringLiteral("edCalificacion"),
                            QStringLiteral("Calificación"));
    edObservaciones_ =
        named(new QLineEdit(this), QStringLiteral("edObservaciones"), QStringLiteral("Observaciones"));
    edObservaciones_->setMaxLength(100);
    form->addRow(QStringLiteral("Fecha Encuesta"), edFecha_);
    form->addRow(QStringLiteral("Calificación"), edCalificacion_);
    form->addRow(QStringLiteral("Observaciones"), edObservaciones_);
    layout->addLayout(form);

    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // While a survey is being edited the dataset stays on its row, so a click on another grid
        // row does not leave unsaved input behind.
        if (row >= 0 && row < ds_.recordCount() && !ds_.isEditing() && row != ds_.recNo()) {
            ds_.moveTo(row);
            loadFields();
        }
    });
    // Every store, by post or by the save asked before moving or closing, copies the fields in
    // first through escribeYGraba.
    ed_.setGrabacion(ds_, [this](QString* campo) { return escribeYGraba(campo); });
    // The master is read first, so the header that refresh shows holds the summary the survey
    // rules just updated.
    ed_.setAlCambiar([this] {
        releeMaestro();
        refresh();
    });
    ed_.agregaTablaAfectada(desc_.tablaMaestra);
    marco_ = new MarcoEdicion(ed_, this);
    marco_->setCursor(&filas_, {}, [this] { refresh(); });
    // Sends focus for a refused date or rating to its field; any other field name gets no widget.
    marco_->setEnfoque([this](Dataset*, const QString& campo) -> QWidget* {
        if (campo == QLatin1String("FechaEncuesta")) return edFecha_;
        if (campo == QLatin1String("Calificacion")) return edCalificacion_;
        return nullptr;
    });
    marco_->setAccion(Navigator::Insert, [this] { nueva(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->conecta(navigator_);
    setMarco(marco_);
}

VentanaCalificaciones::~VentanaCalificaciones() = default;

QLabel* VentanaCalificaciones::dato(const QString& caption, const char* name, int separacion) {
    // Adds a caption, an empty value label and the given spacing after it; the caller fills the
    // returned label.
    encabezado_->addWidget(new QLabel(caption, this));
    auto* l = named(new QLabel(this), QLatin1String(name), caption);
    encabezado_->addWidget(l);
    encabezado_->addSpacing(separacion);
    return l;
}

void VentanaCalificaciones::abreEncuestas(const QString& condition, const Binds& binds, const QStringList& orderBy) {
    try {
        ds_.open(condition, binds, orderBy);
    } catch (const DbError& e) {
        // A read error is reported, and the grid is still rebuilt from whatever the dataset holds.
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
}

void VentanaCalificaciones::refresh() {
    muestraEncabezado();
    // Blocks currentCellChanged while rows are rebuilt, otherwise every setCurrentCell would move
    // the dataset and reload the fields.
    const QSignalBlocker block(table_);
    // The loop below walks the dataset through every row, so the current row is kept here to move
    // back to it afterwards.
    const int current = ds_.recNo();
    table_->setRowCount(ds_.recordCount());
    for (int r = 0; r < ds_.recordCount(); ++r) {
        ds_.moveTo(r);
        for (int c = 0; c < int(columnas_.size()); ++c)
            table_->setItem(r, c, new QTableWidgetItem(muestra(ds_, columnas_[size_t(c)])));
    }
    if (current >= 0 && current < ds_.recordCount()) {
        ds_.moveTo(current);
        table_->setCurrentCell(current, 0);
    }
    loadFields();
}

void VentanaCalificaciones::loadFields() {
    const bool row = !ds_.isEmpty() && ds_.recNo() >= 0;
    const QDate d = row ? ds_.date(QStringLiteral("FechaEncuesta")) : QDate();
    // With no row or a blank date the field shows today's date.
    edFecha_->setFecha(d.isValid() ? d : ctx_.reloj.ahora().date());
    // A row being inserted shows its rating too; otherwise, with no row, the field is cleared.
    if (row || ds_.state() == Dataset::State::Insert)
        edCalificacion_->setReal(ds_.real(QStringLiteral("Calificacion")));
    else
        edCalificacion_->clear();
    edObservaciones_->setText(row ? ds_.text(QStringLiteral("Observaciones")) : QString());
}

bool VentanaCalificaciones::nueva() {
    // A new survey is refused during an edit or when the subclass disallows one.
    if (ds_.isEditing() || !puedeAgregar()) return false;
    try {
        ds_.append();
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Agregar Registro"), e);
        return false;
    }
    // A survey the subclass cannot tie to its record is cancelled, not left half-filled.
    if (!asignaClave()) {
        ds_.cancel();
        return false;
    }
    // The new survey starts at today, a zero rating and empty remarks, with focus on the rating.
    edFecha_->setFecha(ctx_.reloj.ahora().date());
    edCalificacion_->setValor(Money());
    edObservaciones_->clear();
    edCalificacion_->setFocus();
    return true;
}

bool VentanaCalificaciones::graba() {
    // A save on a survey only browsed stores what its fields now show.
    if (!ds_.isEditing()) {
        // An empty list has nothing to store; an Abort from edit also ends with false.
        if (ds_.isEmpty()) return false;
        try {
            ds_.edit();
        } catch (const Abort&) {
            return false;
        }
    }
    return marco_->graba();
}

bool VentanaCalificaciones::escribeYGraba(QString* campo) {
    // Only what the fields show is stored: an unreadable rating or date is refused with its reason.
    // An empty date is the rules' to refuse.
    const NumeroCapturado calificacion = edCalificacion_->lectura();
    const FechaCapturada fecha = edFecha_->lectura();
    // The rating is checked before the date; only the first error is told, and focus moves to its
    // field.
    for (const auto& [error, control] : {std::pair<QString, QWidget*>{calificacion.error, edCalificacion_},
                                         std::pair<QString, QWidget*>{fecha.error, edFecha_}}) {
        if (error.isEmpty()) continue;
        ctx_.ui.beep();
        ctx_.ui.message(error);
        control->setFocus();
        return false;
    }
    try {
        // The date is stored as midnight of that day; an empty date becomes a null value for the
        // rules to judge.
        ds_.setValue(QStringLiteral("FechaEncuesta"),
                     fecha.vacio ? QVariant() : QVariant(QDateTime(fecha.fecha, QTime(0, 0))));
        ds_.setValue(QStringLiteral("Calificacion"), calificacion.real());
        ds_.setValue(QStringLiteral("Observaciones"), edObservaciones_->text());
    } catch (const Abort&) {
        return false;
    }
    // campo receives the field the save refused, which the frame's focus mapping turns into a
    // widget.
    return grabaRegistro(ds_, ctx_, desc_.errorGraba, campo);
}

void VentanaCalificaciones::cancela() {
    ed_.cancela();
}

void VentanaCalificaciones::exporta() {
    // Exports the grid's model, so the formatted texts are written rather than the raw field
    // values.
    exportaDatos(this, ctx_, *table_->model(), windowTitle());
}

} // namespace krv3
