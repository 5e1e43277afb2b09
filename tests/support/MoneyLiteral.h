#pragma once

#include "core/common/Money.h"

#include <gtest/gtest.h>

namespace krv3 {

// An exact amount from its decimal text, failing the test when the text does not parse.
inline Money m(const char* text) {
    Money out;
    EXPECT_TRUE(Money::parse(QString::fromLatin1(text), &out)) << text;
    return out;
}

} // namespace krv3
