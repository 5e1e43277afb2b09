#pragma once

#include <QDate>
#include <QString>

namespace krv3 {

class AppContext;
struct LoginSettings;

// The program's fixed identity, shown in the status bar and written to the audit trail.
struct Version {
    static QString titulo() { return QStringLiteral("KRV3-Compras"); }
    static QString texto() { return QStringLiteral("1.0"); }
    static QString revision() { return QStringLiteral("Rv0a"); }
    // The build date: a database that requires a later revision refuses this program.
    static QDate fechaExe();
    // "Valmera KRV3-Compras V 1.0 Rv0a  2-Oct-2018"
    static QString lineaVersion(const QDate& fechaExe);
};

// What happens right after a successful login: trace and audit the start, check that the
// database does not require a newer program, load the parameter row. False means the
// program must end (the user has been told why).
bool IniciaSesion(AppContext& ctx);

// After the start: one trace line for each of the suite's default secrets still in use (the
// master or initial password of the built-in administrator, the cipher key). Never the secret.
void RegistraAvisosSeguridad(AppContext& ctx, const LoginSettings& settings);

// The end of the session: audit "Fin" and the last trace lines.
void TerminaSesion(AppContext& ctx);

} // namespace krv3
