#include "core/reports/mail/MailJob.h"

#include "core/reports/mail/SmtpSender.h"

namespace krv3 {

MailJob::MailJob(QObject* parent) : QObject(parent) {}

MailJob::~MailJob() {
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

bool MailJob::running() const {
    return thread_ && thread_->isRunning();
}

void MailJob::start(const SmtpServer& server, const MailMessage& message) {
    if (running()) return;
    delete thread_;
    // The worker only emits: Qt queues signals whose receivers live on another thread.
    thread_ = QThread::create([this, server, message] {
        const auto result = SmtpSender::send(server, message, [this](const QString& s) { emit status(s); });
        emit finished(result.ok, result.error);
    });
    thread_->start();
}

} // namespace krv3
