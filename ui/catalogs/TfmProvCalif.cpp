#include "ui/catalogs/TfmProvCalif.h"

#include "core/common/Fechas.h"
#include "core/common/Formatos.h"
#include "core/data/GridExport.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/MessageBoxUiPort.h"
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
QString dos(double v) {
    return Formato::numero(v, 2);
}
} // namespace

TfmProvCalif::TfmProvCalif(AppContext& ctx, Dataset& proveedor, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), prov_(proveedor), rules_(ctx, proveedor),
      ds_(ctx.db, QStringLiteral("KRVProveedorCalificacion"), &rules_), filas_(ds_),
      ed_(ctx, ds_, QStringLiteral("Calificaciones de Encuestas a Proveedores")) {
    setObjectName(QStringLiteral("TfmProvCalif"));
    setWindowTitle(QStringLiteral("Calificaciones de Encuestas a Proveedores"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    const auto headerLabel = [&](const QString& caption, const char* name, const QString& text) {
        header->addWidget(new QLabel(caption, this));
        auto* l = named(new QLabel(text, this), QLatin1String(name), caption);
        header->addWidget(l);
        header->addSpacing(16);
        return l;
    };
    headerLabel(QStringLiteral("Prov."), "lbProveedor",
                prov_.text(QStringLiteral("Clave")) + QStringLiteral("  ") +
                    prov_.text(QStringLiteral("Empresa")));
    headerLabel(QStringLiteral("Oficina"), "lbOficina", prov_.text(QStringLiteral("Oficina")));
    lbCalif_ = headerLabel(QStringLiteral("Calif.Prom."), "lbCalificacionPromedio", QString());
    header->addStretch();
    layout->addLayout(header);

    navigator_ =
        new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Post | Navigator::Cancel, this);
    layout->addWidget(navigator_);
    table_ = named(new QTableWidget(0, 4, this), QStringLiteral("grEncuestas"), QStringLiteral("Encuestas"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Folio"), QStringLiteral("Fecha Encuesta"),
                                       QStringLiteral("Calificación"), QStringLiteral("Observaciones")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);
    auto* menu = new QMenu(this);
    QAction* exportAction =
        menu->addAction(QStringLiteral("&Exportación de Datos"), this, &TfmProvCalif::exporta);
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(exportAction);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(table_->viewport()->mapToGlobal(p)); });

    auto* form = new QFormLayout;
    edFecha_ =
        named(new CampoFecha(this), QStringLiteral("edFechaEncuesta"), QStringLiteral("Fecha Encuesta"));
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
        if (row >= 0 && row < ds_.recordCount() && !ds_.isEditing() && row != ds_.recNo()) {
            ds_.moveTo(row);
            loadFields();
        }
    });
    // The fields are written into the survey when it is stored, by the frame's save as by a
    // save the frame asks for before moving or closing.
    ed_.setGrabacion(ds_, [this](QString* campo) { return escribeYGraba(campo); });
    ed_.setAlCambiar([this] { refresh(); });
    // The survey rules keep the supplier's rating and last survey date.
    ed_.agregaTablaAfectada(prov_.table().name);
    marco_ = new MarcoEdicion(ed_, this);
    marco_->setCursor(&filas_, {}, [this] { refresh(); });
    marco_->setEnfoque([this](Dataset*, const QString& campo) -> QWidget* {
        if (campo == QLatin1String("FechaEncuesta")) return edFecha_;
        if (campo == QLatin1String("Calificacion")) return edCalificacion_;
        return nullptr;
    });
    marco_->setAccion(Navigator::Insert, [this] { nueva(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->conecta(navigator_);
    setMarco(marco_);
    try {
        ds_.open(QStringLiteral("Oficina = ? AND Proveedor = ?"),
                 {prov_.value(QStringLiteral("Oficina")), prov_.value(QStringLiteral("Clave"))});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
    resize(720, 460);
}

TfmProvCalif::~TfmProvCalif() = default;

void TfmProvCalif::refresh() {
    lbCalif_->setText(dos(prov_.real(QStringLiteral("CalificacionPromedio"))));
    const QSignalBlocker block(table_);
    const int current = ds_.recNo();
    table_->setRowCount(ds_.recordCount());
    for (int r = 0; r < ds_.recordCount(); ++r) {
        ds_.moveTo(r);
        const QDate d = ds_.date(QStringLiteral("FechaEncuesta"));
        table_->setItem(r, 0, new QTableWidgetItem(ds_.text(QStringLiteral("Folio"))));
        table_->setItem(r, 1, new QTableWidgetItem(Formato::fecha(d)));
        table_->setItem(r, 2, new QTableWidgetItem(dos(ds_.real(QStringLiteral("Calificacion")))));
        table_->setItem(r, 3, new QTableWidgetItem(ds_.text(QStringLiteral("Observaciones"))));
    }
    if (current >= 0 && current < ds_.recordCount()) {
        ds_.moveTo(current);
        table_->setCurrentCell(current, 0);
    }
    loadFields();
}

void TfmProvCalif::loadFields() {
    const bool row = !ds_.isEmpty() && ds_.recNo() >= 0;
    const QDate d = row ? ds_.date(QStringLiteral("FechaEncuesta")) : QDate();
    edFecha_->setFecha(d.isValid() ? d : ctx_.reloj.ahora().date());
    if (row || ds_.state() == Dataset::State::Insert)
        edCalificacion_->setReal(ds_.real(QStringLiteral("Calificacion")));
    else
        edCalificacion_->clear();
    edObservaciones_->setText(row ? ds_.text(QStringLiteral("Observaciones")) : QString());
}

bool TfmProvCalif::nueva() {
    if (ds_.isEditing()) return false;
    try {
        ds_.append();
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Agregar Registro"), e);
        return false;
    }
    edFecha_->setFecha(ctx_.reloj.ahora().date());
    edCalificacion_->setValor(Money());
    edObservaciones_->clear();
    edCalificacion_->setFocus();
    return true;
}

bool TfmProvCalif::graba() {
    // A save on a survey only browsed stores what its fields now show.
    if (!ds_.isEditing()) {
        if (ds_.isEmpty()) return false;
        try {
            ds_.edit();
        } catch (const Abort&) {
            return false;
        }
    }
    return marco_->graba();
}

bool TfmProvCalif::escribeYGraba(QString* campo) {
    // Only what the fields show is stored: an unreadable rating or date is refused with its reason.
    // An empty date is the rules' to refuse.
    const NumeroCapturado calificacion = edCalificacion_->lectura();
    const FechaCapturada fecha = edFecha_->lectura();
    for (const auto& [error, control] : {std::pair<QString, QWidget*>{calificacion.error, edCalificacion_},
                                         std::pair<QString, QWidget*>{fecha.error, edFecha_}}) {
        if (error.isEmpty()) continue;
        ctx_.ui.beep();
        ctx_.ui.message(error);
        control->setFocus();
        return false;
    }
    try {
        ds_.setValue(QStringLiteral("FechaEncuesta"),
                     fecha.vacio ? QVariant() : QVariant(QDateTime(fecha.fecha, QTime(0, 0))));
        ds_.setValue(QStringLiteral("Calificacion"), calificacion.real());
        ds_.setValue(QStringLiteral("Observaciones"), edObservaciones_->text());
    } catch (const Abort&) {
        return false;
    }
    return grabaRegistro(ds_, ctx_, QStringLiteral("Error al Grabar Encuesta de Proveedor"), campo);
}

void TfmProvCalif::cancela() {
    ed_.cancela();
}

void TfmProvCalif::exporta() {
    exportaDatos(this, ctx_, *table_->model(), windowTitle());
}

} // namespace krv3
