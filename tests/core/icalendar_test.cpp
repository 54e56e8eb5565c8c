// Events as iCalendar VEVENTs and back: what an export writes for each kind
// of event (month ends and 29 February included), what an import makes of
// what other calendars write (RFC 5545's own examples among them), the round
// trip, and the files as the two commands handle them.
//
// Plain literals here are CP932 (the data file's bytes); u8"" literals are
// UTF-8 (the iCalendar file's).
#include <gtest/gtest.h>

#include <time.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/ICalendar.h"
#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

#include "tests/common/RowName.h"
#include "tests/common/Sandbox.h"

namespace {

// Local time is Tokyo's (UTC+9, no summer time), so every conversion below
// has one answer.
class InTokyo : public testing::Test {
protected:
    // The C library takes up a changed TZ when tzset runs, so the variable is set first. Without
    // the call, conversions could go on in the zone read earlier in the process.
    void SetUp() override {
        tz_.Set("Asia/Tokyo");
        tzset();
    }
    void TearDown() override { tzset(); }

private:
    sandbox::ScopedEnv tz_{"TZ"};
};

// Replaces what the table held: the count goes back to zero and the lines are parsed in as entries
// 0, 1, 2 and so on. Nothing here checks the count against the size of form.events, so a caller
// must not pass more lines than the table takes; the fullest test passes 510.
void Fill(WindowlessState& form, const std::vector<std::string>& lines) {
    form.eventCount = 0;
    for (const std::string& line : lines) {
        dat& e = form.events[static_cast<std::size_t>(form.eventCount++)];
        e.line = line;
        ParseEventLine(form, e, 0);
    }
}

// Gives back the entries' raw text in table order rather than their parsed fields, so comparing
// two results also catches a changed blank, a lost leading zero or a reordered entry.
std::vector<std::string> Lines(const WindowlessState& form, int from = 0) {
    std::vector<std::string> out;
    for (int i = from; i < form.eventCount; ++i) out.push_back(form.events[static_cast<std::size_t>(i)].line.str());
    return out;
}

// Builds a table from the lines and returns the iCalendar text for it. With a null leftOut the
// list of events the export refused is dropped, so a test that cares about refusals has to pass
// its own vector.
std::string Export(const std::vector<std::string>& lines, std::vector<LeftOutEvent>* leftOut = nullptr) {
    WindowlessState form;
    Fill(form, lines);
    std::vector<LeftOutEvent> ignored;
    return EventsToICalendar(form, leftOut ? *leftOut : ignored);
}

// The body goes in unchanged and END:VCALENDAR follows it directly, so it has to be made of whole
// components whose last line already ends in CRLF.
std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//RDU Software//NONSGML HandCal//EN\r\n" + body +
           "END:VCALENDAR\r\n";
}

// ---- Export: one entry, the properties its VEVENT must and must not carry --

struct ExportCase {
    const char* name;
    const char* line;
    // Looked up with a CRLF added, so an entry must reach the end of its line: "RRULE:FREQ=YEARLY"
    // does not match a rule that goes on with ";SKIP=FORWARD".
    std::vector<const char*> present;
    // Looked up as bare text anywhere in the file, so "SKIP" or "DURATION" rules out the word in
    // other properties and in the event's name too. A row's own line must not contain it.
    std::vector<const char*> absent;
};

class ExportTest : public InTokyo, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, VEventProperties) {
    const ExportCase& c = GetParam();
    const std::string text = Export({c.line});
    for (const char* p : c.present)
        EXPECT_NE(text.find(std::string(p) + "\r\n"), std::string::npos) << p << "\n" << text;
    for (const char* p : c.absent) EXPECT_EQ(text.find(p), std::string::npos) << p << "\n" << text;
}

// Some of the numbers: 1439 minutes are 23 hours and 59 minutes, hence PT23H59M. 2147483647
// minutes are 1491308 days (2147483520 minutes) and 127 more, hence P1491308DT2H7M; as seconds
// they would overflow a 32-bit int. Monthly events on the 29th or 31st and yearly ones on 29
// February need SKIP=FORWARD, while the 28th gets the plain rule. An anniversary at midnight is
// written as a date, but a yearly event at midnight keeps its time. Options are case-sensitive:
// "y" is a one-off.
const ExportCase kExportCases[] = {
    {"yearly_with_length",
     "2024/05/10,09:00:00,会議,Y,60",
     {u8"SUMMARY:会議", "DTSTART:20240510T090000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
     {"SKIP", "X-VORN-ANNIVERSARY"}},
    {"anniversary_is_all_day",
     "1990/05/10,00:00:00,誕生日,B,0",
     {"DTSTART;VALUE=DATE:19900510", "RRULE:FREQ=YEARLY", "X-VORN-ANNIVERSARY:TRUE"},
     {"DURATION"}},
    {"anniversary_at_noon_lasts_1439_minutes",
     "1990/05/10,12:00:00,x,B,0",
     {"DTSTART:19900510T120000", "DURATION:PT23H59M", "X-VORN-ANNIVERSARY:TRUE"},
     {}},
    {"yearly_29_february_moves_forward",
     "2000/02/29,00:00:00,leap,Y,0",
     {"DTSTART:20000229T000000", "RRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD"},
     {}},
    {"anniversary_29_february_moves_forward",
     "2000/02/29,00:00:00,leap,B,0",
     {"DTSTART;VALUE=DATE:20000229", "RRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD"},
     {}},
    {"monthly_31st_moves_forward",
     "2024/01/31,10:00:00,end,M,0",
     {"DTSTART:20240131T100000", "RRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD"},
     {"DURATION"}},
    {"monthly_29th_moves_forward",
     "2024/01/29,10:00:00,end,M,0",
     {"RRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD"},
     {}},
    {"monthly_28th_is_plain", "2024/01/28,10:00:00,end,M,30", {"RRULE:FREQ=MONTHLY", "DURATION:PT30M"}, {"SKIP"}},
    {"yearly_28_february_is_plain", "2024/02/28,10:00:00,y,Y,0", {"RRULE:FREQ=YEARLY"}, {"SKIP"}},
    {"daily", "2024/02/28,08:00:00,daily,D,15", {"RRULE:FREQ=DAILY", "DURATION:PT15M"}, {"SKIP"}},
    {"length_beyond_an_int_of_seconds",
     "2024/02/28,08:00:00,long, ,2147483647",

     {"DURATION:P1491308DT2H7M"},
     {"DTEND"}},
    {"one_off_without_length", "2024/06/01,12:30:00,once, ,0", {"DTSTART:20240601T123000"}, {"RRULE", "DURATION"}},
    {"unknown_option_is_a_one_off", "2024/06/01,12:30:00,once,y,5", {"DURATION:PT5M"}, {"RRULE"}},
    {"comma_free_name_escaped_as_text", "2024/06/01,12:30:00,a;b\\c, ,0", {"SUMMARY:a\\;b\\\\c"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Table, ExportTest, testing::ValuesIn(kExportCases), RowName<ExportCase>);

// The first two lines are equal byte for byte and still need different UIDs, or a calendar would
// merge them into one event. A UID made from the line's text alone would fail here.
TEST_F(InTokyo, ExportUidIsStableAndDistinguishesEqualLines) {
    const std::vector<std::string> lines = {"2024/05/10,09:00:00,a,Y,60", "2024/05/10,09:00:00,a,Y,60",
                                            "2024/05/10,09:00:00,b,Y,60"};
    auto uids = [](const std::string& text) {
        std::vector<std::string> out;
        // Cuts from "UID:" up to the end of that line. Searching again from at + 1 moves past the
        // match just taken, which is what ends the loop.
        for (std::size_t at = text.find("UID:"); at != std::string::npos; at = text.find("UID:", at + 1))
            out.push_back(text.substr(at, text.find("\r\n", at) - at));
        return out;
    };
    const std::vector<std::string> first = uids(Export(lines));
    // An assertion rather than an expectation, because the checks below index up to first[2].
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first, uids(Export(lines)));  // a second export updates, not duplicates
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], first[2]);
}

// 2023 has no 29 February, so that event has to be reported by name and kept out of the text,
// while the same day in 2024 goes through. One impossible date must not stop the rest of the
// export.
TEST_F(InTokyo, ExportLeavesOutAStartNoCalendarHas) {
    std::vector<LeftOutEvent> leftOut;
    const std::string text = Export({"2023/02/29,00:00:00,held,Y,0", "2024/02/29,00:00:00,real,Y,0"}, &leftOut);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].name, AnsiString("held"));
    EXPECT_EQ(text.find("SUMMARY:held"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:real"), std::string::npos);
}

// ---- Import: one VEVENT, the line it becomes or why it is left out ---------

struct ImportCase {
    const char* name;
    const char* vevent;  // UTF-8, without BEGIN/END:VEVENT
    const char* line;    // CP932; empty: left out
    const char* reason;  // part of the reason (UTF-8) when left out
};

class ImportTest : public InTokyo, public testing::WithParamInterface<ImportCase> {};

// An event that cannot be taken is no failure of the import: ImportICalendar returns true either
// way, and the refusal shows in result.leftOut with its reason. A row's vevent text has to end in
// CRLF, since END:VEVENT is joined straight on.
TEST_P(ImportTest, LineOrReason) {
    const ImportCase& c = GetParam();
    WindowlessState form;
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(form, Calendar(std::string("BEGIN:VEVENT\r\n") + c.vevent + "END:VEVENT\r\n"), result));
    if (*c.line) {
        // Prints the reason for leaving the event out when there is one, so a failing row tells
        // why no line came of it.
        ASSERT_EQ(form.eventCount, 1) << (result.leftOut.empty() ? "" : Cp932ToUtf8(result.leftOut[0].reason.str()));
        // Both sides are turned from CP932 into UTF-8 so that a mismatch prints readably on a
        // UTF-8 terminal.
        EXPECT_EQ(Cp932ToUtf8(form.events[0].line.str()), Cp932ToUtf8(c.line));
        // The flag goes up with an added event and, as the other branch checks, stays down when
        // nothing was taken.
        EXPECT_EQ(form.dataChanged, 1);
    } else {
        EXPECT_EQ(form.eventCount, 0);
        ASSERT_EQ(result.leftOut.size(), 1u);
        // A substring is enough: rows name the part that matters, such as "INTERVAL=2", and leave
        // the wording around it free.
        EXPECT_NE(Cp932ToUtf8(result.leftOut[0].reason.str()).find(c.reason), std::string::npos)
            << Cp932ToUtf8(result.leftOut[0].reason.str());
        EXPECT_EQ(form.dataChanged, 0);
    }
}

// How some lengths and times come about: 16:30Z to 19:00Z is 150 minutes; a date without an end
// lasts one day, 1440 minutes; 28 June to 9 July is 11 days, 15840 minutes; 90 seconds are cut to
// 1 minute; 99999 weeks of 10080 minutes are 1007989920. 09:00 in New York's summer time is
// 13:00Z, so 22:00 in Tokyo. The anniversary mark turns a yearly date into option B with length 0
// instead of Y with 1440. A comma in a name becomes a wide one, since commas separate the fields
// of a line.
const ImportCase kImportCases[] = {
    // RFC 5545, 3.6.1: a one-off in UTC with DTEND (16:30Z is 01:30 in Tokyo).
    {"rfc5545_utc_one_off_with_dtend",
     "UID:19970901T130000Z-123401@example.com\r\nDTSTAMP:19970901T130000Z\r\nDTSTART:19970903T163000Z\r\n"
     "DTEND:19970903T190000Z\r\nSUMMARY:Annual Employee Review\r\nCLASS:PRIVATE\r\n"
     "CATEGORIES:BUSINESS,HUMAN RESOURCES\r\n",
     "1997/09/04,01:30:00,Annual Employee Review, ,150", ""},
    // RFC 5545, 3.6.1: an all-day yearly anniversary.
    {"rfc5545_all_day_yearly_anniversary",
     "UID:19970901T130000Z-123403@example.com\r\nDTSTAMP:19970901T130000Z\r\nDTSTART;VALUE=DATE:19971102\r\n"
     "SUMMARY:Our Blissful Anniversary\r\nTRANSP:TRANSPARENT\r\nCLASS:CONFIDENTIAL\r\n"
     "CATEGORIES:ANNIVERSARY,PERSONAL,SPECIAL OCCASION\r\nRRULE:FREQ=YEARLY\r\n",
     "1997/11/02,00:00:00,Our Blissful Anniversary,Y,1440", ""},
    // RFC 5545, 3.6.1: all-day with an end date eleven days on.
    {"rfc5545_all_day_with_dtend",
     "UID:20070423T123432Z-541111@example.com\r\nDTSTAMP:20070423T123432Z\r\nDTSTART;VALUE=DATE:20070628\r\n"
     "DTEND;VALUE=DATE:20070709\r\nSUMMARY:Festival International de Jazz de Montreal\r\nTRANSP:TRANSPARENT\r\n",
     "2007/06/28,00:00:00,Festival International de Jazz de Montreal, ,15840", ""},
    // RFC 5545, 3.8.5.3: a weekly rule, which the table cannot hold.
    {"rfc5545_weekly_left_out",
     "UID:w@example.com\r\nDTSTAMP:19970901T130000Z\r\nDTSTART;TZID=America/New_York:19970902T090000\r\n"
     "RRULE:FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH\r\nSUMMARY:Weekly\r\n",
     "", "FREQ=WEEKLY"},
    {"zone_converted_to_local", "DTSTART;TZID=America/New_York:19970902T090000\r\nDURATION:PT1H\r\nSUMMARY:NY\r\n",
     "1997/09/02,22:00:00,NY, ,60", ""},
    {"floating_kept_with_seconds", "DTSTART:20240510T090005\r\nDURATION:PT90S\r\nSUMMARY:f\r\n",
     "2024/05/10,09:00:05,f, ,1", ""},
    {"plain_monthly", "DTSTART:20240131T100000\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:m\r\n", "2024/01/31,10:00:00,m,M,0",
     ""},
    {"monthly_skip_forward",
     "DTSTART:20240131T100000\r\nRRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD\r\nSUMMARY:m\r\n",
     "2024/01/31,10:00:00,m,M,0", ""},
    {"monthly_interval_1_is_plain", "DTSTART:20240110T100000\r\nRRULE:FREQ=MONTHLY;INTERVAL=1\r\nSUMMARY:m\r\n",
     "2024/01/10,10:00:00,m,M,0", ""},
    {"plain_daily", "DTSTART:20240228T080000\r\nDTEND:20240228T081500\r\nRRULE:FREQ=DAILY\r\nSUMMARY:d\r\n",
     "2024/02/28,08:00:00,d,D,15", ""},
    {"yearly_marked_is_an_anniversary",
     "DTSTART;VALUE=DATE:19900510\r\nRRULE:FREQ=YEARLY\r\nX-VORN-ANNIVERSARY:TRUE\r\nSUMMARY:b\r\n",
     "1990/05/10,00:00:00,b,B,0", ""},
    {"comma_becomes_wide_comma", "DTSTART:20240510T090000\r\nSUMMARY:a\\, b\r\n", "2024/05/10,09:00:00,a， b, ,0", ""},
    {"line_break_becomes_blank", "DTSTART:20240510T090000\r\nSUMMARY:a\\nb\r\n", "2024/05/10,09:00:00,a b, ,0", ""},
    {"character_cp932_lacks", u8"DTSTART:20240510T090000\r\nSUMMARY:\U0001F600会\r\n", "2024/05/10,09:00:00,〓会, ,0",
     ""},
    {"every_second_month_left_out", "DTSTART:20240110T100000\r\nRRULE:FREQ=MONTHLY;INTERVAL=2\r\nSUMMARY:m\r\n", "",
     "INTERVAL=2"},
    {"by_weekday_left_out", "DTSTART:20240110T100000\r\nRRULE:FREQ=MONTHLY;BYDAY=2MO\r\nSUMMARY:m\r\n", "", "BYDAY"},
    {"count_left_out", "DTSTART:20240110T100000\r\nRRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:m\r\n", "", "COUNT=5"},
    {"until_left_out", "DTSTART:20240110T100000\r\nRRULE:FREQ=YEARLY;UNTIL=20300101T000000Z\r\nSUMMARY:m\r\n", "",
     "UNTIL"},
    {"exception_dates_left_out",
     "DTSTART:20240110T100000\r\nRRULE:FREQ=DAILY\r\nEXDATE:20240111T100000\r\nSUMMARY:m\r\n", "", u8"除外日"},
    {"skip_backward_on_month_end", "DTSTART:20240131T100000\r\nRRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=BACKWARD\r\n",
     "", "SKIP=BACKWARD"},
    {"unknown_zone_left_out", "DTSTART;TZID=Nowhere/Atlantis:20240110T100000\r\nSUMMARY:m\r\n", "", "Nowhere/Atlantis"},
    {"no_start_left_out", "SUMMARY:m\r\n", "", u8"開始日時"},
    {"hour_29_left_out", "DTSTART:20240510T290000\r\nSUMMARY:m\r\n", "", u8"開始時刻"},
    {"day_32_left_out", "DTSTART:20240532T090000\r\nSUMMARY:m\r\n", "", u8"開始日時"},
    {"weeks_beyond_an_int_of_seconds", "DTSTART:20240110T100000\r\nDURATION:P99999W\r\nSUMMARY:m\r\n",
     "2024/01/10,10:00:00,m, ,1007989920", ""},
    {"end_before_start_left_out", "DTSTART:20240110T100000\r\nDTEND:20240110T090000\r\nSUMMARY:m\r\n", "", u8"終了"},
    {"changed_instance_left_out", "DTSTART:20240110T100000\r\nRECURRENCE-ID:20240110T100000\r\nSUMMARY:m\r\n", "",
     u8"一回分"},
};
INSTANTIATE_TEST_SUITE_P(Table, ImportTest, testing::ValuesIn(kImportCases), RowName<ImportCase>);

// A zone the file defines itself, as Outlook writes them (named after
// Windows' zones, which libical does not know by name).
TEST_F(InTokyo, ImportReadsAZoneTheFileDefines) {
    // The definition gives a fixed offset of five hours ahead of UTC. Noon there is 07:00 UTC and
    // so 16:00 in Tokyo, and 12:00 to 13:30 makes the 90 minutes expected below.
    const std::string text = Calendar(
        "BEGIN:VTIMEZONE\r\nTZID:West Asia Standard Time\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n"
        "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nDTSTART;TZID=West Asia Standard Time:20240101T120000\r\n"
        "DTEND;TZID=West Asia Standard Time:20240101T133000\r\nSUMMARY:o\r\nEND:VEVENT\r\n");
    WindowlessState form;
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(form, text, result));
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"2024/01/01,16:00:00,o, ,90"}));
}

// Runs without the Tokyo fixture because the start carries neither a Z nor a TZID: a floating time
// is kept as written, whatever the local zone.
TEST(ImportNames, CutOnACharacterBoundaryToWhatALineHolds) {
    WindowlessState form;
    ICalendarImport result;
    std::string name;
    for (int i = 0; i < 150; ++i) name += u8"あ";  // 300 bytes in CP932
    // The name is 450 bytes of UTF-8 on a single line, longer than the 75 octets at which
    // iCalendar lines are normally folded; the import has to read it all the same.
    ASSERT_TRUE(ImportICalendar(
        form, Calendar("BEGIN:VEVENT\r\nDTSTART:20240510T090000\r\nSUMMARY:" + name + "\r\nEND:VEVENT\r\n"), result));
    ASSERT_EQ(form.eventCount, 1);
    const std::string& line = form.events[0].line.str();
    // "2024/05/10,09:00:00," + name + ", ,0": the name gets 255 - 24 bytes,
    // an odd number, so the last half character goes.
    EXPECT_EQ(line.size(), 254u);
    // Of the 231 bytes left for the name, 230 are used: 115 characters of two bytes. With the 24
    // bytes around it the line comes to 254, and the parsed name must agree with the cut line.
    EXPECT_EQ(form.events[0].name.str(), Utf8ToCp932(name).substr(0, 230));
}

// The limit counts bytes, not characters. "abあ" is 4 bytes in CP932, so a limit of 3 falls inside
// あ and drops it whole, 4 keeps everything and 0 gives an empty name.
TEST(ImportNames, CutName) {
    EXPECT_EQ(CutName("abあ", 3), AnsiString("ab"));
    EXPECT_EQ(CutName("abあ", 4), AnsiString("abあ"));
    EXPECT_EQ(CutName("abc", 0), AnsiString(""));
}

// ---- The table: what is there stays, nothing twice, at most 512 ------------

TEST_F(InTokyo, ImportAddsAtTheEndAndChangesNothingThere) {
    WindowlessState form;
    Fill(form, {"2000/01/01,09:00:00,abc, ,0", "2024/05/10,09:00:00,a,Y,60"});
    // Taken after Fill, so it holds the lines as parsing left them; the import is checked against
    // these rather than against the literals.
    const std::vector<std::string> before = Lines(form);
    // The first is "abc" as the table holds it (a short line completed).
    const std::string text = Calendar(
        "BEGIN:VEVENT\r\nDTSTART:20000101T090000\r\nSUMMARY:abc\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nDTSTART:20240510T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:a\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nDTSTART:20240510T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:a\r\nEND:"
        "VEVENT\r\n");
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(form, text, result));
    // The last two VEVENTs differ in nothing but their rule, YEARLY against MONTHLY. The first of
    // them matches a line in the table and the second does not, so one event is added and two are
    // already there.
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.alreadyThere, 2);
    ASSERT_EQ(form.eventCount, 3);
    EXPECT_EQ(Lines(form), (std::vector<std::string>{before[0], before[1], "2024/05/10,09:00:00,a,M,60"}));
    // New entries go to the end whatever their date, so the table is marked as needing a sort.
    EXPECT_EQ(form.sortNeeded, 1);

    // The same file again: everything is there.
    ICalendarImport again;
    ASSERT_TRUE(ImportICalendar(form, text, again));
    EXPECT_EQ(again.added, 0);
    // Now the monthly event added a moment ago counts as well, along with the two that were there
    // from the start.
    EXPECT_EQ(again.alreadyThere, 3);
    EXPECT_EQ(form.eventCount, 3);
}

TEST_F(InTokyo, ImportStopsAt512AndCountsTheRest) {
    WindowlessState form;
    std::vector<std::string> lines;
    // The number in each name keeps the 510 lines distinct. That leaves two free places for the
    // five events imported below.
    for (int i = 0; i < 510; ++i) lines.push_back("2024/01/01,00:00:00,e" + std::to_string(i) + ", ,0");
    Fill(form, lines);
    std::string body;
    for (int i = 0; i < 5; ++i)
        body += "BEGIN:VEVENT\r\nDTSTART:20250101T000000\r\nSUMMARY:n" + std::to_string(i) + "\r\nEND:VEVENT\r\n";
    ICalendarImport result;
    // Running out of room is not a failure: the first two events are kept, the other three are
    // counted in overCapacity and the call still returns true.
    ASSERT_TRUE(ImportICalendar(form, Calendar(body), result));
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.overCapacity, 3);
    EXPECT_EQ(form.eventCount, 512);
    const std::string report = Cp932ToUtf8(DescribeImport(result, 20).str());
    EXPECT_NE(report.find(u8"2 件の予定を追加しました"), std::string::npos) << report;
    EXPECT_NE(report.find(u8"3 件は予定が 512 件を超える"), std::string::npos) << report;
}

TEST(ImportReport, NamesWhatWasLeftOutAndWhy) {
    ICalendarImport r;
    r.added = 1;
    r.alreadyThere = 2;
    // Filled in by hand, so the report is tested apart from the import. With a limit of 2 passed
    // below, the first two are named and the third is folded into "ほか 1 件".
    r.leftOut = {{"週", "毎年・毎月・毎日のどれでもない繰り返しです (RRULE:FREQ=WEEKLY)"}, {"b", "x"}, {"c", "y"}};
    const std::string text = Cp932ToUtf8(DescribeImport(r, 2).str());
    EXPECT_NE(text.find(u8"1 件の予定を追加しました"), std::string::npos) << text;
    EXPECT_NE(text.find(u8"2 件はすでにある"), std::string::npos) << text;
    EXPECT_NE(text.find(u8"「週」: 毎年・毎月・毎日のどれでもない繰り返しです (RRULE:FREQ=WEEKLY)"), std::string::npos)
        << text;
    // Searching for the name with its brackets keeps a stray "c" elsewhere in the report from
    // counting as a match.
    EXPECT_EQ(text.find(u8"「c」"), std::string::npos) << text;
    EXPECT_NE(text.find(u8"ほか 1 件"), std::string::npos) << text;
}

// Text that holds no calendar, be it a data-file line or nothing at all, gives false. That differs
// from a calendar whose events are all left out, which returns true.
TEST(ImportText, NoCalendarIsAFailure) {
    WindowlessState form;
    ICalendarImport result;
    EXPECT_FALSE(ImportICalendar(form, "2024/05/10,09:00:00,a,Y,60\r\n", result));
    EXPECT_FALSE(ImportICalendar(form, "", result));
    EXPECT_EQ(form.eventCount, 0);
}

// ---- Round trip ----------------------------------------------------------------

TEST_F(InTokyo, ExportThenImportGivesBackEveryLine) {
    // Several of these say things a VEVENT's properties cannot: the option "YM", the length "060",
    // a negative length, a date without leading zeros, blanks around a name. They come back
    // exactly because the export also stores the original line in X-VORN-LINE. The two equal 一回
    // lines are there on purpose.
    const std::vector<std::string> lines = {
        "2024/05/10,09:00:00,会議,Y,60",     "1990/05/10,00:00:00,誕生日,B,0",
        "1990/05/10,12:00:00,正午,B,15",     "2024/01/31,10:00:00,月末,M,0",
        "2024/01/29,10:00:00,二十九日,M,0",  "2000/02/29,00:00:00,閏日,Y,0",
        "2024/02/28,08:00:00,毎朝,D,15",     "2024/06/01,12:30:00,一回, ,0",
        "2024/06/01,12:30:00,一回, ,0",      "2024/06/01,12:30:00,綴り,YM,060",
        "2024/06/01,12:30:00,小文字,y,5",    "2024/06/01,12:30:00,負, ,-30",
        "2024/6/1,9:05:00,ゼロなし,D,1440",  "2024/06/01,12:30:00,∵≒,D,2000",
        "2024/02/28,08:00:00, blanks  , ,0", "2024/02/28,08:00:00,long, ,2147483647",
    };
    const std::string text = Export(lines);
    WindowlessState back;
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(back, text, result));
    // The second of the equal lines has to count as added, not as already there, or a table with a
    // repeated event would come back one entry short.
    EXPECT_EQ(result.added, static_cast<int>(lines.size()));
    EXPECT_EQ(Lines(back), lines);
}

TEST_F(InTokyo, AStoredLineWithAControlByteIsNotTaken) {
    std::string text = Export({"2024/02/28,08:00:00,d,D,15"});
    // The 38 is the length of the text searched for: 12 bytes of property name and colon, then the
    // 26 of the line. The new value has a backslash and an n, which iCalendar reads as a line
    // break inside the stored line.
    text.replace(text.find("X-VORN-LINE:2024/02/28,08:00:00,d,D,15"), 38, "X-VORN-LINE:2024/02/28,08:00:00,d,D\\n,15");
    WindowlessState back;
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(back, text, result));
    // With the stored line refused, the event is put together from its start, rule, length and
    // summary, which here give the same line.
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"2024/02/28,08:00:00,d,D,15"}));
}

TEST_F(InTokyo, ACalendarsEditWinsOverTheStoredLine) {
    std::string text = Export({"2024/06/01,12:30:00,old,YM,060"});
    // Changes the summary and leaves X-VORN-LINE saying "old", as a calendar program does when its
    // user renames the event. The 11 is the length of "SUMMARY:old".
    text.replace(text.find("SUMMARY:old"), 11, "SUMMARY:new");
    WindowlessState back;
    ICalendarImport result;
    ASSERT_TRUE(ImportICalendar(back, text, result));
    // "Y,60" in place of "YM,060" shows that the whole line is rebuilt from the properties once
    // they disagree with the stored one; the new name is not patched into the old line.
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"2024/06/01,12:30:00,new,Y,60"}));
}

// ---- The files ---------------------------------------------------------------

std::string ReadFile(const std::string& path) {
    // Binary mode keeps CRLF as two bytes on any platform, which the byte-for-byte comparisons
    // need. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed before the function returns and the code
// under test finds the whole file. Existing contents are replaced.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST_F(InTokyo, FilesRoundTripByteForByte) {
    sandbox::TempDir from, to;
    const std::string data = "2024/05/10,09:00:00,会議,Y,60\r\n1990/05/10,00:00:00,誕生日,B,0\r\n";
    WriteFile(from.Path("Vorn.dat"), data);
    AnsiString report;
    {
        // The data file is looked for in the current folder, so moving there chooses what gets
        // exported. The block ends this before the import enters the other folder.
        sandbox::ScopedCwd cwd(from.Path());
        ASSERT_TRUE(ExportCalendarFile(to.Path("out.ics"), report));
    }
    EXPECT_NE(Cp932ToUtf8(report.str()).find(u8"2 件の予定を"), std::string::npos);
    sandbox::ScopedCwd cwd(to.Path());
    ASSERT_TRUE(ImportCalendarFile("out.ics", report));
    // The target folder had no data file, so this one comes from the import alone. Equal bytes
    // mean that the order, the CP932 text and the CRLF line ends all survived.
    EXPECT_EQ(ReadFile(to.Path("Vorn.dat")), data);
}

TEST_F(InTokyo, ImportRefusesWhileTheProgramHoldsTheFolder) {
    sandbox::TempDir dir;
    const std::string data = "2024/05/10,09:00:00,a,Y,60\r\n";
    WriteFile(dir.Path("Vorn.dat"), data);
    WriteFile(dir.Path("in.ics"), Calendar("BEGIN:VEVENT\r\nDTSTART:20250101T000000\r\nSUMMARY:n\r\nEND:VEVENT\r\n"));
    sandbox::ScopedCwd cwd(dir.Path());
    FolderLock running;
    std::string busy;
    // Plays the part of the running program. The import below is in the same process, so the lock
    // has to conflict between two holders within one process for the refusal to show.
    ASSERT_TRUE(running.Acquire(kDataFileName, busy));
    AnsiString report;
    const Result refused = ImportCalendarFile("in.ics", report);
    EXPECT_FALSE(refused);
    EXPECT_NE(Cp932ToUtf8(refused.Error().str()).find(u8"動いている"), std::string::npos);
    // A refused import must leave the data file as it was, with nothing half written.
    EXPECT_EQ(ReadFile("Vorn.dat"), data);
    running.Release();
    // The same call with the same files succeeds once the lock is released, which shows that the
    // lock was the reason for the refusal.
    ASSERT_TRUE(ImportCalendarFile("in.ics", report));
    EXPECT_EQ(ReadFile("Vorn.dat"), data + "2025/01/01,00:00:00,n, ,0\r\n");
}

TEST_F(InTokyo, ExportWithoutEventsIsAFailureAndWritesNothing) {
    sandbox::TempDir dir;
    sandbox::ScopedCwd cwd(dir.Path());
    AnsiString report;
    EXPECT_FALSE(ExportCalendarFile("out.ics", report));
    // The second way of having no events: first there is no data file at all, now there is one
    // with nothing in it. Both have to fail.
    WriteFile("Vorn.dat", "");
    EXPECT_FALSE(ExportCalendarFile("out.ics", report));
    // The name is relative, so this has to be checked while the temporary folder is still the
    // current one. Not even an empty file may be left behind.
    EXPECT_FALSE(std::ifstream("out.ics").good());
}

}  // namespace
