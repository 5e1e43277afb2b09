#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Fixed date and time texts (independent of the desktop's locale) and month boundaries.
namespace krv3 {

QString NombreMes(int month, bool upper);
QString HoraTexto(const QTime& time);
QString FechaTexto(bool slash, const QDate& date);
QString FechaMDA(const QDate& date);
QString FechaAMD(const QDate& date);
QDate PrimerDiaMes(const QDate& date);
QDate UltimoDiaMes(const QDate& date);

// The formats every window and log uses; passed around instead of set process-wide.
struct FormatoFecha {
    QString fechaCorta;
    QString horaLarga;
};
FormatoFecha FormatosFecha();

} // namespace krv3
