// The event list: its rows, its button rules, moving entries with the
// buttons and with Shift+Up/Down, its keys, and the table standing still
// while the editor is open.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "tests/ui/EventsFixture.h"

using ui_test::Utf8;

TEST_F(EventsTest, ListShowsEveryEntryAsARowAndTheRestBlank) {
    StartWith(
        {"2024/12/24,18:00:00,Xmas,Y,60", "2030/01/01,00:00:00,\x90\x56\x94\x4e, ,0", "2025/03/01,09:30:00,Pay,M,-15"});
    OpenList();
    EXPECT_EQ(Row(0), "Xmas|2024/12/24|18:00:00|Y,60");
    EXPECT_EQ(Row(1), u8"新年|2030/01/01|00:00:00| ,0");
    EXPECT_EQ(Row(2), "Pay|2025/03/01|09:30:00|M,-15");
    EXPECT_EQ(Row(3), "|||");
    EXPECT_EQ(Form3->StringGrid1->RowCount(), 512);
    EXPECT_EQ(Form3->Left(), Form1->Left() + 1);
    EXPECT_EQ(Form3->Top(), Form1->Top() + 24);
    EXPECT_EQ(Utf8(Form3->Caption()), u8"Vorn : データの選択");
}

struct ButtonRuleCase {
    const char* name;
    int entries;
    int row;
    bool sortNeeded;
    const char* buttons;  // ↑ ↓ 決定 削除 ソート
};

// clang-format off
const ButtonRuleCase kButtonRules[] = {
    {"empty_table",           0, 0,  false, "00000"},
    {"empty_table_sort_flag", 0, 0,  true,  "00000"},
    {"one_entry",             1, 0,  true,  "00110"},
    {"first_of_three",        3, 0,  false, "01110"},
    {"middle_of_three",       3, 1,  false, "11110"},
    {"last_of_three",         3, 2,  false, "10110"},
    {"blank_row_below",       3, 3,  false, "00000"},
    {"blank_row_far_below",   3, 40, false, "00000"},
    {"sort_needed",           3, 1,  true,  "11111"},
};
// clang-format on

class ListButtonRules : public EventsTest, public testing::WithParamInterface<ButtonRuleCase> {};

TEST_P(ListButtonRules, FollowTheSelectedRow) {
    const ButtonRuleCase& c = GetParam();
    StartWith(Entries(c.entries));
    Form1->sortNeeded = c.sortNeeded ? 1 : 0;
    OpenList();
    SelectRow(c.row);
    EXPECT_EQ(ListButtons(), c.buttons);
    EXPECT_TRUE(Form3->Button2->Enabled());
    EXPECT_TRUE(Form3->Button3->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Table, ListButtonRules, testing::ValuesIn(kButtonRules),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EventsTest, ArrowButtonsMoveTheEntryAndTheSelectionButNotTheCurrentEvent) {
    StartWith(Entries(4));
    OpenList();
    const std::string shown = Utf8(Form1->Label1->Caption());
    const double start = Form1->startTime;
    SelectRow(2);
    ui_test::Click(Form3->Button4);
    EXPECT_EQ(Names(), "e0 e2 e1 e3");
    EXPECT_EQ(GridNames(), Names());
    EXPECT_EQ(Form3->StringGrid1->Row(), 1);
    EXPECT_EQ(Form1->dataChanged, 1);
    EXPECT_EQ(Form1->sortNeeded, 1);
    EXPECT_EQ(ListButtons(), "11111");
    ui_test::Click(Form3->Button5);
    ui_test::Click(Form3->Button5);
    EXPECT_EQ(Names(), "e0 e1 e3 e2");
    EXPECT_EQ(Form3->StringGrid1->Row(), 3);
    EXPECT_EQ(ListButtons(), "10111");  // the last entry: ↓ off
    EXPECT_EQ(Row(3), "e2|2030/01/03|12:00:00| ,2");
    ui_test::Click(Form3->Button2);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), shown);
    EXPECT_EQ(Form1->startTime, start);
}

TEST_F(EventsTest, ShiftUpAndDownMoveTheEntryAndTheSelectionFollowsIt) {
    StartWith(Entries(5));
    OpenList();
    SelectRow(3);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Up);
    EXPECT_EQ(Names(), "e0 e1 e3 e2 e4");
    EXPECT_EQ(GridNames(), Names());
    EXPECT_EQ(Form3->StringGrid1->Row(), 2);
    EXPECT_EQ(Form1->sortNeeded, 1);
    EXPECT_TRUE(Form3->Button7->Enabled());
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Down);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Down);
    EXPECT_EQ(Names(), "e0 e1 e2 e4 e3");
    EXPECT_EQ(Form3->StringGrid1->Row(), 4);

    // On the last entry Shift+Down moves nothing; the grid still steps down.
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Down);
    EXPECT_EQ(Names(), "e0 e1 e2 e4 e3");
    EXPECT_EQ(Form3->StringGrid1->Row(), 5);
    // On row 0 Shift+Up moves nothing.
    SelectRow(0);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Up);
    EXPECT_EQ(Names(), "e0 e1 e2 e4 e3");
    EXPECT_EQ(Form3->StringGrid1->Row(), 0);
    // Without Shift the arrows only move the selection.
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Down);
    EXPECT_EQ(Form3->StringGrid1->Row(), 1);
    EXPECT_EQ(Names(), "e0 e1 e2 e4 e3");
}

TEST_F(EventsTest, ListKeysOpenAndClose) {
    StartWith(Entries(2));
    OpenList();
    // Enter on an entry opens it in the editor.
    SelectRow(1);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Return);
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->editingNew, 0);
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), "e1");
    EXPECT_FALSE(Form1->Timer1->Enabled());
    ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
    ASSERT_FALSE(Form2->Visible());
    ASSERT_TRUE(Form3->Active());

    // Enter, a double click and Insert on a blank row open a new entry.
    SelectRow(5);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Return);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->editingNew, 1);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
    ui_test::ClickGridRow(Form3->StringGrid1, 6, true);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->editingNew, 1);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
    SelectRow(0);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Insert);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->editingNew, 1);
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), Utf8(Form1->currentName));
    ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);

    // Delete on a blank row does nothing; on an entry it asks.
    SelectRow(2);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Delete);
    EXPECT_FALSE(Form5->Visible());
    SelectRow(1);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Delete);
    EXPECT_TRUE(Form5->Visible());
    ui_test::PressKey(Form5->Button1, Qt::Key_Escape);
    EXPECT_EQ(Form1->eventCount, 2);

    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Escape);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(Form1->Active());
}

TEST_F(EventsTest, EmptyTableOpensANewEntryFromTheCurrentEvent) {
    StartWith({});
    OpenList();
    EXPECT_EQ(ListButtons(), "00000");
    ui_test::ClickGridRow(Form3->StringGrid1, 0, true);
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->editingNew, 1);
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), u8"2000年");
}

// The editor's entry stays its entry whatever the user does in the list
// meanwhile: the table refuses every change until the editor closes.
TEST_F(EventsTest, WhileTheEditorIsOpenTheTableStandsStill) {
    StartWith(Entries(4));
    Form1->sortNeeded = 1;
    OpenList();
    SelectRow(1);
    ui_test::Click(Form3->Button1);
    ASSERT_TRUE(Form2->Visible());
    AppendTo(Form2->Edit1, "X");

    ui_test::ClickGridRow(Form3->StringGrid1, 2);  // the selection may move
    EXPECT_EQ(Form3->StringGrid1->Row(), 2);
    EXPECT_EQ(ListButtons(), "00100");
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Up);
    ui_test::PressShifted(Form3->StringGrid1, Qt::Key_Down);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Delete);
    EXPECT_FALSE(Form5->Visible());
    Form3->Button7Click(nullptr);  // even a direct call sorts nothing
    EXPECT_EQ(Names(), "e0 e1 e2 e3");
    EXPECT_EQ(Form1->dataChanged, 0);

    ui_test::ClickToActivate(Form2);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Return);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Names(), "e0 e1X e2 e3");
    EXPECT_EQ(Row(1).substr(0, 4), "e1X|");
    EXPECT_EQ(Utf8(Form1->currentName), "e1X");
}

// The buttons that do nothing while the editor is open show it from its
// opening on, and follow the list's rules again once it closes.
TEST_F(EventsTest, TheListShowsItsButtonsLockedAsSoonAsTheEditorOpens) {
    for (const char* way : {"open", "new", "double click"}) {
        SCOPED_TRACE(way);
        StartWith(Entries(4));
        Form1->sortNeeded = 1;
        OpenList();
        SelectRow(1);
        ASSERT_EQ(ListButtons(), "11111");
        if (way == std::string("open")) ui_test::Click(Form3->Button1);
        else if (way == std::string("new")) ui_test::Click(Form3->Button3);
        else ui_test::ClickGridRow(Form3->StringGrid1, 1, true);
        ASSERT_TRUE(Form2->Visible());
        EXPECT_EQ(ListButtons(), "00100");
        ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
        EXPECT_EQ(ListButtons(), "11111");
        EndProgram();
    }
}

// Shift's key-up may happen in another window (here the editor that
// Shift+Enter opened): back in the list, a plain ↓ only moves the selection.
TEST_F(EventsTest, ShiftReleasedElsewhereDoesNotStickInTheList) {
    StartWith(Entries(4));
    OpenList();
    SelectRow(1);
    QWidget* grid = Form3->StringGrid1->Widget();
    grid->setFocus(Qt::OtherFocusReason);
    // Plain key events: QTest would release Shift where it pressed it.
    const auto send = [](QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(type, key, mods);
        QApplication::sendEvent(to, &event);
        ui_test::Pump();
    };
    send(grid, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    send(grid, QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(Form2->Visible());
    send(Form2->Edit1->Widget(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
    ASSERT_TRUE(Form3->Active());
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Down);
    EXPECT_EQ(Form3->StringGrid1->Row(), 2);
    EXPECT_EQ(Names(), "e0 e1 e2 e3");
    EXPECT_EQ(Form1->dataChanged, 0);
}

TEST_F(EventsTest, OpeningTheEditorAgainForAnotherRowRetargetsIt) {
    StartWith(Entries(3));
    OpenList();
    SelectRow(0);
    ui_test::Click(Form3->Button1);
    AppendTo(Form2->Edit1, "X");
    ui_test::ClickGridRow(Form3->StringGrid1, 2, true);
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), "e2");
    AppendTo(Form2->Edit1, "Y");
    ui_test::PressKey(Form2->Edit1, Qt::Key_Return);
    EXPECT_EQ(Names(), "e0 e1 e2Y");
}
