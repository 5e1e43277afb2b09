#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>

namespace krv3 {

// The list a detail window walks: where it stands, its rows, and moving to a row or a key.
// The window reads the key of the current row and shows that record; it never holds the
// list's widget.
class ListCursor {
  public:
    enum class Step { First, Prior, Next, Last };

    virtual ~ListCursor() = default;
    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;
    // The value of a field in the current row.
    virtual QVariant value(const QString& field) const = 0;
    // Moves to the first row whose fields hold the values; false (and no move) when none does.
    virtual bool locate(const QStringList& fields, const QVariantList& values) = 0;

    // The row a step leads to from the current one; -1 when the list is empty.
    int targetRow(Step step) const { return targetRow(step, currentRow(), rowCount()); }
    static int targetRow(Step step, int current, int count) {
        const int last = count - 1;
        if (last < 0) return -1;
        switch (step) {
        case Step::First:
            return 0;
        case Step::Prior:
            return std::max(0, current - 1);
        case Step::Next:
            return std::min(last, current + 1);
        case Step::Last:
            return last;
        }
        return current;
    }
};

} // namespace krv3
