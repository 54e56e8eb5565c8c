// One event from the user's first key to the data file, and what the data
// file keeps when the table has changed: failed saves, lines the table does
// not hold.
#include "tests/ui/EventsFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/common/FullDisk.h"

using ui_test::Utf8;

namespace {

const std::vector<std::string> kStart = {"2024/12/24,18:00:00,Xmas,Y,0", "2030/01/01,00:00:00,New, ,0",
                                         "2025/03/01,09:30:00,Pay,M,15", "2024/05/01,12:00:00,Gone, ,0"};

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Clock: 10 May 2024, 09:00.
TEST_F(EventsTest, RoadOfOneEventWithTheKeyboard) {
    StartWith(kStart);
    OpenList();
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Insert);
    ASSERT_TRUE(Form2->Active());
    ASSERT_TRUE(Form2->Edit1->Focused());
    Retype(Form2->Edit1, u8"花火大会");
    // Date: the year field is selected on entering; 2024/12/24 becomes 2024/08/03.
    ui_test::PressKey(Form2, Qt::Key_Tab);
    ui_test::PressKey(Form2, Qt::Key_Right);
    for (int i = 0; i < 4; ++i) ui_test::PressKey(Form2, Qt::Key_Down);
    ui_test::PressKey(Form2, Qt::Key_Right);
    for (int i = 0; i < 21; ++i) ui_test::PressKey(Form2, Qt::Key_Down);
    // Time: 18:00:00 becomes 19:30:00.
    ui_test::PressKey(Form2, Qt::Key_Tab);
    ui_test::PressKey(Form2, Qt::Key_Up);
    ui_test::PressKey(Form2, Qt::Key_Right);
    for (int i = 0; i < 30; ++i) ui_test::PressKey(Form2, Qt::Key_Up);
    // Duration: 60 minutes with the arrows.
    ui_test::PressKey(Form2, Qt::Key_Tab);
    ASSERT_TRUE(Form2->Edit2->Focused());
    for (int i = 0; i < 6; ++i) ui_test::PressKey(Form2, Qt::Key_Up);
    // Option: y.
    ui_test::PressKey(Form2, Qt::Key_Tab);
    ASSERT_TRUE(Form2->ComboBox1->Focused());
    ui_test::PressKey(Form2, Qt::Key_A, Qt::ControlModifier);
    ui_test::TypeText(Form2->ComboBox1, "y");
    ui_test::PressKey(Form2, Qt::Key_Return);

    ASSERT_FALSE(Form2->Visible());
    ASSERT_FALSE(Form3->Visible());
    ASSERT_TRUE(Form1->Active());
    EXPECT_EQ(Form1->eventCount, 5);
    EXPECT_EQ(Utf8(Form1->events[4].line), u8"2024/08/03,19:30:00,花火大会,Y,60");
    // The main window counts down to it at once.
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), u8"花火大会");
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"花火大会開始まであと...");
    EXPECT_EQ(Utf8(Form1->Edit1->Text()), u8"2024/08/03[土], 19:30:00");

    // The list again, its grid with the keyboard as when it was left: the new
    // entry up with Shift+Up, another down with ↓.
    OpenList();
    EXPECT_TRUE(Form3->StringGrid1->Focused());
    SelectRow(4);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Up);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Up);
    EXPECT_EQ(Names(), u8"Xmas New 花火大会 Pay Gone");
    SelectRow(0);
    ui_test::Click(Form3->Button5);
    EXPECT_EQ(Names(), u8"New Xmas 花火大会 Pay Gone");
    // Delete "Pay" after the confirmation.
    SelectRow(3);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Delete);
    ASSERT_TRUE(Form5->Active());
    ui_test::PressKey(Form5, Qt::Key_Return);
    EXPECT_EQ(Names(), u8"New Xmas 花火大会 Gone");
    // Sort: Xmas (+228 d), New (+2062 d), 花火大会 (+85 d), Gone (ended 8.9 d ago).
    ui_test::Click(Form3->Button7);
    EXPECT_EQ(Names(), u8"花火大会 Xmas New Gone");
    EXPECT_EQ(GridNames(), Names());
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Escape);
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"),
              Crlf({ui_test::Ansi(u8"2024/08/03,19:30:00,花火大会,Y,60").str(), kStart[0], kStart[1], kStart[3]}));
}

TEST_F(EventsTest, RoadOfOneEventWithTheMouse) {
    StartWith(kStart);
    OpenList();
    SelectRow(2);
    ui_test::Click(Form3->Button3);
    ASSERT_TRUE(Form2->Active());
    // The duration box of a new entry starts from the selected row's entry
    // (Pay, 15 minutes), not from the current event.
    EXPECT_EQ(Form2->Edit2->Text().str(), "15");
    Retype(Form2->Edit1, "Fireworks");
    Form2->DateTimePicker1->SetDate(EncodeDate(2024, 8, 3));
    Form2->DateTimePicker2->SetTime(EncodeTime(19, 30, 0, 0));
    Retype(Form2->Edit2, "0");
    for (int i = 0; i < 6; ++i) Form2->UpDown1->Step(1);
    Retype(Form2->ComboBox1, "Y");
    ui_test::Click(Form2->Button1);
    ASSERT_TRUE(Form1->Active());
    EXPECT_EQ(Form1->events[4].line.str(), "2024/08/03,19:30:00,Fireworks,Y,60");
    OpenList();
    ui_test::ClickGridRow(Form3->StringGrid1, 4);
    ui_test::Click(Form3->Button4);
    ui_test::Click(Form3->Button6);
    ui_test::Click(Form5->Button1);
    EXPECT_EQ(Names(), "Xmas New Pay Gone");
    ui_test::Click(Form3->Button2);
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"), Crlf({kStart[0], kStart[1], kStart[2], kStart[3]}));
}

// The save replaces the file in one step: a failing one leaves the old file
// whole, and the program open with the change.
TEST_F(EventsTest, AnEditThatCannotBeSavedLeavesTheOldFileWhole) {
    StartWith(kStart);
    const std::string before = ReadFile("Vorn.dat");
    OpenList();
    SelectRow(1);
    ui_test::Click(Form3->Button1);
    Retype(Form2->Edit1, std::string(200, 'L'));
    ui_test::Click(Form2->Button1);
    ASSERT_EQ(Form1->dataChanged, 1);
    {
        FullDisk disk(before.size() + 20);
        ui_test::MessageBoxWatcher boxes;  // "save anyway?" answered with its default, no
        ui_test::CloseByWindowManager(Form1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(u8"に書き込めません"), std::string::npos);
    }
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(ReadFile("Vorn.dat"), before);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"Vorn.dat", "config"}));
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"),
              Crlf({kStart[0], "2030/01/01,00:00:00," + std::string(200, 'L') + ", ,0", kStart[2], kStart[3]}));
}

// Write access to the program's folder taken away (as root, by acting as
// nobody for a while).
class NoWriteAccess {
public:
    explicit NoWriteAccess(const std::string& dir, const std::string& configDir) : dir_(dir) {
        chmod(dir.c_str(), 0555);
        chmod(configDir.c_str(), 0777);
        if (geteuid() == 0 && seteuid(65534) == 0) switched_ = true;
    }
    ~NoWriteAccess() {
        if (switched_ && seteuid(0) != 0) std::abort();
        chmod(dir_.c_str(), 0700);
    }

private:
    std::string dir_;
    bool switched_ = false;
};

TEST_F(EventsTest, AnUnwritableFolderAtCloseShowsTheMessageAndLosesNothing) {
    StartWith(kStart);
    const std::string before = ReadFile("Vorn.dat");
    // Settings are written beside them: let that file exist and be writable.
    WriteFile("config/!Tessal.ini", "");
    chmod(SettingsPath().c_str(), 0666);
    OpenList();
    SelectRow(3);
    ui_test::Click(Form3->Button6);
    ui_test::Click(Form5->Button1);
    ui_test::Click(Form3->Button2);
    {
        NoWriteAccess locked(dir, configDir);
        ui_test::MessageBoxWatcher boxes([](const ui_test::BoxRecord&) { return IDNO; });
        ui_test::CloseByWindowManager(Form1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(u8"Vorn.dat に書き込めません"), std::string::npos);
    }
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(ReadFile("Vorn.dat"), before);
    EXPECT_EQ(Form1->eventCount, 3);
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"), Crlf({kStart[0], kStart[1], kStart[2]}));
}

// A long line, a line that is no event and the lines past the 512th all go
// back to the file; only the two entries moved change places.
TEST_F(EventsTest, LinesTheListDoesNotShowSurviveAMove) {
    std::vector<std::string> lines = Entries(600);
    lines[2] = "2030/01/03,12:00:00," + std::string(300 - 24, 'x') + ", ,2";
    ASSERT_EQ(lines[2].size(), 300u);
    lines[5] = "this is no event";
    {
        ui_test::MessageBoxWatcher boxes;
        StartWith(lines);
        EXPECT_EQ(boxes.Boxes().size(), 1u);  // the unreadable line is reported
    }
    ASSERT_EQ(Form1->eventCount, 512);
    OpenList();
    SelectRow(2);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Down);
    CloseProgram();
    // The table in its new order, then the kept lines in file order.
    std::vector<std::string> expected;
    std::vector<std::string> table;
    for (int i = 0; i < 600; ++i)
        if (i != 5) table.push_back(lines[i]);
    std::swap(table[2], table[3]);
    expected.assign(table.begin(), table.begin() + 512);
    expected.push_back(lines[5]);
    expected.insert(expected.end(), table.begin() + 512, table.end());
    EXPECT_EQ(ReadFile("Vorn.dat"), Crlf(expected));
}
