/*
 * Turns a report definition's Detail band into a table model and passes it to the shared grid
 * export. The constructor picks the master source and builds one Column per Field element, ordered
 * by its x position. Each Column records its source, its column index, its mask and whether the
 * schema marks it decimal. rowCount follows the master source. data reads each cell through
 * reportExportValue, and headerData gives the column name and the mask's spreadsheet format.
 */
#include "core/reports/ReportDetailExport.h"

#include "core/data/SchemaCatalog.h"
#include "core/reports/ReportMask.h"

#include <algorithm>

namespace krv3 {

ReportDetailModel::ReportDetailModel(const ReportDefinition& report, const ReportSources& sources,
                                     QObject* parent)
    : QAbstractTableModel(parent) {
    // An empty report.source takes the first source. If the lookup yields null, master_ stays null
    // and the model has no rows and no columns.
    master_ = report.source.isEmpty() ? sources.first() : sources.find(report.source);
    const ReportBand* detail = report.band(ReportBandKind::Detail);
    if (!detail || !master_) return;
    std::vector<const ReportElement*> fields;
    for (const ReportElement& e : detail->elements)
        if (e.kind == ReportElementKind::Field) fields.push_back(&e);
    // stable_sort keeps definition order for elements at the same x, so ties always come out the
    // same way.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const ReportElement* a, const ReportElement* b) { return a->x < b->x; });
    for (const ReportElement* e : fields) {
        Column c;
        c.header = e->column;
        // An element with no source of its own reads from the master; a named source that is not
        // found leaves source null.
        c.source = e->source.isEmpty() ? master_ : sources.find(e->source);
        // A missing source or column gives -1, and data then prints an empty string instead of
        // failing.
        c.column = c.source ? c.source->columnIndex(e->column) : -1;
        c.mask = e->mask;
        // The decimal flag is looked up by column name only, whichever source the element reads.
        c.decimal = SchemaCatalog::instance().isDecimalColumn(e->column);
        columns_.push_back(c);
    }
}

int ReportDetailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !master_ ? 0 : master_->rowCount();
}

int ReportDetailModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ReportDetailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Column& c = columns_[size_t(index.column())];
    // A Column whose source or column could not be resolved still occupies its place in the grid,
    // with empty cells.
    if (!c.source || c.column < 0) return QString();
    // Another source on the detail band is a header table: its first row, as printed.
    const int row = c.source == master_ ? index.row() : 0;
    // Typed as the report prints it: amounts stay numbers and dates stay dates in a spreadsheet.
    return reportExportValue(c.source->value(row, c.column), c.mask, c.decimal);
}

QVariant ReportDetailModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < int(columns_.size())) {
        if (role == Qt::DisplayRole) return columns_[size_t(section)].header;
        if (role == kSpreadsheetFormatRole) return reportSpreadsheetFormat(columns_[size_t(section)].mask);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

ExportResult exportReportDetail(const ReportDefinition& report, const ReportSources& sources,
                                ExportFormat format, const QString& path, UiPort& ui) {
    // The model lives on the stack, so exportModel must be finished with it before this function
    // returns.
    const ReportDetailModel model(report, sources);
    return exportModel(model, format, path, ui, report.title);
}

} // namespace krv3
