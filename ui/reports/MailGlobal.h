#pragma once

#include "core/reports/mail/EnvioMailGlobal.h"

#include <functional>

class QWidget;

namespace krv3 {

class AppContext;
class MailShell;
class TfmMailForm;

// The mass send of a catalog: the send-type choice, the message dialog, then one hidden
// compose window reused for every row. The catalog supplies the rows once the kind of send
// is known: the row at its cursor, or every listed row in list order (read with its grid
// hidden and detached, and put back on the first row afterwards). The two dialogs are
// replaceable so tests can answer them.
struct MailGlobal {
    // -1 cancelled, otherwise TfmSeleccMail::Opcion.
    std::function<int(QWidget* parent)> eligeTipo;
    // False when cancelled; fills the message otherwise.
    std::function<bool(QWidget* parent, MensajeGlobal& mensaje)> pideMensaje;

    explicit MailGlobal(AppContext& ctx);

    // rowsFor(opcion) gives the rows for the chosen kind of send.
    ResultadoEnvioGlobal envia(QWidget* parent, const std::function<QList<DestinoMail>(int opcion)>& rowsFor);

    // Sends one message through an existing compose window (used for every row).
    static bool enviaCon(TfmMailForm& form, const QString& para, const MensajeGlobal& mensaje);

  private:
    AppContext& ctx_;
};

} // namespace krv3
