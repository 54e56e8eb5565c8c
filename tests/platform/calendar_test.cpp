// The civil-day arithmetic, walked day by day over five thousand years.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Calendar.h"

namespace {

// Every day from -1000-01-01 to 4000-12-31: the day count goes back to its
// date, and each date is the calendar's successor of the one before, so the
// count neither skips nor repeats a day (leap days, century years, year 0).
TEST(Calendar, EveryDayRoundTripsAndFollowsTheOneBefore) {
    const std::int64_t first = DaysFromCivil(-1000, 1, 1);
    const std::int64_t last = DaysFromCivil(4000, 12, 31);
    CivilDate prev = CivilFromDays(first);
    ASSERT_EQ(prev.year, -1000);
    ASSERT_EQ(prev.month, 1u);
    ASSERT_EQ(prev.day, 1u);
    for (std::int64_t z = first + 1; z <= last; ++z) {
        const CivilDate d = CivilFromDays(z);
        ASSERT_EQ(DaysFromCivil(d.year, d.month, d.day), z) << d.year << "-" << d.month << "-" << d.day;
        CivilDate expected = prev;
        if (++expected.day > DaysInCivilMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month == 13) {
                expected.month = 1;
                ++expected.year;
            }
        }
        ASSERT_EQ(d.year, expected.year) << "day " << z;
        ASSERT_EQ(d.month, expected.month) << "day " << z;
        ASSERT_EQ(d.day, expected.day) << "day " << z;
        prev = d;
    }
    EXPECT_EQ(prev.year, 4000);
}

TEST(Calendar, FloorDivisionRoundsDown) {
    EXPECT_EQ(FloorDiv(7, 2), 3);
    EXPECT_EQ(FloorDiv(-7, 2), -4);
    EXPECT_EQ(FloorDiv(-8, 2), -4);
    EXPECT_EQ(FloorDiv(7, -2), -4);
    EXPECT_EQ(FloorDiv(-7, -2), 3);
    EXPECT_EQ(FloorDiv(0, 5), 0);
}

}  // namespace
