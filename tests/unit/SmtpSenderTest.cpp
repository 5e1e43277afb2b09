/*
 * Tests `SmtpSender::send` against a loopback SMTP server that records each message, both parsed
 * into JSON fields and as raw bytes. Each test gets a fresh server and a temporary folder for
 * attachment files. Tests without the fixture cover the helpers. `listaMail` splits recipient
 * lists, `nombreRemitente` and `direccionRemitente` split the "De :" text, and `encodeHeaderText`
 * encodes header text. The send tests check recipients, the From and Reply-To rules, attachments,
 * authentication, secrets in the transcript, and the error text of each failure.
 */
#include "core/reports/mail/SmtpSender.h"
#include "core/reports/mail/MailMessage.h"
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

class SmtpSenderTest : public ::testing::Test {
  protected:
    // Every send test needs the server, so a failed start stops the test before any send.
    void SetUp() override { ASSERT_TRUE(server.started()) << "the loopback SMTP server did not start"; }

    // The user name and password are left empty, so no authentication is attempted unless a test
    // sets them.
    SmtpServer settings() const {
        SmtpServer s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.senderAddress = QStringLiteral("compras@constructora.test");
        return s;
    }
    // Returns the full path. `f` closes when the function returns, so the bytes are on disk before
    // `send` reads them.
    QString file(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    SmtpTestServer server;
    QTemporaryDir dir;
};

// Turns a JSON array of strings, such as the recorded recipients, into a QStringList.
QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const auto& e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

TEST(MailListTest, SplitsAtSemicolonsTrimsAndSkipsEmptyItems) {
    // Items are split at ';' and trimmed, and empty items are dropped; a null or blank string
    // gives an empty list.
    EXPECT_EQ(listaMail(QString()), QStringList());
    EXPECT_EQ(listaMail(QStringLiteral("   ")), QStringList());
    EXPECT_EQ(listaMail(QStringLiteral(" a@x.test ;b@y.test  ")),
              (QStringList{QStringLiteral("a@x.test"), QStringLiteral("b@y.test")}));
    EXPECT_EQ(listaMail(QStringLiteral(";a@x.test;; ;b@y.test;")),
              (QStringList{QStringLiteral("a@x.test"), QStringLiteral("b@y.test")}));
}

TEST(MailListTest, DisplayNameOfTheSenderText) {
    // The name is the trimmed text before '<'. A bare address or only an angle address gives an
    // empty name, and plain text with no address is the name itself.
    EXPECT_EQ(nombreRemitente(QStringLiteral("Constructora Norte<compras@norte.test>")),
              QStringLiteral("Constructora Norte"));
    EXPECT_EQ(nombreRemitente(QStringLiteral("<compras@norte.test>")), QString());
    EXPECT_EQ(nombreRemitente(QStringLiteral("otro@ajeno.test")), QString());
    EXPECT_EQ(nombreRemitente(QStringLiteral(" Juan Pérez ")), QStringLiteral("Juan Pérez"));
}

TEST(MailListTest, NonAsciiHeaderTextIsEncodedAndLongTextsFolded) {
    EXPECT_EQ(encodeHeaderText(QStringLiteral("Orden 15")), QByteArray("Orden 15"));
    // Pure ASCII stays as is; anything else becomes a UTF-8 base64 encoded word.
    EXPECT_EQ(encodeHeaderText(QStringLiteral("Envío")),
              QByteArray("=?UTF-8?B?") + QStringLiteral("Envío").toUtf8().toBase64() + "?=");
    const QByteArray longer =
        encodeHeaderText(QString(40, QChar(0x00F1)) + QStringLiteral("\r\nBcc: x@y.test"));
    EXPECT_FALSE(longer.contains("\r\nBcc")); // a line break typed in a subject never starts a header
    for (const QByteArray& word : longer.split('\n'))
        EXPECT_LE(word.trimmed().size(), 75);
}

TEST_F(SmtpSenderTest, TwoRecipientsWithBlanksBothReceiveTheMessage) {
    MailMessage m;
    m.from = QStringLiteral("Compras Norte<otro@ajeno.test>");
    m.to = QStringLiteral(" ana@proveedor.test ; luis@proveedor.test ");
    m.subject = QStringLiteral("Cotización de acero");
    m.body = QStringLiteral("Línea uno\n\tcon tabulador\nñandú");
    QStringList status;
    // The callback receives each connection status text in order.
    const auto r = SmtpSender::send(settings(), m, [&](const QString& s) { status << s; });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject& j = msgs.first();
    EXPECT_EQ(strings(j[QStringLiteral("rcptTos")]),
              (QStringList{QStringLiteral("ana@proveedor.test"), QStringLiteral("luis@proveedor.test")}));
    // The envelope and the From address are the configured ones; "De :" only names.
    EXPECT_EQ(j[QStringLiteral("mailFrom")].toString(), QStringLiteral("compras@constructora.test"));
    // The typed display name is kept, but the address is always the configured sender.
    EXPECT_EQ(j[QStringLiteral("from")].toString(),
              QStringLiteral("Compras Norte <compras@constructora.test>"));
    EXPECT_EQ(j[QStringLiteral("to")].toString(), QStringLiteral("ana@proveedor.test, luis@proveedor.test"));
    EXPECT_EQ(j[QStringLiteral("subject")].toString(), QStringLiteral("Cotización de acero"));
    EXPECT_EQ(j[QStringLiteral("body")].toString(), QStringLiteral("Línea uno\n\tcon tabulador\nñandú"));
    EXPECT_EQ(j[QStringLiteral("bodyCharset")].toString(), QStringLiteral("utf-8"));
    EXPECT_FALSE(j[QStringLiteral("date")].toString().isEmpty());
    // The Message-ID's domain comes from the configured sender address.
    EXPECT_TRUE(j[QStringLiteral("messageId")].toString().endsWith(QLatin1String("@constructora.test>")));
    EXPECT_TRUE(j[QStringLiteral("attachments")].toArray().isEmpty());
    EXPECT_FALSE(j[QStringLiteral("authenticated")].toBool());
    ASSERT_GE(status.size(), 3);
    EXPECT_TRUE(status.first().startsWith(QLatin1String("Conectando")));
    // The last two status texts show the connection was closed after a successful send.
    EXPECT_EQ(status.mid(status.size() - 2),
              (QStringList{QStringLiteral("Desconectando"), QStringLiteral("Desconectado")}));
}

TEST(MailListTest, AddressOfTheSenderText) {
    // Spaces inside the brackets are trimmed, and an unclosed '<' still yields the address after
    // it. Text with no '@', or empty text, gives no address.
    const struct {
        const char* from;
        const char* address;
    } cases[] = {
        {"Constructora Norte<compras@norte.test>", "compras@norte.test"},
        {"Constructora Norte < compras@norte.test >", "compras@norte.test"},
        {"<compras@norte.test>", "compras@norte.test"},
        {" otro@ajeno.test ", "otro@ajeno.test"},
        {"Juan Pérez", ""},
        {"Juan<juan@x.test", "juan@x.test"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(direccionRemitente(QString::fromUtf8(c.from)), QString::fromUtf8(c.address)) << c.from;
}

TEST_F(SmtpSenderTest, TheAddressTypedInDeBecomesReplyToAndTheMessageLeavesFromTheConfiguredOne) {
    const struct {
        const char* from;
        const char* fromHeader; // as the receiving program reads it
        // A null `fromHeader` marks the header-injection case, which is checked on the raw message
        // instead.
        const char* replyTo;    // empty: no Reply-To header
    } cases[] = {
        {"Compras Norte<otro@ajeno.test>", "Compras Norte <compras@constructora.test>",
         "Compras Norte <otro@ajeno.test>"},
        {"otro@ajeno.test", "compras@constructora.test", "otro@ajeno.test"},
        {"Ana Pérez <ana@ajeno.test>", "Ana Pérez <compras@constructora.test>", "Ana Pérez <ana@ajeno.test>"},
        {"Compras Norte", "Compras Norte <compras@constructora.test>", ""},
        {"Compras<COMPRAS@constructora.test>", "Compras <compras@constructora.test>", ""}, // the sender itself
        // A line break typed in the name never starts a header of its own.
        {"Juan\r\nBcc: espia@ajeno.test<juan@ajeno.test>", nullptr, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        MailMessage m;
        m.from = QString::fromUtf8(c.from);
        m.to = QStringLiteral("ana@proveedor.test");
        m.subject = QStringLiteral("Prueba");
        const auto r = SmtpSender::send(settings(), m);
        ASSERT_TRUE(r.ok) << c.from << ": " << r.error.toStdString();
        ++n;
        const auto msgs = server.messages();
        ASSERT_EQ(msgs.size(), n);
        const QJsonObject& j = msgs.last();
        EXPECT_EQ(j[QStringLiteral("mailFrom")].toString(), QStringLiteral("compras@constructora.test"));
        EXPECT_EQ(strings(j[QStringLiteral("rcptTos")]), QStringList{QStringLiteral("ana@proveedor.test")});
        if (c.fromHeader) {
            EXPECT_EQ(j[QStringLiteral("from")].toString(), QString::fromUtf8(c.fromHeader)) << c.from;
            EXPECT_EQ(j[QStringLiteral("replyTo")].toString(), QString::fromUtf8(c.replyTo)) << c.from;
            // Counted on the raw message so a second, hidden Reply-To header would also be caught.
            EXPECT_EQ(server.raw(n).count("Reply-To:"), c.replyTo[0] ? 1 : 0) << c.from;
        } else {
            const QByteArray raw = server.raw(n);
            EXPECT_FALSE(raw.contains("\r\nBcc:")) << raw.constData();
            // The CR LF in the name is encoded, not sent raw, and the typed address still becomes
            // the Reply-To.
            EXPECT_TRUE(j[QStringLiteral("replyTo")].toString().endsWith(QLatin1String("<juan@ajeno.test>")));
        }
    }
    // An address in "De :" that cannot receive answers is refused before any connection.
    MailMessage bad;
    bad.from = QStringLiteral("Compras<no es dirección>");
    bad.to = QStringLiteral("ana@proveedor.test");
    const auto r = SmtpSender::send(settings(), bad);
    EXPECT_FALSE(r.ok);
    // The error quotes the invalid text found between the brackets.
    EXPECT_EQ(r.error, QStringLiteral("Dirección de correo inválida en \"De :\": no es dirección"));
    // An empty transcript and an unchanged message count show that no connection was made.
    EXPECT_TRUE(r.transcript.isEmpty());
    EXPECT_EQ(server.messages().size(), n);
}

TEST_F(SmtpSenderTest, AttachmentsArriveByteForByteWithTheirNames) {
    QByteArray binary;
    // 70000 bytes that cover every byte value, including zero, so any text conversion of the
    // attachment would corrupt it.
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 7 + i / 256) & 0xFF);
    const QString a = file(QStringLiteral("Reporte Compras.pdf"), binary);
    // The explicit length keeps the embedded NUL and the mixed line endings.
    const QString b = file(QStringLiteral("notas.txt"), QByteArray("uno\r\ndos\n\x00tres", 14));
    MailMessage m;
    m.to = QStringLiteral("ana@proveedor.test");
    m.subject = QStringLiteral("Anexos");
    m.body = QStringLiteral("Se anexan");
    // Attachment paths are separated by ';' with spaces around them. The sent names are the file
    // names, spaces included.
    m.attachments = a + QStringLiteral(" ; ") + b;
    const auto r = SmtpSender::send(settings(), m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonArray parts = msgs.first()[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0][QStringLiteral("filename")].toString(), QStringLiteral("Reporte Compras.pdf"));
    EXPECT_EQ(parts[0][QStringLiteral("transferEncoding")].toString(), QStringLiteral("base64"));
    EXPECT_EQ(QByteArray::fromBase64(parts[0][QStringLiteral("data")].toString().toLatin1()), binary);
    EXPECT_EQ(parts[1][QStringLiteral("filename")].toString(), QStringLiteral("notas.txt"));
    EXPECT_EQ(QByteArray::fromBase64(parts[1][QStringLiteral("data")].toString().toLatin1()),
              QByteArray("uno\r\ndos\n\x00tres", 14));
    EXPECT_EQ(msgs.first()[QStringLiteral("body")].toString(), QStringLiteral("Se anexan"));
}

TEST_F(SmtpSenderTest, AuthenticationOnlyWithAUserName) {
    MailMessage m;
    m.to = QStringLiteral("ana@proveedor.test");
    m.body = QStringLiteral("x");
    SmtpServer s = settings();
    // A password without a user name, even with `authenticate` set, sends no AUTH command at all.
    s.password = SmtpTestServer::password(); // a password alone
    s.authenticate = true;                   // and even when asked: no user, no AUTH
    auto r = SmtpSender::send(s, m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(server.authLog().isEmpty());
    for (const QString& line : r.transcript)
        EXPECT_FALSE(line.startsWith(QLatin1String("AUTH")));

    s.userName = SmtpTestServer::user();
    r = SmtpSender::send(s, m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // With a user name, the server logs exactly one LOGIN exchange, and only the second message is
    // marked authenticated.
    EXPECT_EQ(server.authLog(), QStringList{QStringLiteral("LOGIN prueba")});
    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_FALSE(msgs[0][QStringLiteral("authenticated")].toBool());
    EXPECT_TRUE(msgs[1][QStringLiteral("authenticated")].toBool());
    // The exchange as recorded names AUTH but never the credentials, plain or encoded.
    const QString all = r.transcript.join(QLatin1Char('\n'));
    // The transcript replaces the AUTH exchange with a fixed marker, so neither credential
    // appears, plain or base64-encoded.
    EXPECT_TRUE(r.transcript.contains(QStringLiteral("AUTH <oculto>")));
    for (const QString& secret : {SmtpTestServer::password(), SmtpTestServer::user(),
                                  QString::fromLatin1(SmtpTestServer::password().toUtf8().toBase64()),
                                  QString::fromLatin1(SmtpTestServer::user().toUtf8().toBase64())})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(SmtpSenderTest, WrongPasswordFailsWithTheServersReply) {
    MailMessage m;
    m.to = QStringLiteral("ana@proveedor.test");
    SmtpServer s = settings();
    s.authenticate = true;
    s.userName = SmtpTestServer::user();
    s.password = QStringLiteral("otra");
    const auto r = SmtpSender::send(s, m);
    EXPECT_FALSE(r.ok);
    // The error carries the server's 535 reply but not the password that was sent.
    EXPECT_TRUE(r.error.contains(QLatin1String("535"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QLatin1String("otra")));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(SmtpSenderTest, FailuresCarryTheirText) {
    struct Case {
        const char* name;
        QString to;
        bool closedPort;
        QString attachment;
        QString expected;
        // `connects` says whether the status callback ran, meaning a connection was attempted.
        bool connects;
    };
    const QString missing = dir.filePath(QStringLiteral("no-existe.pdf"));
    // A refused recipient makes the whole send fail even though another recipient is valid. A
    // closed port still reports status and then disconnects. The unreadable attachment, the empty
    // list and the CR LF address all fail before any connection.
    const Case cases[] = {
        {"refused recipient",
         QStringLiteral("ana@proveedor.test;") + SmtpTestServer::refused(),
         false,
         {},
         QStringLiteral("550 5.1.1 <nadie@ejemplo.test>: no such user"),
         true},
        {"closed port",
         QStringLiteral("ana@proveedor.test"),
         true,
         {},
         QStringLiteral("Couldn't connect"),
         true},
        {"unreadable attachment", QStringLiteral("ana@proveedor.test"), false, missing,
         QStringLiteral("No es posible leer el Attachment: ") + missing, false},
        {"no recipient", QStringLiteral(" ; "), false, {}, QStringLiteral("No hay destinatarios"), false},
        {"header in an address",
         QStringLiteral("ana@proveedor.test\r\nBcc: x@y.test"),
         false,
         {},
         QStringLiteral("Dirección de correo inválida"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage m;
        m.to = c.to;
        m.attachments = c.attachment;
        SmtpServer s = settings();
        if (c.closedPort) s.port = SmtpTestServer::closedPort();
        QStringList status;
        const auto r = SmtpSender::send(s, m, [&](const QString& t) { status << t; });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
        // An empty status list means the case failed before connecting.
        EXPECT_EQ(!status.isEmpty(), c.connects);
        if (c.connects) {
            EXPECT_EQ(status.last(), QStringLiteral("Desconectado"));
        }
    }
    // No failing case delivered any message, not even to the valid recipient.
    EXPECT_TRUE(server.messages().isEmpty());
}
