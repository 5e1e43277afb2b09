#pragma once

#include <QStyledItemDelegate>

namespace krv3 {

// Shows numbers the way money is read: thousands grouped, two decimals (up to four when the
// value has them), aligned to the right. Dates show as dd/MM/yyyy (with HH:mm when the value
// holds a time of day), times as HH:mm, and yes/no columns as a check mark alone.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    static QString formatNumber(double value);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace krv3
