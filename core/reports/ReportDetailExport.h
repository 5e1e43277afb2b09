#pragma once

#include "core/data/GridExport.h"
#include "core/reports/ReportDefinition.h"
#include "core/data/ReportSource.h"

#include <QAbstractTableModel>

namespace krv3 {

// The report's detail rows as a grid: one column per Field element of the Detail band, left to
// right as printed, headed by the column it shows (element names are identifiers such as
// "dbCodigo", not captions), each cell the value the report prints, typed (amounts as numbers
// rounded as printed, dates as dates; see reportExportValue) with the mask's spreadsheet format on
// the header (kSpreadsheetFormatRole). It feeds the one grid export, so CSV, HTML
// and spreadsheets come out of the same writer as every list window's export.
class ReportDetailModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    ReportDetailModel(const ReportDefinition& report, const ReportSources& sources,
                      QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    struct Column {
        QString header;
        const ReportSource* source = nullptr;
        int column = -1;
        QString mask;
        bool decimal = false; // a money or rate column of the schema
    };
    std::vector<Column> columns_;
    const ReportSource* master_ = nullptr;
};

// Writes the detail rows through exportModel (format and file as there).
ExportResult exportReportDetail(const ReportDefinition& report, const ReportSources& sources,
                                ExportFormat format, const QString& path, UiPort& ui);

} // namespace krv3
