// The countdown's phase, status phrase, count or age, and the compact
// line's split, as numbers.
#include <gtest/gtest.h>

#include <climits>

#include "core/Countdown.h"
#include "platform/SysUtils.h"

#include "tests/common/RowName.h"

namespace {

// Spans are counted in days, so an hour is 1/24 of one, about 0.0417.
constexpr double kHour = 1.0 / 24;

// Both distances are signed and measured from now, so a negative one lies in the past; equal
// distances make an event of no length.
struct PhaseCase {
    const char* name;
    double daysToStart;
    double daysToEnd;
    char option;
    CountdownPhase phase;
    // The span the phase counts, never negative here: to the start before it, from the start while
    // running, and afterwards from the end or the start.
    double days;
    const char* phrase;  // for the event "N"
};

const PhaseCase kPhaseCases[] = {
    {"before_with_length", 1.5, 1.5 + kHour, 'Y', CountdownPhase::BeforeStart, 1.5, "N開始まであと..."},
    {"before_without_length", 1.5, 1.5, ' ', CountdownPhase::BeforeStart, 1.5, "Nまであと..."},
    {"before_anniversary", 0.5, 1.5, 'B', CountdownPhase::BeforeStart, 0.5, "Nまであと..."},
    {"start_exactly_now", 0.0, kHour, 'D', CountdownPhase::BeforeStart, 0.0, "N開始まであと..."},
    {"start_and_end_now", 0.0, 0.0, ' ', CountdownPhase::BeforeStart, 0.0, "Nまであと..."},
    {"running", -0.25, 0.75, 'M', CountdownPhase::Running, 0.25, "ただいま N 真っ最中..."},
    {"running_ends_now", -kHour, 0.0, ' ', CountdownPhase::Running, kHour, "ただいま N 真っ最中..."},
    {"anniversary_day", -0.625, 0.374, 'B', CountdownPhase::Running, 0.625, "祝！N おめでとう！"},
    {"after_end_counts_from_end", -2.0, -1.5, ' ', CountdownPhase::SinceEnd, 1.5, "N終了からすでに..."},
    {"zero_length_counts_from_start", -2.0, -2.0, 'Y', CountdownPhase::SinceStart, 2.0, "Nからすでに..."},
    {"anniversary_over_counts_from_start", -1.1, -0.1, 'B', CountdownPhase::SinceStart, 1.1, "Nからすでに..."},
};

class CountdownPhaseTest : public testing::TestWithParam<PhaseCase> {};

// The option goes into both calls because it sways the phase as well as the wording: a 'B' event
// that is over counts from its start, though it has a length.
TEST_P(CountdownPhaseTest, PhaseSpanAndPhrase) {
    const PhaseCase& c = GetParam();
    const Countdown countdown = CountdownAt(c.daysToStart, c.daysToEnd, c.option);
    EXPECT_EQ(countdown.phase, c.phase);
    EXPECT_DOUBLE_EQ(countdown.days, c.days);
    EXPECT_EQ(StatusPhrase(countdown, c.option, "N"), AnsiString(c.phrase));
}

INSTANTIATE_TEST_SUITE_P(Table, CountdownPhaseTest, testing::ValuesIn(kPhaseCases), RowName<PhaseCase>);

struct NameCase {
    const char* name;
    char option;
    // With 'B' the count is shown as it stands, as an age (34 gives 34). With the other options it
    // is the passes already made, so the coming one is one more (24 gives 25). Zero and -1 leave
    // the name bare. INT_MAX plus one must read 2147483648, so the sum needs a type wider than
    // int.
    int passCount;
    const char* shown;
};

// clang-format off
const NameCase kNameCases[] = {
    {"anniversary_age", 'B', 34,      "N（満34歳）"},
    {"yearly_ordinal",  'Y', 24,      "25回目のN"},
    {"daily_ordinal",   'D', 1,       "2回目のN"},
    {"none_stepped",    'Y', 0,       "N"},
    {"one_off_running", ' ', -1,      "N"},
    {"largest_count",   'M', INT_MAX, "2147483648回目のN"},
};
// clang-format on

class NameWithCountTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameWithCountTest, CountOrAge) {
    const NameCase& c = GetParam();
    EXPECT_EQ(NameWithCount("N", c.option, c.passCount), AnsiString(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Table, NameWithCountTest, testing::ValuesIn(kNameCases), RowName<NameCase>);

struct SplitCase {
    const char* name;
    double days;
    CompactSplit split;
    const char* line;
};

// One second as a fraction of a day; it has no exact binary form, so spans built from it can land
// a hair beside a whole second.
constexpr double kSecond = 1.0 / 86400;

const SplitCase kSplitCases[] = {
    {"day_and_a_half", 1.5, {1, 12, 0, 0}, "1日 12時間 0分 0秒"},
    {"day_and_a_half_less_17_s", 1.5 - 17 * kSecond, {1, 11, 59, 43}, "1日 11時間 59分 43秒"},
    {"zero", 0.0, {0, 0, 0, 0}, "0日 0時間 0分 0秒"},
    {"minutes", 3.0 + 2 * kHour + 30.0 / 1440, {3, 2, 30, 0}, "3日 2時間 30分 0秒"},
    {"just_under_a_day", 1.0 - kSecond, {0, 23, 59, 59}, "0日 23時間 59分 59秒"},
    {"half_a_second_short_of_five_minutes", 300.5 * kSecond, {0, 0, 5, 0}, "0日 0時間 5分 0秒"},
    {"a_thousand_years", 365242.5, {365242, 12, 0, 0}, "365242日 12時間 0分 0秒"},
};

class SplitCompactTest : public testing::TestWithParam<SplitCase> {};

// The parts are compared one by one before the text, so a failure shows whether the split or the
// wording went wrong.
TEST_P(SplitCompactTest, EveryPartFromTheSpan) {
    const SplitCase& c = GetParam();
    const CompactSplit s = SplitCompact(c.days);
    EXPECT_EQ(s.days, c.split.days);
    EXPECT_EQ(s.hours, c.split.hours);
    EXPECT_EQ(s.minutes, c.split.minutes);
    EXPECT_EQ(s.seconds, c.split.seconds);
    EXPECT_EQ(CompactLine(s), AnsiString(c.line));
}

// Minutes and seconds from different sources read "5分 1秒", "4分 0秒",
// "4分 59秒" across a minute: each second must move the line by one second.
TEST(SplitCompact, EachSecondMovesTheLineByOneSecond) {
    const TDateTime start = 45422.0 + 9.0 / 24;  // some day, 09:00:00
    long long previous = -1;
    // One step per second, from two hours before the start to one hour after it.
    for (int s = 0; s <= 3 * 3600; ++s) {
        // The quarter second keeps each sample well away from a whole second, where the tiny
        // rounding error of a date near 45422 could tip it either way.
        const TDateTime now = start - 2.0 / 24 + s * kSecond + 0.25 * kSecond;  // a quarter second in
        const CompactSplit split = SplitCompact(start - now);
        // The parts folded back into seconds: 0 days 1:59:59 gives (1 * 60 + 59) * 60 + 59 = 7199.
        // 24LL makes the sum 64 bits wide.
        const long long shown = ((split.days * 24LL + split.hours) * 60 + split.minutes) * 60 + split.seconds;
        // The first sample has nothing before it to compare with, and past the start the span is
        // negative, so neither is checked.
        if (previous >= 0 && start - now > 0) {
            ASSERT_EQ(previous - shown, 1) << "at second " << s;
        }
        previous = shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SplitCompactTest, testing::ValuesIn(kSplitCases), RowName<SplitCase>);

// Each unit line's text, and its length in bytes, by which the window sets
// the lines flush right.
struct UnitLineCase {
    const char* name;
    // Selects the unit, from 0 for seconds up to 6 for years.
    int unit;
    double days;
    // Four decimals of the span in that unit: 1.5 days are 1.5 * 86400 = 129,600 seconds and 1.5 /
    // 7 = 0.2143 weeks. A month is a twelfth of 365.2425 days, which is 30.436875. 2.0e11 days
    // make 1.728e16 seconds, 17 digits, and switch to the exponent form.
    const char* text;
};

// clang-format off
const UnitLineCase kUnitLineCases[] = {
    {"seconds_of_a_day_and_a_half", 0, 1.5,       "129,600.0000  秒 "},
    {"minutes_of_a_day_and_a_half", 1, 1.5,       "2,160.0000  分 "},
    {"hours_of_a_day_and_a_half",   2, 1.5,       "36.0000 時間"},
    {"days_of_a_day_and_a_half",    3, 1.5,       "1.5000  日 "},
    {"weeks_of_a_day_and_a_half",   4, 1.5,       "0.2143 週間"},
    {"months_of_a_day_and_a_half",  5, 1.5,       "0.0493  月 "},
    {"years_of_a_day_and_a_half",   6, 1.5,       "0.0041  年 "},
    {"zero_span",                   0, 0.0,       "0.0000  秒 "},
    {"a_month_of_the_mean_year",    5, 30.436875, "1.0000  月 "},
    {"a_mean_year",                 6, 365.2425,  "1.0000  年 "},
    {"seconds_past_15_digits",      0, 2.0e11,    "1.728E+16  秒 "},
};
// clang-format on

class UnitLineTextTest : public testing::TestWithParam<UnitLineCase> {
protected:
    void SetUp() override { SetRegionalSettings(JapaneseRegionalSettings()); }
    void TearDown() override { SetRegionalSettings(before_); }
    // Taken while the fixture is constructed, before SetUp replaces the settings, so it holds what
    // TearDown must put back.
    const RegionalSettings before_ = GetRegionalSettings();
};

TEST_P(UnitLineTextTest, ValueAndSuffix) {
    const UnitLineCase& c = GetParam();
    EXPECT_EQ(UnitLineText(c.unit, c.days), AnsiString(c.text));
}

INSTANTIATE_TEST_SUITE_P(Table, UnitLineTextTest, testing::ValuesIn(kUnitLineCases), RowName<UnitLineCase>);

TEST(UnitLineText, EverySuffixIsFiveBytes) {
    // The suffixes reach five bytes in different ways: a one-character unit has two spaces before
    // it and one after, the two-character 時間 and 週間 only one space before. Each character takes
    // two bytes.
    for (int unit = 0; unit < kUnitLineCount; ++unit)
        EXPECT_EQ(UnitLineText(unit, 0.0).Length(), 6 + 5) << unit;  // "0.0000" and the suffix
}

// The expectations here do not end the test when they fail, so the last line still restores the
// settings for the tests that follow.
TEST(MomentText, FollowsTheRegionalSettings) {
    const RegionalSettings before = GetRegionalSettings();
    const TDateTime friday = EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0);
    SetRegionalSettings(JapaneseRegionalSettings());
    EXPECT_EQ(MomentText(friday), AnsiString("2024/05/10[金], 09:00:00"));
    // Default settings with only the separators replaced: the weekday turns to English, while the
    // order of year, month and day stays.
    RegionalSettings dotted;
    dotted.DateSeparator = '.';
    dotted.TimeSeparator = '.';
    SetRegionalSettings(dotted);
    EXPECT_EQ(MomentText(friday).str(), "2024.05.10[Fri], 09.00.00");
    SetRegionalSettings(before);
}

}  // namespace
