// The string grid as the list window uses it: 512 rows of four texts,
// whole-row selection driven by clicks and keys.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "platform/vcl/Grids.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

namespace {

Word Vk(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Up: return VK_UP;
    default: return VK_DOWN;
    }
}

class GridTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        BuildProgram();
        grid = new TStringGrid(A);
        grid->SetBounds(0, 20, 265, 157);
        grid->SetColCount(4);
        grid->SetRowCount(512);
        grid->SetDefaultColWidth(70);
        grid->SetDefaultRowHeight(18);
        grid->SetHint("ダブルクリックで決定できます");
        grid->OnClick = [this](TObject*) { events.push_back("click " + std::to_string(grid->Row())); };
        grid->OnDblClick = [this](TObject*) { events.push_back("dblclick " + std::to_string(grid->Row())); };
        Pump();
    }
    QTableView* View() const { return static_cast<QTableView*>(grid->Widget()); }
    QPoint RowCentre(int row) const { return View()->visualRect(View()->model()->index(row, 1)).center(); }
    void ClickRow(int row) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(row));
        Pump();
    }
    // The row is wholly in view.
    bool InView(int row) const {
        const QRect r = View()->visualRect(View()->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < View()->viewport()->height();
    }
    QString Shown(int col, int row) const { return View()->model()->index(row, col).data().toString(); }

    TStringGrid* grid = nullptr;
};

TEST_F(GridTest, CellsAreAddressedColumnFirstAndShownAsWritten) {
    grid->SetCell(0, 3, ui_test::Ansi(u8"誕生日"));
    grid->SetCell(3, 3, "Y,60");
    grid->SetCell(1, 511, "2001/05/03");
    grid->SetCell(4, 0, "outside");  // no fifth column: ignored
    grid->SetCell(0, 512, "outside");
    EXPECT_EQ(ui_test::Utf8(grid->Cells(0, 3)), u8"誕生日");
    EXPECT_EQ(grid->Cells(3, 3), AnsiString("Y,60"));
    EXPECT_EQ(grid->Cells(3, 0), AnsiString());
    EXPECT_EQ(grid->Cells(4, 0), AnsiString());
    Pump();
    EXPECT_EQ(View()->model()->rowCount(), 512);
    EXPECT_EQ(View()->model()->columnCount(), 4);
    EXPECT_EQ(Shown(0, 3), QString::fromUtf8(u8"誕生日"));
    EXPECT_EQ(Shown(1, 511), QStringLiteral("2001/05/03"));
    // No header row, no editing, a row pitch of 18 pixels and a gridline.
    EXPECT_FALSE(View()->horizontalHeader()->isVisible());
    EXPECT_FALSE(View()->verticalHeader()->isVisible());
    EXPECT_EQ(View()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(View()->showGrid());
    EXPECT_EQ(View()->rowHeight(0), 19);
    EXPECT_EQ(View()->columnWidth(0), 71);
    EXPECT_EQ(View()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(GridTest, ClicksSelectWholeRowsAndRunOnClickEveryTime) {
    ClickRow(2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(Take(), (Events{"click 2"}));
    ClickRow(2);  // the selected row again: still a click
    EXPECT_EQ(Take(), (Events{"click 2"}));
    const auto selected = View()->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 4);  // the whole row
    for (const QModelIndex& i : selected) EXPECT_EQ(i.row(), 2);

    // A Ctrl+click does not unselect it, and typed letters do not search.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
    Pump();
    EXPECT_TRUE(View()->selectionModel()->isRowSelected(2, QModelIndex()));
    grid->SetCell(0, 7, "event");
    ui_test::PressKey(grid, Qt::Key_E);
    EXPECT_EQ(grid->Row(), 2);
    Take();

    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(4));
    Pump();
    EXPECT_EQ(grid->Row(), 4);
    Events got = Take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "click 4");
    EXPECT_EQ(got.back(), "dblclick 4");
}

// A double click as the window system delivers it (press, release, then a
// second press that makes the double click): one click, then the double
// click, whether the row was selected before or not.
TEST_F(GridTest, ADoubleClickIsOneClickThenTheDoubleClick) {
    QWindow* window = View()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const int row : {4, 4}) {
        const QPoint at = View()->viewport()->mapTo(View()->window(), RowCentre(row));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        Pump();
        EXPECT_EQ(grid->Row(), row);
        EXPECT_EQ(Take(), (Events{"click 4", "dblclick 4"}));
        // Far enough apart in time to be two double clicks.
        QTest::lastMouseTimestamp += 2 * QTest::mouseDoubleClickInterval;
    }
}

// The wheel moves the selection, a row a notch, as any change of row does.
TEST_F(GridTest, TheWheelMovesTheSelectedRow) {
    const auto turn = [this](int delta) {
        const QPointF at = RowCentre(grid->Row());
        QWheelEvent wheel(at, View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &wheel);
        Pump();
    };
    turn(-120);
    turn(-120);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(Take(), (Events{"click 1", "click 2"}));
    turn(-360);  // three notches at once
    EXPECT_EQ(Take(), (Events{"click 5"}));
    turn(-60);  // half a notch, then the other half
    EXPECT_EQ(Take(), Events{});
    turn(-60);
    EXPECT_EQ(Take(), (Events{"click 6"}));
    turn(120);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(Take(), (Events{"click 5"}));
    turn(10 * 120);  // past the first row: it stops there
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(Take(), (Events{"click 0"}));
    turn(120);
    EXPECT_EQ(Take(), Events{});
    // Down to rows out of view: the view follows.
    for (int i = 0; i < 20; ++i) turn(-120);
    EXPECT_EQ(grid->Row(), 20);
    EXPECT_TRUE(InView(20));
}

TEST_F(GridTest, CodeSettingADifferentRowRunsOnClickAndShowsIt) {
    grid->SetRow(300);
    EXPECT_EQ(Take(), (Events{"click 300"}));
    grid->SetRow(300);
    grid->SetRow(512);  // no such row
    grid->SetRow(-1);
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(grid->Row(), 300);
    Pump();
    EXPECT_TRUE(InView(300));
    EXPECT_LE(grid->TopRow(), 300);
    EXPECT_EQ(View()->selectionModel()->currentIndex().row(), 300);
}

TEST_F(GridTest, KeysMoveTheSelectionAfterTheFormHasSeenThem) {
    A->SetKeyPreview(true);
    bool swallow = false;
    A->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        events.push_back("form " + std::to_string(key) + " at " + std::to_string(grid->Row()));
        if (swallow) key = 0;
    };
    struct Step {
        int key;
        int row;
    };
    // 157 pixels of rows 19 high: eight rows to a page.
    // clang-format off
    const Step steps[] = {
        {Qt::Key_Down,     1},
        {Qt::Key_Down,     2},
        {Qt::Key_Up,       1},
        {Qt::Key_PageDown, 9},
        {Qt::Key_End,      511},
        {Qt::Key_Down,     511},
        {Qt::Key_PageUp,   503},
        {Qt::Key_Home,     0},
        {Qt::Key_Up,       0},
    };
    // clang-format on
    for (const Step& s : steps) {
        const int before = grid->Row();
        ui_test::PressKey(grid, s.key);
        EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
        Events expected{"form " + std::to_string(Vk(s.key)) + " at " + std::to_string(before)};
        if (s.row != before) expected.push_back("click " + std::to_string(s.row));
        EXPECT_EQ(Take(), expected) << "key " << s.key;
        EXPECT_TRUE(InView(grid->Row())) << "key " << s.key;
    }
    swallow = true;
    ui_test::PressKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(Take(), (Events{"form 40 at 0"}));
}

TEST_F(GridTest, ScreenReadersSeeATableWithTheSelectedRow) {
    grid->SetCell(0, 1, ui_test::Ansi(u8"会議"));
    grid->SetCell(3, 1, " ,30");
    grid->SetRow(1);
    Take();
    Pump();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(u8"ダブルクリックで決定できます"));
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 512);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), QString::fromUtf8(u8"会議"));
    EXPECT_EQ(table->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral(" ,30"));
    EXPECT_EQ(table->selectedRows(), QList<int>{1});

    // Selecting a row through the table takes the path of a click.
    EXPECT_TRUE(table->selectRow(5));
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(Take(), (Events{"click 5"}));
    EXPECT_EQ(table->selectedRows(), QList<int>{5});
}

}  // namespace
