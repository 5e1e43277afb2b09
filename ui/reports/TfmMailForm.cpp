/*
 * Compose window for one mail: From, the configured sending address, To, subject, attachment list
 * and body, with buttons to attach files, preview the body and send. Setters fill it from outside,
 * as MailGlobal and AnexaReporte do; EnviaEmail checks the settings, locks the content and runs
 * TIdSendMailForm modally. Desktop actions go through shell_, so a scripted MailShell can take the
 * desktop's place. buttons_ holds the three buttons in creation order, so indexes 0, 1 and 2 are
 * Attach, Visualiza and Enviar.
 */
#include "ui/reports/TfmMailForm.h"

#include "core/data/AppContext.h"
#include "core/reports/mail/MailMessage.h"
#include "core/session/Sesion.h"
#include "ui/reports/MailShell.h"
#include "ui/reports/TIdSendMailForm.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Property name for each button's tag; EnviaEmail reads it to leave tag 1 enabled.
const char* const kTag = "tag";
}

TfmMailForm::TfmMailForm(AppContext& ctx, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), shell_(&MailShell::escritorio()) {
    setObjectName(QStringLiteral("TfmMailForm"));
    setWindowTitle(QStringLiteral("Envío de E-Mail"));
    setAccessibleName(windowTitle());

    auto* bar = topPanel();
    auto* barLayout = static_cast<QHBoxLayout*>(bar->layout());
    int at = 0;
    // Inserted at positions 0, 1 and 2, so these buttons come first in the bar in this order,
    // ahead of whatever topPanel already holds.
    for (QToolButton* b :
         {speedButton(QStringLiteral("sbAttach"), QStringLiteral("Attach"), QStringLiteral("Attach"), 1),
          speedButton(QStringLiteral("sbVisualiza"), QStringLiteral("Visualiza"), QStringLiteral("Visualiza"),
                      0),
          speedButton(QStringLiteral("sbEnviar"), QStringLiteral("Enviar"), QStringLiteral("Enviar E-mail"),
                      0)})
        barLayout->insertWidget(at++, b);
    // The indexes follow the order of the speedButton calls above; reordering that list rewires
    // these connections.
    connect(buttons_[0], &QToolButton::clicked, this, &TfmMailForm::attach);
    connect(buttons_[1], &QToolButton::clicked, this, &TfmMailForm::visualiza);
    connect(buttons_[2], &QToolButton::clicked, this, &TfmMailForm::enviar);

    auto* layout = new QVBoxLayout(clientPanel());
    configura_ = new QGroupBox(QStringLiteral("Configura"), clientPanel());
    configura_->setObjectName(QStringLiteral("gbConfigura"));
    configura_->setAccessibleName(configura_->title());
    auto* form = new QFormLayout(configura_);
    // Captures the form and group box by reference, so it is only usable inside the constructor.
    const auto edit = [&](const QString& name, const QString& caption) {
        auto* e = new QLineEdit(configura_);
        e->setObjectName(name);
        e->setAccessibleName(caption);
        form->addRow(caption, e);
        return e;
    };
    de_ = edit(QStringLiteral("edDe"), QStringLiteral("De :"));
    de_->setToolTip(QStringLiteral("Las respuestas llegan a la dirección escrita aquí"));
    // Which address sends: the server accepts only the configured one.
    remitente_ = new QLabel(configura_);
    remitente_->setObjectName(QStringLiteral("lbRemitente"));
    remitente_->setAccessibleName(QStringLiteral("Se envía desde :"));
    remitente_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shows the address that actually sends, which can differ from what is typed in De.
    remitente_->setText(ctx_.parametros.MailEmail.isEmpty() ? QStringLiteral("(sin dirección configurada)")
                                                            : ctx_.parametros.MailEmail);
    form->addRow(QStringLiteral("Se envía desde :"), remitente_);
    para_ = edit(QStringLiteral("edPara"), QStringLiteral("Para :"));
    titulo_ = edit(QStringLiteral("edTitulo"), QStringLiteral("Título :"));
    auto* attachRow = new QHBoxLayout;
    attachments_ = new QComboBox(configura_);
    attachments_->setObjectName(QStringLiteral("cbAttachments"));
    attachments_->setAccessibleName(QStringLiteral("Attachments :"));
    attachments_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* verAttach = new QPushButton(QStringLiteral("Visualiza Attachment"), configura_);
    verAttach->setObjectName(QStringLiteral("bbVisualizaAttachment"));
    verAttach->setAccessibleName(verAttach->text());
    connect(verAttach, &QPushButton::clicked, this, &TfmMailForm::visualizaAttachment);
    attachRow->addWidget(attachments_, 1);
    attachRow->addWidget(verAttach);
    form->addRow(QStringLiteral("Attachments :"), attachRow);
    layout->addWidget(configura_);

    body_ = new QPlainTextEdit(clientPanel());
    body_->setObjectName(QStringLiteral("meCuerpo"));
    body_->setAccessibleName(QStringLiteral("Mensaje"));
    body_->setTabChangesFocus(false); // a tab is part of the text
    layout->addWidget(body_, 1);

    // De starts as "Name<address>" from the settings; TIdSendMailForm takes the display name from
    // it.
    de_->setText(ctx_.parametros.MailEmailNombre + QStringLiteral("<") + ctx_.parametros.MailEmail +
                 QStringLiteral(">"));
}

QToolButton* TfmMailForm::speedButton(const QString& name, const QString& text, const QString& hint,
                                      int tag) {
    auto* b = new QToolButton(topPanel());
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(text);
    b->setToolTip(hint);
    b->setProperty(kTag, tag);
    // Appending here is what gives each button its index in buttons_.
    buttons_ << b;
    return b;
}

void TfmMailForm::showEvent(QShowEvent* event) {
    TfmBase::showEvent(event);
    // The subject gets the focus every time the window is shown.
    titulo_->setFocus();
}

// Runs a local event loop that quits only when the window object is destroyed, so this returns
// after the window is deleted, not merely hidden.
void TfmMailForm::showModal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    showMaximized();
    loop.exec();
}

void TfmMailForm::setPara(const QString& to) {
    para_->setText(to);
}

void TfmMailForm::setTitulo(const QString& subject) {
    titulo_->setText(subject);
}

void TfmMailForm::setCuerpo(const QStringList& lines) {
    // Lines are joined with '\n' into one plain text.
    body_->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfmMailForm::setAttachments(const QStringList& paths) {
    attachments_->clear();
    attachments_->addItems(paths);
    // Selecting the first file lets Visualiza Attachment act at once.
    if (!paths.isEmpty()) attachments_->setCurrentIndex(0);
}

QStringList TfmMailForm::attachments() const {
    QStringList out;
    for (int i = 0; i < attachments_->count(); ++i)
        out << attachments_->itemText(i);
    return out;
}

// The chosen files replace the current list rather than adding to it.
void TfmMailForm::attach() {
    bool ok = false;
    const QStringList files = shell_->eligeArchivos(this, &ok);
    // Cancel empties the list too.
    setAttachments(ok ? files : QStringList());
}

void TfmMailForm::visualiza() {
    // Writes the body's plain text as UTF-8 with a trailing newline into MailHTML.htm in the data
    // folder, overwriting it, and opens it with the desktop; any failed write, flush or open beeps
    // instead.
    QFile f(QDir(ctx_.dataFolder()).filePath(QStringLiteral("MailHTML.htm")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(body_->toPlainText().toUtf8() + '\n') < 0 || !f.flush()) {
        ctx_.ui.beep();
        return;
    }
    f.close();
    if (!shell_->abre(f.fileName())) ctx_.ui.beep();
}

void TfmMailForm::visualizaAttachment() {
    // Beeps when the list is empty or the selected path cannot be opened.
    if (attachments_->currentIndex() < 0 || !shell_->abre(attachments_->currentText())) ctx_.ui.beep();
}

void TfmMailForm::enviar() {
    // EnviaEmail reports its own missing settings, so a failure here adds a second, general
    // message.
    if (!ctx_.ui.confirm(QStringLiteral("¿ Desea Enviar E-mail ?"), QStringLiteral("Email"))) return;
    if (!EnviaEmail()) {
        ctx_.ui.error(QStringLiteral("No fué Posible Enviar Email"));
        return;
    }
    ctx_.ui.message(QStringLiteral("El E-mail ha sido Enviado a ") +
                    listaMail(para_->text()).join(QStringLiteral("; ")));
}

bool TfmMailForm::EnviaEmail() {
    const Parametros& p = ctx_.parametros;
    // Server, a non-zero port and the sender address are all required; these checks fail before
    // any widget is disabled, so nothing needs restoring.
    if (p.MailServer.isEmpty() || p.MailPuerto == 0 || p.MailEmail.isEmpty()) {
        ctx_.ui.error(
            QStringLiteral("Falta Alimentar Configuración de Servidor SMTP\r\nó Dirección E-mail Base o "
                           "Puerto. Ir a Configuración..."));
        return false;
    }
    if (para_->text().isEmpty()) {
        ctx_.ui.error(QStringLiteral("Falta Alimentar la Dirección a quien se envía..."));
        return false;
    }

    // The content cannot change while it is on its way. "Attach" (tag 1) stays usable.
    QList<QWidget*> disabled;
    // Only widgets enabled now are recorded, so the restore below re-enables just these and leaves
    // others as they were.
    for (QToolButton* b : buttons_)
        if (b->property(kTag).toInt() != 1 && b->isEnabled()) disabled << b;
    for (QWidget* w : {static_cast<QWidget*>(configura_), static_cast<QWidget*>(body_)})
        if (w->isEnabled()) disabled << w;
    for (QWidget* w : disabled)
        w->setEnabled(false);
    // Matched by busy(false) after the send, whatever its result.
    ctx_.ui.busy(true);

    bool ok = false;
    {
        TIdSendMailForm send(ctx_, this);
        send.host = p.MailServer;
        send.port = p.MailPuerto;
        send.senderAddress = p.MailEmail;
        send.from = de_->text();
        // Authentication is turned on only when a user name is configured.
        if (!p.MailUsername.isEmpty()) {
            send.authenticate = true;
            send.userName = p.MailUsername;
            send.password = p.MailPassword;
        }
        send.to = para_->text();
        send.subject = titulo_->text();
        send.body = body_->toPlainText();
        // The attachment paths travel as one string separated by ';'.
        send.attachments = attachments().join(QLatin1Char(';'));
        send.showErrors = true;
        // exec blocks until the job finishes; Accepted only on success.
        ok = send.exec() == QDialog::Accepted;
    }

    for (QWidget* w : disabled)
        w->setEnabled(true);
    ctx_.ui.busy(false);
    return ok;
}

// Replaces the body with fixed lines (blank, company name, blank, the attached file, blank,
// version) and then adds the file from the data folder to the attachments; when the file is
// missing, the body is still set but nothing is attached and two errors are shown.
void TfmMailForm::AnexaReporte(const QString& fileName) {
    setCuerpo({QString(), ctx_.parametros.EmpresaNombre, QString(),
               QStringLiteral("Se anexa Archivo ") + fileName, QString(),
               QStringLiteral("KRV3 V ") + Version::texto() + QStringLiteral(" ") + Version::revision()});
    const QString path = QDir(ctx_.dataFolder()).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        ctx_.ui.error(QStringLiteral("Error al Crear Email"));
        ctx_.ui.error(QStringLiteral("No existe el archivo ") + path);
        return;
    }
    // Appends to any earlier attachments and selects the new one.
    attachments_->addItem(path);
    attachments_->setCurrentIndex(attachments_->count() - 1);
}

} // namespace krv3
