// The date-time value: calendar encoding, joining date and time, and decoding back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/DateTime.h"

using namespace rs;

// Serial 0 is 1899-12-30 and each whole day adds one, so dates before it get negative serials.
TEST(TryEncodeDate, CountsDaysFromTheLastDaysOf1899)
{
    // Serial numbers as Python's date arithmetic gives them.
    EXPECT_EQ(TryEncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(TryEncodeDate(2024, 3, 9), 45360.0);
    EXPECT_EQ(TryEncodeDate(1800, 1, 1), -36522.0);
    // Year 1 is accepted, which takes serials down to -693593; years 0 and 10000 are rejected, so
    // the accepted years run from 1 to 9999.
    EXPECT_EQ(TryEncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(TryEncodeDate(9999, 12, 31), 2958465.0);
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29));
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 does.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1));
    EXPECT_FALSE(TryEncodeDate(2024, 4, 31));
    EXPECT_FALSE(TryEncodeDate(2024, 1, 0));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1));
    EXPECT_FALSE(TryEncodeDate(10000, 1, 1));
}

TEST(TryEncodeTime, TakesOnlyTimesOfOneDay)
{
    // A time is a fraction of one day: six hours is 6/24 = 0.25.
    EXPECT_EQ(TryEncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(TryEncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_TRUE(TryEncodeTime(23, 59, 59, 999));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0));
}

TEST(DecodeDateTime, ReadsBothSidesOf1899)
{
    const TDateTimeParts after = DecodeDateTime(45360.25);
    EXPECT_EQ(after.Year, 2024);
    EXPECT_EQ(after.Month, 3);
    EXPECT_EQ(after.Day, 9);
    EXPECT_EQ(after.Hour, 6);
    // Before the epoch the fraction still counts forward from midnight.
    const TDateTime composed = ComposeDateTime(-36522, 0.5);
    // The fraction is applied away from zero for a negative day: -36522 with 0.5 gives -36522.5,
    // which decodes as noon.
    EXPECT_EQ(composed, -36522.5);
    const TDateTimeParts before = DecodeDateTime(composed);
    EXPECT_EQ(before.Year, 1800);
    EXPECT_EQ(before.Month, 1);
    EXPECT_EQ(before.Day, 1);
    EXPECT_EQ(before.Hour, 12);
    // An extra 1.5 ms past midnight reads as millisecond 2, so milliseconds are rounded, not
    // truncated.
    const TDateTimeParts rounded = DecodeDateTime(45360.0 + 1.5 / 86400000);
    EXPECT_EQ(rounded.Millisecond, 2);
    // NaN decodes with year 1899 and day 30, as serial 0 does.
    const TDateTimeParts nothing = DecodeDateTime(std::nan(""));
    EXPECT_EQ(nothing.Year, 1899);
    EXPECT_EQ(nothing.Day, 30);
}
