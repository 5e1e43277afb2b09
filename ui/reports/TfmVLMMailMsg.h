#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace krv3 {

class AppContext;
class MailShell;

// "Mensaje": the title, text and attachments of a message sent to several rows.
class TfmVLMMailMsg : public QDialog {
    Q_OBJECT
  public:
    explicit TfmVLMMailMsg(AppContext& ctx, QWidget* parent = nullptr);

    QString titulo() const;
    QStringList lineas() const;
    QStringList attachments() const;

    void setShell(MailShell* shell) { shell_ = shell; }
    void eligeArchivos(); // the file button: replace on OK, clear on Cancel

    QLineEdit* tituloEdit() const { return titulo_; }
    QPlainTextEdit* mensaje() const { return mensaje_; }
    QComboBox* attachmentList() const { return attachments_; }

  public slots:
    void accept() override; // checks, then asks; a failed check keeps the dialog open

  private:
    AppContext& ctx_;
    MailShell* shell_;
    QLineEdit* titulo_;
    QPlainTextEdit* mensaje_;
    QComboBox* attachments_;
};

} // namespace krv3
