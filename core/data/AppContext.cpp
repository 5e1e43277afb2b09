/*
 * Holds the session context and its audit writes. The constructor binds the connection and screen
 * by reference, gives the data folder to both local logs and builds the clock over the same
 * database. RegistraLogUsuario inserts one KRVUsuarioLog row and turns every failure into screen
 * and trace messages. reportaError sends a failure's two texts to trace, screen and audit in turn.
 */
#include "core/data/AppContext.h"

#include <QSqlError>

namespace krv3 {

AppContext::AppContext(Database& database, UiPort& uiPort, const QString& dataFolder)
    : db(database), ui(uiPort), reloj(database), rastreo(dataFolder, uiPort), logExcel(dataFolder, uiPort),
      dataFolder_(dataFolder) {}

void AppContext::setTraceEnabled(bool on) {
    rastreo.setEnabled(on);
    logExcel.setEnabled(on);
}

void AppContext::RegistraLogUsuario(const QString& text, bool error) {
    // FechaHora is not a bound value: the dialect's current-time expression is spliced into the
    // SQL, so the row carries the server's time.
    const QString sql =
        QStringLiteral(
            "INSERT INTO KRVUsuarioLog (UserId, FechaHora, NumAcceso, Usuario, ExeNombre, ExeFecha, "
            "DBRevisionFecha, TipoObra, Referencia, Error) VALUES (?, ") +
        db.dialect().now() + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery q(db.handle());
    // A statement that cannot even be prepared is our fault; one that cannot reach the
    // server is the database's, and is reported as a failed execution.
    if (!q.prepare(sql) && db.isOpen() && q.lastError().type() != QSqlError::ConnectionError) {
        const QString errorText = q.lastError().text();
        ui.error(QStringLiteral("Error al Escribir Log de Usuario en SQL. Verificar"));
        ui.error(errorText);
        rastreo.EscribeRastreo(QStringLiteral("Error al Escribir Log de Usuario en SQL"));
        rastreo.EscribeRastreo(errorText);
        return;
    }
    q.addBindValue(usuario.UserId);
    q.addBindValue(usuario.NumAcceso);
    q.addBindValue(usuario.Usuario);
    q.addBindValue(programa.ExeNombre);
    q.addBindValue(programa.FechaEXE);
    q.addBindValue(programa.FechaRevision);
    q.addBindValue(usuario.TipoObra);
    // Referencia keeps at most AuditTextLength (200) characters, so a 250-character text loses its
    // last 50.
    q.addBindValue(text.left(AuditTextLength));
    q.addBindValue(error ? 1 : 0);
    // With the connection closed, exec is not attempted and a fixed text is shown in place of the
    // query's last error.
    if (!db.isOpen() || !q.exec()) {
        const QString errorText =
            db.isOpen() ? q.lastError().text() : QStringLiteral("La base de datos no está abierta.");
        ui.error(QStringLiteral("Error 2 al Escribir Log de Usuario en SQL. Verificar"));
        ui.error(errorText);
        rastreo.EscribeRastreo(QStringLiteral("Error 2 al Escribir Log de Usuario en SQL"));
        rastreo.EscribeRastreo(errorText);
    }
}

void AppContext::reportaError(const QString& message, const QString& errorText, bool firstRowIsError) {
    rastreo.EscribeRastreo(message);
    rastreo.EscribeRastreo(errorText);
    ui.beep();
    ui.error(message);
    ui.error(errorText);
    // The message becomes an error row only when firstRowIsError is set; errorText is always
    // written as one.
    RegistraLogUsuario(message, firstRowIsError);
    RegistraLogUsuario(errorText, true);
}

} // namespace krv3
