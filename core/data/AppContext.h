#pragma once

#include "core/data/AvisoTablas.h"
#include "core/data/Database.h"
#include "core/data/Parametros.h"
#include "core/data/Programa.h"
#include "core/data/Rastreo.h"
#include "core/data/Reloj.h"
#include "core/data/UiPort.h"
#include "core/data/RegUsuario.h"

namespace krv3 {

// Everything a rule or service needs to know about the running session, passed by
// reference instead of living in globals: the connection, the person's screen, who is
// working, the program, the parameter row, the clock and the two local logs.
class AppContext {
  public:
    AppContext(Database& db, UiPort& ui, const QString& dataFolder);

    Database& db;
    UiPort& ui;
    RegUsuario usuario;
    Programa programa;
    Parametros parametros;
    Reloj reloj;
    Rastreo rastreo;
    LogExcel logExcel;
    // The tables a committed change touched, told to the open lists.
    AvisoTablas avisos;

    // The trace switch: off until a successful login; governs both local logs.
    void setTraceEnabled(bool on);
    QString dataFolder() const { return dataFolder_; }

    // One audit row (KRVUsuarioLog). Never raises: a failing audit never stops its caller.
    void RegistraLogUsuario(const QString& text, bool error);

    // The error pattern for a failed database operation: trace both texts, beep, show both,
    // and write both as audit rows (the first as an error row unless told otherwise).
    void reportaError(const QString& message, const QString& errorText, bool firstRowIsError = true);

  private:
    QString dataFolder_;
};

// Audit texts are stored cut to their first 200 characters.
inline constexpr int AuditTextLength = 200;

} // namespace krv3
