#pragma once

#include <QString>
#include <QVariant>

// Text helpers used to build keys, SQL literals, log stamps and printed texts.
// Texts are treated as single-byte: a "blank" is the character with code 32 only.
namespace krv3 {

QString RellenaCeros(qint64 n, int width);
QString RellenaCaracter(bool left, const QString& text, QChar c, int width);
QString QuitaBlancos(const QString& text);
QString QuitaBlancosDerecha(const QString& text);
QString QuitaBlancosIzquierda(const QString& text);

// True only for a text that reads as a single SELECT and names no data-changing verb.
bool EsSoloConsulta(const QString& sql);
// The n-th (1-based) element of text split at separator, trimmed; empty when missing.
QString ElementoLista(int n, const QString& text, const QString& separator);
// Null gives "", a value blank after trimming gives the default, anything else its text as is.
QString TextoOValor(const QVariant& value, const QString& defaultText);

} // namespace krv3
