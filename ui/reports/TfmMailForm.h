#pragma once

#include "ui/common/TfmBase.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace krv3 {

class AppContext;
class MailShell;

// "Envío de E-Mail": one message to see, edit and send through the sending window.
class TfmMailForm : public TfmBase {
    Q_OBJECT
  public:
    explicit TfmMailForm(AppContext& ctx, QWidget* parent = nullptr);

    // Validates the settings and the recipient and sends the current content; true only
    // when the sending window closed with OK.
    bool EnviaEmail();
    // Fills the window for a file the program has just written to its data folder.
    void AnexaReporte(const QString& fileName);

    // Shows the window maximised and modal, and returns once it is closed (it is then gone).
    void showModal();

    void setPara(const QString& to);
    void setTitulo(const QString& subject);
    void setCuerpo(const QStringList& lines);
    void setAttachments(const QStringList& paths);
    QStringList attachments() const;

    void setShell(MailShell* shell) { shell_ = shell; }

    // The commands of the button bar.
    void attach();
    void visualiza();
    void visualizaAttachment();
    void enviar();

    QLineEdit* de() const { return de_; }
    // The configured address the message leaves from; "De :" only names and receives answers.
    QLabel* remitente() const { return remitente_; }
    QLineEdit* para() const { return para_; }
    QLineEdit* titulo() const { return titulo_; }
    QComboBox* attachmentList() const { return attachments_; }
    QPlainTextEdit* cuerpo() const { return body_; }
    QGroupBox* configura() const { return configura_; }
    QList<QToolButton*> speedButtons() const { return buttons_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QToolButton* speedButton(const QString& name, const QString& text, const QString& hint, int tag);

    AppContext& ctx_;
    MailShell* shell_;
    QLineEdit* de_;
    QLabel* remitente_;
    QLineEdit* para_;
    QLineEdit* titulo_;
    QComboBox* attachments_;
    QPlainTextEdit* body_;
    QGroupBox* configura_;
    QList<QToolButton*> buttons_;
};

} // namespace krv3
