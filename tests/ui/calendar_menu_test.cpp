// The list's grid menu: opened by a right click, the menu key or Shift+F10,
// its two commands through the file dialog, the import's report, and the
// menu as a screen reader sees and uses it.
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/Events.h"
#include "tests/ui/EventsFixture.h"

using ui_test::Utf8;

namespace {

// Runs `act` on the first widget of kind W that shows up (a pop-up menu or
// a modal dialog), once, from the event loop; the watch ends with `owner`.
template <class W>
void WhenShown(QObject* owner, std::function<void(W*)> act) {
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* w = QApplication::activePopupWidget();
        if (!qobject_cast<W*>(w)) w = QApplication::activeModalWidget();
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(found);
        }
    });
    poll->start();
}

// The menu's item texts (UTF-8), joined by "|", then `choose` (0-based) is
// chosen with the keyboard, or the menu closed with Escape for -1.
void ChooseInMenu(QObject* owner, std::string& items, int choose) {
    WhenShown<QMenu>(owner, [&items, choose](QMenu* menu) {
        for (QAction* a : menu->actions()) items += (items.empty() ? "" : "|") + a->text().toStdString();
        if (choose < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i <= choose; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// The file dialog answered with `path` (empty: cancelled).
void AnswerFileDialog(QObject* owner, const std::string& path) {
    WhenShown<QFileDialog>(owner, [path](QFileDialog* dialog) {
        if (path.empty()) return dialog->reject();
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();  // as its Save or Open button does
    });
}

class CalendarMenuTest : public EventsTest {
protected:
    // Watches still waiting when a test ends go with it.
    std::unique_ptr<QObject> watches = std::make_unique<QObject>();

    void RightClickGrid() {
        auto* view = static_cast<QAbstractItemView*>(Form3->StringGrid1->Widget());
        QWidget* window = view->window();
        const QPoint at = view->viewport()->mapTo(window, QPoint(20, 10));
        // Through the window, as the window system delivers it: Qt makes the
        // context-menu event from the press.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        ui_test::Pump();
    }
    static std::string GridRow(int row) {
        std::string s;
        for (int c = 0; c < 4; ++c) s += (c ? "|" : "") + Utf8(Form3->StringGrid1->Cells(c, row));
        return s;
    }
};

const char kMenuItems[] = u8"iCalendar形式で書き出す…|iCalendarから読み込む…";

TEST_F(CalendarMenuTest, RightClickMenuKeyAndShiftF10OpenTheMenu) {
    StartWith(Entries(2));
    OpenList();
    std::string items;
    ChooseInMenu(watches.get(), items, -1);
    RightClickGrid();
    EXPECT_EQ(items, kMenuItems);

    items.clear();
    ChooseInMenu(watches.get(), items, -1);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Menu);
    EXPECT_EQ(items, kMenuItems);

    items.clear();
    ChooseInMenu(watches.get(), items, -1);
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(items, kMenuItems);
    // Closing the menu leaves the list as it was.
    EXPECT_TRUE(Form3->Active());
    EXPECT_EQ(Form1->eventCount, 2);
}

TEST_F(CalendarMenuTest, ExportWritesTheTableAsItStandsToTheChosenFile) {
    StartWith({"2024/05/10,09:00:00,a,Y,60", "1990/05/10,00:00:00,b,B,0"});
    OpenList();
    ui_test::MessageBoxWatcher boxes;
    std::string items;
    ChooseInMenu(watches.get(), items, 0);
    AnswerFileDialog(watches.get(), dir + "/out.ics");
    RightClickGrid();
    ui_test::Pump();
    EXPECT_TRUE(boxes.Boxes().empty());  // a whole export says nothing
    const std::string ics = ReadFile("out.ics");
    EXPECT_NE(ics.find("SUMMARY:a\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("X-VORN-ANNIVERSARY:TRUE\r\n"), std::string::npos) << ics;

    // Cancelled: nothing written, not even to the file chosen last time.
    std::remove((dir + "/out.ics").c_str());
    ChooseInMenu(watches.get(), items, 0);
    AnswerFileDialog(watches.get(), "");
    RightClickGrid();
    EXPECT_FALSE(FileExists("out.ics"));
    EXPECT_FALSE(FileExists("Vorn.ics"));
}

TEST_F(CalendarMenuTest, ImportAddsRowsReportsAndIsSavedAtClose) {
    StartWith({"2024/05/10,09:00:00,a,Y,60"});
    WriteFile("in.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x//EN\r\n"
              "BEGIN:VEVENT\r\nDTSTART:20240510T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:a\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\nDTSTART:20250101T100000\r\nSUMMARY:new\\, year\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nDTSTART:20250101T100000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:weekly\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    OpenList();
    ui_test::MessageBoxWatcher boxes;
    std::string items;
    ChooseInMenu(watches.get(), items, 1);
    AnswerFileDialog(watches.get(), dir + "/in.ics");
    RightClickGrid();
    ui_test::Pump();

    EXPECT_EQ(Form1->eventCount, 2);
    EXPECT_EQ(GridRow(0), "a|2024/05/10|09:00:00|Y,60");
    EXPECT_EQ(GridRow(1), u8"new， year|2025/01/01|10:00:00| ,0");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& report = boxes.Boxes()[0].text;
    EXPECT_NE(report.find(u8"1 件の予定を追加しました"), std::string::npos) << report;
    EXPECT_NE(report.find(u8"1 件はすでにある"), std::string::npos) << report;
    EXPECT_NE(report.find(u8"「weekly」"), std::string::npos) << report;
    EXPECT_EQ(Form3->Button7->Enabled(), true);  // the table changed: a sort may reorder it

    ui_test::CloseByWindowManager(Form1);
    EXPECT_EQ(ReadFile("Vorn.dat"),
              "2024/05/10,09:00:00,a,Y,60\r\n" + ui_test::Ansi(u8"2025/01/01,10:00:00,new， year, ,0").str() + "\r\n");
}

// A click cannot reach the list behind the modal file dialog; a screen
// reader's press takes the click's path, so it cannot either.
TEST_F(CalendarMenuTest, TheFileDialogKeepsPressesFromTheForms) {
    StartWith(Entries(2));
    OpenList();
    std::string items;
    bool deleteShown = true;
    ChooseInMenu(watches.get(), items, 0);
    WhenShown<QFileDialog>(watches.get(), [&deleteShown](QFileDialog* dialog) {
        // Qt presses a button for a screen reader as an animated click, which
        // arrives from the event loop a moment later.
        QSignalSpy clicked(static_cast<QAbstractButton*>(Form3->Button6->Widget()), &QAbstractButton::clicked);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Form3->Button6->Widget());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        if (clicked.count() == 0) clicked.wait(2000);
        ui_test::Pump();
        deleteShown = Form5->Visible();
        dialog->reject();
    });
    RightClickGrid();
    EXPECT_FALSE(deleteShown);
    EXPECT_TRUE(Form3->Active());  // the list has the activation back
    EXPECT_EQ(Form1->eventCount, 2);
}

TEST_F(CalendarMenuTest, NothingComesInWhileTheEditorIsOpen) {
    StartWith(Entries(2));
    OpenList();
    ui_test::Click(Form3->Button1);  // the editor opens for row 0
    ASSERT_TRUE(Form2->Visible());
    std::string enabled;
    WhenShown<QMenu>(watches.get(), [&enabled](QMenu* menu) {
        for (QAction* a : menu->actions()) enabled += a->isEnabled() ? "1" : "0";
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    RightClickGrid();
    EXPECT_EQ(enabled, "10");  // the export still goes
}

TEST_F(CalendarMenuTest, AScreenReaderSeesTheMenuAndItsPressTakesTheClicksPath) {
    StartWith({"2024/05/10,09:00:00,a,Y,60"});
    OpenList();
    std::string seen;
    WhenShown<QMenu>(watches.get(), [&seen](QMenu* menu) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        seen += a->role() == QAccessible::PopupMenu ? "popup" : "other";
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* item = a->child(i);
            seen += "|" + item->text(QAccessible::Name).toStdString() +
                    (item->role() == QAccessible::MenuItem ? "" : "(not an item)");
        }
        a->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    AnswerFileDialog(watches.get(), dir + "/a11y.ics");
    ui_test::PressKey(Form3->StringGrid1, Qt::Key_Menu);
    ui_test::Pump();
    EXPECT_EQ(seen, std::string("popup|") + kMenuItems);
    EXPECT_TRUE(FileExists("a11y.ics"));
}

}  // namespace
