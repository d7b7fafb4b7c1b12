// Dates and numbers written by pattern: the digit patterns of number cells with both separator
// conventions, values that are no number, and the date pattern letters with quoted text, minutes
// after hours, milliseconds and the 12-hour clock.
#include "foundation/KVLFormatPatterns.h"

#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rs {
namespace {

    TEST(FormatPatterns, NumbersAndDates)
    {
        const TFormatSettings saved = DefaultFormatSettings();
        for (const auto& [decimal, thousand] : { std::pair { ".", "," }, std::pair { ",", "." } }) {
            SetDefaultFormatSettings({ decimal, thousand });
            const std::string d = decimal;
            EXPECT_EQ(FormatFloatWithPattern("#.##", 29.97), "29" + d + "97");
            EXPECT_EQ(FormatFloatWithPattern("#.##", 25.0), "25");
            EXPECT_EQ(FormatFloatWithPattern("#.##", 0.5), d + "5");
            EXPECT_EQ(FormatFloatWithPattern("#.##", 0), "0");
            EXPECT_EQ(FormatFloatWithPattern("0.00", 10), "10" + d + "00");
            EXPECT_EQ(FormatFloatWithPattern("0.00", -0.001), "0" + d + "00");
            EXPECT_EQ(FormatFloatWithPattern("#,##0", 1234567), "1" + std::string(thousand) + "234" + thousand + "567");
        }
        SetDefaultFormatSettings(saved);
        EXPECT_EQ(FormatFloatWithPattern("0.00", std::nan("")), "NAN");
        const TDateTime value = ComposeDateTime(*TryEncodeDate(2024, 3, 5), *TryEncodeTime(9, 7, 9, 45));
        EXPECT_EQ(FormatDateTimeWithPattern("dd.mm.yyyy hh:nn:ss", value), "05.03.2024 09:07:09");
        EXPECT_EQ(FormatDateTimeWithPattern("d.m.yy h:n:s.zzz", value), "5.3.24 9:7:9.045");
        EXPECT_EQ(FormatDateTimeWithPattern("hh:mm 'at' \"dd\"", value), "09:07 at dd");
        EXPECT_EQ(FormatDateTimeWithPattern("hh AM/PM", ComposeDateTime(value, *TryEncodeTime(0, 5, 0, 0))), "12 am");
    }

} // namespace
} // namespace rs
