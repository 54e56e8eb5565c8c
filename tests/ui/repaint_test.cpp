// Each second the main window repaints only what changed on it. What the
// screen then shows must be what a whole repaint of the window shows.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/ui/ProgramFixture.h"

namespace {

// The window as the screen shows it: what is on the screen after the repaints
// so far (the window's backing store, on the offscreen platform).
QImage OnScreen(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window drawn whole, afresh.
QImage DrawnWhole(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The first pixel where the two differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ: " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return "first at " + std::to_string(x) + "," + std::to_string(y);
    return "none";
}

struct Moment {
    const char* name;
    int y, mo, d, h, mi, s;
};

}  // namespace

class RepaintTest : public ProgramTest, public testing::WithParamInterface<const char*> {};

// The seven lines; the seconds line alone (where nothing else repaints
// beside it); the compact line.
INSTANTIATE_TEST_SUITE_P(Display, RepaintTest, testing::Values("127", "1", "0"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string("Mask") + p.param; });

TEST_P(RepaintTest, EachTickLeavesOnScreenWhatAWholeRepaintDraws) {
    // A one-off event 100,000 seconds ahead on the first moment: its lines
    // change in their last digits, in their length (the seconds line gets
    // shorter and moves right) and across the day in the now box.
    WriteFile("Vorn.dat", "2024/05/12,00:46:40,会議, ,60\r\n");
    WriteFile("config/!Tessal.ini", std::string("[Vorn]\r\nDispMode=") + GetParam() + "\r\n");
    SetNow(2024, 5, 10, 23, 0, 0);
    StartProgram();
    QWidget* const window = Form1->Widget();
    const Moment moments[] = {
        {"the next second", 2024, 5, 10, 23, 0, 1},
        {"a minute's end", 2024, 5, 10, 23, 0, 59},
        {"the next minute", 2024, 5, 10, 23, 1, 0},
        {"the day's last second", 2024, 5, 10, 23, 59, 59},
        {"the next day (weekday and date change)", 2024, 5, 11, 0, 0, 0},
        {"a line one digit shorter", 2024, 5, 11, 0, 46, 40},
        {"a second later", 2024, 5, 11, 0, 46, 41},
        {"ten seconds back (lines grow again)", 2024, 5, 11, 0, 46, 31},
    };
    ui_test::Tick(Form1->Timer1);
    ui_test::Pump();
    for (const Moment& m : moments) {
        SetNow(m.y, m.mo, m.d, m.h, m.mi, m.s);
        ui_test::Tick(Form1->Timer1);
        ui_test::Pump();
        const QImage shown = OnScreen(window), whole = DrawnWhole(window);
        ASSERT_FALSE(shown.isNull()) << m.name;
        EXPECT_TRUE(shown == whole) << m.name << ": " << FirstDifference(shown, whole);
    }
}
