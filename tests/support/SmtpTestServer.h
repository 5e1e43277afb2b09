#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace krv3 {

// The loopback SMTP server of tests/support/smtp_test_server.py, started for one test and
// stopped with it. It accepts user "prueba" / "Secreta.2026" for AUTH and refuses
// "nadie@ejemplo.test" with 550.
class SmtpTestServer {
  public:
    static QString user() { return QStringLiteral("prueba"); }
    static QString password() { return QStringLiteral("Secreta.2026"); }
    static QString refused() { return QStringLiteral("nadie@ejemplo.test"); }

    SmtpTestServer();
    ~SmtpTestServer();

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    QString folder() const { return dir_.path(); }
    // The messages received so far, decoded by the server, in arrival order.
    QList<QJsonObject> messages() const;
    // Sessions that authenticated, one line each.
    QStringList authLog() const;
    // Raw bytes of message n (1-based) as received.
    QByteArray raw(int n) const;
    // A port on loopback where nothing listens.
    static int closedPort();

  private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

} // namespace krv3
