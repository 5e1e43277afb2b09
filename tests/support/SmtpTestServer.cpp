/*
 * Runs the Python SMTP script as a child process, passing it a temporary folder and the accepted
 * and refused credentials. The port is read from the first line the script prints, "PORT n".
 * Received messages are read back as files in that folder: one JSON and one raw file per message,
 * numbered from 1, plus an auth.log. The destructor closes the script's input and kills it only if
 * it does not exit.
 */
#include "tests/support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef KRV3_SMTP_TEST_SERVER
#error "KRV3_SMTP_TEST_SERVER must name tests/support/smtp_test_server.py"
#endif

namespace krv3 {

SmtpTestServer::SmtpTestServer() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(KRV3_SMTP_TEST_SERVER), QStringLiteral("--dir"), dir_.path(),
                    QStringLiteral("--user"), user(), QStringLiteral("--password"), password(),
                    QStringLiteral("--refuse"), refused()});
    // If the process never starts, port_ stays 0 and started() reports false.
    if (!process_.waitForStarted(10000)) return;
    // Waits until a full line is ready or the process exits, giving up after one 15-second wait
    // with nothing new.
    while (process_.state() == QProcess::Running && !process_.canReadLine())
        if (!process_.waitForReadyRead(15000)) break;
    const QByteArray line = process_.readLine().trimmed();
    if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
}

SmtpTestServer::~SmtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel(); // the server ends when its input closes
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

QList<QJsonObject> SmtpTestServer::messages() const {
    QList<QJsonObject> out;
    // Reads msg-1.json, msg-2.json and so on until the first file that cannot be opened, so a gap
    // in the numbering ends the list.
    for (int n = 1;; ++n) {
        QFile f(dir_.filePath(QStringLiteral("msg-%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly)) break;
        out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

QStringList SmtpTestServer::authLog() const {
    QFile f(dir_.filePath(QStringLiteral("auth.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray SmtpTestServer::raw(int n) const {
    QFile f(dir_.filePath(QStringLiteral("msg-%1.eml").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int SmtpTestServer::closedPort() {
    // Bound and closed again: the port is free and nothing accepts on it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, so bind picks a free port and getsockname reads back which
    // one; the result stays 0 if either call fails.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

} // namespace krv3
