/*
 * Drives the supplier catalog's e-mail commands end to end against a loopback SMTP server, then
 * checks what that server captured. Modal dialogs run their own event loops, so each answer is
 * armed before the command is triggered. alAparecer polls for the first visible window of a type
 * and acts on it once, while AlMostrarse counts every showing of a type through an
 * application-wide event filter. respondeDialogos chains the two mail dialogs, arming the
 * message-dialog poll only once the send-type choice has appeared. Before each test the fixture
 * points the mail parameters at the server and writes the attachment file.
 */
#include "tests/gui/GuiFixture.h"
#include "tests/support/SmtpTestServer.h"
#include "ui/catalogs/ProveedorBusqueda.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/common/ListGrid.h"
#include "ui/reports/TIdSendMailForm.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmSeleccMail.h"
#include "ui/reports/TfmVLMMailMsg.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace krv3;

namespace {

// Acts on the first visible top-level window of type T as soon as one shows up (modal windows
// run their own event loop, so the test answers them from a timer).
template <typename T> QTimer* alAparecer(std::function<void(T*)> f) {
    // The timer has no parent and deletes itself only after it has acted; if the window never
    // appears, it keeps polling until the caller deletes the returned pointer, as the empty-list
    // test does.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                // Stopping before calling f keeps a window that is still visible while f runs from
                // being handled again on the next tick.
                timer->stop();
                timer->deleteLater();
                f(t);
                return;
            }
    });
    timer->start();
    return timer;
}

// Calls f each time a window of type T is shown (sending windows come and go too fast to poll).
template <typename T> class AlMostrarse : public QObject {
  public:
    // The filter is installed on the whole application because the windows to watch do not exist
    // yet when the observer is built.
    explicit AlMostrarse(std::function<void(T*)> f) : f_(std::move(f)) { qApp->installEventFilter(this); }
    // Show reaches every widget being shown, children included, so the cast keeps only T
    // instances; each new showing of one calls f again.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* t = qobject_cast<T*>(o)) f_(t);
        // Returning false lets the event reach the window unchanged, so the filter only watches.
        return false;
    }

  private:
    std::function<void(T*)> f_;
};

// The send-type choice answered with the given item, then the message dialog filled in.
void respondeDialogos(int opcion, const QString& adjunto) {
    alAparecer<TfmSeleccMail>([opcion, adjunto](TfmSeleccMail* d) {
        d->item(opcion)->setChecked(true);
        // Armed inside the first callback and before d->accept() closes the choice, so the poll is
        // already running when the message dialog opens.
        alAparecer<TfmVLMMailMsg>([adjunto](TfmVLMMailMsg* m) {
            m->tituloEdit()->setText(QStringLiteral("Lista de precios 2027"));
            m->mensaje()->setPlainText(QStringLiteral("Estimado proveedor:\nFavor de actualizar su lista."));
            // This is the full path from the fixture; the server side later checks only its file
            // name and its decoded bytes.
            m->attachmentList()->addItem(adjunto);
            m->accept();
        });
        d->accept();
    });
}

// Flattens the envelope recipients of every captured message, in capture order, so they can be
// compared with the expected address order as one list.
QStringList destinatarios(const QList<QJsonObject>& msgs) {
    QStringList out;
    for (const QJsonObject& m : msgs)
        for (const auto& v : m[QStringLiteral("rcptTos")].toArray())
            out << v.toString();
    return out;
}

// One of the two errors the global send reports for the supplier whose address is stored empty.
const QString kPara = QStringLiteral("Falta Alimentar la Dirección a quien se envía...");

// The demo suppliers: 01-0004 has no e-mail stored (NULL) and 01-0005 an empty one.
class ProveedorMailTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // A fatal failure here skips the test body, so no test runs against a server that is not
        // listening.
        ASSERT_TRUE(server.started()) << "the loopback SMTP server did not start";
        Parametros& p = ctx->parametros;
        p.MailServer = QStringLiteral("127.0.0.1");
        // The server picks its own port, so the port is read back rather than fixed.
        p.MailPuerto = server.port();
        p.MailEmail = QStringLiteral("compras@constructora.test");
        p.MailEmailNombre = QStringLiteral("Compras Norte");
        // Both credentials are cleared so no user name or password left in the shared parameters
        // is sent.
        p.MailUsername.clear();
        p.MailPassword.clear();
        // The bytes written here are what the tests later decode back from each captured
        // attachment.
        QFile f(QDir(ctx->dataFolder()).filePath(QStringLiteral("precios.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 lista");
        adjunto = f.fileName();
    }
    // Scans the grid for the row with this office and key, and returns -1 when none matches.
    int fila(const QString& oficina, const QString& clave, TfmProv& w) {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->model()->value(r, QStringLiteral("Oficina")).toString() == oficina &&
                w.grid()->model()->value(r, QStringLiteral("Clave")).toString() == clave)
                return r;
        return -1;
    }
    // The addresses the whole list should receive, in list (key) order.
    QStringList direccionesEsperadas() {
        QStringList out;
        // This filter drops NULL and empty addresses alike, and ordering by office then key
        // matches the list order, so the result can be compared with the recipients one to one.
        QSqlQuery q = db().exec(QStringLiteral("SELECT Email FROM KRVProveedor WHERE Email IS NOT NULL AND "
                                               "Email <> '' ORDER BY Oficina, Clave"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    SmtpTestServer server;
    QString adjunto;
};

} // namespace

TEST_F(ProveedorMailTest, GlobalSendWalksTheWholeListSkippingNullAndReportingEmptyAddresses) {
    TfmProv w(*ctx);
    ASSERT_TRUE(w.emailGlobalAction()->isEnabled());
    ASSERT_EQ(w.grid()->rowCount(), 12);
    // Moving off the first row gives the final check something to see, since after a whole-list
    // send the cursor is expected back on row 0.
    w.grid()->setCurrentRow(6);
    int sendsSeen = 0;
    bool gridShownWhileSending = false;
    AlMostrarse<TIdSendMailForm> observa([&](TIdSendMailForm*) {
        ++sendsSeen;
        // The flag is set by any send that happens while the grid is visible or still repainting,
        // and it never clears again.
        gridShownWhileSending |= !w.grid()->isHidden() || w.grid()->view()->updatesEnabled();
    });
    respondeDialogos(TfmSeleccMail::GrupoDeRegistros, adjunto);
    w.emailGlobalAction()->trigger();

    EXPECT_EQ(ui.errors,
              (QStringList{kPara, QStringLiteral("No fué Posible Enviar Email a Proveedor: 0005")}));
    const QList<QJsonObject> msgs = server.messages();
    const QStringList esperadas = direccionesEsperadas();
    // Twelve suppliers less 01-0004 (NULL) and 01-0005 (empty) leaves ten addresses.
    ASSERT_EQ(esperadas.size(), 10);
    EXPECT_EQ(destinatarios(msgs), esperadas);
    for (const QJsonObject& m : msgs) {
        EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Lista de precios 2027"));
        EXPECT_EQ(m[QStringLiteral("body")].toString(),
                  QStringLiteral("Estimado proveedor:\nFavor de actualizar su lista."));
        const QJsonArray parts = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0][QStringLiteral("filename")].toString(), QStringLiteral("precios.pdf"));
        // The attachment data arrives base64-encoded, so it is decoded before being compared with
        // what SetUp wrote.
        EXPECT_EQ(QByteArray::fromBase64(parts[0][QStringLiteral("data")].toString().toLatin1()),
                  QByteArray("%PDF-1.4 lista"));
    }
    EXPECT_EQ(sendsSeen, 10); // one exchange per address; the empty one is refused before any
    EXPECT_FALSE(gridShownWhileSending);
    // Afterwards the grid is shown again, on the first row.
    EXPECT_FALSE(w.grid()->isHidden());
    EXPECT_TRUE(w.grid()->view()->updatesEnabled());
    EXPECT_EQ(w.grid()->currentRow(), 0);
}

TEST_F(ProveedorMailTest, GlobalSendToTheSelectedRowOnly) {
    TfmProv w(*ctx);
    // This is the row of supplier 01-0002, whose stored address is the only recipient expected
    // below.
    const int cementos = fila(QStringLiteral("01"), QStringLiteral("0002"), w);
    ASSERT_GE(cementos, 0);
    w.grid()->setCurrentRow(cementos);
    respondeDialogos(TfmSeleccMail::RegistroSeleccionado, adjunto);
    w.emailGlobalAction()->trigger();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(destinatarios(server.messages()), QStringList{QStringLiteral("pedidos@cemreg-demo.mx")});
    EXPECT_EQ(w.grid()->currentRow(), cementos); // a single send leaves the cursor alone

    // The selected supplier without an address is skipped without a word.
    const int sinCorreo = fila(QStringLiteral("01"), QStringLiteral("0004"), w);
    w.grid()->setCurrentRow(sinCorreo);
    respondeDialogos(TfmSeleccMail::RegistroSeleccionado, adjunto);
    w.emailGlobalAction()->trigger();
    EXPECT_TRUE(ui.messages.isEmpty());
    // The count is still the one message from the first send, so nothing went out for 01-0004.
    EXPECT_EQ(server.messages().size(), 1);
}

TEST_F(ProveedorMailTest, GlobalSendDoesNothingOnAnEmptyListOrWhenCancelled) {
    TfmProv w(*ctx);
    bool asked = false;
    alAparecer<TfmSeleccMail>([&](TfmSeleccMail* d) {
        asked = true;
        d->reject();
    });
    w.emailGlobalAction()->trigger(); // cancelled at the send-type choice
    EXPECT_TRUE(asked);
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_FALSE(w.grid()->isHidden());

    // A name no supplier has leaves the list empty, which should stop the command before the
    // choice dialog appears.
    QTest::keyClicks(w.busqueda()->empresa(), QStringLiteral("NADIE SE LLAMA ASI"));
    ASSERT_EQ(w.grid()->rowCount(), 0);
    asked = false;
    QTimer* espera = alAparecer<TfmSeleccMail>([&](TfmSeleccMail* d) {
        asked = true;
        d->reject();
    });
    w.emailGlobalAction()->trigger();
    QTest::qWait(30); // time for the choice to show up, were it shown
    EXPECT_FALSE(asked);
    EXPECT_TRUE(ui.messages.isEmpty());
    // The poll never acted, so its timer is still alive and is deleted here.
    delete espera;
}

TEST_F(ProveedorMailTest, SingleSendPresetsTheRecipientWithoutLeadingBlanks) {
    // For 01-0003 this stores leading blanks and a second address after a semicolon; the expected
    // recipient below keeps the second address and drops only the leading blanks.
    db().execute(QStringLiteral("UPDATE KRVProveedor SET Email = ? WHERE Oficina = '01' AND Clave = '0003'"),
                 {QStringLiteral("   contacto@megarza-demo.mx ; compras@megarza-demo.mx")});
    TfmProv w(*ctx);
    ASSERT_TRUE(w.emailButton()->isEnabled());
    ASSERT_TRUE(w.emailProveedorAction()->isEnabled());
    struct Caso {
        const char* clave;
        bool porBoton;
        QString para;
    };
    // Each case picks a supplier and which single-send command to use, the button or the menu
    // action.
    const Caso casos[] = {
        {"0003", true, QStringLiteral("contacto@megarza-demo.mx ; compras@megarza-demo.mx")},
        {"0001", false, QStringLiteral("ventas@acerosnorte-demo.mx")},
        {"0004", false, QString()}, // no address stored
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        w.grid()->setCurrentRow(fila(QStringLiteral("01"), QString::fromLatin1(c.clave), w));
        // The placeholder stays if no form shows up, so the empty-title check then fails.
        QString para, titulo = QStringLiteral("<sin ventana>");
        bool modal = false;
        alAparecer<TfmMailForm>([&](TfmMailForm* f) {
            para = f->para()->text();
            titulo = f->titulo()->text() + f->cuerpo()->toPlainText();
            // Either flag counts as modal, since window modality can be set without setModal.
            modal = f->isModal() || f->windowModality() != Qt::NonModal;
            // Closing instead of sending means the server receives nothing.
            f->close();
        });
        if (c.porBoton)
            w.emailButton()->click();
        else
            w.emailProveedorAction()->trigger();
        EXPECT_EQ(para, c.para);
        EXPECT_EQ(titulo, QString()); // subject and body start empty
        EXPECT_TRUE(modal);
    }
    EXPECT_TRUE(server.messages().isEmpty()); // nothing goes out until "Enviar"
    EXPECT_TRUE(ui.messages.isEmpty());
}
