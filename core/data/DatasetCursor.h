#pragma once

#include "core/data/Dataset.h"
#include "core/data/ListCursor.h"

namespace krv3 {

// The rows of an open dataset as a list to walk: a detail window over the rows its caller
// already holds moves through them as it would through a list.
class DatasetCursor : public ListCursor {
  public:
    explicit DatasetCursor(Dataset& ds) : ds_(ds) {}
    int rowCount() const override { return ds_.recordCount(); }
    int currentRow() const override { return ds_.recNo(); }
    void setCurrentRow(int row) override {
        if (row >= 0 && row < ds_.recordCount()) ds_.moveTo(row);
    }
    QVariant value(const QString& field) const override { return ds_.value(field); }
    bool locate(const QStringList& fields, const QVariantList& values) override {
        return ds_.locate(fields, values);
    }

  private:
    Dataset& ds_;
};

} // namespace krv3
