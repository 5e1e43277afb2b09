#pragma once

#include "core/reports/mail/MailMessage.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace krv3 {

class AppContext;
class MailJob;

// "Enviando Email": performs one SMTP exchange once it is visible, shows its steps on a bar
// of 10, and closes itself with OK on success and Cancel on failure.
class TIdSendMailForm : public QDialog {
    Q_OBJECT
  public:
    explicit TIdSendMailForm(AppContext& ctx, QWidget* parent = nullptr);
    ~TIdSendMailForm() override;

    // Inputs, set before the window is shown.
    QString host;
    int port = 25;
    bool authenticate = false;
    QString userName;
    QString password;
    QString senderAddress; // the configured address: envelope sender and From address
    QString from;          // "Name<address>": gives the display name
    QString to;
    QString subject;
    QString body;
    QString attachments;
    bool showErrors = true;

    int pasos() const { return pasos_; }
    QString status() const;
    QString errorText() const { return error_; }
    QProgressBar* bar() const { return bar_; }

  public slots:
    void reject() override; // no closing while the exchange runs

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void inicia();
    void onStatus(const QString& text);
    void onFinished(bool ok, const QString& error);

    AppContext& ctx_;
    QProgressBar* bar_;
    QLabel* status_;
    MailJob* job_;
    int pasos_ = 0;
    bool started_ = false;
    QString error_;
};

} // namespace krv3
