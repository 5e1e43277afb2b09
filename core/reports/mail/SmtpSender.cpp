/*
 * Sends one composed message over SMTP with libcurl. send first runs verifica, so bad settings,
 * addresses or attachments fail before any connection. It then sets the URL, the envelope, the
 * headers and a MIME body of one quoted-printable text part plus one base64 part per attachment,
 * and runs a single blocking transfer. libcurl's debug callback feeds an Exchange, which turns
 * commands into status texts and a transcript with the AUTH lines hidden, and keeps the last 4xx
 * or 5xx reply for the error text.
 */
#include "core/reports/mail/SmtpSender.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace krv3 {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The function-local static runs curl_global_init on the first send only and curl_global_cleanup
// at program exit; C++ makes the static's initialization thread-safe.
void ensureCurl() {
    static CurlGlobal global;
}

// Rejects text that could leave its angle brackets or add another address: blanks, control
// characters, "<", ">" and ",". For example "a b@x" and "a@x>" fail.
bool direccionValida(const QString& a) {
    if (a.isEmpty() || !a.contains(QLatin1Char('@'))) return false;
    for (const QChar c : a)
        if (c.unicode() <= 32 || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') ||
            c.unicode() == 127)
            return false;
    return true;
}

// What the debug hook sees of one exchange: the commands sent (for the status line and the
// transcript) and the server's last reply (for the error text).
struct Exchange {
    SmtpSender::StatusFn status;
    QStringList transcript;
    QString lastReply; // the last refusal (4xx or 5xx)
    // Set by the AUTH command and cleared by the first reply that is not 334, so the encoded user
    // and password lines in between are not recorded.
    bool inAuth = false;
    // Makes the first server line, the greeting, produce "Conectado" exactly once.
    bool greeted = false;

    void say(const QString& s) {
        if (status) status(s);
    }
    void reply(const QString& line) {
        if (!greeted) {
            greeted = true;
            say(QStringLiteral("Conectado"));
        }
        // A 334 challenge carries no useful text; the AUTH exchange ends with any other code.
        if (line.startsWith(QLatin1String("334"))) return;
        inAuth = false;
        // The refusal is what matters: QUIT's reply follows it when libcurl gives up.
        if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5'))) lastReply = line;
    }
    // Only the first word decides the status text; anything not listed is still written to the
    // transcript.
    void command(const QString& line) {
        if (inAuth) return; // user name and password lines: never recorded
        const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
        if (verb == QLatin1String("AUTH")) {
            inAuth = true;
            transcript << QStringLiteral("AUTH <oculto>");
            say(QStringLiteral("Autenticando"));
            return;
        }
        transcript << line;
        if (verb == QLatin1String("EHLO") || verb == QLatin1String("HELO"))
            say(QStringLiteral("Saludando al servidor"));
        else if (verb == QLatin1String("STARTTLS"))
            say(QStringLiteral("Iniciando conexión segura"));
        else if (verb == QLatin1String("MAIL"))
            say(QStringLiteral("Enviando remitente"));
        else if (verb == QLatin1String("RCPT"))
            say(QStringLiteral("Enviando destinatario ") + line.section(QLatin1Char(':'), 1).trimmed());
        else if (verb == QLatin1String("DATA"))
            say(QStringLiteral("Enviando mensaje"));
    }
};

// Only header traffic is read, which for SMTP carries the command and reply lines; the message
// body, attachment bytes included, never reaches the transcript. libcurl requires the callback to
// return 0.
int debugHook(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
    const QString text = QString::fromUtf8(data, qsizetype(size));
    // One call may carry several lines, e.g. a multi-line EHLO reply; each is trimmed of its "\r"
    // and handled alone.
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (type == CURLINFO_HEADER_IN)
            ex->reply(line);
        else
            ex->command(line);
    }
    return 0;
}

// One deleter per libcurl handle type, so each unique_ptr frees its handle with the matching
// cleanup call on every return path.
struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Builds "Name <address>" for From and Reply-To; an empty or blank name gives just "<address>".
QByteArray mailbox(const QString& typedName, const QString& address) {
    // A display name is one line: line breaks and other control characters typed into it
    // become blanks.
    QString name = typedName;
    for (QChar& c : name)
        if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char(' ');
    name = name.simplified();
    if (name.isEmpty()) return "<" + address.toUtf8() + ">";
    QByteArray n = encodeHeaderText(name);
    // encodeHeaderText returns the Latin-1 bytes unchanged only for printable ASCII, so equality
    // means no encoded word was made; e.g. Ventas, Norte becomes "Ventas, Norte" in quotes, so its
    // comma does not split the mailbox.
    if (n == name.toLatin1()) {
        // Quote a plain name that holds specials so the header stays one mailbox.
        QByteArray q = n;
        q.replace('\\', "\\\\").replace('"', "\\\"");
        n = "\"" + q + "\"";
    }
    return n + " <" + address.toUtf8() + ">";
}

// The C locale keeps day and month names in English, as the header requires.
QByteArray fechaRfc(const QDateTime& now) {
    const QLocale c = QLocale::c();
    // Offset in minutes: UTC-6 gives -360, written "-0600"; UTC+5:30 gives 330, written "+0530".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace

// Checks run in this order and the first failure becomes the error text: server settings, the "De
// :" address if one was typed, at least one valid recipient, then every attachment.
QString SmtpSender::verifica(const SmtpServer& server, const MailMessage& message) {
    if (server.host.trimmed().isEmpty() || server.port <= 0 || server.port > 65535 ||
        !direccionValida(server.senderAddress))
        return QStringLiteral("Configuración de servidor SMTP inválida");
    const QString replyTo = direccionRemitente(message.from);
    if (!replyTo.isEmpty() && !direccionValida(replyTo))
        return QStringLiteral("Dirección de correo inválida en \"De :\": ") + replyTo;
    const QStringList to = listaMail(message.to);
    if (to.isEmpty()) return QStringLiteral("No hay destinatarios");
    for (const QString& a : to)
        if (!direccionValida(a)) return QStringLiteral("Dirección de correo inválida: ") + a;
    for (const QString& path : listaMail(message.attachments)) {
        QFile f(path);
        // Opening the file rules out a path that exists but cannot be read; the QFile closes when
        // it leaves scope.
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
            return QStringLiteral("No es posible leer el Attachment: ") + path;
    }
    return QString();
}

SmtpSender::Result SmtpSender::send(const SmtpServer& server, const MailMessage& message,
                                    const StatusFn& status) {
    Result result;
    result.error = verifica(server, message);
    if (!result.error.isEmpty()) return result;
    ensureCurl();

    // Host, scheme and port are set as separate parts; a host text libcurl does not accept ends
    // here as "Servidor SMTP inválido".
    std::unique_ptr<CURLU, CurlFree> url(curl_url());
    const QByteArray host = server.host.trimmed().toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    if (curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port.constData(), 0) != CURLUE_OK) {
        result.error = QStringLiteral("Servidor SMTP inválido: ") + server.host;
        return result;
    }

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("No es posible iniciar el cliente SMTP");
        return result;
    }
    CURL* c = curl.get();
    // libcurl writes its detailed failure text here; the buffer must outlive curl_easy_perform.
    char errbuf[CURL_ERROR_SIZE] = {0};
    Exchange ex;
    ex.status = status;

    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for its timeouts, which matters because send runs on a
    // worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the exchange instead of holding the window forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // STARTTLS when the server offers it, plain SMTP otherwise.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Verbose mode is what makes libcurl call debugHook.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugHook);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &ex);

    // Authentication only with a user name: a password alone never starts an AUTH.
    const QByteArray user = server.userName.toUtf8();
    // Not const so its bytes can be overwritten once the handle that used them is gone.
    QByteArray pass = server.password.toUtf8();
    if (server.authenticate && !server.userName.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const QByteArray sender = server.senderAddress.toUtf8();
    // The envelope sender is always the configured address, whatever was typed in "De :".
    const QByteArray mailFrom = "<" + sender + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, CurlFree> rcpt;
    const QStringList to = listaMail(message.to);
    QByteArrayList toHeader;
    for (const QString& a : to) {
        // Each recipient goes to the envelope list and to the To header, both in angle brackets.
        rcpt.reset(curl_slist_append(rcpt.release(), ("<" + a.toUtf8() + ">").constData()));
        toHeader << "<" + a.toUtf8() + ">";
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    const QDateTime now = QDateTime::currentDateTime();
    // The domain of the configured address, used for Message-ID.
    const QString domain = server.senderAddress.section(QLatin1Char('@'), 1);
    std::unique_ptr<curl_slist, CurlFree> headers;
    const auto header = [&](const QByteArray& h) {
        headers.reset(curl_slist_append(headers.release(), h.constData()));
    };
    header("Date: " + fechaRfc(now));
    header("From: " + mailbox(nombreRemitente(message.from), server.senderAddress));
    // Answers go to whoever the sender typed in "De :"; the message itself always leaves from
    // the configured address, which the server accepts.
    const QString replyTo = direccionRemitente(message.from);
    if (!replyTo.isEmpty() && replyTo.compare(server.senderAddress, Qt::CaseInsensitive) != 0)
        header("Reply-To: " + mailbox(nombreRemitente(message.from), replyTo));
    header("To: " + toHeader.join(", "));
    header("Subject: " + encodeHeaderText(message.subject));
    header("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
           domain.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlFree> mime(curl_mime_init(c));
    QString body = message.body;
    // CRLF is first folded to LF so the second replace cannot produce "\r\r\n"; every line then
    // ends in CRLF.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyBytes = body.toUtf8();
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : listaMail(message.attachments)) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray local = QFile::encodeName(path);
        // The file is read during the transfer under its local encoded name; the message shows
        // only its base name.
        curl_mime_filedata(part, local.constData());
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    ex.say(QStringLiteral("Conectando a %1:%2").arg(server.host.trimmed()).arg(server.port));
    const CURLcode rc = curl_easy_perform(c);
    // Read before the handle is closed below.
    const QString lastReply = ex.lastReply;
    ex.say(QStringLiteral("Desconectando"));
    curl.reset(); // sends QUIT and closes the connection
    // The password copy is zeroed after the handle that held it is freed.
    pass.fill('\0');
    ex.say(QStringLiteral("Desconectado"));

    result.transcript = ex.transcript;
    if (rc == CURLE_OK) {
        result.ok = true;
        return result;
    }
    // libcurl's detailed text is preferred over the generic one for the code; a server refusal, if
    // any, follows on a second line.
    result.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    if (!lastReply.isEmpty()) result.error += QStringLiteral("\n") + lastReply;
    return result;
}

} // namespace krv3
