// The occurrence computation on worked examples: recurrence of each option,
// month ends, 29 February, anniversary days, one-off events, the timer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Occurrence.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"

#include "tests/common/RowName.h"

namespace {

using TestForm = WindowlessState;

// Times here go down to whole seconds. Milliseconds and the day of the week have no field, so a
// test that needs them sets them on the DateParts itself.
struct Moment {
    int year, month, day, hour, minute, second;
};

// The moment must be a real date, since EncodeDate converts it. Exact comparison with computed
// times works because the expected value is built from the same two encodings.
TDateTime At(const Moment& m) { return EncodeDate(m.year, m.month, m.day) + EncodeTime(m.hour, m.minute, m.second, 0); }

// Copies the fields without checking them, unlike At, so a date such as 31 April can reach the
// computation as a stored start. Milliseconds and dayOfWeek keep the defaults of DateParts.
DateParts PartsOf(const Moment& m) {
    DateParts p;
    p.year = m.year;
    p.month = m.month;
    p.day = m.day;
    p.hour = m.hour;
    p.minute = m.minute;
    p.second = m.second;
    return p;
}

class OccurrenceTest : public ::testing::Test {
protected:
    // The clock source outlives a test, so it is emptied here. One test installs a lambda that
    // refers to its own local variables, which must not be called once that test has ended.
    void TearDown() override { SetClockSource({}); }

    // Runs the computation for a stored start at the moment `now`.
    MainWindowState::dat Run(char option, const Moment& stored, int duration, const Moment& now) {
        // The clock is set first because the computation reads the current time itself.
        SetFixedClock(At(now));
        // Only the start is replaced. Everything else in the form stays as the test or an earlier
        // Run left it, which lets a test plant a value and see whether the computation writes over
        // it.
        form_->startParts = PartsOf(stored);
        MainWindowState::dat entry;
        entry.option = option;
        entry.duration = duration;
        ComputeOccurrence(*form_, entry);
        return entry;
    }

    // Googletest builds a new fixture for each test, so state carries over between Run calls of
    // one test but not between tests.
    std::unique_ptr<TestForm> form_ = std::make_unique<TestForm>();
};

// Uses EXPECT rather than ASSERT, so one failure shows every field that differs. It serves for end
// parts as well as start parts; milliseconds and dayOfWeek are not compared.
void ExpectStartAt(const DateParts& p, const Moment& m) {
    EXPECT_EQ(p.year, m.year);
    EXPECT_EQ(p.month, m.month);
    EXPECT_EQ(p.day, m.day);
    EXPECT_EQ(p.hour, m.hour);
    EXPECT_EQ(p.minute, m.minute);
    EXPECT_EQ(p.second, m.second);
}

struct Case {
    const char* name;
    char option;
    Moment stored;
    int duration;
    Moment now;
    Moment start;  // the occurrence found (startParts)
    // Periods stepped from the stored start: yearly from 2000 to 2024 gives 24. A one-off that is
    // still running gives -1, one that has ended gives 0.
    int passCount;
    // Counted to the end of the occurrence, not its start: 31 days ahead with a duration of 30
    // minutes gives 31.020833. It is negative once the event has ended. On the anniversary day it
    // is 0.9999 less the part of the day gone, so at 15:00 it is 0.9999 - 0.625 = 0.3749.
    double daysLeft;  // to six places; NAN: not checked
};

// clang-format off
const Case kCases[] = {
    // Not stepped when the stored start is not before now.
    {"once ahead", ' ', {2024, 6, 1, 10, 0, 0}, 30, {2024, 5, 1, 10, 0, 0}, {2024, 6, 1, 10, 0, 0}, 0, 31.020833},
    {"yearly ahead", 'Y', {2024, 6, 1, 10, 0, 0}, 0, {2024, 5, 1, 10, 0, 0}, {2024, 6, 1, 10, 0, 0}, 0, 31.0},
    {"monthly ahead", 'M', {2024, 6, 1, 10, 0, 0}, 0, {2024, 5, 1, 10, 0, 0}, {2024, 6, 1, 10, 0, 0}, 0, 31.0},
    {"daily starting exactly now", 'D', {2024, 5, 1, 10, 0, 0}, 60, {2024, 5, 1, 10, 0, 0}, {2024, 5, 1, 10, 0, 0}, 0, 0.041667},
    // Yearly.
    {"yearly", 'Y', {2000, 5, 10, 9, 0, 0}, 0, {2024, 3, 1, 12, 0, 0}, {2024, 5, 10, 9, 0, 0}, 24, NAN},
    {"yearly 29 Feb in a common year", 'Y', {2000, 2, 29, 0, 0, 0}, 0, {2022, 1, 10, 0, 0, 0}, {2022, 3, 1, 0, 0, 0}, 22, NAN},
    {"yearly 29 Feb back in a leap year", 'Y', {2000, 2, 29, 0, 0, 0}, 0, {2023, 6, 1, 0, 0, 0}, {2024, 2, 29, 0, 0, 0}, 24, NAN},
    {"yearly 29 Feb past 1 March", 'Y', {2024, 2, 29, 10, 0, 0}, 0, {2025, 3, 2, 0, 0, 0}, {2026, 3, 1, 10, 0, 0}, 2, NAN},
    // Monthly: a day the month lacks falls on the 1st and comes back.
    {"monthly 31st, February", 'M', {2024, 1, 31, 10, 0, 0}, 0, {2024, 2, 5, 0, 0, 0}, {2024, 3, 1, 10, 0, 0}, 1, NAN},
    {"monthly 31st, March", 'M', {2024, 1, 31, 10, 0, 0}, 0, {2024, 3, 2, 0, 0, 0}, {2024, 3, 31, 10, 0, 0}, 2, NAN},
    {"monthly 31st, April", 'M', {2024, 1, 31, 10, 0, 0}, 0, {2024, 4, 2, 0, 0, 0}, {2024, 5, 1, 10, 0, 0}, 3, NAN},
    {"monthly 31st, May", 'M', {2024, 1, 31, 10, 0, 0}, 0, {2024, 5, 2, 0, 0, 0}, {2024, 5, 31, 10, 0, 0}, 4, NAN},
    {"monthly 29th in a leap February", 'M', {2024, 1, 29, 0, 0, 0}, 0, {2024, 2, 5, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 1, NAN},
    {"monthly across the year end", 'M', {2023, 12, 31, 8, 0, 0}, 0, {2024, 1, 5, 0, 0, 0}, {2024, 1, 31, 8, 0, 0}, 1, NAN},
    {"monthly 30th, years later", 'M', {2001, 1, 30, 8, 0, 0}, 0, {2023, 2, 10, 0, 0, 0}, {2023, 3, 1, 8, 0, 0}, 265, NAN},
    // Daily honours leap years.
    {"daily into 29 Feb", 'D', {2024, 2, 28, 8, 0, 0}, 0, {2024, 2, 29, 9, 0, 0}, {2024, 3, 1, 8, 0, 0}, 2, NAN},
    {"daily 28 Feb of a common year", 'D', {2023, 2, 28, 10, 0, 0}, 0, {2023, 3, 1, 11, 0, 0}, {2023, 3, 2, 10, 0, 0}, 2, NAN},
    {"daily across the year end", 'D', {2023, 12, 31, 10, 0, 0}, 0, {2024, 1, 1, 12, 0, 0}, {2024, 1, 2, 10, 0, 0}, 2, NAN},
    {"daily passes over the running one", 'D', {2024, 5, 1, 9, 0, 0}, 120, {2024, 5, 10, 10, 0, 0}, {2024, 5, 11, 9, 0, 0}, 10, 1.041667},
    {"daily from 1601", 'D', {1601, 1, 1, 0, 0, 0}, 0, {2001, 1, 1, 12, 0, 0}, {2001, 1, 2, 0, 0, 0}, 146098, 0.5},
    // Anniversaries.
    {"anniversary ahead", 'B', {1990, 5, 10, 0, 0, 0}, 0, {2024, 5, 9, 15, 0, 0}, {2024, 5, 10, 0, 0, 0}, 34, 1.374306},
    {"anniversary day", 'B', {1990, 5, 10, 0, 0, 0}, 0, {2024, 5, 10, 15, 0, 0}, {2024, 5, 10, 0, 0, 0}, 34, 0.3749},
    // On the anniversary day the stored time of day counts as midnight.
    {"anniversary day after its time", 'B', {1990, 5, 10, 12, 0, 0}, 0, {2024, 5, 10, 15, 0, 0}, {2024, 5, 10, 0, 0, 0}, 34, 0.3749},
    {"anniversary day before its time", 'B', {1990, 5, 10, 12, 0, 0}, 0, {2024, 5, 10, 10, 0, 0}, {2024, 5, 10, 0, 0, 0}, 34, 0.9999 - 10.0 / 24},
    {"anniversary day before a late time", 'B', {1990, 5, 10, 23, 59, 59}, 0, {2024, 5, 10, 0, 0, 1}, {2024, 5, 10, 0, 0, 0}, 34, 0.9999 - 1.0 / 86400},
    {"midnight anniversary at its first moment", 'B', {1990, 5, 10, 0, 0, 0}, 0, {2024, 5, 10, 0, 0, 0}, {2024, 5, 10, 0, 0, 0}, 34, 0.9999},
    {"the day after keeps the stored time", 'B', {1990, 5, 10, 12, 0, 0}, 0, {2024, 5, 11, 10, 0, 0}, {2025, 5, 10, 12, 0, 0}, 35, NAN},
    {"29 Feb anniversary on 1 March", 'B', {2000, 2, 29, 0, 0, 0}, 0, {2023, 3, 1, 10, 0, 0}, {2023, 3, 1, 0, 0, 0}, 23, NAN},
    {"29 Feb anniversary the day before", 'B', {2000, 2, 29, 0, 0, 0}, 0, {2023, 2, 28, 10, 0, 0}, {2023, 3, 1, 0, 0, 0}, 23, NAN},
    {"29 Feb anniversary before its time", 'B', {2000, 2, 29, 12, 0, 0}, 0, {2024, 2, 29, 10, 0, 0}, {2024, 2, 29, 0, 0, 0}, 24, 0.9999 - 10.0 / 24},
    {"29 Feb anniversary on 1 March before its time", 'B', {2000, 2, 29, 12, 0, 0}, 0, {2023, 3, 1, 10, 0, 0}, {2023, 3, 1, 0, 0, 0}, 23, 0.9999 - 10.0 / 24},
    // One-off events are never moved.
    {"one-off running", ' ', {2024, 5, 10, 9, 0, 0}, 60, {2024, 5, 10, 9, 30, 0}, {2024, 5, 10, 9, 0, 0}, -1, 0.020833},
    {"one-off ended", ' ', {2024, 5, 10, 9, 0, 0}, 60, {2024, 5, 10, 11, 0, 0}, {2024, 5, 10, 9, 0, 0}, 0, -0.041667},
    // Any other option byte is a one-off: it never steps (and never hangs).
    {"unknown option running", 'X', {2024, 5, 10, 9, 0, 0}, 60, {2024, 5, 10, 9, 30, 0}, {2024, 5, 10, 9, 0, 0}, -1, 0.020833},
    {"lowercase y is not yearly", 'y', {2000, 5, 10, 9, 0, 0}, 0, {2024, 3, 1, 12, 0, 0}, {2000, 5, 10, 9, 0, 0}, 0, NAN},
    {"empty option", '\0', {2000, 5, 10, 9, 0, 0}, 0, {2024, 3, 1, 12, 0, 0}, {2000, 5, 10, 9, 0, 0}, 0, NAN},
    // No start past 9999-12-31: a recurring event stays on its last
    // occurrence, ended (or still running), with its own count.
    {"yearly after its last year", 'Y', {1601, 5, 1, 0, 0, 0}, 0, {9999, 6, 1, 0, 0, 0}, {9999, 5, 1, 0, 0, 0}, 8398, -31.0},
    {"monthly after its last month", 'M', {9999, 1, 31, 0, 0, 0}, 0, {9999, 12, 31, 12, 0, 0}, {9999, 12, 31, 0, 0, 0}, 11, -0.5},
    {"daily after its last day", 'D', {9999, 12, 30, 9, 0, 0}, 60, {9999, 12, 31, 12, 0, 0}, {9999, 12, 31, 9, 0, 0}, 1, -2.0 / 24},
    {"daily last one still running", 'D', {9999, 12, 30, 23, 0, 0}, 120, {9999, 12, 31, 23, 30, 0}, {9999, 12, 31, 23, 0, 0}, 1, (30 * 60 - 0.001) / 86400},
    {"anniversary after its last year", 'B', {1990, 5, 10, 0, 0, 0}, 0, {9999, 6, 1, 0, 0, 0}, {9999, 5, 10, 0, 0, 0}, 8009, -(21.0 + 1.0 / 1440)},
};
// clang-format on

class OccurrenceExample : public OccurrenceTest, public testing::WithParamInterface<Case> {};

TEST_P(OccurrenceExample, StartCountAndDaysLeft) {
    const Case& c = GetParam();
    // The anniversary-day rows return without writing an end. If daysLeft were taken from this
    // stale value there, it would come out far below zero instead of 0.3749.
    form_->endTime = -12345.0;
    const MainWindowState::dat entry = Run(c.option, c.stored, c.duration, c.now);
    ExpectStartAt(form_->startParts, c.start);
    EXPECT_EQ(form_->passCount, c.passCount);
    // NAN marks an unchecked row and has to be skipped, because EXPECT_NEAR fails on any
    // comparison with NAN.
    if (!std::isnan(c.daysLeft)) {
        // Half a unit in the sixth decimal place, about 43 milliseconds. It absorbs the rounding
        // in the table, such as 0.020833 for 30 / 1440 = 0.0208333.
        EXPECT_NEAR(entry.daysLeft, c.daysLeft, 5e-7);
    }
    // Exact equality: the moment read from the clock must be stored unrounded.
    EXPECT_EQ(form_->nowTime, At(c.now));
}

// Googletest needs a distinct name for each row of a suite. The prefix Table can be used again
// below because the suite name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Table, OccurrenceExample, testing::ValuesIn(kCases), RowName<Case>);

TEST_F(OccurrenceTest, EndOfOccurrence) {
    // 'B' always lasts 23:59 whatever its duration; others last `duration`.
    Run('D', {2024, 5, 1, 9, 0, 0}, 120, {2024, 5, 10, 10, 0, 0});
    // At 10:00 on the 10th that day's 09:00 occurrence is still running but already passed over,
    // so the end belongs to the 11th: 09:00 plus 120 minutes.
    EXPECT_EQ(form_->endTime, At({2024, 5, 11, 11, 0, 0}));
    ExpectStartAt(form_->endParts, {2024, 5, 11, 11, 0, 0});
    EXPECT_EQ(form_->startTime, At({2024, 5, 11, 9, 0, 0}));

    // Now is the day before on purpose, since on the anniversary day itself no end is written.
    // Midnight plus 1439 minutes gives 23:59, and the 5 is ignored.
    Run('B', {1990, 5, 10, 0, 0, 0}, 5, {2024, 5, 9, 15, 0, 0});
    EXPECT_EQ(form_->endTime, At({2024, 5, 10, 23, 59, 0}));

    // Before its time on the day: that day's anniversary, from midnight.
    Run('B', {1990, 5, 10, 12, 0, 0}, 0, {2024, 5, 10, 10, 0, 0});
    EXPECT_EQ(form_->startTime, At({2024, 5, 10, 0, 0, 0}));
}

TEST_F(OccurrenceTest, AnniversaryDayKeepsTheEndItHad) {
    // Marker values that no computed end could equal here. Code that reads endTime or endParts
    // after an anniversary-day run gets whatever was there before.
    form_->endTime = -12345.0;
    form_->endParts.year = 1234;
    Run('B', {1990, 5, 10, 0, 0, 0}, 0, {2024, 5, 10, 15, 0, 0});
    EXPECT_EQ(form_->endTime, -12345.0);
    EXPECT_EQ(form_->endParts.year, 1234);
    // The start is still written on this path, unlike the end.
    EXPECT_EQ(form_->startTime, At({2024, 5, 10, 0, 0, 0}));
}

struct EndCase {
    const char* name;
    Moment start;
    // In minutes, and may be negative or exceed 16 bits. 65536 + 30 minutes is 45 days and 766
    // minutes, so 30 April 00:00 becomes 14 June 12:46; a wrapped field would give 00:30 on 30
    // April.
    int duration;
    char option;
    Moment end;
};

// clang-format off
const EndCase kEndCases[] = {
    {"plain", {2024, 5, 10, 9, 0, 0}, 60, ' ', {2024, 5, 10, 10, 0, 0}},
    {"over midnight", {2024, 5, 10, 23, 30, 0}, 45, 'D', {2024, 5, 11, 0, 15, 0}},
    {"into 29 Feb of a leap year", {2024, 2, 28, 23, 0, 0}, 120, 'Y', {2024, 2, 29, 1, 0, 0}},
    {"past 28 Feb of a common year", {2023, 2, 28, 23, 0, 0}, 120, 'Y', {2023, 3, 1, 1, 0, 0}},
    {"over the year end", {2023, 12, 31, 23, 59, 0}, 1, 'M', {2024, 1, 1, 0, 0, 0}},
    {"a whole day", {2024, 4, 30, 0, 0, 0}, 1440, ' ', {2024, 5, 1, 0, 0, 0}},
    {"anniversary ignores duration", {2024, 4, 30, 0, 0, 0}, 7, 'B', {2024, 4, 30, 23, 59, 0}},
    // Past what a 16-bit minute field holds.
    {"past 16-bit minutes", {2024, 4, 30, 0, 0, 0}, 65536 + 30, ' ', {2024, 6, 14, 12, 46, 0}},
    {"70000 minutes", {2024, 1, 1, 0, 0, 0}, 70000, ' ', {2024, 2, 18, 14, 40, 0}},
    {"largest duration", {2024, 1, 1, 0, 0, 0}, 2147483647, ' ', {6107, 1, 24, 2, 7, 0}},
    {"negative duration", {2024, 1, 1, 0, 30, 0}, -90, ' ', {2023, 12, 31, 23, 0, 0}},
    {"days of minutes", {2024, 1, 1, 0, 0, 0}, 60000, ' ', {2024, 2, 11, 16, 0, 0}},
};
// clang-format on

class ComputeEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ComputeEndTest, CarriesThroughMonthsAndYears) {
    const EndCase& c = GetParam();
    TestForm form;
    // ComputeEnd is called directly, with no clock and no stepping. Only the start parts are
    // filled in, not startTime, so the end has to be derived from the parts.
    form.startParts = PartsOf(c.start);
    // Durations are whole minutes, so seconds and milliseconds must pass through the carries
    // unchanged. These nonzero values would expose a result that dropped them; they also replace
    // the zero seconds of the table.
    form.startParts.second = 7;
    form.startParts.millisecond = 250;
    ComputeEnd(form, c.duration, c.option);
    Moment end = c.end;
    end.second = 7;
    ExpectStartAt(form.endParts, end);
    EXPECT_EQ(form.endParts.millisecond, 250);
    EXPECT_EQ(form.endTime, EncodeDate(end.year, end.month, end.day) + EncodeTime(end.hour, end.minute, 7, 250));
}

INSTANTIATE_TEST_SUITE_P(Table, ComputeEndTest, testing::ValuesIn(kEndCases), RowName<EndCase>);

// An end past the calendar's last day is held at its last moment; the
// computation and the display go on without a date error.
TEST_F(OccurrenceTest, EndBeyondTheCalendarIsHeldAtItsLastMoment) {
    // Declared outside because EXPECT_NO_THROW runs its statement in a scope of its own. The
    // option 'a' counts as a one-off, so the duration of 1 applies, and one minute after 23:59:59
    // would fall in year 10000.
    MainWindowState::dat entry;
    EXPECT_NO_THROW(entry = Run('a', {9999, 12, 31, 23, 59, 59}, 1, {2024, 5, 10, 9, 0, 0}));
    EXPECT_EQ(form_->endTime, EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(form_->endParts.year, 9999);
    // From May 2024 to the end of 9999 is about 2.91 million days, so the held end still yields a
    // sensible count.
    EXPECT_GT(entry.daysLeft, 2900000.0);
    TestForm form;
    // The largest duration spans about 4083 years, which from 9000 runs well past 9999.
    form.startParts = PartsOf({9000, 1, 1, 0, 0, 0});
    EXPECT_NO_THROW(ComputeEnd(form, 2147483647, ' '));
    EXPECT_EQ(form.endTime, EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999));
}

TEST(Calendar, LeapYearsAndMonthTable) {
    EXPECT_EQ(IsLeapYear(2024), 1);
    EXPECT_EQ(IsLeapYear(2023), 0);
    // A century year is a leap year only when 400 divides it, hence 1900 and 2000 as a pair.
    EXPECT_EQ(IsLeapYear(1900), 0);
    EXPECT_EQ(IsLeapYear(2000), 1);
    // The leap day has to be added separately with IsLeapYear. Monthly recurrence counts 28 even
    // in a leap year: the table above expects the 29th of February 2024 to fall on 1 March.
    EXPECT_EQ(DaysInMonth[1], 28);  // February is 28 in the table
    int total = 0;
    for (int m = 0; m < 12; ++m) total += DaysInMonth[m];
    EXPECT_EQ(total, 365);
}

TEST_F(OccurrenceTest, TimerIsOffDuringTheComputationAndOnAfter) {
    TTimer timer;
    form_->occurrenceTimer = &timer;
    std::vector<bool> seen;
    const TDateTime now = At({2024, 5, 10, 15, 0, 0});
    // The clock doubles as a probe. The computation has to ask it for the time, and at that moment
    // the lambda records whether the timer is running.
    SetClockSource([&] {
        seen.push_back(timer.Enabled());
        return now;
    });
    MainWindowState::dat entry;
    entry.option = 'B';  // the anniversary day: the early way out
    form_->startParts = PartsOf({1990, 5, 10, 0, 0, 0});
    ComputeOccurrence(*form_, entry);
    EXPECT_TRUE(timer.Enabled());
    entry.option = 'Y';  // the normal way out
    // The first call moved the start to 2024, so it is set back to 1990. The yearly event then
    // steps past 10 May 2024 00:00, already gone at 15:00, to 2025.
    form_->startParts = PartsOf({1990, 5, 10, 0, 0, 0});
    ComputeOccurrence(*form_, entry);
    EXPECT_TRUE(timer.Enabled());
    // Exactly two entries: each computation reads the clock once, with the timer already off. A
    // second reading within one computation would fail here too.
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

TEST_F(OccurrenceTest, ConversionErrorEscapesWithTheTimerBackOn) {
    TTimer timer;
    form_->occurrenceTimer = &timer;
    // A stored start that is no date.
    EXPECT_THROW(Run('D', {2024, 4, 31, 0, 0, 0}, 0, {2024, 6, 1, 0, 0, 0}), EConvertError);
    // The timer must come back on when an exception leaves the computation as well; otherwise one
    // bad stored date would leave it stopped. EXPECT_THROW catches the error, so this line is
    // reached.
    EXPECT_TRUE(timer.Enabled());
}

}  // namespace
