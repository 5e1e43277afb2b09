/*
 * Fills the parameter set from the one KRVParam row whose Sistema is 'KRV', then applies overrides
 * on top of it: a company name fixed at build time, the session user's company and office, and a
 * check of the documents folder. The typed read helpers copy a column into its field only when the
 * column is not null, so every other field keeps what it held before. ParametrosCargados is
 * cleared first and set only after every step has run. A database error is reported through
 * reportaErrorBD and becomes a false return.
 */
#include "core/data/CargaParametros.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"

#include <QFileInfo>
#include <QSqlRecord>

#ifndef KRV3_EMPRESA_FIJA
// Without a definition at build time the fixed name is empty, which the loader below treats as no
// override.
#define KRV3_EMPRESA_FIJA ""
#endif

namespace krv3 {

const char* empresaFija() {
    return KRV3_EMPRESA_FIJA;
}

namespace {

// A null column keeps the value the parameter had before loading.
void read(const QSqlQuery& q, const char* column, QString* target) {
    const QVariant v = q.value(QLatin1String(column));
    if (!v.isNull()) *target = v.toString();
}
void read(const QSqlQuery& q, const char* column, int* target) {
    const QVariant v = q.value(QLatin1String(column));
    if (!v.isNull()) *target = v.toInt();
}
void read(const QSqlQuery& q, const char* column, double* target) {
    const QVariant v = q.value(QLatin1String(column));
    if (!v.isNull()) *target = v.toDouble();
}
void read(const QSqlQuery& q, const char* column, bool* target) {
    const QVariant v = q.value(QLatin1String(column));
    if (!v.isNull()) *target = v.toInt() != 0;
}
// A date is tried three ways in turn: the driver's own date type, ISO text with milliseconds, and
// then the first ten characters read as a yyyy-MM-dd date at midnight. If none of these is valid,
// the field is left as it was.
void read(const QSqlQuery& q, const char* column, QDateTime* target) {
    const QVariant v = q.value(QLatin1String(column));
    if (v.isNull()) return;
    QDateTime dt = v.toDateTime();
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
    if (dt.isValid()) *target = dt;
}

// The literal "NA" is treated the same as an empty session value, so neither replaces the stored
// default.
bool isUsable(const QString& sessionValue) {
    return !sessionValue.isEmpty() && sessionValue != QLatin1String("NA");
}

} // namespace

bool CargaParametros(AppContext& ctx) {
    Parametros& p = ctx.parametros;
    // The flag is cleared before anything is read, so a throw partway through leaves it false even
    // after an earlier load succeeded.
    p.ParametrosCargados = false;
    try {
        QSqlQuery q =
            ctx.db.exec(QStringLiteral("SELECT * FROM KRVParam\nWHERE Sistema = ?"), {QStringLiteral("KRV")});
        // A missing row is raised as a DbError so that it follows the same path as a failed query:
        // it is reported and the function returns false.
        if (!q.next())
            throw DbError(
                DbError::Kind::Other,
                QStringLiteral("No existe el renglón de parámetros del sistema 'KRV' en KRVParam."));
        read(q, "EmpresaNombre", &p.EmpresaNombre);
        read(q, "FechaRevision", &p.FechaRevision);
        read(q, "PorcIva", &p.PorcIva);
        read(q, "PorcIvaRetencion", &p.PorcIvaRetencion);
        read(q, "MonedaBase", &p.MonedaBase);
        read(q, "MailServer", &p.MailServer);
        read(q, "MailEmail", &p.MailEmail);
        read(q, "MailEmailNombre", &p.MailEmailNombre);
        read(q, "MailUsername", &p.MailUsername);
        read(q, "MailPassword", &p.MailPassword);
        read(q, "MailPuerto", &p.MailPuerto);
        read(q, "FechaHoraTipo", &p.FechaHoraTipo);
        read(q, "FotoDirectorioLocal", &p.FotoDirectorioLocal);
        read(q, "Ciudad", &p.Ciudad);
        read(q, "Estado", &p.Estado);
        read(q, "Pais", &p.Pais);
        read(q, "FacturarA", &p.FacturarA);
        read(q, "EnviarA", &p.EnviarA);
        read(q, "ProveedorDigitos", &p.ProveedorDigitos);
        read(q, "CiaDefault", &p.CiaDefault);
        read(q, "OficinaDefault", &p.OficinaDefault);
        read(q, "MatrizAge", &p.MatrizAge);
        read(q, "CuentasMORVA", &p.CuentasMORVA);
        read(q, "CuentasTELNA", &p.CuentasTELNA);
        read(q, "TipoSIC", &p.TipoSIC);
        read(q, "SIC", &p.SIC);
        read(q, "SICDigitosCuenta", &p.SICDigitosCuenta);
        read(q, "SICDigitosSubCuenta", &p.SICDigitosSubCuenta);
        read(q, "SICDigitosSubSubCuenta", &p.SICDigitosSubSubCuenta);
        // The clock mode is held in one byte.
        p.FechaHoraTipo = p.FechaHoraTipo & 0xFF;
        // The clock receives the masked value, the same one the parameter now keeps.
        ctx.reloj.setModo(p.FechaHoraTipo);

        // When the build's fixed name is not empty, it replaces whatever EmpresaNombre the row
        // held.
        if (const QString fija = QString::fromUtf8(empresaFija()); !fija.isEmpty()) p.EmpresaNombre = fija;

        // The session's company and office replace the stored defaults. For the office, only what
        // ElementoLista returns for position 1 of the comma-separated text is kept.
        if (isUsable(ctx.usuario.Cia)) p.CiaDefault = ctx.usuario.Cia;
        if (isUsable(ctx.usuario.Oficina))
            p.OficinaDefault = ElementoLista(1, ctx.usuario.Oficina, QStringLiteral(","));

        // An empty or missing folder is only beeped and written to the trace. A folder that exists
        // but cannot be read is also shown to the user as an error. Both leave
        // DirectorioDocumentosOk false without failing the load.
        const QFileInfo folder(p.FotoDirectorioLocal);
        if (p.FotoDirectorioLocal.isEmpty() || !folder.isDir()) {
            p.DirectorioDocumentosOk = false;
            ctx.ui.beep();
            ctx.rastreo.EscribeRastreo(QStringLiteral("No se Pudo Accesar a Directorio de Documentos: ") +
                                       p.FotoDirectorioLocal);
        } else if (!folder.isReadable()) {
            p.DirectorioDocumentosOk = false;
            ctx.ui.beep();
            ctx.ui.error(QStringLiteral("Error al Accesar a Directorio de Documentos: ") +
                         p.FotoDirectorioLocal);
        } else {
            p.DirectorioDocumentosOk = true;
        }
        // Reaching this point counts as a completed load, even when the documents folder is
        // unusable.
        p.ParametrosCargados = true;
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, QStringLiteral("Error al Asignar Parámetros Iniciales de Sistema"), e);
        return false;
    }
}

} // namespace krv3
