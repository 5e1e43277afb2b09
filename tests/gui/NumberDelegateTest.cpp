#include "ui/common/NumberDelegate.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

using namespace krv3;

// Grid amounts show two decimals unless the stored value (four decimals) carries more; a large
// amount's binary error must not pass for extra decimals.
TEST(NumberDelegateTest, ShowsTheDecimalsTheStoredValueCarries) {
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {8328999.72, "8,328,999.72"},
        {8591500.22, "8,591,500.22"},
        {1.5, "1.50"},
        {0.0, "0.00"},
        {2.125, "2.125"},
        {0.1234, "0.1234"},
        {-45000.0, "-45,000.00"},
        {123456789012.01, "123,456,789,012.01"},
        {17.0500, "17.05"},
        {0.00005, "0.0001"}, // beyond the fourth decimal it rounds, halves away from zero
    };
    const NumberDelegate delegate;
    for (const auto& c : cases)
        EXPECT_EQ(delegate.displayText(QVariant(c.value), QLocale::c()).toStdString(), c.shown) << c.value;
}

namespace {
// What a list cell shows: the delegate's text for the value, and whether a check mark is drawn.
struct Shown : NumberDelegate {
    std::pair<QString, bool> of(const QModelIndex& i) const {
        QStyleOptionViewItem o;
        initStyleOption(&o, i);
        const bool check = o.features & QStyleOptionViewItem::HasCheckIndicator;
        const QString text = (o.features & QStyleOptionViewItem::HasDisplay) ? displayText(i.data(), QLocale()) : QString();
        return {text, check};
    }
};
} // namespace

// One date format in every list, and yes/no columns as a check mark without their 0 or 1.
TEST(NumberDelegateTest, DatesShowDayMonthYearAndMarksShowAsChecks) {
    const struct {
        QVariant value;
        bool flag;
        const char* text;
        bool check;
    } cases[] = {
        {QDate(2026, 3, 5), false, "05/03/2026", false},
        {QDateTime(QDate(2026, 3, 5), QTime(0, 0)), false, "05/03/2026", false},
        {QDateTime(QDate(2026, 3, 5), QTime(17, 5, 30)), false, "05/03/2026 17:05", false},
        {QTime(9, 41, 12), false, "09:41", false},
        {1, true, "", true},
        {0, true, "", true},
        {16, false, "16", false},
    };
    QStandardItemModel model(int(std::size(cases)), 1);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        auto* item = new QStandardItem;
        item->setData(cases[r].value, Qt::DisplayRole);
        if (cases[r].flag) item->setData(cases[r].value.toInt() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        model.setItem(r, 0, item);
    }
    Shown delegate;
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const auto [text, check] = delegate.of(model.index(r, 0));
        EXPECT_EQ(text.toStdString(), cases[r].text) << r;
        EXPECT_EQ(check, cases[r].check) << r;
    }
}
