// The delete confirmation and the sort.
#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>

#include "tests/ui/EventsFixture.h"

using ui_test::Utf8;

struct DeleteCase {
    const char* name;
    int entries;
    int row;
    const char* namesAfter;
    const char* buttons;  // ↑ ↓ 決定 削除 ソート after the deletion
};

const DeleteCase kDeletes[] = {
    {"only_entry", 1, 0, "", "00000"},
    {"last_of_three", 3, 2, "e0 e1", "00000"},
    {"second_to_last", 3, 1, "e0 e2", "10110"},
    {"middle_of_four", 4, 1, "e0 e2 e3", "11110"},
    {"first_of_four", 4, 0, "e1 e2 e3", "01110"},
};

class DeleteRows : public EventsTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRows, RemoveTheSelectedEntry) {
    const DeleteCase& c = GetParam();
    StartWith(Entries(c.entries));
    const std::string shown = Utf8(Form1->Label1->Caption());
    OpenList();
    SelectRow(c.row);
    ui_test::Click(Form3->Button6);
    ASSERT_TRUE(Form5->Visible());
    EXPECT_EQ(Form5->Left(), Form3->Left() + 60);
    EXPECT_EQ(Form5->Top(), Form3->Top() + 70);
    ui_test::Click(Form5->Button1);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_TRUE(Form3->Active());
    EXPECT_EQ(Names(), c.namesAfter);
    EXPECT_EQ(GridNames(), Names());
    EXPECT_EQ(Form1->eventCount, c.entries - 1);
    EXPECT_EQ(Row(c.entries - 1), "|||");
    EXPECT_EQ(Form1->events[c.entries - 1].line.str(), "");
    EXPECT_EQ(Form1->events[c.entries - 1].option, 0);
    EXPECT_EQ(Form3->StringGrid1->Row(), c.row);
    EXPECT_EQ(ListButtons(), c.buttons);
    EXPECT_EQ(Form1->dataChanged, 1);
    EXPECT_EQ(Form1->sortNeeded, 0);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), shown);  // the main window keeps its event
}

INSTANTIATE_TEST_SUITE_P(Table, DeleteRows, testing::ValuesIn(kDeletes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EventsTest, ConfirmationKeysAndTheListClosingIt) {
    StartWith(Entries(3));
    OpenList();
    SelectRow(1);
    // Enter deletes even with 中止 focused; Esc goes back without deleting.
    ui_test::Click(Form3->Button6);
    ui_test::PressKey(Form5->Button2, Qt::Key_Escape);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_EQ(Names(), "e0 e1 e2");
    ui_test::Click(Form3->Button6);
    ui_test::Click(Form5->Button2);
    EXPECT_EQ(Names(), "e0 e1 e2");
    ui_test::Click(Form3->Button6);
    ui_test::PressKey(Form5->Button2, Qt::Key_Return);
    EXPECT_EQ(Names(), "e0 e2");
    // A click in the list while the question stands closes it.
    ui_test::Click(Form3->Button6);
    ASSERT_TRUE(Form5->Visible());
    ui_test::ClickGridRow(Form3->StringGrid1, 0);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_EQ(Names(), "e0 e2");
}

namespace {

// A screen reader's Press: Qt delivers it as a short animated click, which
// arrives from the event loop a moment later (or never, when refused).
void AccessiblePress(TButton* b) {
    QSignalSpy clicked(static_cast<QAbstractButton*>(b->Widget()), &QAbstractButton::clicked);
    QAccessible::queryAccessibleInterface(b->Widget())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    if (clicked.count() == 0) clicked.wait(1000);
    ui_test::Pump();
}

}  // namespace

// With the question open, a screen-reader user presses the list's 決定,
// then the confirmation's 削除, then accepts a rename: the edit must land on
// the entry it was opened for, and nothing is deleted under it.
TEST_F(EventsTest, AnEditNeverLandsOnAnotherEntry) {
    for (const int row : {0, 2}) {
        SCOPED_TRACE(row);
        StartWith(Entries(3));
        OpenList();
        SelectRow(row);
        ui_test::Click(Form3->Button6);
        ASSERT_TRUE(Form5->Visible());
        AccessiblePress(Form3->Button1);
        ASSERT_TRUE(Form2->Visible());
        EXPECT_FALSE(Form5->Visible());   // the list's activation closed the question
        AccessiblePress(Form5->Button1);  // hidden: no click reaches it
        EXPECT_EQ(Names(), "e0 e1 e2");
        AppendTo(Form2->Edit1, "x");
        ui_test::Click(Form2->Button1);
        const std::string expected = row == 0 ? "e0x e1 e2" : "e0 e1 e2x";
        EXPECT_EQ(Names(), expected);
        EXPECT_EQ(GridNames(), expected);
        CloseProgram();
    }
}

// Should the question still stand while the editor is open, its 削除 drops
// it and deletes nothing.
TEST_F(EventsTest, TheConfirmationDeletesNothingWhileTheEditorIsOpen) {
    StartWith(Entries(3));
    OpenList();
    SelectRow(0);
    ui_test::Click(Form3->Button1);
    ASSERT_TRUE(Form2->Visible());
    Form5->Show();
    ui_test::Click(Form5->Button1);
    EXPECT_FALSE(Form5->Visible());
    EXPECT_EQ(Names(), "e0 e1 e2");
    EXPECT_TRUE(Form2->Visible());
}

TEST_F(EventsTest, FullTableDeletesLikeAnyOther) {
    StartWith(Entries(512));
    OpenList();
    SelectRow(300);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Delete);
    ui_test::PressKey(Form5->Button1, Qt::Key_Return);
    EXPECT_EQ(Form1->eventCount, 511);
    EXPECT_EQ(Utf8(Form1->events[300].name), "e301");
    EXPECT_EQ(Utf8(Form1->events[510].name), "e511");
    EXPECT_EQ(Form1->events[511].line.str(), "");
    EXPECT_EQ(Row(511), "|||");
}

TEST_F(EventsTest, SortEnabledAfterADeletionOnlyWhenItWasNeeded) {
    for (int needed : {0, 1}) {
        StartWith(Entries(3));
        Form1->sortNeeded = needed;
        OpenList();
        SelectRow(0);
        ui_test::Click(Form3->Button6);
        ui_test::Click(Form5->Button1);
        EXPECT_EQ(Form3->Button7->Enabled(), needed == 1);
        EndProgram();
    }
}

// Clock: 10 May 2024, 09:00.
TEST_F(EventsTest, SortPutsPendingFirstThenZeroThenEndedAndKeepsTheCurrentEvent) {
    StartWith({
        "2024/05/15,09:00:00,in5days, ,0",     // +5
        "2024/05/09,09:00:00,ended1day, ,0",   // -1
        "2024/05/10,21:00:00,half, ,0",        // +0.5
        "2024/05/07,09:00:00,ended3days, ,0",  // -3
        "2024/05/10,04:12:00,ended0.2, ,0",    // -0.2
        "2024/05/10,09:00:00,now, ,0",         // 0
        "2024/05/12,09:00:00,in2days, ,0",     // +2
        "2024/05/08,09:00:00,ended2days, ,0",  // -2
        "2024/05/12,09:00:00,in2daysToo, ,0",  // +2, after its twin
    });
    const std::string label = Utf8(Form1->Label1->Caption());
    const double start = Form1->startTime, end = Form1->endTime;
    ui_test::Tick(Form1->Timer1);
    const std::string status = Utf8(Form1->Label3->Caption());
    Form1->sortNeeded = 1;
    OpenList();
    SelectRow(4);
    ui_test::Click(Form3->Button7);
    EXPECT_EQ(Names(), "half in2days in2daysToo in5days now ended0.2 ended1day ended2days ended3days");
    EXPECT_EQ(GridNames(), Names());
    EXPECT_EQ(Form1->dataChanged, 1);
    EXPECT_EQ(Form1->sortNeeded, 0);
    EXPECT_EQ(Form3->StringGrid1->Row(), 4);
    EXPECT_EQ(ListButtons(), "11110");
    EXPECT_TRUE(Form3->Button2->Enabled());
    EXPECT_TRUE(Form3->Button3->Enabled());
    EXPECT_TRUE(Form1->Timer1->Enabled());
    ui_test::Click(Form3->Button2);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), label);
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), status);
    EXPECT_EQ(Form1->startTime, start);
    EXPECT_EQ(Form1->endTime, end);
}

TEST_F(EventsTest, SortingAnOrderedTableRewritesNothingButClearsTheFlag) {
    StartWith({"2024/05/11,09:00:00,a, ,0", "2024/05/12,09:00:00,b, ,0"});
    Form1->sortNeeded = 1;
    OpenList();
    // A row the list would write otherwise stays as it is.
    Form3->StringGrid1->SetCell(3, 1, "custom");
    ui_test::Click(Form3->Button7);
    EXPECT_EQ(Names(), "a b");
    EXPECT_EQ(Utf8(Form3->StringGrid1->Cells(3, 1)), "custom");
    EXPECT_EQ(Form1->dataChanged, 1);
    EXPECT_EQ(Form1->sortNeeded, 0);
    EXPECT_FALSE(Form3->Button7->Enabled());
}

// A recurring event counted forward during the sort must not lend its count
// or age to the main window's name.
TEST_F(EventsTest, SortLeavesTheMainWindowsNameUndecorated) {
    StartWith({"2030/01/01,00:00:00,Plain, ,0", "1990/05/20,00:00:00,Birthday,B,0", "2000/01/01,08:00:00,Daily,D,30"});
    ui_test::Tick(Form1->Timer1);
    Form1->sortNeeded = 1;
    OpenList();
    ui_test::Click(Form3->Button7);
    EXPECT_EQ(Names(), "Daily Birthday Plain");
    ui_test::Click(Form3->Button2);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "Plain");
    EXPECT_EQ(Form1->passCount, 0);
}

// The clock moves on while the sort works (here a millisecond at every
// reading): entries that tie stay in their order, sort after sort.
TEST_F(EventsTest, TiesKeepTheirOrderWhileTheClockMoves) {
    StartWith({"2024/05/12,09:00:00,tieA, ,0", "2024/05/12,09:00:00,tieB, ,0", "2024/05/12,09:00:00,tieC, ,0",
               "2024/05/11,09:00:00,sooner, ,0"});
    SetClockSource([] { return clockNow += 1.0 / 86400000; });
    OpenList();
    for (int sort = 0; sort < 2; ++sort) {
        SCOPED_TRACE(sort);
        Form1->sortNeeded = 1;
        SelectRow(0);  // a click in the list: it takes the new flag
        ui_test::Click(Form3->Button7);
        EXPECT_EQ(Names(), "sooner tieA tieB tieC");
    }
}

// An event with no occurrence left (its next year would be past 9999) is
// over: no error box, at start-up or in the sort, and it sorts with the
// ended ones.
TEST_F(EventsTest, AnEventPastItsLastOccurrenceSortsWithTheEnded) {
    SetNow(9999, 6, 1, 12);
    ui_test::MessageBoxWatcher boxes;
    StartWith({"9999/01/01,23:00:00,Late,Y,60", "9999/07/01,00:00:00,Ahead, ,0", "9999/05/01,00:00:00,Ended, ,0"});
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"Late終了からすでに...");
    Form1->sortNeeded = 1;
    OpenList();
    ui_test::Click(Form3->Button7);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Names(), "Ahead Ended Late");
    EXPECT_FALSE(Form3->Button7->Enabled());
}
