#pragma once

#include <QString>
#include <QStringList>

namespace krv3 {

// One message as the compose window hands it over: texts exactly as typed. The lists keep
// their ";" form until they are split by listaMail().
struct MailMessage {
    // "Display name<address>" as typed in "De :": the display name goes with the configured
    // sender address in From, the typed address becomes Reply-To.
    QString from;
    QString to;   // recipients separated by ";"
    QString subject;
    QString body;        // lines separated by line breaks
    QString attachments; // full file paths separated by ";"
};

// Where and how to deliver: the server settings of the parameter row.
struct SmtpServer {
    QString host;
    int port = 25;
    // The envelope sender and the address of the From header: always the configured one,
    // so a typed "De :" cannot send in someone else's name.
    QString senderAddress;
    bool authenticate = false; // AUTH LOGIN; only ever set together with a user name
    QString userName;
    QString password; // never written to a log, a status text or an error
};

// The items of a ";" list: one more than the list has separators, each trimmed of blanks;
// empty items add nothing.
QStringList listaMail(const QString& text);

// The display name of a "Name<address>" text; a text without "<" is a name by itself
// unless it reads as an address.
QString nombreRemitente(const QString& from);

// The address of a "Name<address>" text (what lies between "<" and ">", trimmed), or the whole
// text when it reads as an address; empty when no address was typed.
QString direccionRemitente(const QString& from);

// RFC 2047 encoded-word for a header text that is not plain ASCII (returned as is otherwise).
QByteArray encodeHeaderText(const QString& text);

} // namespace krv3
