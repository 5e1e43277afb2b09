/*
 * Splits the ";" lists and the "Name<address>" sender text of a composed message, and turns header
 * texts that are not plain ASCII into RFC 2047 encoded words; SmtpSender's checks and headers are
 * built on these helpers.
 */
#include "core/reports/mail/MailMessage.h"

#include "core/common/Texto.h"

namespace krv3 {

QStringList listaMail(const QString& text) {
    QStringList items;
    if (text.trimmed().isEmpty()) return items;
    // One item more than there are separators, so "a;;b" asks ElementoLista for items 1 to 3; any
    // empty item it returns is dropped below.
    const int n = int(text.count(QLatin1Char(';'))) + 1;
    for (int i = 1; i <= n; ++i) {
        const QString item = ElementoLista(i, text, QStringLiteral(";"));
        if (!item.isEmpty()) items << item;
    }
    return items;
}

QString nombreRemitente(const QString& from) {
    const int lt = int(from.indexOf(QLatin1Char('<')));
    if (lt >= 0) return from.left(lt).trimmed();
    const QString t = from.trimmed();
    return t.contains(QLatin1Char('@')) ? QString() : t;
}

QString direccionRemitente(const QString& from) {
    const int lt = int(from.indexOf(QLatin1Char('<')));
    if (lt < 0) {
        const QString t = from.trimmed();
        return t.contains(QLatin1Char('@')) ? t : QString();
    }
    const int gt = int(from.indexOf(QLatin1Char('>'), lt));
    return (gt < 0 ? from.mid(lt + 1) : from.mid(lt + 1, gt - lt - 1)).trimmed();
}

QByteArray encodeHeaderText(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) plain = false;
    if (plain) return text.toLatin1();
    // Encoded words are limited to 75 characters: cut the UTF-8 text into whole characters
    // of at most 45 bytes (60 base64 characters) each.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        // A surrogate pair is taken as one character, so its four UTF-8 bytes never split across
        // two encoded words.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

} // namespace krv3
