// The main window as a user meets it: start-up, the countdown, the layout by
// display mask, and close.
#include <sys/stat.h>
#include <unistd.h>

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include "core/Settings.h"
#include "tests/ui/ProgramFixture.h"

using ui_test::Ansi;
using ui_test::Utf8;

namespace {

// Asks Qt's accessibility layer for what a screen reader would get from the control's widget. A
// control without an interface yields a readable string instead of a null dereference, so the
// comparison fails with a clear message.
std::string Accessible(TControl* c, QAccessible::Text what) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c->Widget());
    return a ? a->text(what).toStdString() : std::string("(no accessible interface)");
}

}  // namespace

class MainWindowTest : public ProgramTest {};

// No file is written first, so every value here is a default. The tick comes before the captions
// are read, because it is what fills them from the clock and the event.
TEST_F(MainWindowTest, FirstStartWithoutFilesShowsTheDefaultEvent) {
    StartProgram();
    EXPECT_EQ(Form1->Left(), 336);
    EXPECT_EQ(Form1->Top(), 259);
    EXPECT_EQ(Form1->Height(), 250);
    EXPECT_EQ(Form1->ClientHeight(), 223);
    EXPECT_EQ(Form1->eventCount, 0);
    // With no event loaded the sort key is 0, and a missing stored key counts as less than that,
    // so a sort is asked for.
    EXPECT_EQ(Form1->sortNeeded, 1);  // 0 is greater than the missing key's -1
    EXPECT_TRUE(Form1->Active());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form4->Visible());
    EXPECT_FALSE(Form5->Visible());

    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"2000年");
    EXPECT_EQ(Utf8(Form1->Label2->Caption()), u8"現在");
    EXPECT_EQ(Utf8(Form1->Edit2->Text()), u8"2024/05/10[金], 09:00:00");
    EXPECT_EQ(Utf8(Form1->Edit1->Text()), u8"2000/01/01[土], 00:00:00");
    // A one-off event without length: counted from its start.
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"2000年からすでに...");
    // From 2000/01/01 to 2024/05/10 is 8,896 days (24 years with six leap days make 8,766, then
    // 130 days of 2024), and 09:00 adds 0.375 of a day.
    EXPECT_EQ(Utf8(Form1->Label7->Caption()), u8"8,896.3750  日 ");
}

// No settings are written, so this is the default display with all seven lines. 1.5 days are 36
// hours, 2,160 minutes or 129,600 seconds, and 1.5 / 7 gives 0.2143 weeks. The month is a mean one
// of about 30.4 days: a month of 30 days would give 0.0500, not 0.0493.
TEST_F(MainWindowTest, UnitLinesShareOneRightEdge) {
    // 1.5 days before the start of a one-hour event.
    WriteFile("Vorn.dat", "2024/05/11,21:00:00,会議, ,60\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"会議開始まであと...");
    // The expected lefts fit a right edge at 240 with 7 pixels for a half-width character and 14
    // for a full-width one. The hours line takes 12 half-widths, so 240 - 84 = 156; the seconds
    // line takes 17, so 240 - 119 = 121.
    struct Line {
        TLabel* label;
        const char* caption;
        int left;
    };
    // clang-format off
    const Line lines[] = {
        {Form1->Label4,  u8"129,600.0000  秒 ", 121},
        {Form1->Label5,  u8"2,160.0000  分 ",   135},
        {Form1->Label6,  u8"36.0000 時間",      156},
        {Form1->Label7,  u8"1.5000  日 ",       163},
        {Form1->Label8,  u8"0.2143 週間",       163},
        {Form1->Label9,  u8"0.0493  月 ",       163},
        {Form1->Label10, u8"0.0041  年 ",       163},
    };
    // clang-format on
    for (const Line& l : lines) {
        EXPECT_EQ(Utf8(l.label->Caption()), l.caption);
        EXPECT_EQ(l.label->Left(), l.left) << l.caption;
        EXPECT_TRUE(l.label->Visible()) << l.caption;
    }
}

// A mask of 0 replaces the unit lines with one line of days, hours, minutes and seconds. The test
// moves the clock itself and then ticks, so no real time has to pass.
TEST_F(MainWindowTest, CompactLineCountsTheSpanSecondBySecond) {
    WriteFile("Vorn.dat", "2024/05/11,21:00:00,会議, ,60\r\n");
    WriteFile("config/!Tessal.ini", "[Vorn]\r\nDispMode=0\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label11->Caption()), u8"1日 12時間 0分 0秒");
    // 17 seconds later the span of 1 day 12 hours has to borrow from the hours: 11 hours, 59
    // minutes and 43 seconds are left.
    SetNow(2024, 5, 10, 9, 0, 17);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label11->Caption()), u8"1日 11時間 59分 43秒");
    // Across a minute's end, one second a tick.
    const char* const lines[] = {u8"1日 11時間 59分 1秒", u8"1日 11時間 59分 0秒", u8"1日 11時間 58分 59秒"};
    // Minute and second after 09:00. At 09:00:59 the rest ends in 59 minutes 1 second, at 09:01:00
    // in 59 minutes 0 seconds, and at 09:01:01 in 58 minutes 59 seconds, so no value is skipped or
    // shown twice.
    const int times[3][2] = {{0, 59}, {1, 0}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
        SetNow(2024, 5, 10, 9, times[i][0], times[i][1]);
        ui_test::Tick(Form1->Timer1);
        EXPECT_EQ(Utf8(Form1->Label11->Caption()), lines[i]);
    }
}

// The occurrence rules hold 29 February of a common year as 1 March: such a
// start loads and is computed, one-off or recurring.
TEST_F(MainWindowTest, LeapDayOfACommonYearLoadsAsTheFirstOfMarch) {
    struct Case {
        const char* line;
        const char* name;
        const char* start;
    };
    // The same stored date gives two different days. The one-off stays in 2021, a common year, and
    // becomes 1 March. The yearly one counts 2021 as its first, so its fourth falls in 2024, a
    // leap year, and lands on 29 February itself.
    const Case cases[] = {
        {"2021/02/29,09:00:00,leap, ,60\r\n", u8"leap", u8"2021/03/01[月], 09:00:00"},
        {"2021/02/29,09:00:00,leap,Y,60\r\n", u8"4回目のleap", u8"2024/02/29[木], 09:00:00"},
    };
    // Set before the start, because the occurrence is chosen then. On 20 February the occurrence
    // of 2024 is still ahead.
    SetNow(2024, 2, 20, 9, 0, 0);
    for (const Case& c : cases) {
        WriteFile("Vorn.dat", c.line);
        // Created before the program starts, since unreadable lines are reported during start-up;
        // an empty record shows that the date was accepted.
        ui_test::MessageBoxWatcher boxes;
        StartProgram();
        EXPECT_TRUE(boxes.Boxes().empty()) << c.line;
        EXPECT_EQ(Form1->eventCount, 1) << c.line;
        ui_test::Tick(Form1->Timer1);
        EXPECT_EQ(Utf8(Form1->Label1->Caption()), c.name);
        EXPECT_EQ(Utf8(Form1->Edit1->Text()), c.start);
        // Each case needs a program of its own: the data file is read at start-up, so the next
        // line counts only after a new start.
        EndProgram();
    }
}

// The anniversary day congratulates on that day's age whatever time of day
// is stored, from its first second on.
TEST_F(MainWindowTest, AnniversaryDayShowsThatDaysAge) {
    struct Case {
        const char* line;
        int h, mi, s;
    };
    // In the first case it is 10:00 and the stored time is 12:00. If that time counted, the
    // birthday would still be ahead; instead the day starts at 00:00:00 and the age is already
    // 2024 - 1990 = 34.
    const Case cases[] = {
        {"1990/05/10,12:00:00,Taro,B,0\r\n", 10, 0, 0},
        {"1990/05/10,00:00:00,Taro,B,0\r\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetNow(2024, 5, 10, c.h, c.mi, c.s);
        WriteFile("Vorn.dat", c.line);
        StartProgram();
        ui_test::Tick(Form1->Timer1);
        EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"Taro（満34歳）") << c.line;
        // At the very first moment the start is now, which counts as ahead.
        if (c.h > 0) {
            EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"祝！Taro（満34歳） おめでとう！") << c.line;
        }
        EXPECT_EQ(Utf8(Form1->Edit1->Text()), u8"2024/05/10[金], 00:00:00") << c.line;
        EndProgram();
    }
}

// The window grows by 18 pixels a line: 124 + 18 * 7 = 250 for all seven, 160 for two, 142 for
// one. The compact line takes the room of one, hence 142 for mask 0 too.
TEST_F(MainWindowTest, LayoutFollowsTheDisplayMask) {
    struct Case {
        int mask;
        int height;
        bool compact;  // the compact line shown at 80, 72
        int shownBits;
        // With two lines or more the first button stands below the second at 272, 80 and both are
        // 25 high. With fewer there is no room below, so it moves beside the second, to 200, 48,
        // and both shrink to 21.
        int button1Left, button1Top, buttonHeight;
    };
    // Mask 128 has none of the seven line bits but is not 0 either, so neither a unit line nor the
    // compact line shows and the window has its least height, 124.
    const Case cases[] = {
        {kAllUnitLines, 250, false, kAllUnitLines, 272, 80, 25},
        {0, 142, true, 0, 200, 48, 21},
        {kSecondsLine | kDaysLine, 160, false, kSecondsLine | kDaysLine, 272, 80, 25},
        {kDaysLine, 142, false, kDaysLine, 200, 48, 21},
        {128, 124, false, 0, 200, 48, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        WriteFile("config/!Tessal.ini", "[Vorn]\r\nDispMode=" + std::to_string(c.mask) + "\r\n");
        StartProgram();
        EXPECT_EQ(Form1->Height(), c.height);
        EXPECT_EQ(Form1->Label11->Visible(), c.compact);
        if (c.compact) {
            EXPECT_EQ(Form1->Label11->Left(), 80);
            EXPECT_EQ(Form1->Label11->Top(), 72);
        }
        int line = c.compact ? 1 : 0;
        for (int i = 0; i < 7; ++i) {
            const bool shown = (c.shownBits >> i) & 1;
            EXPECT_EQ(Form1->UnitLabel(i)->Visible(), shown) << "line " << i;
            if (shown) {
                // The row advances for shown lines alone, so hidden ones leave no gap: with two
                // lines set, the first stands at 72 and the second at 90, whichever units they
                // are.
                EXPECT_EQ(Form1->UnitLabel(i)->Top(), 72 + 18 * line++) << "line " << i;
            }
        }
        EXPECT_EQ(Form1->Button1->Left(), c.button1Left);
        EXPECT_EQ(Form1->Button1->Top(), c.button1Top);
        EXPECT_EQ(Form1->Button1->Height(), c.buttonHeight);
        EXPECT_EQ(Form1->Button2->Left(), 272);
        EXPECT_EQ(Form1->Button2->Top(), 48);
        EXPECT_EQ(Form1->Button2->Height(), c.buttonHeight);
        // The status bar stays at the bottom of the client area.
        EXPECT_EQ(Form1->StatusBar1->Top() + Form1->StatusBar1->Height(), Form1->ClientHeight());
        EndProgram();
    }
}

TEST_F(MainWindowTest, StatusPhraseForEveryState) {
    // What is counted depends on the state: to the start while ahead, from the start while
    // running, and from the end afterwards. The meeting of 07:00 with 60 minutes ended at 08:00,
    // so at 09:00 it shows 3,600 seconds and not 7,200.
    struct Case {
        const char* line;
        int h, mi;  // now, on 2024-05-10
        const char* status;
        const char* firstLine;  // the seconds line, without its suffix
    };
    // A birthday runs from midnight: at 09:00 the day before, 15 hours or 54,000 seconds are left,
    // and on the day 9 hours or 32,400 have passed. Ages count full years, 2024 - 1990 = 34, but
    // ordinals count the first occurrence too, so 2000 to 2024 makes 25.
    const Case cases[] = {
        // One-off with a length: before, running, after the end.
        {"2024/05/10,10:00:00,会議, ,60", 9, 0, u8"会議開始まであと...", u8"3,600.0000"},
        {"2024/05/10,08:30:00,会議, ,60", 9, 0, u8"ただいま 会議 真っ最中...", u8"1,800.0000"},
        {"2024/05/10,07:00:00,会議, ,60", 9, 0, u8"会議終了からすでに...", u8"3,600.0000"},
        // Without a length: counted from the start; exactly now is still ahead.
        {"2024/05/10,08:00:00,会議, ,0", 9, 0, u8"会議からすでに...", u8"3,600.0000"},
        {"2024/05/10,09:00:00,会議, ,0", 9, 0, u8"会議まであと...", u8"0.0000"},
        // A birthday: the day before, and the day itself from 00:00.
        {"1990/05/11,00:00:00,太郎,B,0", 9, 0, u8"太郎（満34歳）まであと...", u8"54,000.0000"},
        {"1990/05/10,00:00:00,太郎,B,0", 9, 0, u8"祝！太郎（満34歳） おめでとう！", u8"32,400.0000"},
        // Yearly: the ordinal goes before the name.
        {"2000/05/10,10:00:00,総会,Y,60", 9, 0, u8"25回目の総会開始まであと...", u8"3,600.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile("Vorn.dat", std::string(c.line) + "\r\n");
        SetNow(2024, 5, 10, c.h, c.mi, 0);
        StartProgram();
        ui_test::Tick(Form1->Timer1);
        EXPECT_EQ(Utf8(Form1->Label3->Caption()), c.status);
        EXPECT_EQ(Utf8(Form1->Label4->Caption()), std::string(c.firstLine) + u8"  秒 ");
        EndProgram();
    }
}

// The first tick joins the count to the name and clears it to 0; a count left standing would be
// added again by the next tick. The first line of the file is the one shown, though the other
// event starts sooner.
TEST_F(MainWindowTest, CountAndAgeJoinTheNameOnce) {
    WriteFile("Vorn.dat", "1990/05/11,00:00:00,太郎,B,0\r\n2000/05/10,10:00:00,総会,Y,60\r\n");
    StartProgram();
    EXPECT_EQ(Form1->passCount, 34);
    ui_test::Tick(Form1->Timer1);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"太郎（満34歳）");
    EXPECT_EQ(Form1->passCount, 0);
    // Activation again (back from a dialog) adds nothing either.
    ui_test::Click(Form1->Button1);
    ui_test::Click(Form4->Button2);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"太郎（満34歳）");
}

TEST_F(MainWindowTest, OneOffEventThatIsRunningKeepsItsName) {
    WriteFile("Vorn.dat", "2024/05/10,08:30:00,会議, ,60\r\n");
    StartProgram();
    // -1 marks an event that has no count, so the name stays bare; 0 is what a count already used
    // leaves behind.
    EXPECT_EQ(Form1->passCount, -1);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"会議");
}

// 1 May is the first occurrence, so 10 May is the tenth. It ends at 09:40, and at 10:00 the
// display still holds that day instead of going on to 11 May.
TEST_F(MainWindowTest, TheDisplayNeverStepsTheOccurrence) {
    // A daily event that ends while the program runs stays shown as passed.
    WriteFile("Vorn.dat", "2024/05/01,09:30:00,朝会,D,10\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"10回目の朝会開始まであと...");
    SetNow(2024, 5, 10, 10, 0, 0);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"10回目の朝会終了からすでに...");
    EXPECT_EQ(Utf8(Form1->Edit1->Text()), u8"2024/05/10[金], 09:30:00");
}

// For a one-off, having ended is what asks for a sort: the one ahead needs none although no key is
// stored. For a recurring event the key is the time to its end in hundredths of a day, and only a
// key greater than the stored one asks for a sort, so 250 against 250 does not.
TEST_F(MainWindowTest, SortRuleAtStartUp) {
    struct Case {
        const char* data;
        const char* ini;
        int sortNeeded;
    };
    const Case cases[] = {
        {"2024/05/10,07:00:00,a, ,60\r\n", "", 1},  // one-off, ended
        {"2024/05/10,10:00:00,a, ,60\r\n", "", 0},  // one-off, ahead
        // Yearly, 2.5 days to the end: key 250 against the stored one.
        {"2000/05/12,20:00:00,a,Y,60\r\n", "[Vorn]\r\nLSKey=249\r\n", 1},
        {"2000/05/12,20:00:00,a,Y,60\r\n", "[Vorn]\r\nLSKey=250\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        WriteFile("Vorn.dat", c.data);
        // Written even when empty, so that a key from the case before cannot decide this one.
        WriteFile("config/!Tessal.ini", c.ini);
        StartProgram();
        EXPECT_EQ(Form1->sortNeeded, c.sortNeeded);
        EndProgram();
    }
}

TEST_F(MainWindowTest, SettingsPlaceTheWindow) {
    struct Case {
        const char* ini;
        int left, top;
    };
    // Numbers may be hexadecimal (0x64 is 100), and a value that is no number gives the default,
    // as a missing key does. Section and key names match in any case, with the blanks around them
    // ignored.
    const Case cases[] = {
        {"[Vorn]\r\nLeft=0x64\r\n", 100, 259},
        {"[Vorn]\r\nLeft=abc\r\nTop=40\r\n", 336, 40},
        {"[vorn]\r\n  left = 12 \r\n", 12, 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteFile("config/!Tessal.ini", c.ini);
        StartProgram();
        EXPECT_EQ(Form1->Left(), c.left);
        EXPECT_EQ(Form1->Top(), c.top);
        EndProgram();
    }
}

TEST_F(MainWindowTest, CloseWritesOnlySaveOptionAndSortKeyWhenNotSaving) {
    WriteFile("config/!Tessal.ini", "; shared with other programs\r\n[Other]\r\nKey=1\r\n");
    WriteFile("Vorn.dat", "2024/05/12,21:00:00,a, ,60");
    StartProgram();
    // The window is moved so that a position written in spite of the option would show up in the
    // file.
    Form1->SetLeft(50);
    ui_test::CloseByWindowManager(Form1);
    EXPECT_TRUE(Application->Terminated());
    // The other program's section and the comment line survive untouched. The event ends on 12 May
    // at 22:00, 2 days and 13 hours from now, which is 2.54 days and so key 254.
    EXPECT_EQ(ReadFile(SettingsPath()),
              "; shared with other programs\r\n[Other]\r\nKey=1\r\n[Vorn]\r\nSaveOption=0\r\nLSKey=254\r\n");
    // Nothing changed: the data file is as it was, without a line break added.
    EXPECT_EQ(ReadFile("Vorn.dat"), "2024/05/12,21:00:00,a, ,60");
}

TEST_F(MainWindowTest, SavedPositionAndMaskComeBackNextRun) {
    WriteFile("config/!Tessal.ini", "[Vorn]\r\nSaveOption=1\r\n");
    StartProgram();
    Form1->SetLeft(40);
    Form1->SetTop(30);
    Form1->dispMode = kSecondsLine | kDaysLine;
    ui_test::CloseByWindowManager(Form1);
    ASSERT_TRUE(Application->Terminated());
    EndProgram();

    StartProgram();
    EXPECT_EQ(Form1->Left(), 40);
    EXPECT_EQ(Form1->Top(), 30);
    EXPECT_EQ(Form1->dispMode, kSecondsLine | kDaysLine);
    // The height is not stored; it follows from the mask read back, two lines making 124 + 36.
    EXPECT_EQ(Form1->Height(), 160);
}

// The bad line in the middle must not cost the good ones around it: both load, the box names the
// line by number and text, and closing leaves the file byte for byte as it was.
TEST_F(MainWindowTest, UnreadableLinesAreReportedOnceAndKept) {
    const std::string data =
        "2024/05/12,21:00:00,a, ,60\r\n"
        "this line is not an event\r\n"
        "2024/05/13,21:00:00,b,Y,30\r\n";
    WriteFile("Vorn.dat", data);
    ui_test::MessageBoxWatcher boxes;
    StartProgram();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("2"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find("this line is not an event"), std::string::npos);
    EXPECT_EQ(Form1->eventCount, 2);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "a");
    ui_test::CloseByWindowManager(Form1);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(ReadFile("Vorn.dat"), data);
}

TEST_F(MainWindowTest, DataFileThatCannotBeReadIsReportedAndLeftAlone) {
    // Root reads every file: a link that cannot be followed stands in for one
    // the user may not read.
    ASSERT_EQ(symlink("Vorn.dat", (dir + "/Vorn.dat").c_str()), 0);
    ui_test::MessageBoxWatcher boxes;
    StartProgram();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"を読めません"), std::string::npos);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"2000年");
    ui_test::CloseByWindowManager(Form1);
    EXPECT_TRUE(Application->Terminated());
    struct stat st;
    // lstat looks at the link itself; stat would follow it and fail even with the link still
    // there.
    EXPECT_EQ(lstat((dir + "/Vorn.dat").c_str(), &st), 0) << "the file must not be deleted";
}

TEST_F(MainWindowTest, DataFileThatCannotBeWrittenAsksBeforeClosing) {
    const std::string data = "2024/05/12,21:00:00,a, ,60\r\n";
    WriteFile("Vorn.dat", data);
    StartProgram();
    // Without this mark the close would not try to write the data file, and no question would
    // appear.
    Form1->dataChanged = 1;  // as after an edit
    // Something now stands where the file must go.
    ASSERT_EQ(std::remove((dir + "/Vorn.dat").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/Vorn.dat").c_str(), 0755), 0);
    {
        // Answering no to the question means staying open, so the program must neither end nor
        // hide its window.
        ui_test::MessageBoxWatcher boxes([](const ui_test::BoxRecord&) { return IDNO; });
        ui_test::CloseByWindowManager(Form1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(u8"Vorn.dat に書き込めません"), std::string::npos);
        EXPECT_FALSE(Application->Terminated());
        EXPECT_TRUE(Form1->Visible());
    }
    // The way is clear again: the next close saves.
    ASSERT_EQ(rmdir((dir + "/Vorn.dat").c_str()), 0);
    ui_test::CloseByWindowManager(Form1);
    EXPECT_TRUE(Application->Terminated());
    // The file was removed above, so its content can only come from this second close: the failed
    // save must have kept the change pending.
    EXPECT_EQ(ReadFile("Vorn.dat"), data);
}

TEST_F(MainWindowTest, ClosingWithoutSavingIsTheUsersChoice) {
    WriteFile("Vorn.dat", "2024/05/12,21:00:00,a, ,60\r\n");
    StartProgram();
    Form1->dataChanged = 1;
    ASSERT_EQ(std::remove((dir + "/Vorn.dat").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/Vorn.dat").c_str(), 0755), 0);
    // The same question as in the test before, answered yes: the program ends with the change
    // unsaved and does not ask again.
    ui_test::MessageBoxWatcher boxes([](const ui_test::BoxRecord&) { return IDYES; });
    ui_test::CloseByWindowManager(Form1);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReportedOnceAndTheEventsStillSaved) {
    WriteFile("Vorn.dat", "2024/05/12,21:00:00,a, ,60\r\n");
    StartProgram();
    // A changed text, so that the file read at the end proves that the events were written after
    // the settings had failed.
    Form1->events[0].line = "2024/05/12,21:00:00,b, ,60";  // as after an edit
    Form1->dataChanged = 1;
    // A directory where the settings file should be.
    ASSERT_EQ(mkdir(SettingsPath().c_str(), 0755), 0);
    ui_test::MessageBoxWatcher boxes;
    ui_test::CloseByWindowManager(Form1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(SettingsPath() + u8" に書き込めません"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find("directory"), std::string::npos) << "the system's reason";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadFile("Vorn.dat"), "2024/05/12,21:00:00,b, ,60\r\n");
}

TEST_F(MainWindowTest, SettingsFailureIsShownOnceWhenTheDataFileKeepsTheWindowOpen) {
    WriteFile("Vorn.dat", "2024/05/12,21:00:00,a, ,60\r\n");
    StartProgram();
    Form1->dataChanged = 1;
    ASSERT_EQ(mkdir(SettingsPath().c_str(), 0755), 0);
    ASSERT_EQ(std::remove((dir + "/Vorn.dat").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/Vorn.dat").c_str(), 0755), 0);
    ui_test::MessageBoxWatcher boxes;  // the data file's question: stay open
    ui_test::CloseByWindowManager(Form1);
    ui_test::CloseByWindowManager(Form1);
    // The first close reports the settings and then asks about the data file. The second only asks
    // about the data file, since the settings failure has already been told.
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"設定ファイル"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].text.find(u8"Vorn.dat に書き込めません"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[2].text.find(u8"Vorn.dat に書き込めません"), std::string::npos);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(MainWindowTest, DataButtonOpensTheListAndClosingItComesBack) {
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    ui_test::Click(Form1->Button2);
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(Form3->Active());
    // The shown name is kept when the list opens.
    EXPECT_EQ(Utf8(Form1->savedName), u8"2000年");
    ui_test::CloseByWindowManager(Form3);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(Form1->Active());
    // Closing the list only hides it and hands back to the main window; closing the main window is
    // what ends the program.
    EXPECT_FALSE(Application->Terminated());
}

// A button gives its caption as the name and its explanation as the description, so a reader can
// tell what it does without seeing it. The label is read after a tick, when it holds the event's
// name.
TEST_F(MainWindowTest, ScreenReadersReadWhatIsShown) {
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Accessible(Form1, QAccessible::Name), u8"Vorn for Windows  Ver 1.60  Tessal Soft.");
    EXPECT_EQ(Accessible(Form1->Button1, QAccessible::Name), u8"設 定");
    EXPECT_EQ(Accessible(Form1->Button1, QAccessible::Description), u8"各種設定をします");
    EXPECT_EQ(Accessible(Form1->Label1, QAccessible::Name), u8"2000年");
}
