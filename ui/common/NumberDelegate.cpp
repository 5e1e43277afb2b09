#include "ui/common/NumberDelegate.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace krv3 {

QString NumberDelegate::formatNumber(double value) {
    // Two decimals, or as many as four when the stored value carries them.
    int decimals = 2;
    for (int d = 4; d > 2; --d) {
        const double scaled = value * std::pow(10.0, d - 1);
        if (std::abs(scaled - std::round(scaled)) > 1e-6) {
            decimals = d;
            break;
        }
    }
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', decimals);
}

QString NumberDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int type = index.data().typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace krv3
