/*
 * Drives the mail windows against a loopback SMTP server that records each message it receives,
 * with its envelope, headers, attachments and logins. The fixture points the mail parameters at
 * that server with no user or password. A scripted shell stands in for file dialogs and for
 * opening files, so picks come from queued answers and opens can be made to fail. The ui recorder
 * collects questions, messages, errors, beeps and waits, and confirmAnswers answers the yes/no
 * questions in order. The tests cover the compose window's layout, sending and its failures,
 * attachments, preview, the progress window, the message dialog and the bulk send through
 * MailGlobal.
 */
#include "tests/gui/GuiFixture.h"
#include "tests/support/SmtpTestServer.h"
#include "ui/reports/MailGlobal.h"
#include "ui/reports/MailShell.h"
#include "ui/reports/TIdSendMailForm.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmSeleccMail.h"
#include "ui/reports/TfmVLMMailMsg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <deque>

using namespace krv3;

namespace {

// File dialogs and the shell's "open", answered from a script.
class ScriptedShell : public MailShell {
  public:
    // Each file dialog takes the front list; once the deque is empty, the dialog reports cancel.
    std::deque<QStringList> picks; // each: the files chosen; empty deque: cancel
    QStringList opened;
    bool openWorks = true;
    // With no pick left, ok is false and the list is empty; otherwise the front pick is returned
    // and removed.
    QStringList eligeArchivos(QWidget*, bool* ok) override {
        *ok = !picks.empty();
        if (picks.empty()) return {};
        const QStringList p = picks.front();
        picks.pop_front();
        return p;
    }
    // Every path asked for is recorded; the result is openWorks, so a test can make opening fail.
    bool abre(const QString& path) override {
        opened << path;
        return openWorks;
    }
};

// Follows every failed send as the last error.
const QString kNoEnvio = QStringLiteral("No fué Posible Enviar Email");
// Shown when the server, the port or the sender address is missing.
const QString kConfig =
    QStringLiteral("Falta Alimentar Configuración de Servidor SMTP\r\nó Dirección E-mail Base o "
                   "Puerto. Ir a Configuración...");
// Shown when there is no recipient.
const QString kPara = QStringLiteral("Falta Alimentar la Dirección a quien se envía...");

class MailWindowsTest : public GuiTest {
  protected:
    // GuiTest::SetUp may skip, and then nothing here applies; the server must be listening before
    // any window sends.
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.started()) << "the loopback SMTP server did not start";
        Parametros& p = ctx->parametros;
        p.MailServer = QStringLiteral("127.0.0.1");
        p.MailPuerto = server.port();
        p.MailEmail = QStringLiteral("compras@constructora.test");
        p.MailEmailNombre = QStringLiteral("Compras Norte");
        // With no user name, the sends below log in only where a case sets one.
        p.MailUsername.clear();
        p.MailPassword.clear();
        p.EmpresaNombre = QStringLiteral("CONSTRUCTORA NORTE SA");
    }
    // Windows built on the stack are never closed by the test: no delete on close.
    std::unique_ptr<TfmMailForm> form() {
        auto w = std::make_unique<TfmMailForm>(*ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Every form gets the scripted shell, so no real dialog or viewer opens.
        w->setShell(&shell);
        return w;
    }
    // Writes into the data folder and returns the full path, the one the window shows for an
    // attachment found there.
    QString file(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(ctx->dataFolder()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    SmtpTestServer server;
    ScriptedShell shell;
};

} // namespace

TEST_F(MailWindowsTest, ComposeWindowLayout) {
    auto w = form();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Envío de E-Mail"));
    // Name and address are joined with no space between them.
    EXPECT_EQ(w->de()->text(), QStringLiteral("Compras Norte<compras@constructora.test>"));
    // The window says which address the message leaves from, whatever "De :" holds.
    EXPECT_EQ(w->remitente()->text(), QStringLiteral("compras@constructora.test"));
    EXPECT_EQ(w->remitente()->accessibleName(), QStringLiteral("Se envía desde :"));
    EXPECT_EQ(w->configura()->title(), QStringLiteral("Configura"));
    // Tab goes into the body as a character, and the body sent below keeps it.
    EXPECT_FALSE(w->cuerpo()->tabChangesFocus());
    QStringList texts;
    for (QToolButton* b : w->speedButtons())
        texts << b->text() + QLatin1Char('/') + b->toolTip();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Attach/Attach"), QStringLiteral("Visualiza/Visualiza"),
                                  QStringLiteral("Enviar/Enviar E-mail")}));
}

TEST_F(MailWindowsTest, EnviarAsksSendsToEveryRecipientAndLocksTheWindowMeanwhile) {
    auto w = form();
    // Recipients are split on ";" and trimmed of spaces.
    w->setPara(QStringLiteral("ana@proveedor.test ;  luis@proveedor.test"));
    w->setTitulo(QStringLiteral("Pedido 15"));
    w->cuerpo()->setPlainText(QStringLiteral("Buen día\n\tSe confirma"));
    w->de()->setText(QStringLiteral("Ana Ruiz<ana.ruiz@constructora.test>"));

    // The first question is answered No.
    ui.confirmAnswers = {false};
    w->enviar();
    EXPECT_TRUE(server.messages().isEmpty()); // Cancel sends nothing

    QStringList during;
    // Fires from the event loop that runs while the send is under way, so it samples the widgets
    // mid-send.
    QTimer::singleShot(0, [&] {
        for (QToolButton* b : w->speedButtons())
            during << b->text() + QLatin1Char('=') + QString::number(b->isEnabled());
        during << QStringLiteral("Configura=%1").arg(w->configura()->isEnabled())
               << QStringLiteral("Cuerpo=%1").arg(w->cuerpo()->isEnabled());
    });
    ui.confirmAnswers = {true};
    w->enviar();
    EXPECT_EQ(ui.questions, (QStringList{QStringLiteral("¿ Desea Enviar E-mail ?"),
                                         QStringLiteral("¿ Desea Enviar E-mail ?")}));
    // The user is told the message went, and to whom.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral(
                               "El E-mail ha sido Enviado a ana@proveedor.test; luis@proveedor.test")});
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('|')).toStdString();
    // Only Attach stays enabled during the send.
    EXPECT_EQ(during, (QStringList{QStringLiteral("Attach=1"), QStringLiteral("Visualiza=0"),
                                   QStringLiteral("Enviar=0"), QStringLiteral("Configura=0"),
                                   QStringLiteral("Cuerpo=0")}));
    // Everything is enabled again once the send ends.
    for (QToolButton* b : w->speedButtons())
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w->configura()->isEnabled());
    EXPECT_TRUE(w->cuerpo()->isEnabled());

    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 1);
    QStringList rcpt;
    for (const auto& v : msgs[0][QStringLiteral("rcptTos")].toArray())
        rcpt << v.toString();
    // One message carries both recipients.
    EXPECT_EQ(rcpt,
              (QStringList{QStringLiteral("ana@proveedor.test"), QStringLiteral("luis@proveedor.test")}));
    EXPECT_EQ(msgs[0][QStringLiteral("subject")].toString(), QStringLiteral("Pedido 15"));
    EXPECT_EQ(msgs[0][QStringLiteral("body")].toString(), QStringLiteral("Buen día\n\tSe confirma"));
    // It leaves from the configured address under the typed name; answers go to the typed one.
    EXPECT_EQ(msgs[0][QStringLiteral("from")].toString(), QStringLiteral("Ana Ruiz <compras@constructora.test>"));
    EXPECT_EQ(msgs[0][QStringLiteral("mailFrom")].toString(), QStringLiteral("compras@constructora.test"));
    EXPECT_EQ(msgs[0][QStringLiteral("replyTo")].toString(), QStringLiteral("Ana Ruiz <ana.ruiz@constructora.test>"));
    EXPECT_TRUE(msgs[0][QStringLiteral("attachments")].toArray().isEmpty());
}

TEST_F(MailWindowsTest, EnviaEmailOutcomes) {
    struct Case {
        const char* name;
        std::function<void(Parametros&)> set;
        QString para;
        // Each case starts from the same parameters, changes one thing and expects its own errors,
        // login and message count.
        QStringList errors; // the exact texts, or a prefix for the SMTP error (first item)
        bool smtpError;
        bool auth;
        bool sent;
    };
    // A port with nothing listening on it.
    const int closed = SmtpTestServer::closedPort();
    const Case cases[] = {
        {"port 0",
         [](Parametros& p) { p.MailPuerto = 0; },
         QStringLiteral("ana@proveedor.test"),
         {kConfig, kNoEnvio},
         false,
         false,
         false},
        {"no server",
         [](Parametros& p) { p.MailServer.clear(); },
         QStringLiteral("ana@proveedor.test"),
         {kConfig, kNoEnvio},
         false,
         false,
         false},
        {"no sender address",
         [](Parametros& p) { p.MailEmail.clear(); },
         QStringLiteral("ana@proveedor.test"),
         {kConfig, kNoEnvio},
         false,
         false,
         false},
        {"no recipient", [](Parametros&) {}, QString(), {kPara, kNoEnvio}, false, false, false},
        {"refused recipient",
         [](Parametros&) {},
         QStringLiteral("ana@proveedor.test;nadie@ejemplo.test"),
         {QStringLiteral("550 5.1.1 <nadie@ejemplo.test>: no such user"), kNoEnvio},
         true,
         false,
         false},
        {"closed port",
         [closed](Parametros& p) { p.MailPuerto = closed; },
         QStringLiteral("ana@proveedor.test"),
         {QStringLiteral("Couldn't connect"), kNoEnvio},
         true,
         false,
         false},
        {"password without user",
         [](Parametros& p) { p.MailPassword = SmtpTestServer::password(); },
         QStringLiteral("ana@proveedor.test"),
         {},
         false,
         false,
         true},
        {"user and password",
         [](Parametros& p) {
             p.MailUsername = SmtpTestServer::user();
             p.MailPassword = SmtpTestServer::password();
         },
         QStringLiteral("ana@proveedor.test"),
         {},
         false,
         true,
         true},
    };
    // Restored before each case, so one case's change does not leak into the next.
    const Parametros base = ctx->parametros;
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx->parametros = base;
        ui.clear();
        c.set(ctx->parametros);
        // Login attempts are counted as a difference, since the server keeps the log across cases.
        const int authBefore = int(server.authLog().size());
        auto w = form();
        w->setPara(c.para);
        ui.confirmAnswers = {true};
        w->enviar();
        ASSERT_EQ(ui.errors.size(), c.errors.size()) << ui.errors.join(QLatin1Char('|')).toStdString();
        // SMTP errors come under the "SendMail Error" caption and are matched by their text; the
        // window's own checks have no caption and are matched exactly.
        if (c.smtpError) {
            EXPECT_EQ(ui.errorCaptions, QStringList{QStringLiteral("SendMail Error")});
            EXPECT_TRUE(ui.errors[0].contains(c.errors[0])) << ui.errors[0].toStdString();
            EXPECT_EQ(ui.errors[1], c.errors[1]);
        } else {
            EXPECT_TRUE(ui.errorCaptions.isEmpty());
            EXPECT_EQ(ui.errors, c.errors);
        }
        // The server keeps every message, so the expected count grows with each case that sends.
        if (c.sent) ++sent;
        EXPECT_EQ(server.messages().size(), sent);
        // A password alone makes no login; a user and a password make exactly one.
        EXPECT_EQ(int(server.authLog().size()) - authBefore, c.auth ? 1 : 0);
    }
}

TEST_F(MailWindowsTest, AnexaReporteFillsTheBodyAndAttachesTheFile) {
    // The payload, 5,000 bytes cycling through the values 0 to 250 after a PDF header, includes
    // zero bytes, so the base64 round trip below checks binary content.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 5000; ++i)
        pdf += char(i % 251);
    const QString path = file(QStringLiteral("ReporteOC.pdf"), pdf);
    auto w = form();
    w->setPara(QStringLiteral("ana@proveedor.test"));
    // The file is given by name only and found in the data folder.
    w->AnexaReporte(QStringLiteral("ReporteOC.pdf"));
    // The body has a blank line, the company, a blank line, the attachment line, a blank line and
    // the program line.
    EXPECT_EQ(w->cuerpo()->toPlainText().split(QLatin1Char('\n')),
              (QStringList{QString(), QStringLiteral("CONSTRUCTORA NORTE SA"), QString(),
                           QStringLiteral("Se anexa Archivo ReporteOC.pdf"), QString(),
                           QStringLiteral("KRV3 V 1.0 Rv0a")}));
    EXPECT_EQ(w->attachments(), QStringList{path});
    EXPECT_EQ(w->attachmentList()->currentText(), path);
    EXPECT_TRUE(ui.messages.isEmpty());

    ASSERT_TRUE(w->EnviaEmail());
    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonArray parts = msgs[0][QStringLiteral("attachments")].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0][QStringLiteral("filename")].toString(), QStringLiteral("ReporteOC.pdf"));
    // The attachment arrives with the same bytes that were written.
    EXPECT_EQ(QByteArray::fromBase64(parts[0][QStringLiteral("data")].toString().toLatin1()), pdf);

    auto other = form();
    // A file that does not exist gives two errors, the second ending with its name, and nothing is
    // attached.
    other->AnexaReporte(QStringLiteral("NoGenerado.pdf"));
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(ui.errors[0], QStringLiteral("Error al Crear Email"));
    EXPECT_TRUE(ui.errors[1].endsWith(QLatin1String("NoGenerado.pdf")));
    EXPECT_TRUE(other->attachments().isEmpty());
}

TEST_F(MailWindowsTest, AttachReplacesOnOkAndClearsOnCancel) {
    auto w = form();
    const QString a = file(QStringLiteral("a.txt"), "a"), b = file(QStringLiteral("b.txt"), "b");
    // A pick replaces the earlier list instead of adding to it.
    w->setAttachments({QStringLiteral("/previo.txt")});
    shell.picks = {{a, b}};
    w->attach();
    EXPECT_EQ(w->attachments(), (QStringList{a, b}));
    EXPECT_EQ(w->attachmentList()->currentIndex(), 0);
    // Cancelling clears the list.
    w->attach(); // cancelled
    EXPECT_TRUE(w->attachments().isEmpty());

    // Visualiza Attachment without a selection beeps; with one it opens it.
    w->visualizaAttachment();
    // With no selection, there is a beep and nothing is opened.
    EXPECT_EQ(ui.beeps, 1);
    w->setAttachments({a});
    w->visualizaAttachment();
    EXPECT_EQ(shell.opened, QStringList{a});
    shell.openWorks = false;
    // A failed open beeps too.
    w->visualizaAttachment();
    EXPECT_EQ(ui.beeps, 2);
}

TEST_F(MailWindowsTest, VisualizaWritesTheBodyAndOpensIt) {
    auto w = form();
    w->cuerpo()->setPlainText(QStringLiteral("<b>Pedido</b> ñ"));
    w->visualiza();
    const QString html = QDir(ctx->dataFolder()).filePath(QStringLiteral("MailHTML.htm"));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The body is written as UTF-8 with a trailing newline.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("<b>Pedido</b> ñ\n"));
    EXPECT_EQ(shell.opened, QStringList{html});
    EXPECT_EQ(ui.beeps, 0);
    shell.openWorks = false;
    w->visualiza();
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(MailWindowsTest, SendingWindowStepsTheBarToTen) {
    // Each pass uses a fresh window, once with a recipient the server takes and once with one it
    // refuses.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "sent" : "refused");
        ui.clear();
        TIdSendMailForm send(*ctx);
        EXPECT_EQ(send.windowTitle(), QStringLiteral("Enviando Email"));
        send.host = QStringLiteral("127.0.0.1");
        send.port = server.port();
        send.senderAddress = QStringLiteral("compras@constructora.test");
        send.to = ok ? QStringLiteral("ana@proveedor.test") : SmtpTestServer::refused();
        // No message box is shown, so the errors are read from errorText.
        send.showErrors = false;
        QList<int> values;
        QObject::connect(send.bar(), &QProgressBar::valueChanged, [&](int v) { values << v; });
        EXPECT_EQ(send.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
        ASSERT_GE(values.size(), 3);
        // The bar rises at every step and ends on 9 and then 10, whether the message was sent or
        // refused.
        EXPECT_EQ(values.mid(values.size() - 2), (QList<int>{9, 10}));
        for (int i = 1; i < values.size(); ++i)
            EXPECT_GT(values[i], values[i - 1]);
        EXPECT_EQ(send.pasos(), 10);
        EXPECT_EQ(send.status(), QStringLiteral("Desconectado"));
        // The window waits 500 ms in all before closing.
        EXPECT_EQ(ui.waitedMs, 500);
        EXPECT_TRUE(ui.messages.isEmpty()); // show errors off: no box
        EXPECT_EQ(send.errorText().isEmpty(), ok);
    }
}

TEST_F(MailWindowsTest, MessageDialogChecksBeforeItCloses) {
    TfmVLMMailMsg d(*ctx);
    d.setShell(&shell);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Mensaje"));
    // Refused with no title, and then with no message; each refusal records its error.
    d.accept();
    d.tituloEdit()->setText(QStringLiteral("Aviso"));
    d.accept();
    d.mensaje()->setPlainText(QStringLiteral("Línea 1\nLínea 2"));
    // The check question is answered No and then Yes.
    ui.confirmAnswers = {false, true};
    d.accept(); // Cancel keeps it open
    EXPECT_EQ(d.result(), QDialog::Rejected);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ui.errors, (QStringList{QStringLiteral("Falta Alimentar el Título"),
                                      QStringLiteral("Falta Alimentar el Mensaje")}));
    EXPECT_EQ(ui.questions, (QStringList{QStringLiteral("¿ Están correctos los Datos ?"),
                                         QStringLiteral("¿ Están correctos los Datos ?")}));
    // The message comes back split into its lines.
    EXPECT_EQ(d.lineas(), (QStringList{QStringLiteral("Línea 1"), QStringLiteral("Línea 2")}));

    shell.picks = {{QStringLiteral("/tmp/x.pdf")}};
    d.eligeArchivos();
    EXPECT_EQ(d.attachments(), QStringList{QStringLiteral("/tmp/x.pdf")});
    // With no pick left, choosing again clears the attachments.
    d.eligeArchivos();
    EXPECT_TRUE(d.attachments().isEmpty());

    TfmSeleccMail s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Tipo de Envío"));
    // The group option is chosen until the first item is checked.
    EXPECT_EQ(s.opcion(), TfmSeleccMail::GrupoDeRegistros);
    EXPECT_EQ(s.item(0)->text(), QStringLiteral("Enviar Mensaje a Registro Seleccionado"));
    s.item(0)->setChecked(true);
    EXPECT_EQ(s.opcion(), TfmSeleccMail::RegistroSeleccionado);
}

TEST_F(MailWindowsTest, GlobalSendThroughOneHiddenComposeWindow) {
    // One attachment goes with every message.
    const QString adj = file(QStringLiteral("lista.txt"), "precios");
    MailGlobal g(*ctx);
    int askedFor = -2;
    g.eligeTipo = [](QWidget*) { return int(TfmSeleccMail::GrupoDeRegistros); };
    g.pideMensaje = [&](QWidget*, MensajeGlobal& m) {
        m = MensajeGlobal{QStringLiteral("Lista de precios"), {QStringLiteral("Favor de revisar")}, {adj}};
        return true;
    };
    // The callback gets the chosen option and returns the destinations, with five suppliers: a
    // good address, a null one, an empty one, a refused one and a second good one.
    const auto r = g.envia(nullptr, [&](int opcion) {
        askedFor = opcion;
        return QList<DestinoMail>{{QStringLiteral("0001"), QVariant(QStringLiteral("uno@prov.test"))},
                                  {QStringLiteral("0002"), QVariant(QMetaType::fromType<QString>())},
                                  {QStringLiteral("0003"), QVariant(QString(QLatin1String("")))},
                                  {QStringLiteral("0004"), QVariant(SmtpTestServer::refused())},
                                  {QStringLiteral("0005"), QVariant(QStringLiteral("cinco@prov.test"))}};
    });
    EXPECT_EQ(askedFor, int(TfmSeleccMail::GrupoDeRegistros));
    // Two go out, the empty and the refused address fail, and the null address is skipped with no
    // error.
    EXPECT_EQ(r.enviados, 2);
    EXPECT_EQ(r.fallidos, 2);
    EXPECT_EQ(r.omitidos, 1);
    ASSERT_EQ(ui.errors.size(), 4) << ui.errors.join(QLatin1Char('|')).toStdString();
    // The empty address gets the missing-recipient error and then the per-supplier failure.
    EXPECT_EQ(ui.errors[0], kPara);
    EXPECT_EQ(ui.errors[1], QStringLiteral("No fué Posible Enviar Email a Proveedor: 0003"));
    EXPECT_TRUE(ui.errors[2].contains(QLatin1String("550"))); // the "SendMail Error" box
    EXPECT_EQ(ui.errors[3], QStringLiteral("No fué Posible Enviar Email a Proveedor: 0004"));
    const auto msgs = server.messages();
    ASSERT_EQ(msgs.size(), 2);
    for (const auto& m : msgs) {
        EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Lista de precios"));
        EXPECT_EQ(m[QStringLiteral("attachments")].toArray().size(), 1);
    }
    // The second message sent is the fifth supplier's, so the send goes on after the failures.
    EXPECT_EQ(msgs[1][QStringLiteral("rcptTos")].toArray()[0].toString(), QStringLiteral("cinco@prov.test"));

    // A cancelled choice of type sends nothing and shows nothing.
    g.eligeTipo = [](QWidget*) { return -1; };
    ui.clear();
    EXPECT_EQ(g.envia(nullptr, [](int) { return QList<DestinoMail>{}; }).enviados, 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}
