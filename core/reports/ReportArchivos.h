#pragma once

#include <QDate>
#include <QString>

// File names the report window writes and accepts in the data folder.
namespace krv3 {

// KRVRep.ReporteArchivo names a file in the data folder and nothing else: no folder part (either
// slash), no drive, not "." or "..", at most 40 characters. Empty is valid (no file yet).
bool nombreReporteValido(const QString& reporteArchivo);

// The PDF the "PDF/Email" command writes: "KRVREP" + module as three digits + "-" + yyyyMMdd +
// ".PDF". When a file of that name is already there (an earlier export of the day, possibly
// already mailed), the new one becomes "...-2.PDF", "...-3.PDF" and so on, so an earlier export
// is never overwritten. Returns the file name without folder.
QString nombrePdfReporte(const QString& dataFolder, int modulo, const QDate& fecha);

// An image element's file is a bare file name in the data folder, like a report file (no folder
// part, no drive, not "." or ".."); a definition naming anything else is refused when read.
bool nombreImagenValido(const QString& archivo);

// The file an image element reads: the data folder's file of that name, with links followed.
// Empty when the name is not valid, the file does not exist, or it resolves to a place outside
// the data folder (a symbolic link pointing out of it), so nothing outside the folder is read.
QString rutaImagenReporte(const QString& dataFolder, const QString& archivo);

} // namespace krv3
