#pragma once

#include "core/reports/mail/MailMessage.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace krv3 {

// One SMTP exchange over libcurl: connect (STARTTLS when the server offers it), AUTH LOGIN
// when asked, the MIME message (UTF-8 plain text, base64 file attachments), disconnect.
// Blocking: run it off the user-interface thread (MailJob does).
class SmtpSender {
  public:
    // Status texts of the exchange, in order; the last two are always "Desconectando" and
    // "Desconectado" once a connection was attempted.
    using StatusFn = std::function<void(const QString&)>;

    struct Result {
        bool ok = false;
        // libcurl's text and, when there is one, the server's last reply ("550 ... no such user").
        QString error;
        // The commands sent, with the AUTH exchange replaced by "AUTH <oculto>": never a
        // credential, even encoded.
        QStringList transcript;
    };

    static Result send(const SmtpServer& server, const MailMessage& message, const StatusFn& status = {});

    // Checks done before any connection: recipients, addresses, readable attachments.
    // Empty when the message can go.
    static QString verifica(const SmtpServer& server, const MailMessage& message);
};

} // namespace krv3
