// The moments that notifications tell of: which are due between two looks at
// the clock, which comes next, and the notifications they make.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/Moments.h"
#include "platform/SysUtils.h"

#include "tests/common/RowName.h"

namespace {

// "05-10 09:00", "05-10 09:00:30" or "2025-05-10 09:00": the year is 2024
// unless given.
MomentSeconds Parse(const std::string& text) {
    // The seconds are optional in both forms and sscanf leaves a variable alone when its field is
    // absent, so s has to start at 0.
    int y = 2024, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Fewer than five fields means the text had no year. "05-10 09:00:30" reads 5 and 10 here,
    // then stops at the blank where a second '-' should be, with 2 fields read.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 5) {
        // The failed attempt has put the month into y, so the year must be set again; mo and d are
        // overwritten by the second scan. That scan's result is not checked, so a mistyped row
        // turns into a wrong date rather than an error.
        y = 2024;
        s = 0;
        std::sscanf(text.c_str(), "%d-%d %d:%d:%d", &mo, &d, &h, &mi, &s);
    }
    return MomentOf(EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0));
}

std::string Show(MomentSeconds at) {
    // Tested before any decoding, because kNoMoment marks the absence of a moment and is no time
    // to be shown.
    if (at == kNoMoment) return "none";
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(MomentTime(at), y, mo, d);
    DecodeTime(MomentTime(at), h, mi, s, ms);
    char text[32];
    if (y == 2024) std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", mo, d, h, mi);
    else std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", y, mo, d, h, mi);
    std::string out = text;
    // The seconds are left out when zero and are not padded: 10 past gives ":10" but 5 past would
    // give ":5". Expected texts have to be written the same way.
    if (s != 0) out += ":" + std::to_string(s);
    return out;
}

// "S0 05-10 09:00" for the start of entry 0, "E1#24 ..." for the end of
// entry 1's occurrence counted 24; comma-separated.
std::string Show(const std::vector<Moment>& moments) {
    std::string out;
    for (const Moment& m : moments) {
        if (!out.empty()) out += ", ";
        out += (m.end ? "E" : "S") + std::to_string(m.index);
        // An occurrence counted 0, such as a one-off or the first day of a daily event, is shown
        // without a number.
        if (m.passCount > 0) out += "#" + std::to_string(m.passCount);
        out += " " + Show(m.at);
    }
    return out;
}

// Data-file lines separated by '|'.
std::unique_ptr<WindowlessState> Table(const std::string& lines) {
    auto table = std::make_unique<WindowlessState>();
    std::size_t from = 0;
    // An empty string gives an empty table rather than one blank entry. Because from may equal the
    // size, a bar at the very end would add a blank entry, so rows must not end in one.
    while (from <= lines.size() && !lines.empty()) {
        const std::size_t bar = lines.find('|', from);
        const std::string line = lines.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        MainWindowState::dat& e = table->events[static_cast<std::size_t>(table->eventCount)];
        e.line = line;
        // The entry is parsed under its own index while eventCount still equals it; the count goes
        // up afterwards.
        ParseEventLine(*table, e, table->eventCount);
        ++table->eventCount;
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return table;
}

struct PlanCase {
    const char* name;
    const char* events;
    // The time of the previous look, itself excluded: a moment at exactly this second was dealt
    // with then and must not come up again.
    const char* last;
    // The time of this look, itself included: a start at 09:00 is due when now is 09:00. It may
    // lie before last, when the clock was set back, and then nothing is missed or due.
    const char* now;
    // Moments passed too long ago to be announced as if on time. In the rows here and those for
    // notices below, moments up to three minutes late are still due, and those half an hour late
    // or more are missed.
    const char* missed;
    const char* due;
    // The first moment after both last and now. With last at 10:05 and the clock set back to
    // 08:55, a daily 09:00 event comes next on the following day, so today's start is not told
    // twice.
    const char* next;
};

// Entry "A" is a one-off of an hour at 09:00 on 10 May 2024 unless the row
// says otherwise.
// clang-format off
const PlanCase kPlanCases[] = {
    {"before_the_start",           "2024/05/10,09:00:00,A, ,60", "05-10 08:59:50", "05-10 08:59:59", "", "", "05-10 09:00"},
    {"exactly_at_the_start",       "2024/05/10,09:00:00,A, ,60", "05-10 08:59:59", "05-10 09:00",    "", "S0 05-10 09:00", "05-10 10:00"},
    {"a_second_late",              "2024/05/10,09:00:00,A, ,60", "05-10 08:59:59", "05-10 09:00:01", "", "S0 05-10 09:00", "05-10 10:00"},
    {"at_the_end",                 "2024/05/10,09:00:00,A, ,60", "05-10 09:59:59", "05-10 10:00",    "", "E0 05-10 10:00", "none"},
    {"began_before_the_last_look", "2024/05/10,09:00:00,A, ,60", "05-10 09:30",    "05-10 09:30:01", "", "", "05-10 10:00"},
    {"no_length_no_end",           "2024/05/10,09:00:00,A, ,0",  "05-10 08:59",    "05-10 09:00",    "", "S0 05-10 09:00", "none"},
    {"negative_length_no_end",     "2024/05/10,09:00:00,A, ,-60","05-10 08:59",    "05-10 09:00",    "", "S0 05-10 09:00", "none"},
    {"one_off_long_past",          "2020/05/10,09:00:00,A, ,60", "05-10 08:59",    "05-10 09:00",    "", "", "none"},
    {"missed_across_a_sleep",      "2024/05/10,09:00:00,A,D,60", "05-10 08:00",    "05-10 12:00",    "S0 05-10 09:00, E0 05-10 10:00", "", "05-11 09:00"},
    {"sleep_ends_just_after_end",  "2024/05/10,09:00:00,A,D,60", "05-10 08:00",    "05-10 10:02",    "S0 05-10 09:00", "E0 05-10 10:00", "05-11 09:00"},
    {"days_asleep_counts_each",    "2024/05/10,09:00:00,A,D,0",  "05-10 08:00",    "05-13 08:00",    "S0 05-10 09:00, S0#1 05-11 09:00, S0#2 05-12 09:00", "", "05-13 09:00"},
    {"backward_jump_repeats_none", "2024/05/10,09:00:00,A,D,60", "05-10 10:05",    "05-10 08:55",    "", "", "05-11 09:00"},
    {"backward_jump_before_end",   "2024/05/10,09:00:00,A,D,60", "05-10 09:05",    "05-10 08:55",    "", "", "05-10 10:00"},
    {"forward_after_backward",     "2024/05/10,09:00:00,A,D,60", "05-10 09:05",    "05-10 10:00",    "", "E0 05-10 10:00", "05-11 09:00"},
    {"four_in_one_minute",         "2024/05/10,09:00:00,A, ,0|2024/05/10,09:00:10,B, ,0|2024/05/10,09:00:20,C, ,0|2024/05/10,09:00:59,D, ,0", "05-10 08:59", "05-10 09:01", "", "S0 05-10 09:00, S1 05-10 09:00:10, S2 05-10 09:00:20, S3 05-10 09:00:59", "none"},
    {"same_second_table_order",    "2024/05/10,09:00:00,A, ,0|2024/05/10,09:00:00,B, ,0", "05-10 08:59", "05-10 09:00", "", "S0 05-10 09:00, S1 05-10 09:00", "none"},
    {"end_meets_next_start",       "2024/05/10,09:00:00,A,D,1440", "05-11 08:59",  "05-11 09:00",    "", "E0 05-11 09:00, S0#1 05-11 09:00", "05-12 09:00"},
    {"anniversary_at_midnight",    "1990/05/10,00:00:00,A,B,0",  "05-09 23:59:59", "05-10 00:00",    "", "S0#34 05-10 00:00", "2025-05-10 00:00"},
    {"anniversary_no_end",         "1990/05/10,00:00:00,A,B,0",  "05-10 00:00",    "05-11 00:00:05", "", "", "2025-05-10 00:00"},
    {"anniversary_stored_noon",    "1990/05/10,12:00:00,A,B,0",  "05-09 23:59",    "05-10 00:00",    "", "S0#34 05-10 00:00", "2025-05-10 00:00"},
    {"anniversary_leap_day",       "2000/02/29,00:00:00,A,B,0",  "2023-02-28 23:59", "2023-03-01 00:00", "", "S0#23 2023-03-01 00:00", "02-29 00:00"},
    {"yearly_counted",             "2000/05/10,09:00:00,A,Y,60", "05-10 08:59",    "05-10 09:00",    "", "S0#24 05-10 09:00", "05-10 10:00"},
    {"yearly_end_counted",         "2000/05/10,09:00:00,A,Y,60", "05-10 09:59",    "05-10 10:00",    "", "E0#24 05-10 10:00", "2025-05-10 09:00"},
    {"yearly_leap_day_in_march",   "2020/02/29,09:00:00,A,Y,0",  "2023-02-28 09:00", "2023-03-01 09:00", "", "S0#3 2023-03-01 09:00", "02-29 09:00"},
    {"monthly_31st_skips_to_1st",  "2024/01/31,09:00:00,A,M,0",  "02-15 00:00",    "02-15 00:00:01", "", "", "03-01 09:00"},
    {"monthly_back_on_31st",       "2024/01/31,09:00:00,A,M,0",  "03-01 09:00",    "03-01 09:00:01", "", "", "03-31 09:00"},
    {"daily_end_after_midnight",   "2024/05/10,23:30:00,A,D,60", "05-11 00:29",    "05-11 00:30",    "", "E0 05-11 00:30", "05-11 23:30"},
    {"daily_from_long_ago",        "1601/01/01,09:00:00,A,D,0",  "05-10 08:59",    "05-10 09:00",    "", "S0#154627 05-10 09:00", "05-11 09:00"},
    {"last_year_of_the_calendar",  "9999/12/31,09:00:00,A,Y,60", "9999-12-31 09:59", "9999-12-31 10:00", "", "E0 9999-12-31 10:00", "none"},
    {"empty_table",                "",                           "05-10 08:59",    "05-10 09:00",    "", "", "none"},
};
// clang-format on

class PlanMomentsTest : public testing::TestWithParam<PlanCase> {};

// The plan is compared as text, so a row checks order, entry, start or end, and occurrence count
// together. For example "S0#24 05-10 09:00" is the start of entry 0, counted 24 from 2000 to 2024.
TEST_P(PlanMomentsTest, DueAndNext) {
    const PlanCase& c = GetParam();
    const auto table = Table(c.events);
    const MomentPlan plan = PlanMoments(*table, true, Parse(c.last), Parse(c.now));
    EXPECT_EQ(Show(plan.missed), c.missed);
    // The rows stay far below the cap on missed moments, so none of them may report that more were
    // left uncounted.
    EXPECT_FALSE(plan.missedMore);
    EXPECT_EQ(Show(plan.due), c.due);
    EXPECT_EQ(Show(plan.next), c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, PlanMomentsTest, testing::ValuesIn(kPlanCases), RowName<PlanCase>);

TEST(PlanMoments, SwitchedOffNothingIsDueOrNext) {
    const auto table = Table("2024/05/10,09:00:00,A, ,60");
    // These four hours contain both the start at 09:00 and the end at 10:00, so the empty lists
    // come from the switch and not from the times.
    const MomentPlan plan = PlanMoments(*table, false, Parse("05-10 08:00"), Parse("05-10 12:00"));
    EXPECT_TRUE(plan.missed.empty());
    EXPECT_TRUE(plan.due.empty());
    EXPECT_EQ(plan.next, kNoMoment);
}

TEST(PlanMoments, AYearAsleepCountsUpToItsCap) {
    // Three moments a day, A's start and end and B's start, over the 731 days of 2023 and 2024
    // make 2193, well beyond the cap.
    const auto table = Table("2023/01/01,09:00:00,A,D,60|2023/01/01,10:00:00,B,D,0");
    const MomentPlan plan = PlanMoments(*table, true, Parse("2023-01-01 08:00"), Parse("2024-12-31 12:00"));
    EXPECT_EQ(plan.missed.size(), kMaxMissedCounted);
    EXPECT_TRUE(plan.missedMore);
    // The cap keeps the earliest moments, in order of time. At 10:00 the end of A stands before
    // the start of B: within the same second, ends come first here.
    EXPECT_EQ(Show({plan.missed.begin(), plan.missed.begin() + 3}),
              "S0 2023-01-01 09:00, E0 2023-01-01 10:00, S1 2023-01-01 10:00");
    // Cutting the count short must not cut the search for what comes next, which still looks from
    // now on.
    EXPECT_EQ(Show(plan.next), "2025-01-01 09:00");
}

TEST(PlanMoments, TheTableIsLeftAsItWas) {
    auto table = Table("2000/05/10,09:00:00,A,Y,60");
    // Marker values that no calculation here would give. If planning worked out an occurrence by
    // writing into the table, they would be overwritten, and the window would show another event's
    // figures.
    table->events[0].daysLeft = 7.5;
    table->currentName = "shown";
    // The span holds the start at 09:00 and the end at 10:00, so the entry really is evaluated.
    // The plan itself is of no interest and is dropped.
    PlanMoments(*table, true, Parse("05-10 08:00"), Parse("05-10 12:00"));
    EXPECT_EQ(table->events[0].daysLeft, 7.5);
    EXPECT_EQ(table->currentName, AnsiString("shown"));
}

struct NoticeCase {
    const char* name;
    const char* events;
    const char* last;
    const char* now;
    const char* notices;  // "summary / body" each, joined by " || "; body lines joined by " | "
};

// clang-format off
const NoticeCase kNoticeCases[] = {
    {"start_of_a_one_off",    "2024/12/15,09:00:00,会議, ,60", "12-15 08:59", "12-15 09:00", "会議 / 開始しました（2024/12/15 09:00）"},
    {"end_of_a_one_off",      "2024/12/15,09:00:00,会議, ,60", "12-15 09:59", "12-15 10:00", "会議 / 終了しました（2024/12/15 10:00）"},
    {"yearly_ordinal",        "2000/12/15,09:00:00,式典,Y,60", "12-15 08:59", "12-15 09:00", "25回目の式典 / 開始しました（2024/12/15 09:00）"},
    {"anniversary_age",       "1990/12/15,00:00:00,誕生日,B,0", "12-14 23:59", "12-15 00:00", "誕生日（満34歳） / 開始しました（2024/12/15 00:00）"},
    {"three_in_a_minute_each", "2024/12/15,09:00:00,A, ,0|2024/12/15,09:00:00,B, ,0|2024/12/15,09:00:30,C, ,0", "12-15 08:59", "12-15 09:01", "A / 開始しました（2024/12/15 09:00） || B / 開始しました（2024/12/15 09:00） || C / 開始しました（2024/12/15 09:00）"},
    {"four_in_a_minute_list", "2024/12/15,09:00:00,A, ,0|2024/12/15,09:00:00,B, ,0|2024/12/15,09:00:30,C, ,0|2024/12/15,09:00:59,D, ,0", "12-15 08:59", "12-15 09:01", "4件のイベントが始まりました / A | B | C | D | （2024/12/15 09:00）"},
    {"four_ending_list",      "2024/12/15,08:00:00,A, ,60|2024/12/15,08:30:00,B, ,30|2024/12/15,08:50:00,C, ,10|2024/12/15,08:59:00,D, ,1", "12-15 08:59:59", "12-15 09:00", "4件のイベントが終わりました / A | B | C | D | （2024/12/15 09:00）"},
    {"four_mixed_list",       "2024/12/15,08:00:00,A, ,60|2024/12/15,09:00:00,B, ,0|2024/12/15,09:00:00,C, ,0|2024/12/15,09:00:00,D, ,0", "12-15 08:59:59", "12-15 09:00", "4件のイベントが始まり・終わりました / A（終了） | B（開始） | C（開始） | D（開始） | （2024/12/15 09:00）"},
    {"minutes_apart_each",    "2024/12/15,09:00:00,A, ,0|2024/12/15,09:01:00,B, ,0|2024/12/15,09:02:00,C, ,0|2024/12/15,09:03:00,D, ,0", "12-15 08:59", "12-15 09:03", "A / 開始しました（2024/12/15 09:00） || B / 開始しました（2024/12/15 09:01） || C / 開始しました（2024/12/15 09:02） || D / 開始しました（2024/12/15 09:03）"},
    {"missed_one_summary",    "2024/12/15,09:00:00,A,D,60|2024/12/15,09:30:00,B, ,0", "12-15 08:00", "12-16 09:30", "4件の開始・終了を逃しました / A 開始しました（2024/12/15 09:00） | B 開始しました（2024/12/15 09:30） | A 終了しました（2024/12/15 10:00） | ほか 1 件"},
    {"missed_then_on_time",   "2024/12/15,09:00:00,A,D,60", "12-15 08:00", "12-15 10:01", "1件の開始・終了を逃しました / A 開始しました（2024/12/15 09:00） || A / 終了しました（2024/12/15 10:00）"},
};
// clang-format on

std::string Show(const std::vector<Notice>& notices) {
    std::string out;
    for (const Notice& n : notices) {
        if (!out.empty()) out += " || ";
        std::string body = n.body.str();
        // Puts " | " in place of each line break, so that a body fits on one line of the table
        // above. The search goes on from the replaced spot; the new text has no line break, so the
        // loop ends.
        for (std::size_t at = 0; (at = body.find('\n', at)) != std::string::npos;) body.replace(at, 1, " | ");
        out += n.summary.str() + " / " + body;
    }
    return out;
}

class ComposeNoticesTest : public testing::TestWithParam<NoticeCase> {
protected:
    // The bodies carry dates written by the regional settings, and the expected "2024/12/15 09:00"
    // is the Japanese form. Without this the rows would depend on the defaults.
    void SetUp() override { SetRegionalSettings(JapaneseRegionalSettings()); }
    // The settings live outside the fixture, so default ones are put back for the tests that run
    // later in the same process.
    void TearDown() override { SetRegionalSettings(RegionalSettings{}); }
};

TEST_P(ComposeNoticesTest, SummaryAndBody) {
    const NoticeCase& c = GetParam();
    const auto table = Table(c.events);
    // The plan holds entry numbers and counts, so the table is passed again for the names. A
    // yearly event counted 24 reads as the 25th time, since the first one counts 0, while an
    // anniversary counted 34 reads as age 34. Up to three moments in one minute get a notice each;
    // four are gathered into one list.
    const std::vector<Notice> notices = ComposeNotices(PlanMoments(*table, true, Parse(c.last), Parse(c.now)), *table);
    EXPECT_EQ(Show(notices), AnsiString(c.notices).str());
}

INSTANTIATE_TEST_SUITE_P(Table, ComposeNoticesTest, testing::ValuesIn(kNoticeCases), RowName<NoticeCase>);

TEST(ComposeNotices, AClickShowsTheFirstEventListed) {
    const auto table = Table(
        "2024/12/15,09:00:00,A, ,0|2024/12/15,09:00:00,B, ,0|2024/12/15,09:00:00,C, ,0|2024/12/15,09:00:00,D, ,0");
    const std::vector<Notice> notices =
        ComposeNotices(PlanMoments(*table, true, Parse("12-15 08:00"), Parse("12-15 09:00")), *table);
    // Four starts in the same minute make one notice, yet a notice carries a single index. It has
    // to be that of the first event listed, entry 0.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].index, 0);
}

TEST(ComposeNotices, AYearAsleepIsOneSummary) {
    const auto table = Table("2023/01/01,09:00:00,A,D,0");
    // Daily starts from 1 January 2023 to 31 December 2025 number 1096, so the count stops at its
    // cap. The latest lies 23 hours back, which leaves nothing on time and no second notice.
    const std::vector<Notice> notices =
        ComposeNotices(PlanMoments(*table, true, Parse("2023-01-01 08:00"), Parse("2026-01-01 08:00")), *table);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].summary, AnsiString("999件以上の開始・終了を逃しました"));
    // Takes what follows the last line break. The three events listed by name and the 996 others
    // add up to the 999 in the summary. Neither text checked holds a date, so the regional
    // settings do not matter here.
    EXPECT_EQ(notices[0].body.str().substr(notices[0].body.str().rfind('\n') + 1), AnsiString("ほか 996 件以上").str());
}

}  // namespace
