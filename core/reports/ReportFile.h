#pragma once

#include "core/reports/ReportDefinition.h"

#include <QByteArray>
#include <QString>

// Report definition files (".QR2" names from the report catalog, kept in the data folder).
//
// The file is indented JSON written with its keys in alphabetical order and with every value
// that equals its default left out, so a change in the designer shows up in version control as
// the few lines it touched. Reading and writing again gives the same bytes.
namespace krv3 {

struct ReportFileResult {
    bool ok = false;
    QString error; // file, line-free description of what was wrong
};

QByteArray reportToJson(const ReportDefinition& report);
ReportFileResult reportFromJson(const QByteArray& json, ReportDefinition* out);

// Written through a temporary file so a failed save never leaves half a definition behind.
ReportFileResult saveReport(const ReportDefinition& report, const QString& path);
ReportFileResult loadReport(const QString& path, ReportDefinition* out);

// The definition at path, or the "Nuevo.QR2" template when the file does not exist (the
// designer opens new reports this way). A file that exists but does not parse is an error.
ReportFileResult loadReportOrTemplate(const QString& path, ReportDefinition* out);

} // namespace krv3
