/*
 * Opens the documents window of one contract. The constructor puts the contract header on top and
 * reads the contract's own row into contrato_. It makes that row the master of the documents, then
 * loads the documents filtered by the same three-part key. abre checks the access right and builds
 * the window, then runs it modally only when the contract row was read; otherwise it beeps and
 * names the missing key.
 */
#include "ui/contracts/TfmContratoDoc.h"

#include "core/contracts/DocumentosContrato.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegUsuario.h"
#include "core/session/Accesos.h"
#include "ui/contracts/EncabezadoContrato.h"

#include <QVBoxLayout>

namespace krv3 {

TfmContratoDoc::TfmContratoDoc(AppContext& ctx, const ClaveContrato& clave, QWidget* parent)
    : VentanaDocumentos(ctx, TipoDocumentoContrato(), nullptr, QStringLiteral("TfmContratoDoc"),
                        QStringLiteral("Documentos Asociados de Contrato"),
                        {{QStringLiteral("Documento"), QStringLiteral("# Doc.")},
                         {QStringLiteral("Descripcion"), QStringLiteral("Descripción")},
                         {QStringLiteral("Nombre"), QStringLiteral("Nombre")},
                         {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
                         {QStringLiteral("Capturo"), QStringLiteral("Capturó")},
                         {QStringLiteral("FechaAlta"), QStringLiteral("Fecha Alta")}},
                        parent),
      clave_(clave), contrato_(ctx, QStringLiteral("KRVContrato")) {
    encabezado()->addWidget(encabezadoContrato(clave_, this));
    // One bind list serves both filters, in the Cia, Oficina, Contrato order of the placeholders.
    const Binds k = {clave_.Cia, clave_.Oficina, clave_.Contrato};
    try {
        contrato_.open(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"), k);
    } catch (const DbError& e) {
        // A read error is only reported; construction goes on and the documents are still opened.
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    // A new document takes the contract's key and its next number from here.
    documentos().setMaster(&contrato_, {QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("Contrato")});
    abreDocumentos(QStringLiteral("Cia = ? AND Oficina = ? AND Contrato = ?"), k);
}

TfmContratoDoc::~TfmContratoDoc() = default;

void TfmContratoDoc::abre(AppContext& ctx, const ClaveContrato& clave, QWidget* parent) {
    if (!VerificaAcceso(ctx.usuario, Acceso::DocumentosContrato, ctx.ui)) return;
    // Built on the stack, so the window lives only until the modal exec returns.
    TfmContratoDoc w(ctx, clave, parent);
    if (!w.contratoEncontrado()) {
        ctx.ui.beep();
        ctx.ui.message(QStringLiteral("No Existe Contrato: ") + clave.texto());
        return;
    }
    w.exec();
}

} // namespace krv3
