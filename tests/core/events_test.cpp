// The event line parser, the start decoder and the data file "Vorn.dat":
// loading, writing back, and keeping every line of the file whatever
// happens to it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/Events.h"
#include "platform/SysUtils.h"

#include "tests/common/FullDisk.h"
#include "tests/common/RowName.h"
#include "tests/common/Sandbox.h"

namespace {

using TestForm = WindowlessState;

// ---- Byte helpers and lines ---------------------------------------------------

TEST(ByteHelpers, CutKeepFindCount) {
    // Positions from FindChar count from one and 0 means absent, while CutAt takes the length to
    // keep. So the position less one fits CutAt: 4 - 1 = 3 leaves "abc", and an absent separator
    // gives -1, which must cut nothing.
    std::string s = "abc,def";
    CutAt(s, -1);
    EXPECT_EQ(s, "abc,def");  // separator absent: unchanged
    CutAt(s, 3);
    EXPECT_EQ(s, "abc");
    s = "abc,def";
    EXPECT_EQ(KeepTail(s, 3), "def");
    s = "abc";
    // Asking for more bytes than there are returns the whole text.
    EXPECT_EQ(KeepTail(s, 5), "abc");
    EXPECT_EQ(KeepTail(s, 0), "");
    // The first of the two commas, counted from one.
    EXPECT_EQ(FindChar("abc,def,", ','), 4);
    EXPECT_EQ(FindChar("abc", ','), 0);
    // Commas side by side each count, so an empty field is still a field.
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
    // Bytes, not characters: a Shift-JIS trail byte can be a backslash.
    EXPECT_EQ(FindChar("表", '\\'), 2);
}

struct LineCase {
    const char* line;
    const char* completed;  // line after parsing
    const char* dateText;
    const char* timeText;
    const char* name;
    // Just the first byte of the option field: "YM" gives 'Y', and an empty field gives '\0'.
    char option;
    int duration;
};

TEST(ParseEventLine, FieldsOfTheLine) {
    // The table below keeps bare pointers into this string and the next, so both must outlive it.
    const std::string longName(270, 'n');
    const std::string longLine = "2000/01/01,09:00:00," + longName + ",D,15";
    // Only a line of exactly three fields is completed, with a blank option and duration 0. In
    // "2000/01/01,42" nothing is left to cut after the date, so "42" serves as time, name, option
    // (its first byte, '4') and duration (42).
    const LineCase cases[] = {
        {"2000/01/01,09:00:00,abc", "2000/01/01,09:00:00,abc, ,0", "2000/01/01", "09:00:00", "abc", ' ', 0},
        {"2000/01/01,09:00:00,abc,B,60", "2000/01/01,09:00:00,abc,B,60", "2000/01/01", "09:00:00", "abc", 'B', 60},
        {"2000/01/01,09:00:00,abc,y,5", "2000/01/01,09:00:00,abc,y,5", "2000/01/01", "09:00:00", "abc", 'y', 5},
        {"d,t,n,YM,5", "d,t,n,YM,5", "d", "t", "n", 'Y', 5},
        {"d,t,n,,5", "d,t,n,,5", "d", "t", "n", '\0', 5},
        {"d,t,祝日,D, 7", "d,t,祝日,D, 7", "d", "t", "祝日", 'D', 7},
        // A missing separator cuts nothing: later fields repeat the rest.
        {"2000/01/01,42", "2000/01/01,42", "2000/01/01", "42", "42", '4', 42},
        {"12", "12", "12", "12", "12", '1', 12},
        {longLine.c_str(), longLine.c_str(), "2000/01/01", "09:00:00", longName.c_str(), 'D', 15},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        TestForm form;
        dat entry;
        entry.line = c.line;
        ParseEventLine(form, entry, 0);
        EXPECT_EQ(entry.line.str(), c.completed);
        EXPECT_EQ(entry.dateText.str(), c.dateText);
        EXPECT_EQ(entry.timeText.str(), c.timeText);
        EXPECT_EQ(entry.name.str(), c.name);
        EXPECT_EQ(entry.option, c.option);
        EXPECT_EQ(entry.duration, c.duration);
    }
}

// Every row fails on the duration. The fifth field takes everything after the fourth comma, so an
// extra comma leaves text such as "30,x" there, and "abc" without any comma is read as its own
// duration.
TEST(ParseEventLine, LinesThatAreNotEvents) {
    const char* lines[] = {
        "",                              // empty
        "d,t,n,Y,30,x",                  // six fields: "30,x" is no integer
        "2000/01/01,09:00:00,a,b,Y,30",  // a comma in the name
        "d,t,n,Y,abc",
        "abc",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        TestForm form;
        dat entry;
        entry.line = line;
        EXPECT_THROW(ParseEventLine(form, entry, 0), EConvertError);
    }
}

TEST(DecodeEventStart, PartsAndName) {
    TestForm form;
    // A name from before, to show that decoding replaces it.
    form.currentName = "前の名前";
    dat entry;
    entry.dateText = "2000/1/2";
    entry.timeText = "3:4:5";
    entry.name = "abc";
    DateParts parts;
    // Set beforehand to values the texts do not contain, so a decoder that clears or fills in
    // these two parts is noticed.
    parts.dayOfWeek = 6;
    parts.millisecond = 321;
    DecodeEventStart(form, entry, parts);
    EXPECT_EQ(form.currentName.str(), "abc");
    EXPECT_EQ(parts.year, 2000);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 2);
    EXPECT_EQ(parts.hour, 3);
    EXPECT_EQ(parts.minute, 4);
    EXPECT_EQ(parts.second, 5);
    EXPECT_EQ(parts.dayOfWeek, 6);      // left alone
    EXPECT_EQ(parts.millisecond, 321);  // left alone

    // 65538 is 65536 + 2, so the year comes out as 2.
    entry.dateText = "65538/1/1";  // the low 16 bits
    DecodeEventStart(form, entry, parts);
    EXPECT_EQ(parts.year, 2);

    entry.dateText = "2000/x/1";
    EXPECT_THROW(DecodeEventStart(form, entry, parts), EConvertError);
}

struct StartCase {
    const char* name;
    const char* date;
    const char* time;
    bool valid;
};

// February 29 of a common year is accepted while February 30 is refused even in a leap year; year
// zero is refused throughout. "2024/1" has no second slash, so the day is read from the same "1"
// as the month and the date is January 1.
const StartCase kStartCases[] = {
    {"leap_day_last_second", "2024/02/29", "23:59:59", true},
    {"feb29_common_year_held_as_march_1", "2023/02/29", "00:00:00", true},
    {"feb30", "2024/02/30", "00:00:00", false},
    {"feb29_year_zero", "0/02/29", "00:00:00", false},
    {"april_31", "2024/04/31", "00:00:00", false},
    {"month_13", "2024/13/01", "00:00:00", false},
    {"hour_24", "2024/01/01", "24:00:00", false},
    {"minute_60", "2024/01/01", "10:60:00", false},
    {"time_not_a_number", "2024/01/01", "x", false},
    {"day_repeats_the_month", "2024/1", "10:00:00", true},
    {"year_zero", "0/1/1", "00:00:00", false},
};

class EventStartIsValidTest : public testing::TestWithParam<StartCase> {};

// The reason must be filled exactly when the start is refused; it begins empty, so an accepted
// start has to leave it alone.
TEST_P(EventStartIsValidTest, OnlyCalendarDatesAndTimes) {
    const StartCase& c = GetParam();
    dat entry;
    entry.dateText = c.date;
    entry.timeText = c.time;
    AnsiString reason;
    EXPECT_EQ(EventStartIsValid(entry, reason), c.valid);
    EXPECT_EQ(reason.IsEmpty(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Table, EventStartIsValidTest, testing::ValuesIn(kStartCases), RowName<StartCase>);

// ---- The file -------------------------------------------------------------------

std::string ReadBytes(const std::string& path) {
    // Read without translating line ends, since the tests compare CR and LF byte for byte. A file
    // that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file; the stream closes on return, so the bytes are in place before the next
// load.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A line with all five fields, so loading and rewriting gives the same bytes. The day runs from 01
// to 28 and is always valid: 512 % 28 + 1 = 9 gives "2024/01/09,10:00:00,event 512,Y,60". The
// number in the name tells the lines apart.
std::string Line(int i) {
    return "2024/01/" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1) + ",10:00:00,event " +
           std::to_string(i) + ",Y,60";
}

// Each test runs in a fresh, empty current directory.
class DataFileTest : public ::testing::Test {
protected:
    // Declared before cwd_ so that it is destroyed after it: the process leaves the folder first,
    // and then the folder is removed.
    sandbox::TempDir temp_{"vorn-events"};
    const std::string dir_ = temp_.Path();
    // The data file is named by a relative path, so this move is what puts it in the scratch
    // folder.
    sandbox::ScopedCwd cwd_{dir_};

    // Loads `bytes` as the data file into a fresh form.
    TestForm& Load(const std::string& bytes) {
        WriteBytes(kDataFileName, bytes);
        EXPECT_TRUE(LoadEvents(*form_));
        return *form_;
    }
    // Sets the changed flag, saves, and keeps the error text for the test to look at. With 0 an
    // existing table leaves the file as it is; with 1 the file is written anew.
    bool Save(int dataChanged) {
        form_->dataChanged = dataChanged;
        const Result saved = SaveEvents(*form_);
        error_ = saved.Error();
        return saved.Ok();
    }
    std::string FileBytes() const { return ReadBytes(kDataFileName); }
    bool FileExists() const { return std::filesystem::exists(kDataFileName); }

    // One form serves the whole test, so a second Load goes into a table that is already filled
    // and has to replace its count and kept lines.
    std::unique_ptr<TestForm> form_ = std::make_unique<TestForm>();
    AnsiString error_;
};

TEST_F(DataFileTest, NoFileLeavesTheTableAlone) {
    // An arbitrary count, to show that a missing file changes nothing in the form.
    form_->eventCount = 7;
    EXPECT_FALSE(LoadEvents(*form_));
    EXPECT_EQ(form_->eventCount, 7);
}

TEST_F(DataFileTest, EmptyFileIsLikeNoEvents) {
    // eventCount 0 tells the caller to use the default event; nothing to
    // keep, so the empty file goes at exit.
    TestForm& form = Load("");
    EXPECT_EQ(form.eventCount, 0);
    EXPECT_TRUE(form.keptLines.empty());
    EXPECT_TRUE(Save(0));
    EXPECT_FALSE(FileExists());
}

TEST_F(DataFileTest, UnchangedTableLeavesTheFileByteForByte) {
    const std::string files[] = {
        // CR LF, a short line, and a last line without a line break.
        "2000/01/01,09:00:00,abc\r\n2024/05/10,09:00:00,会議,M,60\r\n2001/02/03,04:05:06,x,D,0",
        // Bare line feeds stay bare.
        "2000/01/01,09:00:00,abc\n2024/05/10,09:00:00,def,Y,60\n",
    };
    // The second round loads two events over the three of the first.
    for (const std::string& bytes : files) {
        TestForm& form = Load(bytes);
        // Only the second file ends in a line feed, so its last byte tells which count to expect:
        // two events there, three in the first.
        ASSERT_EQ(form.eventCount, bytes.back() == '\n' ? 2 : 3);
        EXPECT_TRUE(form.keptLines.empty());                                  // no empty line after the last line feed
        EXPECT_EQ(form.events[0].line.str(), "2000/01/01,09:00:00,abc, ,0");  // completed in memory only
        EXPECT_EQ(form.events[0].option, ' ');
        EXPECT_EQ(form.events[1].duration, 60);
        // The first line differs from the file in memory by now, yet nothing is written: the
        // changed flag decides, not a comparison of the contents.
        EXPECT_TRUE(Save(0));
        EXPECT_EQ(FileBytes(), bytes);
    }
}

// Once the table counts as changed, the completed form of the short line reaches the file, bare
// line feeds become CR LF, and the last line gains the break it lacked.
TEST_F(DataFileTest, ChangedTableIsWrittenWithCrLf) {
    TestForm& form = Load("2000/01/01,09:00:00,abc\n2001/02/03,04:05:06,x,D,0");
    EXPECT_EQ(form.eventCount, 2);
    EXPECT_TRUE(Save(1));
    EXPECT_EQ(FileBytes(), "2000/01/01,09:00:00,abc, ,0\r\n2001/02/03,04:05:06,x,D,0\r\n");
}

TEST_F(DataFileTest, LongLineStaysOneEntry) {
    // 20 + 300 + 5 = 325 bytes, more than the editor would store, yet loading must neither split
    // nor shorten it.
    const std::string line = "2000/01/01,09:00:00," + std::string(300, 'n') + ",D,15";
    TestForm& form = Load(line + "\r\n" + Line(1) + "\r\n");
    ASSERT_EQ(form.eventCount, 2);
    EXPECT_EQ(form.events[0].line.str(), line);
    EXPECT_EQ(form.events[0].duration, 15);
    EXPECT_TRUE(Save(1));
    EXPECT_EQ(FileBytes(), line + "\r\n" + Line(1) + "\r\n");
}

TEST_F(DataFileTest, LinesBeyondTheTableAreKeptAndWrittenBack) {
    std::string bytes;
    for (int i = 0; i < 600; ++i) bytes += Line(i) + "\r\n";
    TestForm& form = Load(bytes);
    EXPECT_EQ(form.eventCount, 512);
    ASSERT_EQ(form.keptLines.size(), 88u);
    EXPECT_EQ(form.keptLines[0].bytes, Line(512));
    EXPECT_EQ(form.keptLines[0].lineNumber, 513);
    EXPECT_EQ(DescribeUnreadableLines(form).str(), "");  // a full table is no error
    // The kept lines follow the table in their old order, so even a full rewrite gives back the
    // same bytes.
    EXPECT_TRUE(Save(1));
    EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(DataFileTest, UnreadableLinesCostNoOtherLine) {
    const std::string bad[] = {
        "2000/01/01,09:00:00,a,b,Y,30",   // a comma in the name
        "",                               // an empty line
        "2023/02/30,10:00:00,閏日,Y,0",   // no such date
        "2000/01/01,09:00:00,abc,Y,5\r",  // a second CR: "5\r" is no integer
    };
    const std::string bytes = Line(0) + "\r\n" + bad[0] + "\r\n" + Line(1) + "\r\n" + bad[1] + "\r\n" + bad[2] +
                              "\r\n" + Line(2) + "\r\n" + bad[3] + "\r\n";
    TestForm& form = Load(bytes);
    ASSERT_EQ(form.eventCount, 3);
    EXPECT_EQ(form.events[2].line.str(), Line(2));
    ASSERT_EQ(form.keptLines.size(), 4u);
    const int numbers[] = {2, 4, 5, 7};
    for (int i = 0; i < 4; ++i) {
        // Kept without the line break but otherwise untouched; the last one still carries its own
        // CR, because only the CR next to the line feed belongs to the break.
        EXPECT_EQ(form.keptLines[i].bytes, bad[i]);
        EXPECT_EQ(form.keptLines[i].lineNumber, numbers[i]);
        EXPECT_FALSE(form.keptLines[i].reason.IsEmpty());
    }
    const std::string message = DescribeUnreadableLines(form).str();
    EXPECT_NE(message.find("2 行目"), std::string::npos) << message;
    EXPECT_NE(message.find(bad[0]), std::string::npos) << message;
    // The reason quotes the text that failed to convert: with a comma in the name, the duration
    // field holds "Y,30".
    EXPECT_NE(message.find("'Y,30' は整数ではありません"), std::string::npos) << message;
    EXPECT_NE(message.find("5 行目"), std::string::npos) << message;
    EXPECT_NE(message.find("閏日"), std::string::npos) << message;
    // Four bad lines fit in the message, so it must not speak of further ones.
    EXPECT_EQ(message.find("ほか"), std::string::npos) << message;
    EXPECT_EQ(message.find('\r'), std::string::npos) << "control bytes are not shown as they are";

    EXPECT_TRUE(Save(0));
    EXPECT_EQ(FileBytes(), bytes);
    // Rewritten: the table, then the unreadable lines byte for byte.
    EXPECT_TRUE(Save(1));
    // The rewrite moves the bad lines behind the table: the three events come first, then the four
    // kept lines in the order they had in the file.
    EXPECT_EQ(FileBytes(), Line(0) + "\r\n" + Line(1) + "\r\n" + Line(2) + "\r\n" + bad[0] + "\r\n" + bad[1] + "\r\n" +
                               bad[2] + "\r\n" + bad[3] + "\r\n");
}

TEST_F(DataFileTest, MessageListsTenLinesAndCountsTheRest) {
    std::string bytes = Line(0) + "\n";
    for (int i = 0; i < 12; ++i) bytes += "bad " + std::to_string(i) + "\n";
    TestForm& form = Load(bytes);
    const std::string message = DescribeUnreadableLines(form).str();
    EXPECT_NE(message.find("11 行目"), std::string::npos) << message;  // the tenth bad line
    // Must not be listed, being the eleventh bad line. With this excluded, the "12 行" looked for
    // below can only be the total, and 12 - 10 gives the 2 counted as the rest.
    EXPECT_EQ(message.find("12 行目"), std::string::npos) << message;
    EXPECT_NE(message.find("ほか 2 行"), std::string::npos) << message;
    EXPECT_NE(message.find("12 行"), std::string::npos) << message;  // the count up front
}

// Here an empty table does not mean an empty file: the one kept line is enough to stop the
// deletion, with the flag at 0 and at 1 alike.
TEST_F(DataFileTest, EmptyTableWithKeptLinesNeverDeletes) {
    const std::string bytes = "not an event\r\n";
    Load(bytes);
    EXPECT_EQ(form_->eventCount, 0);
    EXPECT_TRUE(Save(0));
    EXPECT_EQ(FileBytes(), bytes);
    // Written anew from the kept line alone, which comes out the same because its break was
    // already CR LF.
    EXPECT_TRUE(Save(1));
    EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(DataFileTest, EmptiedTableDeletesTheFile) {
    Load(Line(0) + "\r\n");
    // As if every event had been removed; no kept lines remain either, so the save has nothing to
    // hold on to.
    form_->eventCount = 0;
    EXPECT_TRUE(Save(1));
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(Save(0));  // no file: nothing to delete, no error
}

TEST_F(DataFileTest, FileThatCouldNotBeReadIsNeverReplacedOrDeleted) {
    // Stands in for a file the user may not read (root reads everything): a
    // link that cannot be followed.
    std::filesystem::create_symlink(kDataFileName, kDataFileName);
    // The link points to itself, so opening it fails for any user. The load returns false as for a
    // missing file, and only dataFileError tells the two apart.
    EXPECT_FALSE(LoadEvents(*form_));
    EXPECT_FALSE(form_->dataFileError.IsEmpty());
    EXPECT_EQ(form_->eventCount, 0);
    // An empty table would otherwise have the file deleted; after a failed read the save succeeds
    // and leaves it where it is.
    EXPECT_TRUE(Save(0));
    // is_symlink looks at the link itself; a check that follows it would run into the same loop.
    EXPECT_TRUE(std::filesystem::is_symlink(kDataFileName));
    // Now there is an event to write, so the save can no longer pass by doing nothing: it must
    // refuse and give a reason.
    form_->eventCount = 1;
    form_->events[0].line = Line(0);
    EXPECT_FALSE(Save(1));
    EXPECT_FALSE(error_.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_symlink(kDataFileName));
}

TEST_F(DataFileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
    // The disk fills up halfway through writing the new content.
    std::string bytes;
    for (int i = 0; i < 5; ++i) bytes += Line(i) + "\r\n";
    TestForm& form = Load(bytes);
    // Makes the new content differ from the old, so a file replaced in spite of the error would be
    // noticed.
    form.events[0].line = Line(9);
    bool saved = true;
    {
        // Each line takes 32 bytes and its CR LF, so the five need 170; the limit of 64 stops the
        // write within the second line. It holds for the whole process, and the block lifts it
        // before the checks below can print to a log file.
        FullDisk limit(64);
        saved = Save(1);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error_.IsEmpty());
    EXPECT_EQ(FileBytes(), bytes);
    // Counts what lies in the scratch folder: the data file must be the only entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
        << "no half-written file left beside it";
}

TEST_F(DataFileTest, UnwritablePlaceIsReported) {
    // A folder with the data file's name stops both reading and replacing it, for root as well,
    // whom permission bits would not hold back.
    std::filesystem::create_directory(kDataFileName);
    EXPECT_FALSE(LoadEvents(*form_));
    // Gives the save something to write; with an empty table it would not have to create the file
    // at all.
    form_->eventCount = 1;
    form_->events[0].line = Line(0);
    EXPECT_FALSE(Save(1));
    EXPECT_FALSE(error_.IsEmpty());
    // The failed save must not have cleared the folder out of its way.
    EXPECT_TRUE(std::filesystem::is_directory(kDataFileName));
}

}  // namespace
