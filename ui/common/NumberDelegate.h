#pragma once

#include <QStyledItemDelegate>

namespace krv3 {

// Shows numbers the way money is read: thousands grouped, two decimals (up to four when the
// value has them), aligned to the right. Dates show as dd/MM/yyyy (with HH:mm when the value
// holds a time of day), times as HH:mm, and yes/no columns as a check mark alone.
// In an editable grid over a dataset it edits amounts, numbers and dates with the program's
// one number and date editors: a text they cannot read is refused with its reason
// (capturaRechazada) and never written, whichever way the cell is left.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  signals:
    void capturaRechazada(const QString& error) const;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
};

} // namespace krv3
