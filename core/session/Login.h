#pragma once

#include "core/session/LoginSettings.h"

#include <QString>

namespace krv3 {

class AppContext;

// What the login dialog ("Seguridad KRV3") does, without the dialog: the user files, the
// parameter-row credential, the user lookup, the cipher comparison, the access position,
// the work and contract filters, the access count and stamps, and the three attempts.
class Login {
  public:
    enum class Result {
        Accepted, // the session record is loaded
        StayOpen, // the dialog stays open; focus() says where
        Cancel    // the program must end
    };
    enum class Focus { UserId, Password };

    Login(AppContext& ctx, LoginSettings settings);

    // The user ID to preset when the dialog is shown: the first line of "KRVUser.TXT" in the
    // data folder, blanks removed; empty when there is none.
    QString usuarioGuardado() const;

    // One press of "Aceptar". The typed password is used for the check and not kept.
    Result acepta(const QString& userId, const QString& password);

    Focus focus() const { return focus_; }
    int attempts() const { return attempts_; }

    static QString userFilePath(const QString& folder);
    static QString quickLoginFilePath(const QString& folder);
    // Filter terms over the user's works or contracts, values quoted as SQL literals.
    static QString filtroObras(AppContext& ctx, const QString& userId, const QString& prefix);
    static QString filtroContratos(AppContext& ctx, const QString& userId);

  private:
    Result builtinAdmin(const QString& userId, const QString& password);
    bool quickLogin(QString* userId, QString* password) const;

    AppContext& ctx_;
    LoginSettings settings_;
    Focus focus_ = Focus::UserId;
    int attempts_ = 0;
};

// A value written into SQL as a literal, its quotes doubled so it cannot change the statement.
QString sqlLiteral(const QString& value);

} // namespace krv3
