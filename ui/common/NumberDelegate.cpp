#include "ui/common/NumberDelegate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace krv3 {

QString NumberDelegate::formatNumber(double value) {
    // Two decimals, or as many as four when the stored value carries them. Decided on the value
    // in ten-thousandths, as it is stored: a large amount's binary error must not show as 4 decimals.
    const long long scaled = std::llround(value * 10000.0);
    const int decimals = scaled % 100 == 0 ? 2 : scaled % 10 == 0 ? 3 : 4;
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(double(scaled) / 10000.0, 'f', decimals);
}

QString NumberDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        // Every list shows days as dd/MM/yyyy; the time only where the column holds one.
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : t.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm"));
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasCheckIndicator) {
        // A yes/no column: the check mark alone, without its 0 or 1.
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        option->text.clear();
        return;
    }
    const int type = index.data().typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace krv3
