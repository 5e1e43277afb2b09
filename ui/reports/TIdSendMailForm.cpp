/*
 * Runs one SMTP exchange in a modal dialog and shows its progress. showEvent queues inicia once,
 * which builds the server and message from the public fields and starts the mail job; each status
 * text moves the bar, and finished closes the dialog with the result. Closing is refused while the
 * job is running, so exec always returns through onFinished once started.
 */
#include "ui/reports/TIdSendMailForm.h"

#include "core/data/AppContext.h"
#include "core/reports/mail/MailJob.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// The last two steps are kept for "Desconectando" and "Desconectado".
constexpr int kPasosTotal = 10;
}

TIdSendMailForm::TIdSendMailForm(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), job_(new MailJob(this)) {
    setObjectName(QStringLiteral("TIdSendMailForm"));
    setWindowTitle(QStringLiteral("Enviando Email"));
    setAccessibleName(windowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pbProgreso"));
    bar_->setAccessibleName(QStringLiteral("Progreso"));
    bar_->setRange(0, kPasosTotal);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    status_->setAccessibleName(QStringLiteral("Estado"));
    status_->setMinimumWidth(320);
    layout->addWidget(bar_);
    layout->addWidget(status_);
    connect(job_, &MailJob::status, this, &TIdSendMailForm::onStatus);
    connect(job_, &MailJob::finished, this, &TIdSendMailForm::onFinished);
}

TIdSendMailForm::~TIdSendMailForm() = default;

QString TIdSendMailForm::status() const {
    return status_->text();
}

void TIdSendMailForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The exchange starts once the window is on screen.
    if (!started_) {
        started_ = true;
        // Queued so inicia runs after the show event returns to the event loop; started_ keeps a
        // second show from starting another exchange.
        QMetaObject::invokeMethod(this, &TIdSendMailForm::inicia, Qt::QueuedConnection);
    }
}

void TIdSendMailForm::inicia() {
    SmtpServer server;
    server.host = host;
    server.port = port;
    server.senderAddress = senderAddress;
    // Credentials are passed only when authentication is asked for and a user name is given.
    server.authenticate = authenticate && !userName.isEmpty();
    if (server.authenticate) {
        server.userName = userName;
        server.password = password;
    }
    job_->start(server, MailMessage{from, to, subject, body, attachments});
}

void TIdSendMailForm::onStatus(const QString& text) {
    // Trace: from 7, a connection status gives 8; from 8 it would give 9 but is pulled back to 8,
    // so only the two disconnect texts reach 9 and 10.
    if (text == QLatin1String("Desconectando"))
        pasos_ = kPasosTotal - 1;
    else if (text == QLatin1String("Desconectado"))
        pasos_ = kPasosTotal;
    else
        pasos_ = qMin(pasos_ + 1, kPasosTotal);
    // The connection's own steps never fill the bar: the last two belong to disconnecting.
    if (pasos_ >= kPasosTotal - 1 && text != QLatin1String("Desconectando") &&
        text != QLatin1String("Desconectado"))
        pasos_ = kPasosTotal - 2;
    bar_->setValue(pasos_);
    status_->setText(text);
    // Only the full bar calls ui.wait(500), before onFinished can close the dialog.
    if (pasos_ == kPasosTotal) ctx_.ui.wait(500);
}

void TIdSendMailForm::onFinished(bool ok, const QString& error) {
    // The error is kept for errorText even when showErrors is off.
    error_ = error;
    if (!ok && showErrors) ctx_.ui.errorBox(QStringLiteral("SendMail Error"), error);
    // Ends the exec running in EnviaEmail with Accepted or Rejected.
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TIdSendMailForm::reject() {
    // Escape and the window's close button both come through reject and are ignored while the job
    // runs.
    if (job_->running()) return;
    QDialog::reject();
}

} // namespace krv3
