/*
 * Starts and ends a session and formats the version line. IniciaSesion() traces the start, reads
 * the required revision date from the KRVParam row of system "KRV", and refuses a build dated
 * before it. Only after that check does it load the parameter row. TerminaSesion() writes the
 * closing audit entry and trace lines.
 */
#include "core/session/Sesion.h"

#include "core/common/Fechas.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/session/LoginSettings.h"

#ifndef KRV3_FECHA_EXE
// Used when the build does not define the date; it must be in ISO form for fechaExe() to parse it.
#define KRV3_FECHA_EXE "2026-12-14"
#endif

namespace krv3 {

QDate Version::fechaExe() {
    return QDate::fromString(QStringLiteral(KRV3_FECHA_EXE), Qt::ISODate);
}

// The day has no leading zero, the month is the first three letters of NombreMes(), and the year
// has four digits, with two blanks between the revision and the date.
QString Version::lineaVersion(const QDate& fechaExe) {
    return QStringLiteral("Valmera KRV3-Compras V ") + texto() + QLatin1Char(' ') + revision() +
           QStringLiteral("  ") + QString::number(fechaExe.day()) + QLatin1Char('-') +
           NombreMes(fechaExe.month(), false).left(3) + QLatin1Char('-') + QString::number(fechaExe.year());
}

bool IniciaSesion(AppContext& ctx) {
    ctx.setTraceEnabled(true);
    // The check below uses the date held in ctx.programa, not Version::fechaExe().
    const QDate fechaExe = ctx.programa.FechaEXE.date();
    ctx.rastreo.EscribeRastreo(QStringLiteral("Inicio KRVCompras. Fecha EXE: ") + FechaTexto(true, fechaExe) +
                               QStringLiteral(" Usuario: ") + ctx.usuario.Usuario);
    try {
        const QVariant v = ctx.db.LeeValor(QStringLiteral("KRVParam"), QStringLiteral("FechaRevision"),
                                           QStringLiteral("Sistema = ?"), {QStringLiteral("KRV")});
        // Tried in turn: a native date-time, an ISO text with milliseconds, and then the first ten
        // characters as an ISO date at midnight.
        QDateTime revision = v.toDateTime();
        if (!revision.isValid()) revision = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!revision.isValid())
            revision = QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
        // If no form parses, FechaRevision keeps its previous value.
        if (revision.isValid()) ctx.programa.FechaRevision = revision;
    } catch (const DbError& e) {
        ctx.ui.beep();
        ctx.rastreo.EscribeRastreo(QStringLiteral("Error al Asignar KRVDBFechaRevision"));
        ctx.rastreo.EscribeRastreo(e.text());
    }
    ctx.RegistraLogUsuario(QStringLiteral("Inicio"), false);

    // Only dates are compared, so a build dated on the revision day itself passes.
    if (fechaExe < ctx.programa.FechaRevision.date()) {
        ctx.ui.beep();
        ctx.ui.message(QStringLiteral("Es necesario actualizar su versión de KRVCompras. Consulte a su "
                                      "administrador del Sistema KRV3. Fecha EXE: ") +
                       FechaTexto(true, fechaExe));
        ctx.RegistraLogUsuario(QStringLiteral("Es necesario actualizar su versión de KRVCompras. Consulte a "
                                              "su administrador del Sistema KRV3"),
                               false);
        return false;
    }
    CargaParametros(ctx);
    return true;
}

void RegistraAvisosSeguridad(AppContext& ctx, const LoginSettings& settings) {
    for (const QString& aviso : settings.avisosSeguridad())
        ctx.rastreo.EscribeRastreo(aviso);
}

void TerminaSesion(AppContext& ctx) {
    ctx.RegistraLogUsuario(QStringLiteral("Fin"), false);
    ctx.rastreo.EscribeRastreo(QStringLiteral("Fin KRV3Compras. Usuario: ") + ctx.usuario.Usuario);
    // The empty trace line separates one session from the next.
    ctx.rastreo.EscribeRastreo(QString());
}

} // namespace krv3
