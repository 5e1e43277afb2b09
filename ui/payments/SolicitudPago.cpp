/*
 * Prints a reception's payment request and opens its special reports. The currency, the payment
 * report sources and the reception's account and work lists are read together. The form file is
 * then chosen by company and currency under the data folder, loaded with the user, company name
 * and both lists, laid out and shown in a preview. A file-local hook can replace the preview's
 * modal exec. The reports function reuses the same sources and lists for the generic report
 * window.
 */
#include "ui/payments/SolicitudPago.h"

#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegUsuario.h"
#include "core/data/ReporteModulo.h"
#include "core/payments/PagoReportes.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QDir>
#include <QFileInfo>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// A function-local static shared by every call. While it is empty the preview runs modally.
std::function<void(TfmVistaPreliminar&)>& muestra() {
    static std::function<void(TfmVistaPreliminar&)> f;
    return f;
}

} // namespace

void setMuestraSolicitudPago(std::function<void(TfmVistaPreliminar&)> f) {
    muestra() = std::move(f);
}

bool imprimeSolicitudPago(AppContext& ctx, QWidget* parent, const ClaveRecepcion& rec) {
    ReportSources fuentes;
    ObrasCuentasRecepcion listas;
    QString moneda;
    // All reads sit in one try, so any DbError is reported and returns false before a form is
    // looked for.
    try {
        moneda = ctx.db
                     .scalar(L("SELECT Moneda FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                             {rec.Cia, rec.Oficina, rec.NumRec})
                     .toString();
        fuentes = fuentesPagosRecepcion(ctx.db, rec);
        listas = obrasCuentasRecepcion(ctx.db, rec);
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Leer la Base de Datos"), e);
        return false;
    }
    const QString archivo = archivoSolicitudPago(rec.Cia, moneda);
    // An empty form name skips the path lookup. The message then shows the data folder followed by
    // the empty name, the same way a named file missing from disk is reported.
    const QString path = archivo.isEmpty() ? QString() : archivoReporte(ctx.dataFolder(), archivo);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ctx.ui.beep();
        ctx.ui.message(L("No Encontró Formato: ") + QDir::toNativeSeparators(QDir(ctx.dataFolder()).absolutePath()) +
                       QDir::separator() + archivo);
        return false;
    }
    ReportDefinition def;
    // The form receives these values in this order: user name, company name, accounts list, works
    // list.
    const ReportFileResult r = cargaReporte(path, {ctx.usuario.Usuario, ctx.parametros.EmpresaNombre,
                                                   listas.cuentas, listas.obras},
                                            &def);
    if (!r.ok) {
        ctx.ui.beep();
        ctx.ui.error(r.error);
        return false;
    }
    ReportLayoutOptions options;
    options.dataFolder = ctx.dataFolder();
    ReportDocument doc = layoutReport(def, fuentes, options);
    // The preview lives on the stack, so a hook must finish with it before this function returns.
    TfmVistaPreliminar v(ctx, doc, def, fuentes, L("Solicitud de Pago ") + rec.texto(), parent);
    if (muestra())
        muestra()(v);
    else
        v.exec();
    // True once the preview has been shown, however it was closed.
    return true;
}

void abreReportesPagosRecepcion(AppContext& ctx, QWidget* parent, const ClaveRecepcion& rec) {
    ReportSources fuentes;
    ObrasCuentasRecepcion listas;
    try {
        fuentes = fuentesPagosRecepcion(ctx.db, rec);
        listas = obrasCuentasRecepcion(ctx.db, rec);
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Leer la Base de Datos"), e);
        return;
    }
    // The reception's accounts and works go to the report window as its two filter texts, in that
    // order.
    abreReportes(ctx, parent, ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos,
                 L("Table taPago,taRecC"), fuentes, {listas.cuentas, listas.obras});
}

} // namespace krv3
