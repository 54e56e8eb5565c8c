// Date arithmetic, the clock seam, date-time formatting and the regional
// settings taken from the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

#include "platform/SysUtils.h"

#include "tests/common/RowName.h"

namespace {

// Checks date arithmetic in both directions: calendar dates become day numbers, and day numbers
// are split back into dates, times and weekdays. A date-time is one number whose whole part counts
// days from 1899-12-30 and whose fraction is the time of day, so the tests build a moment by
// adding EncodeDate and EncodeTime. Tables supply the edge cases, and one loop walks the whole
// supported range. The clock source and the regional settings outlive a single test, so the
// fixtures that change them put them back in TearDown.
struct Ymd {
    int y, m, d;
};

struct DayCase {
    const char* name;
    Ymd date;
    double dayNumber;
};

// 1900-01-01 is day 2 and 1900-03-01 is day 61, which is 31 + 28 = 59 days later, so February 1900
// has 28 days. Dates before day zero have negative numbers.
const DayCase kDayCases[] = {
    {"day_zero", {1899, 12, 30}, 0},
    {"day_one", {1899, 12, 31}, 1},
    {"y1900_jan_1", {1900, 1, 1}, 2},
    {"y1900_has_no_leap_day", {1900, 3, 1}, 61},
    {"y2000_jan_1", {2000, 1, 1}, 36526},
    {"y1601_jan_1", {1601, 1, 1}, -109205},
    {"last_day", {9999, 12, 31}, 2958465},
    {"first_day", {1, 1, 1}, -693593},
    {"a_friday_in_2024", {2024, 5, 10}, 45422},
};

class EncodeDateKnownDay : public testing::TestWithParam<DayCase> {};

TEST_P(EncodeDateKnownDay, GivesTheDayNumber) {
    const DayCase& c = GetParam();
    // Exact comparison works because whole numbers of this size have no rounding error in a
    // double.
    EXPECT_EQ(EncodeDate(c.date.y, c.date.m, c.date.d), c.dayNumber);
}

INSTANTIATE_TEST_SUITE_P(Table, EncodeDateKnownDay, testing::ValuesIn(kDayCases), RowName<DayCase>);

// Every day of the supported range decodes to the date that encodes back to
// it, and consecutive days are consecutive dates.
TEST(EncodeDate, EveryDayRoundTrips) {
    Word py = 0, pm = 0, pd = 0;
    // Both ends are included, and they match the first_day and last_day rows of kDayCases: 3652059
    // days in all.
    for (long d = -693593; d <= 2958465; ++d) {
        Word y, m, dd;
        DecodeDate(static_cast<double>(d), y, m, dd);
        TDateTime back;
        // ASSERT stops at the first bad day; EXPECT could report millions. It also keeps `back`
        // from being read when the call failed.
        ASSERT_TRUE(TryEncodeDate(y, m, dd, back)) << d;
        ASSERT_EQ(back, static_cast<double>(d));
        // The first day has no predecessor, and py, pm and pd are still 0 there.
        if (d > -693593) {
            // One of three steps must fit. From 2024-02-29 to 2024-03-01 it is nextMonth (m is 2 +
            // 1, dd is 1), from 2023-12-31 to 2024-01-01 it is nextYear.
            const bool nextDay = y == py && m == pm && dd == pd + 1;
            const bool nextMonth = y == py && m == pm + 1 && dd == 1;
            const bool nextYear = y == py + 1 && m == 1 && dd == 1 && pm == 12 && pd == 31;
            ASSERT_TRUE(nextDay || nextMonth || nextYear) << d;
        }
        py = y, pm = m, pd = dd;
    }
    EXPECT_EQ(py, 9999);
}

struct DateCase {
    const char* name;
    Ymd date;
    bool exists;
};

// clang-format off
const DateCase kDateCases[] = {
    {"leap_day_2000", {2000, 2, 29},  true},
    {"leap_day_2024", {2024, 2, 29},  true},
    {"leap_day_1600", {1600, 2, 29},  true},
    {"first_day",     {1, 1, 1},      true},
    {"last_day",      {9999, 12, 31}, true},
    {"april_30",      {2023, 4, 30},  true},
    {"feb29_1999",    {1999, 2, 29},  false},
    {"feb29_1900",    {1900, 2, 29},  false},
    {"feb29_2100",    {2100, 2, 29},  false},
    {"month_0",       {2000, 0, 1},   false},
    {"month_13",      {2000, 13, 1},  false},
    {"day_0",         {2000, 1, 0},   false},
    {"day_32",        {2000, 1, 32},  false},
    {"april_31",      {2023, 4, 31},  false},
    {"year_0",        {0, 1, 1},      false},
    {"year_10000",    {10000, 1, 1},  false},
};
// clang-format on

class EncodeDateExists : public testing::TestWithParam<DateCase> {};

TEST_P(EncodeDateExists, OnlyCalendarDates) {
    const DateCase& c = GetParam();
    TDateTime t = 123;
    EXPECT_EQ(TryEncodeDate(c.date.y, c.date.m, c.date.d, t), c.exists);
    // The two functions must share one rule: what TryEncodeDate refuses with false, EncodeDate
    // refuses with EConvertError.
    if (c.exists) {
        EXPECT_NO_THROW(EncodeDate(c.date.y, c.date.m, c.date.d));
    } else {
        EXPECT_THROW(EncodeDate(c.date.y, c.date.m, c.date.d), EConvertError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EncodeDateExists, testing::ValuesIn(kDateCases), RowName<DateCase>);

TEST(EncodeDate, NonexistentDateMessage) {
    try {
        EncodeDate(1999, 2, 29);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // Month and day are padded to two digits in the message, so the 2 passed in appears as 02.
        EXPECT_EQ(e.Message, AnsiString("日付が正しくありません: 1999/02/29"));
    }
}

TEST(EncodeTime, RangeAndValue) {
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    // 86399999 is the last millisecond of a day of 86400000. Exact equality asks for one division
    // of the whole count; adding separately rounded fractions could differ in the last bit.
    EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999 / 86400000.0);
    // Each row puts one field just past its largest value and leaves the others at 0.
    const Word invalid[][4] = {
        {24, 0, 0, 0},
        {0, 60, 0, 0},
        {0, 0, 60, 0},
        {0, 0, 0, 1000},
    };
    for (const auto& c : invalid) {
        TDateTime t;
        EXPECT_FALSE(TryEncodeTime(c[0], c[1], c[2], c[3], t));
        EXPECT_THROW(EncodeTime(c[0], c[1], c[2], c[3]), EConvertError);
    }
    try {
        EncodeTime(24, 0, 0, 0);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, AnsiString("時刻が正しくありません: 24:00:00.000"));
    }
}

struct DecodeCase {
    const char* what;
    TDateTime t;
    // dow counts from 1 for Sunday to 7 for Saturday.
    int y, mo, d, h, mi, s, ms, dow;
};

TEST(DecodeDateTime, LinearAndRoundedToTheMillisecond) {
    const double ms = 1.0 / 86400000.0;
    const TDateTime may10 = EncodeDate(2024, 5, 10);
    const TDateTime newYearsEve = EncodeDate(2023, 12, 31);
    // The date is the floor of the value, and the time always runs forward from it: -1.25 is day
    // -2 plus 0.75, so 1899-12-28 at 18:00. Rounding to the millisecond comes before the split:
    // 86399999.6 ms becomes 86400000, a full day, which gives midnight of the next date.
    const DecodeCase cases[] = {
        {"day zero", 0.0, 1899, 12, 30, 0, 0, 0, 0, 7},
        {"negative fraction counts forward", -1.25, 1899, 12, 28, 18, 0, 0, 0, 5},
        {"half a day before zero", -0.5, 1899, 12, 29, 12, 0, 0, 0, 6},
        {"Friday nine o'clock", may10 + EncodeTime(9, 0, 0, 0), 2024, 5, 10, 9, 0, 0, 0, 6},
        {"milliseconds kept", may10 + EncodeTime(13, 14, 15, 678), 2024, 5, 10, 13, 14, 15, 678, 6},
        {"0.4 ms rounds down", newYearsEve + 0.4 * ms, 2023, 12, 31, 0, 0, 0, 0, 1},
        {"0.6 ms rounds up", newYearsEve + 0.6 * ms, 2023, 12, 31, 0, 0, 0, 1, 1},
        {"23:59:59.9996 carries into the new year", newYearsEve + 86399999.6 * ms, 2024, 1, 1, 0, 0, 0, 0, 2},
        {"last millisecond of a day", newYearsEve + 86399999 * ms, 2023, 12, 31, 23, 59, 59, 999, 1},
        {"last day", EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), 9999, 12, 31, 23, 59, 59, 999, 6},
        {"first day", EncodeDate(1, 1, 1), 1, 1, 1, 0, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Word y, mo, d, h, mi, s, msec;
        // Date, time and weekday come from separate calls on the same value, so they must round
        // alike. Otherwise a moment just before midnight could show the old date with the new
        // day's 00:00.
        DecodeDate(c.t, y, mo, d);
        DecodeTime(c.t, h, mi, s, msec);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(msec, c.ms);
        EXPECT_EQ(DayOfWeek(c.t), c.dow);
    }
}

// Starts at -5.7, which lies in day -6. Cutting toward zero would give day -5 and so Monday; the
// added 0.3 exposes that on the negative days.
TEST(DayOfWeek, WholeWeekAroundDayZero) {
    // 1899-12-24 was a Sunday.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(DayOfWeek(-6.0 + i + 0.3), i % 7 + 1) << i;
}

class ClockTest : public testing::Test {
protected:
    // An empty source brings the system clock back, also after a failed assertion has ended the
    // test body.
    void TearDown() override { SetClockSource({}); }
};

TEST_F(ClockTest, SeamReplacesAndRestoresTheSystemClock) {
    const TDateTime fixed = EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0);
    SetFixedClock(fixed);
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Now(), fixed);

    int calls = 0;
    // The source captures locals by reference, so it must be replaced before the body returns.
    // Counting up shows that Now() asks it once per call and keeps no old answer.
    SetClockSource([&] { return fixed + ++calls; });
    EXPECT_EQ(Now(), fixed + 1);
    EXPECT_EQ(Now(), fixed + 2);

    SetClockSource({});
    // Taken before Now() and cut to whole seconds, so `expected` cannot be later than `now` unless
    // the clock is set back in between.
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now();
    std::tm lt;
    localtime_r(&before, &lt);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    const TDateTime expected =
        EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) + EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, 0);
    // Two seconds of tolerance cover the fraction that time() drops and the delay between the two
    // readings.
    EXPECT_NEAR(now, expected, 2.0 / 86400);
    EXPECT_GE(now, expected);
}

class FormatTest : public testing::Test {
protected:
    // Saved before the test body runs, because the tests below replace the settings as a whole.
    void SetUp() override { saved_ = GetRegionalSettings(); }
    void TearDown() override { SetRegionalSettings(saved_); }
    RegionalSettings saved_;
};

TEST_F(FormatTest, PatternsOfTheProgramInJapanese) {
    SetRegionalSettings(JapaneseRegionalSettings());
    const TDateTime friday = EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0);
    // str() gives the raw bytes, which pins the double-byte encoding of 金; the next check compares
    // the same result as text.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd[ddd], hh:mm:ss", friday).str(), "2024/05/10[\x8b\xe0], 09:00:00");
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd[ddd], hh:mm:ss", friday), AnsiString("2024/05/10[金], 09:00:00"));
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", friday), AnsiString("2024/05/10"));
    EXPECT_EQ(FormatDateTime("hh:mm:ss", friday), AnsiString("09:00:00"));
    EXPECT_EQ(FormatDateTime("dddd", EncodeDate(2024, 5, 12)), AnsiString("日曜日"));
}

struct PatternCase {
    const char* pattern;
    const char* expected;
};

TEST_F(FormatTest, TokensLiteralsAndSeparators) {
    RegionalSettings rs;
    // Separators unlike the ones in the patterns show that '/' and ':' are placeholders, replaced
    // by the settings and not copied.
    rs.DateSeparator = '-';
    rs.TimeSeparator = '.';
    SetRegionalSettings(rs);
    // Friday 2024-01-05 07:03:09.
    const TDateTime t = EncodeDate(2024, 1, 5) + EncodeTime(7, 3, 9, 0);
    // Tokens ignore case, and a single letter gives no leading zero: d/m/yy yields 5-1-24. Text
    // that is no token is copied as it stands.
    const PatternCase cases[] = {
        {"yyyy/mm/dd[ddd], hh:mm:ss", "2024-01-05[Fri], 07.03.09"},
        {"d/m/yy h:m:s", "5-1-24 7.3.9"},
        {"YYYY/MM/DD HH:NN:SS", "2024-01-05 07.03.09"},
        {"dddd", "Friday"},
        {"mm", "01"},              // no hour before: the month
        {"hh mm", "07 03"},        // minutes after the hour, across a blank
        {"hh\"h\"mm", "07h03"},    // and across a quoted literal
        {"hh時mm分", "07時03分"},  // and across double-byte text
        {"dd mm", "05 01"},        // after the day: the month
        {"'yyyy/mm' yyyy", "yyyy/mm 2024"},
        {"\"hh:nn", "hh:nn"},          // an open quote runs to the end
        {"ＥＮＴＺＩ", "ＥＮＴＺＩ"},  // trail bytes d m s y h are not tokens
        {"[x] q!", "[x] q!"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t), AnsiString(c.expected)) << c.pattern;
}

TEST_F(FormatTest, RegionalSettingsFromTheJapaneseLocale) {
    if (!std::setlocale(LC_ALL, "ja_JP.UTF-8"))
        FAIL() << "the ja_JP.UTF-8 locale is missing (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)";
    LoadRegionalSettingsFromLocale();
    RegionalSettings rs = GetRegionalSettings();
    // `rs` is a copy, so the checks below still see the Japanese values. The second load further
    // down relies on the C locale set here.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(rs.DateSeparator, '/');
    EXPECT_EQ(rs.TimeSeparator, ':');
    EXPECT_EQ(rs.ThousandSeparator, ',');
    EXPECT_EQ(rs.DecimalSeparator, '.');
    // The name arrays start at 0 with Sunday, so Friday is 5 here but 6 from DayOfWeek.
    EXPECT_EQ(rs.ShortDayNames[5], AnsiString("金"));
    EXPECT_EQ(rs.ShortDayNames[0], AnsiString("日"));
    EXPECT_EQ(rs.LongDayNames[5], AnsiString("金曜日"));
    EXPECT_EQ(rs.LongDateFormat, AnsiString("yyyy'年'm'月'd'日'"));
    EXPECT_EQ(rs.LongDateFormat, JapaneseRegionalSettings().LongDateFormat);

    // The C locale groups nothing, yet the number format still gets a comma.
    LoadRegionalSettingsFromLocale();
    rs = GetRegionalSettings();
    EXPECT_EQ(rs.DateSeparator, '/');
    EXPECT_EQ(rs.TimeSeparator, ':');
    EXPECT_EQ(rs.ThousandSeparator, ',');
    EXPECT_EQ(rs.DecimalSeparator, '.');
    EXPECT_EQ(rs.ShortDayNames[5], AnsiString("Fri"));
    // The slashes are quoted as literals, so DateSeparator does not replace them when the format
    // is used.
    EXPECT_EQ(rs.LongDateFormat, AnsiString("mm'/'dd'/'yyyy"));  // %m/%d/%y, with the whole year
}

}  // namespace

namespace {

// Far beyond any date the breakdown would overflow its millisecond count:
// the conversion error instead, and still no error just inside.
TEST(DecodeDateTime, ValuesBeyondAnyDateRaiseTheConversionError) {
    Word y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    // 2e11 days are about 1.7e19 milliseconds, more than the 9.2e18 a signed 64-bit integer can
    // hold; 9.9e10 days are about 8.6e18 and fit.
    for (const double t : {2e11, -2e11, 1e300, -1.5e11}) {
        EXPECT_THROW(DecodeDate(t, y, m, d), EConvertError) << t;
        EXPECT_THROW(DecodeTime(t, h, mi, s, ms), EConvertError) << t;
        EXPECT_THROW(DayOfWeek(t), EConvertError) << t;
    }
    // This lies far past the year 9999, so only the absence of an error is checked, not the
    // resulting date.
    EXPECT_NO_THROW(DecodeDate(9.9e10, y, m, d));
}

}  // namespace
