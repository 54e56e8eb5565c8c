// The date-time picker: one whole TDateTime behind a date or a time field
// display, stepped and typed into as a user does.
#include <QAccessible>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include "platform/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "tests/common/Sandbox.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

namespace {

// Puts a date picker and a time picker on form A under Japanese regional settings. Both log their
// changes to the shared event list as "date" or "time", so Take() shows which of them reported. A
// test that compares events exactly must first empty the list of what its own setup steps left
// there.
class PickerTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        // The old settings must be read before they are replaced, since TearDown puts them back
        // for later tests. The Japanese ones are in place before the form and pickers exist,
        // because expected texts such as 2001年5月3日 depend on them.
        saved = GetRegionalSettings();
        SetRegionalSettings(JapaneseRegionalSettings());
        BuildProgram();
        date = New(dtkDate, 40);
        time = New(dtkTime, 64);
        date->SetTabOrder(1);  // after Edit1
        time->SetTabOrder(2);
        Pump();
    }
    void TearDown() override {
        SetRegionalSettings(saved);
        VclTest::TearDown();
    }
    // The picker gets form A as its owner, so the fixture deletes nothing itself. The handler is
    // set last and asks for the kind when it runs.
    TDateTimePicker* New(TDateTimeKind kind, int top) {
        auto* p = new TDateTimePicker(A);
        p->SetKind(kind);
        p->SetBounds(60, top, 113, 20);
        p->SetDateTime(36526);
        p->SetHint("カーソルキーも使えます");
        p->OnChange = [p](TObject*) { events.push_back(p->Kind() == dtkDate ? "date" : "time"); };
        return p;
    }
    // Reads the text from the widget, so it checks what the user sees and not what the model
    // holds.
    static QString Shown(TDateTimePicker* p) { return static_cast<QDateTimeEdit*>(p->Widget())->text(); }
    // Adds a count of days and a fraction of a day. Before the end of 1899 the day count is
    // negative, but the time is still added forwards.
    static TDateTime Moment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
    }

    RegionalSettings saved;
    TDateTimePicker* date = nullptr;
    TDateTimePicker* time = nullptr;
};

TEST_F(PickerTest, DateAndTimeReplaceTheirPartAndKeepTheOther) {
    // setDate chooses between SetDate and SetTime. The given moment carries both parts, and the
    // one not asked for must be dropped: in the first case the date moves to 2001-05-03, while the
    // given 23:00 is ignored and 7:08:09.123 stays.
    struct Case {
        const char* name;
        TDateTime start;
        bool setDate;
        TDateTime given;
        TDateTime expected;
    };
    const Case cases[] = {
        {"date_keeps_time_with_ms", Moment(2000, 1, 1, 7, 8, 9, 123), true, Moment(2001, 5, 3, 23, 0, 0),
         Moment(2001, 5, 3, 7, 8, 9, 123)},
        {"time_keeps_date", Moment(2001, 5, 3, 7, 8, 9), false, Moment(1999, 1, 1, 0, 0, 1, 999),
         Moment(2001, 5, 3, 0, 0, 1, 999)},
        {"first_year", Moment(2000, 1, 1, 12), true, Moment(1601, 1, 1), Moment(1601, 1, 1, 12)},
        {"last_day", Moment(2000, 1, 1, 23, 59, 59), true, Moment(9999, 12, 31), Moment(9999, 12, 31, 23, 59, 59)},
        {"before_1899_time", Moment(1850, 6, 1, 1), false, Moment(2000, 1, 1, 18, 30), Moment(1850, 6, 1, 18, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        date->SetDateTime(c.start);
        if (c.setDate) date->SetDate(c.given);
        else date->SetTime(c.given);
        // The tolerance is in days: 1e-9 of a day is about 0.09 milliseconds, so a value one
        // millisecond off still fails.
        EXPECT_NEAR(date->Date(), c.expected, 1e-9);
        // Both getters return the whole moment, not just their own part, which is why Date() can
        // be held against a full date and time.
        EXPECT_EQ(date->Date(), date->Time());
        // Being within the tolerance does not prove that both values decode to the same clock
        // time, so the fields are compared too, down to the millisecond.
        Word h, mi, s, ms, eh, emi, es, ems;
        DecodeTime(date->DateTime(), h, mi, s, ms);
        DecodeTime(c.expected, eh, emi, es, ems);
        EXPECT_EQ(std::vector<int>({h, mi, s, ms}), std::vector<int>({eh, emi, es, ems}));
    }
    EXPECT_EQ(Take(), Events{});  // code's changes run nothing
}

TEST_F(PickerTest, ShowsTheLongDateAndTheTimeWithSeconds) {
    date->SetDateTime(Moment(2001, 5, 3, 7, 8, 9));
    time->SetDateTime(Moment(2001, 5, 3, 7, 8, 9));
    EXPECT_EQ(Shown(date), QString::fromUtf8(u8"2001年5月3日"));
    EXPECT_EQ(Shown(time), QStringLiteral("7:08:09"));
    date->SetDate(Moment(1601, 1, 1));
    EXPECT_EQ(Shown(date), QString::fromUtf8(u8"1601年1月1日"));
    // The longest date fits its 113 pixels whole.
    date->SetDate(Moment(2001, 12, 31));
    Pump();
    // The text has to fit the inner line edit, which is what draws it, and not merely the picker's
    // outer width. Month and day both have two digits here, with 4 pixels left to spare.
    auto* line = date->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_LE(QFontMetrics(date->Widget()->font()).horizontalAdvance(Shown(date)), line->width() - 4);
    EXPECT_TRUE(static_cast<QDateTimeEdit*>(date->Widget())->calendarPopup());
    EXPECT_FALSE(static_cast<QDateTimeEdit*>(time->Widget())->calendarPopup());
}

TEST_F(PickerTest, TabSelectsTheFirstFieldArrowsStepAndMoveAndDigitsReplace) {
    date->SetDateTime(Moment(2001, 5, 3, 7, 8, 9, 500));
    A->Edit1->SetFocus();
    Pump();
    ui_test::PressKey(A->Edit1, Qt::Key_Tab);  // Edit1 -> the first picker
    ASSERT_TRUE(date->Focused());
    auto* edit = static_cast<QDateTimeEdit*>(date->Widget());
    EXPECT_EQ(edit->currentSection(), QDateTimeEdit::YearSection);

    QTest::keyClick(edit, Qt::Key_Up);
    // The widget shows no time of day, yet stepping the year must leave 7:08:09.500 untouched in
    // the value behind it.
    EXPECT_NEAR(date->Date(), Moment(2002, 5, 3, 7, 8, 9, 500), 1e-9);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_NEAR(date->Date(), Moment(2002, 4, 3, 7, 8, 9, 500), 1e-9);
    QTest::keyClick(edit, Qt::Key_Right);
    // Two moves to the right lead from year through month to day, so the digits replace the 3 with
    // 28.
    QTest::keyClicks(edit, "28");
    EXPECT_NEAR(date->Date(), Moment(2002, 4, 28, 7, 8, 9, 500), 1e-9);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->currentSection(), QDateTimeEdit::YearSection);
    // Only that something was reported is checked, not how often, so the test does not fix how
    // many changes typing two digits counts as.
    EXPECT_FALSE(Take().empty());

    // The time picker: hours, minutes and seconds; the date stays.
    time->SetDateTime(Moment(2001, 5, 3, 7, 8, 9, 500));
    ui_test::PressKey(date, Qt::Key_Tab);
    ASSERT_TRUE(time->Focused());
    auto* tedit = static_cast<QDateTimeEdit*>(time->Widget());
    EXPECT_EQ(tedit->currentSection(), QDateTimeEdit::HourSection);
    QTest::keyClick(tedit, Qt::Key_Up);
    EXPECT_NEAR(time->Time(), Moment(2001, 5, 3, 8, 8, 9), 1e-9);  // an edited field drops the milliseconds
    QTest::keyClick(tedit, Qt::Key_Right);
    QTest::keyClick(tedit, Qt::Key_Right);
    QTest::keyClicks(tedit, "45");
    EXPECT_NEAR(time->Time(), Moment(2001, 5, 3, 8, 8, 45), 1e-9);
    Events got = Take();
    ASSERT_FALSE(got.empty());
    for (const std::string& e : got) EXPECT_EQ(e, "time");
    // Tab leaves the picker instead of walking its fields.
    ui_test::PressKey(time, Qt::Key_Tab);
    EXPECT_FALSE(time->Focused());
}

TEST_F(PickerTest, NoTimeZoneOrSummerTimeShiftsTheValue) {
    // Moments that fall into a daylight-saving gap in many zones.
    const sandbox::ScopedEnv zone("TZ", "Europe/Berlin");
    // In Berlin 2:30 on 28 March 2021 is skipped by the clock change, and 2:30 on 31 October comes
    // twice. A conversion through local time could move either one.
    for (const TDateTime m : {Moment(2021, 3, 28, 2, 30, 0), Moment(2021, 10, 31, 2, 30, 0, 250)}) {
        time->SetDateTime(m);
        // Compared exactly, without a tolerance: a value that is only stored and shown must come
        // back unchanged.
        EXPECT_EQ(time->Time(), m);
        EXPECT_EQ(Shown(time), QStringLiteral("2:30:00"));
        date->SetDateTime(m);
        auto* edit = static_cast<QDateTimeEdit*>(date->Widget());
        edit->setFocus();
        // The section is set by hand so that Up steps the year whatever field the focus landed on.
        edit->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(edit, Qt::Key_Up);
        // No 29 February lies between either date and the same date in 2022, so one year is
        // exactly 365 days.
        EXPECT_EQ(date->Date(), m + 365);  // the same moment of the day a year on
    }
}

TEST_F(PickerTest, ScreenReadersReadTheValueAsShown) {
    date->SetDateTime(Moment(2001, 5, 3));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(date->Widget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(u8"2001年5月3日"));
    EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(u8"カーソルキーも使えます"));
    // Text written by an assistive tool takes the path of typing.
    date->SetDateTime(Moment(2001, 5, 3, 7, 8, 9, 500));
    Take();
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    const QString shown = iface->text(QAccessible::Value);
    // The whole text is replaced in one call, so exactly one change is expected. The new text
    // holds no time, and 7:08:09.500 must survive from the old value.
    iface->editableTextInterface()->replaceText(0, shown.size(), QString::fromUtf8(u8"2002年5月3日"));
    EXPECT_EQ(date->Date(), Moment(2002, 5, 3, 7, 8, 9, 500));
    EXPECT_EQ(Take(), (Events{"date"}));
    date->SetEnabled(false);
    // The interface was fetched before the picker was disabled, so it must report the current
    // state and not the one it started with.
    EXPECT_TRUE(iface->state().disabled);
}

}  // namespace

namespace {

// The calendar dropped down from a picker, or null.
QWidget* Calendar() { return QApplication::activePopupWidget(); }

// A key as the user presses it while the calendar is down: the calendar has
// the keyboard.
void PressInCalendar(int qtKey) {
    QWidget* popup = Calendar();
    // A failed assertion here leaves only this helper; the calling test carries on with its next
    // step.
    ASSERT_NE(popup, nullptr);
    // Keys go to the child that has the focus inside the popup, or to the popup itself if none
    // has.
    QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey));
    Pump();
}

TEST_F(PickerTest, AltDownAndF4DropTheCalendarArrowsMoveInItEscapeClosesIt) {
    date->SetDateTime(Moment(1990, 5, 3, 7, 8, 9));
    ui_test::PressKey(A->Edit1, Qt::Key_Tab);
    ASSERT_TRUE(date->Focused());
    Take();

    ui_test::PressKey(date, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(Calendar(), nullptr) << "Alt+Down drops the calendar";
    EXPECT_EQ(date->Date(), Moment(1990, 5, 3, 7, 8, 9)) << "and steps no field";
    // The arrows move the day in the calendar; Enter takes it and closes.
    PressInCalendar(Qt::Key_Right);
    // Right moves from the 3rd to the 4th and Down a week further, so Enter takes the 11th.
    PressInCalendar(Qt::Key_Down);
    PressInCalendar(Qt::Key_Return);
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(date->Date(), Moment(1990, 5, 11, 7, 8, 9)) << "a week and a day on, at the same time of day";
    EXPECT_FALSE(Take().empty());
    EXPECT_TRUE(date->Focused());

    // F4 drops it too; Escape closes only the calendar, not the window.
    ui_test::PressKey(date, Qt::Key_F4);
    ASSERT_NE(Calendar(), nullptr) << "F4 drops the calendar";
    PressInCalendar(Qt::Key_Escape);
    EXPECT_EQ(Calendar(), nullptr);
    EXPECT_EQ(date->Date(), Moment(1990, 5, 11, 7, 8, 9));
    // Had Escape reached the form as well, its Cancel button would have logged "A:cancel" here.
    EXPECT_EQ(Take(), Events{}) << "the form's Cancel button was not pressed";
    EXPECT_TRUE(date->Focused());

    // The time picker has no calendar: the keys leave it as it is.
    time->SetDateTime(Moment(1990, 5, 3, 7, 8, 9));
    ui_test::PressKey(time, Qt::Key_F4);
    EXPECT_EQ(Calendar(), nullptr);
}

}  // namespace
