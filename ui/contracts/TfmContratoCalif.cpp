#include "ui/contracts/TfmContratoCalif.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
QString dos(double v) {
    return Formato::numero(v, 2);
}
} // namespace

TfmContratoCalif::TfmContratoCalif(AppContext& ctx, const ClaveContrato& clave, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), clave_(clave), contrato_(ctx, QStringLiteral("KRVContrato")),
      ds_(ctx, QStringLiteral("KRVContratoCalificacion")), filas_(ds_),
      ed_(ctx, ds_, L("Calificaciones de Encuestas a Contrato")) {
    setObjectName(QStringLiteral("TfmContratoCalif"));
    setWindowTitle(L("Calificaciones de Encuestas a Contrato"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QMenuBar(this);
    layout->setMenuBar(barra);
    QMenu* estatus = barra->addMenu(QStringLiteral("Estatus"));
    estatus->addAction(QStringLiteral("Marcar/Desmarcar campo Encuesta"), this, &TfmContratoCalif::marcaEncuesta);
    estatus->addAction(QStringLiteral("Marcar/Desmarcar campo EncuestaTM (Termino Medio)"), this,
                       &TfmContratoCalif::marcaEncuestaTM);

    auto* header = new QHBoxLayout;
    const auto headerLabel = [&](const QString& caption, const char* name) {
        header->addWidget(new QLabel(caption, this));
        auto* l = named(new QLabel(this), QLatin1String(name), caption);
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        header->addWidget(l);
        header->addSpacing(12);
        return l;
    };
    lbProveedor_ = headerLabel(QStringLiteral("Prov."), "lbProveedor");
    headerLabel(L("Cía."), "lbCia")->setText(clave_.Cia);
    headerLabel(QStringLiteral("Contrato"), "lbContrato")->setText(clave_.Contrato);
    headerLabel(QStringLiteral("Oficina"), "lbOficina")->setText(clave_.Oficina);
    cbEncuesta_ = named(new QCheckBox(QStringLiteral("Encuesta"), this), QStringLiteral("cbEncuesta"),
                        QStringLiteral("Encuesta"));
    cbEncuestaTM_ = named(new QCheckBox(QStringLiteral("EncuestaTM"), this), QStringLiteral("cbEncuestaTM"),
                          QStringLiteral("EncuestaTM"));
    for (QCheckBox* c : {cbEncuesta_, cbEncuestaTM_}) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents); // shown only: the menu turns them over
        c->setFocusPolicy(Qt::NoFocus);
        header->addWidget(c);
    }
    header->addSpacing(12);
    lbCalif_ = headerLabel(QStringLiteral("Califi.Prom."), "lbCalificacionPromedio");
    header->addStretch();
    layout->addLayout(header);

    navigator_ = new Navigator(
        Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post | Navigator::Cancel, this);
    layout->addWidget(navigator_);
    table_ = named(new QTableWidget(0, 7, this), QStringLiteral("grEncuestas"), QStringLiteral("Encuestas"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Folio"), QStringLiteral("Fecha Encuesta"),
                                       L("Calificación"), QStringLiteral("Observaciones"), L("Capturó Cambio"),
                                       QStringLiteral("Ult.Cambio"), QStringLiteral("HoraC")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(table_, 1);
    auto* menu = new QMenu(this);
    QAction* exportAction = menu->addAction(L("&Exportación de Datos"), this, &TfmContratoCalif::exporta);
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
    edCalificacion_ =
        named(new CampoNumero(calificacion, this), QStringLiteral("edCalificacion"), L("Calificación"));
    edObservaciones_ =
        named(new QLineEdit(this), QStringLiteral("edObservaciones"), QStringLiteral("Observaciones"));
    edObservaciones_->setMaxLength(100);
    form->addRow(QStringLiteral("Fecha Encuesta"), edFecha_);
    form->addRow(L("Calificación"), edCalificacion_);
    form->addRow(QStringLiteral("Observaciones"), edObservaciones_);
    layout->addLayout(form);

    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && row < ds_.recordCount() && !ds_.isEditing() && row != ds_.recNo()) {
            ds_.moveTo(row);
            loadFields();
        }
    });
    ed_.setGrabacion(ds_, [this](QString* campo) { return escribeYGraba(campo); });
    ed_.setAlCambiar([this] {
        releeContrato();
        refresh();
    });
    // The survey rules keep the contract's survey summary.
    ed_.agregaTablaAfectada(contrato_.table().name);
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
        contrato_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"),
                       {clave_.Cia, clave_.Oficina, clave_.Contrato});
        ds_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"),
                 {clave_.Cia, clave_.Oficina, clave_.Contrato}, {QStringLiteral("Folio")});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
    resize(820, 480);
}

TfmContratoCalif::~TfmContratoCalif() = default;

void TfmContratoCalif::releeContrato() {
    try {
        if (!contrato_.isEditing()) contrato_.refresh();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
}

void TfmContratoCalif::refresh() {
    const bool hay = contrato_.recordCount() > 0;
    lbProveedor_->setText(hay ? contrato_.text(QStringLiteral("Proveedor")) : QString());
    cbEncuesta_->setChecked(hay && contrato_.flag(QStringLiteral("Encuesta")));
    cbEncuestaTM_->setChecked(hay && contrato_.flag(QStringLiteral("EncuestaTM")));
    lbCalif_->setText(hay ? dos(contrato_.real(QStringLiteral("CalificacionPromedio"))) : QString());
    const QSignalBlocker block(table_);
    const int current = ds_.recNo();
    table_->setRowCount(ds_.recordCount());
    for (int r = 0; r < ds_.recordCount(); ++r) {
        ds_.moveTo(r);
        table_->setItem(r, 0, new QTableWidgetItem(ds_.text(QStringLiteral("Folio"))));
        table_->setItem(r, 1, new QTableWidgetItem(Formato::fecha(ds_.date(QStringLiteral("FechaEncuesta")))));
        table_->setItem(r, 2, new QTableWidgetItem(dos(ds_.real(QStringLiteral("Calificacion")))));
        table_->setItem(r, 3, new QTableWidgetItem(ds_.text(QStringLiteral("Observaciones"))));
        table_->setItem(r, 4, new QTableWidgetItem(ds_.text(QStringLiteral("CapturoCambio"))));
        table_->setItem(r, 5, new QTableWidgetItem(Formato::fecha(ds_.date(QStringLiteral("UltimoCambio")))));
        table_->setItem(r, 6, new QTableWidgetItem(Formato::hora(ds_.time(QStringLiteral("UltimoCambioHora")))));
    }
    if (current >= 0 && current < ds_.recordCount()) {
        ds_.moveTo(current);
        table_->setCurrentCell(current, 0);
    }
    loadFields();
}

void TfmContratoCalif::loadFields() {
    const bool row = !ds_.isEmpty() && ds_.recNo() >= 0;
    const QDate d = row ? ds_.date(QStringLiteral("FechaEncuesta")) : QDate();
    edFecha_->setFecha(d.isValid() ? d : ctx_.reloj.ahora().date());
    if (row || ds_.state() == Dataset::State::Insert)
        edCalificacion_->setReal(ds_.real(QStringLiteral("Calificacion")));
    else
        edCalificacion_->clear();
    edObservaciones_->setText(row ? ds_.text(QStringLiteral("Observaciones")) : QString());
}

bool TfmContratoCalif::nueva() {
    if (ds_.isEditing() || !encontrado()) return false;
    try {
        ds_.append();
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Agregar Registro"), e);
        return false;
    }
    try {
        // The survey belongs to this contract; its folio and supplier are drawn on the post.
        ds_.setValue(QStringLiteral("Cia"), clave_.Cia);
        ds_.setValue(QStringLiteral("Oficina"), clave_.Oficina);
        ds_.setValue(QStringLiteral("Contrato"), clave_.Contrato);
    } catch (const Abort&) {
        ds_.cancel();
        return false;
    }
    edFecha_->setFecha(ctx_.reloj.ahora().date());
    edCalificacion_->setValor(Money());
    edObservaciones_->clear();
    edCalificacion_->setFocus();
    return true;
}

bool TfmContratoCalif::graba() {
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

bool TfmContratoCalif::escribeYGraba(QString* campo) {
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
    return grabaRegistro(ds_, ctx_, QStringLiteral("Error al Grabar Encuesta de Contrato"), campo);
}

void TfmContratoCalif::cancela() {
    ed_.cancela();
}

bool TfmContratoCalif::marca(MarcaEncuesta campo) {
    if (!encontrado() || ds_.isEditing()) return false;
    const bool ok = MarcaDesmarcaEncuesta(ctx_, clave_, campo);
    releeContrato();
    refresh();
    return ok;
}

bool TfmContratoCalif::marcaEncuesta() {
    return marca(MarcaEncuesta::Encuesta);
}

bool TfmContratoCalif::marcaEncuestaTM() {
    return marca(MarcaEncuesta::EncuestaTM);
}

void TfmContratoCalif::exporta() {
    exportaDatos(this, ctx_, *table_->model(), windowTitle());
}

} // namespace krv3
