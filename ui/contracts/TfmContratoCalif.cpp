/*
 * Adapts the generic survey window VentanaCalificaciones to contracts. The base window is set up
 * with the survey table, the window and error names, KRVContrato as the master table and three
 * audit columns; this class adds a header with the contract key, supplier, the two survey flags
 * and the average, plus a menu that toggles the flags. The overridden hooks reread the contract
 * (releeMaestro), repaint the header (muestraEncabezado), allow new surveys only when the contract
 * exists, and key a new survey to the contract (asignaClave). The contract is opened before the
 * surveys, using the same key condition.
 */
#include "ui/contracts/TfmContratoCalif.h"

#include "core/common/Formatos.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/Controles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace krv3 {

namespace {
// Serves both as the master table given to the base window and as the table of the contract
// dataset.
const QString kContrato = QStringLiteral("KRVContrato");
} // namespace

TfmContratoCalif::TfmContratoCalif(AppContext& ctx, const ClaveContrato& clave, QWidget* parent)
    : VentanaCalificaciones(ctx,
                            {QStringLiteral("KRVContratoCalificacion"),
                             QStringLiteral("TfmContratoCalif"),
                             QStringLiteral("Calificaciones de Encuestas a Contrato"),
                             QStringLiteral("Error al Grabar Encuesta de Contrato"),
                             kContrato,
                             true,
                             {{QStringLiteral("CapturoCambio"), QStringLiteral("Capturó Cambio"), Muestra::Texto},
                              {QStringLiteral("UltimoCambio"), QStringLiteral("Ult.Cambio"), Muestra::Fecha},
                              {QStringLiteral("UltimoCambioHora"), QStringLiteral("HoraC"), Muestra::Hora}}},
                            nullptr, parent),
      clave_(clave), contrato_(ctx, kContrato) {
    // The menu bar is set on the window's layout, so it sits above the header and the survey grid.
    auto* barra = new QMenuBar(this);
    layout()->setMenuBar(barra);
    QMenu* estatus = barra->addMenu(QStringLiteral("Estatus"));
    estatus->addAction(QStringLiteral("Marcar/Desmarcar campo Encuesta"), this, &TfmContratoCalif::marcaEncuesta);
    estatus->addAction(QStringLiteral("Marcar/Desmarcar campo EncuestaTM (Termino Medio)"), this,
                       &TfmContratoCalif::marcaEncuestaTM);

    // The value labels of the header are shown in bold.
    const auto resaltado = [this](const QString& caption, const char* name) {
        QLabel* l = dato(caption, name, 12);
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        return l;
    };
    lbProveedor_ = resaltado(QStringLiteral("Prov."), "lbProveedor");
    // The key labels are filled from clave_ and not from the dataset, so they show even when the
    // contract row is missing.
    resaltado(QStringLiteral("Cía."), "lbCia")->setText(clave_.Cia);
    resaltado(QStringLiteral("Contrato"), "lbContrato")->setText(clave_.Contrato);
    resaltado(QStringLiteral("Oficina"), "lbOficina")->setText(clave_.Oficina);
    cbEncuesta_ = named(new QCheckBox(QStringLiteral("Encuesta"), this), QStringLiteral("cbEncuesta"),
                        QStringLiteral("Encuesta"));
    cbEncuestaTM_ = named(new QCheckBox(QStringLiteral("EncuestaTM"), this), QStringLiteral("cbEncuestaTM"),
                          QStringLiteral("EncuestaTM"));
    for (QCheckBox* c : {cbEncuesta_, cbEncuestaTM_}) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents); // shown only: the menu turns them over
        c->setFocusPolicy(Qt::NoFocus);
        encabezado()->addWidget(c);
    }
    encabezado()->addSpacing(12);
    lbCalif_ = resaltado(QStringLiteral("Califi.Prom."), "lbCalificacionPromedio");
    encabezado()->addStretch();

    // The contract and its surveys are opened with the same condition and binds; surveys are
    // sorted by folio.
    const QString condicion = QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?");
    const Binds binds{clave_.Cia, clave_.Oficina, clave_.Contrato};
    try {
        contrato_.open(condicion, binds);
        abreEncuestas(condicion, binds, {QStringLiteral("Folio")});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        refresh();
    }
    resize(820, 480);
}

TfmContratoCalif::~TfmContratoCalif() = default;

void TfmContratoCalif::releeMaestro() {
    try {
        // The contract is not reread while it is being edited, so a pending edit is kept.
        if (!contrato_.isEditing()) contrato_.refresh();
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
}

void TfmContratoCalif::muestraEncabezado() {
    // With no contract row, the supplier and average are blank and both checks are cleared.
    const bool hay = encontrado();
    lbProveedor_->setText(hay ? contrato_.text(QStringLiteral("Proveedor")) : QString());
    cbEncuesta_->setChecked(hay && contrato_.flag(QStringLiteral("Encuesta")));
    cbEncuestaTM_->setChecked(hay && contrato_.flag(QStringLiteral("EncuestaTM")));
    lbCalif_->setText(hay ? Formato::numero(contrato_.real(QStringLiteral("CalificacionPromedio")), 2) : QString());
}

// Returning false on Abort lets the caller drop the new survey instead of storing it without its
// contract key.
bool TfmContratoCalif::asignaClave() {
    try {
        // The survey belongs to this contract; its folio and supplier are drawn on the post.
        encuestas().setValue(QStringLiteral("Cia"), clave_.Cia);
        encuestas().setValue(QStringLiteral("Oficina"), clave_.Oficina);
        encuestas().setValue(QStringLiteral("Contrato"), clave_.Contrato);
    } catch (const Abort&) {
        return false;
    }
    return true;
}

bool TfmContratoCalif::marca(MarcaEncuesta campo) {
    // Toggling is refused without a contract or while a survey is being edited.
    if (!encontrado() || encuestas().isEditing()) return false;
    // The flag is changed in the database by MarcaDesmarcaEncuesta; the contract is then reread
    // and the window refreshed whether or not it succeeded.
    const bool ok = MarcaDesmarcaEncuesta(ctx_, clave_, campo);
    releeMaestro();
    refresh();
    return ok;
}

bool TfmContratoCalif::marcaEncuesta() {
    return marca(MarcaEncuesta::Encuesta);
}

bool TfmContratoCalif::marcaEncuestaTM() {
    return marca(MarcaEncuesta::EncuestaTM);
}

} // namespace krv3
