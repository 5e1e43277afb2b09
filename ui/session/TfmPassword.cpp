/*
 * Takes a user ID and a password and passes them to a Login object, which decides what happens;
 * the dialog only closes or moves the focus as that result says. Each time the dialog is shown,
 * the user field is filled with the saved user.
 */
#include "ui/session/TfmPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace krv3 {

TfmPassword::TfmPassword(AppContext& ctx, const LoginSettings& settings, QWidget* parent)
    : QDialog(parent), login_(ctx, settings) {
    setObjectName(QStringLiteral("TfmPassword"));
    setWindowTitle(QStringLiteral("Seguridad KRV3"));
    auto* form = new QFormLayout(this);
    edUserId_ = new QLineEdit(this);
    edUserId_->setObjectName(QStringLiteral("edUserId"));
    edUserId_->setAccessibleName(QStringLiteral("User ID"));
    edUserId_->setMaxLength(15);
    edPassword_ = new QLineEdit(this);
    edPassword_->setObjectName(QStringLiteral("edPassword"));
    edPassword_->setAccessibleName(QStringLiteral("Password"));
    edPassword_->setMaxLength(20);
    edPassword_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User ID"), edUserId_);
    form->addRow(QStringLiteral("Password"), edPassword_);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbAceptar"));
    ok->setAccessibleName(QStringLiteral("Aceptar"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmPassword::acepta);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The size is fixed at no less than 320 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

// The saved user is read on every show, not in the constructor. When there is one, the focus goes
// straight to the password.
void TfmPassword::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString saved = login_.usuarioGuardado();
    edUserId_->setText(saved);
    (saved.isEmpty() ? edUserId_ : edPassword_)->setFocus();
}

// Both Accepted and Cancel clear the password before the dialog closes. Any other result keeps the
// dialog open and puts the focus on the field Login names.
void TfmPassword::acepta() {
    const Login::Result r = login_.acepta(edUserId_->text(), edPassword_->text());
    if (r == Login::Result::Accepted) {
        edPassword_->clear();
        accept();
        return;
    }
    if (r == Login::Result::Cancel) {
        edPassword_->clear();
        reject();
        return;
    }
    (login_.focus() == Login::Focus::UserId ? edUserId_ : edPassword_)->setFocus();
}

} // namespace krv3
