#pragma once

#include "core/session/Login.h"

#include <QDialog>

class QLineEdit;

namespace krv3 {

class AppContext;

// "Seguridad KRV3": the login dialog. OK means the session record is loaded; Cancel means
// the program must end.
class TfmPassword : public QDialog {
    Q_OBJECT
  public:
    TfmPassword(AppContext& ctx, const LoginSettings& settings, QWidget* parent = nullptr);

    QLineEdit* userId() const { return edUserId_; }
    QLineEdit* password() const { return edPassword_; }
    void acepta(); // "Aceptar"

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Login login_;
    QLineEdit* edUserId_;
    QLineEdit* edPassword_;
};

} // namespace krv3
