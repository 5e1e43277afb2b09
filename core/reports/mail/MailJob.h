#pragma once

#include "core/reports/mail/MailMessage.h"

#include <QObject>
#include <QThread>

namespace krv3 {

// Runs one SmtpSender exchange on a thread of its own so the window that waits keeps
// painting; status texts and the end arrive as queued signals on the owner's thread.
class MailJob : public QObject {
    Q_OBJECT
  public:
    explicit MailJob(QObject* parent = nullptr);
    ~MailJob() override; // waits for a running exchange to end

    void start(const SmtpServer& server, const MailMessage& message);
    bool running() const;

  signals:
    void status(const QString& text);
    void finished(bool ok, const QString& error);

  private:
    QThread* thread_ = nullptr;
};

} // namespace krv3
