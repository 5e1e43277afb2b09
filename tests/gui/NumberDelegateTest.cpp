#include "ui/common/NumberDelegate.h"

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
    for (const auto& c : cases)
        EXPECT_EQ(NumberDelegate::formatNumber(c.value).toStdString(), c.shown) << c.value;
}
