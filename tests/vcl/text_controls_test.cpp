// Typed text (edit box, combo box) and the up-down beside an edit box.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/vcl/ComCtrls.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

namespace {

// Drives an edit box, a combo box and an up-down through their real Qt widgets, then checks both
// the text held and the events fired. The handlers set in SetUp append to the shared events list,
// and a test compares what Take() hands back with the list it expects, so a missing event fails as
// surely as an extra one. Setup ends by emptying that list, and tests call Take() again after
// preparatory steps whose events do not matter. Input comes by three routes: code calling setters,
// simulated keys and mouse, and Qt's accessibility interfaces. A separate parameterized suite at
// the end checks letter spacing only.
class TextControlsTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        BuildProgram();
        combo = new TComboBox(A);
        combo->SetBounds(168, 52, 65, 21);
        for (const char* item : {" ", "B", "Y", "M", "D"}) combo->Items()->Add(item);
        combo->SetHint("毎年、毎月、毎日オプション");
        // The handler records the text as it stands while the event runs, so an expected "combo b"
        // proves that Text() was already up to date when OnChange fired.
        combo->OnChange = [this](TObject*) { events.push_back("combo " + ui_test::Utf8(combo->Text())); };
        A->Edit1->OnChange = [this](TObject*) { events.push_back("edit " + ui_test::Utf8(A->Edit1->Text())); };
        box = new TEdit(A);
        box->SetBounds(88, 108, 49, 20);
        box->OnChange = [this](TObject*) { events.push_back("box " + ui_test::Utf8(box->Text())); };
        upDown = new TUpDown(A);
        upDown->SetBounds(137, 108, 16, 20);
        upDown->SetMin(0);
        upDown->SetMax(1440);
        upDown->SetIncrement(10);
        // Range and step are set before the box is associated, because associating writes Position
        // into the box; UpDownStepsTheNumberInItsBox relies on the "0" this leaves there.
        upDown->SetAssociate(box);
        upDown->SetHint("カーソルキーでも上下します");
        Pump();
        // Whatever the handlers recorded during setup is dropped, so tests start from an empty
        // list.
        Take();
    }
    // The cast is unchecked, and lineEdit() is null for a QComboBox that is not editable, so this
    // holds only while the combo box accepts typed text.
    QLineEdit* ComboLine() const { return static_cast<QComboBox*>(combo->Widget())->lineEdit(); }
    void ClickArrow(bool up) {
        QWidget* w = upDown->Widget();
        // Aims at mid-width, 4 pixels in from the top or bottom edge: on a 20-pixel-high up-down
        // that is y = 4 for the upper arrow and y = 16 for the lower.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 4 : w->height() - 4));
        Pump();
    }

    TComboBox* combo = nullptr;
    TEdit* box = nullptr;
    TUpDown* upDown = nullptr;
};

TEST_F(TextControlsTest, ComboBoxRunsOnChangeForTheUserOnly) {
    combo->SetText("Y");
    EXPECT_EQ(ComboLine()->text(), QStringLiteral("Y"));
    // Setting the text from code also selects the matching item: "Y" comes third after " " and
    // "B", hence index 2, and no event runs.
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(Take(), Events{});

    ComboLine()->clear();
    // Clearing the line directly may count as a change, so its events are dropped before the
    // typing that is under test.
    Take();
    ui_test::TypeText(combo, "b");
    // The lower-case "b" must stay as typed, though the list holds "B": Qt's own completion in an
    // editable combo box ignores case.
    EXPECT_EQ(combo->Text(), AnsiString("b"));
    EXPECT_EQ(Take(), (Events{"combo b"}));

    // A choice from the list.
    auto* qbox = static_cast<QComboBox*>(combo->Widget());
    qbox->setCurrentIndex(4);  // what a pick in the open list does
    EXPECT_EQ(combo->Text(), AnsiString("D"));
    EXPECT_EQ(Take(), (Events{"combo D"}));
    ASSERT_EQ(combo->Items()->Count(), 5);
    EXPECT_EQ((*combo->Items())[0], AnsiString(" "));
    EXPECT_EQ(qbox->count(), 5);
    // Typed text never becomes an item.
    QTest::keyClick(ComboLine(), Qt::Key_Return);
    EXPECT_EQ(qbox->count(), 5);
}

TEST_F(TextControlsTest, CharactersCp932CannotHoldAreReportedNeverHidden) {
    struct Case {
        const char* name;
        const char* typed;
        // 0 means that every typed character fits in CP932.
        char32_t bad;
        const char* held;
    };
    // The emoji takes two UTF-16 units in Qt, yet it must be reported as one code point and held
    // as a single "?".
    const Case cases[] = {
        {"japanese", u8"会議ｶﾅ", 0, u8"会議ｶﾅ"},
        {"accented", u8"café", U'é', "caf?"},
        {"emoji_after_kanji", u8"祝🎉", U'🎉', u8"祝?"},
        {"korean", u8"한", U'한', "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TWinControl* target : {static_cast<TWinControl*>(A->Edit1), static_cast<TWinControl*>(combo)}) {
            QLineEdit* line = target == combo ? ComboLine() : static_cast<QLineEdit*>(A->Edit1->Widget());
            // Both controls keep their text from one case to the next, so the line is emptied
            // first.
            line->clear();
            ui_test::TypeText(target, c.typed);
            const char32_t bad = target == combo ? combo->UnrepresentableChar() : A->Edit1->UnrepresentableChar();
            const AnsiString text = target == combo ? combo->Text() : A->Edit1->Text();
            EXPECT_EQ(static_cast<unsigned>(bad), static_cast<unsigned>(c.bad));
            EXPECT_EQ(ui_test::Utf8(text), c.held);
        }
    }
    // Code's text is the program's own CP932: always representable.
    A->Edit1->SetText("ok");
    // The last case left Edit1 holding a character CP932 lacks, so this also shows that SetText
    // clears that state.
    EXPECT_TRUE(A->Edit1->TextIsRepresentable());
}

TEST_F(TextControlsTest, MaxLengthCountsCp932BytesOnEveryPath) {
    A->Edit1->SetMaxLength(5);
    auto* line = static_cast<QLineEdit*>(A->Edit1->Widget());
    ui_test::TypeText(A->Edit1, u8"あいう");  // two bytes each
    // Three kana need six bytes; the third would pass the limit of 5 and is refused whole, leaving
    // four bytes.
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"あい");
    QTest::keyClicks(line, "x");  // the fifth byte fits
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"あいx");
    QTest::keyClicks(line, "y");
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"あいx");
    Take();
    // An assistive tool's text takes the same limit.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    // Two more bytes on top of five would make seven, so nothing is inserted and no event runs.
    // The widget's own text is checked as well as Text(), since the two must not drift apart.
    iface->editableTextInterface()->insertText(0, QStringLiteral("zz"));
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"あいx");
    EXPECT_EQ(line->text(), QString::fromUtf8(u8"あいx"));
    EXPECT_EQ(Take(), Events{});
    // Deleting takes the same path but is allowed: the first kana goes, three bytes remain, and
    // the change is announced once.
    iface->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"いx");
    EXPECT_EQ(Take(), (Events{u8"edit いx"}));
    // Code may set more; the limit then stops growth, never a deletion.
    A->Edit1->SetText("1234567");
    EXPECT_EQ(line->text(), QStringLiteral("1234567"));
    ui_test::PressKey(A->Edit1, Qt::Key_End);
    ui_test::PressKey(A->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(A->Edit1->Text().str(), "123456");
    QTest::keyClicks(line, "x");
    EXPECT_EQ(A->Edit1->Text().str(), "123456");
    iface->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(A->Edit1->Text().str(), "23456");
    ui_test::PressKey(A->Edit1, Qt::Key_Home);
    ui_test::PressKey(A->Edit1, Qt::Key_Delete);
    EXPECT_EQ(line->text(), QStringLiteral("3456"));
    EXPECT_EQ(A->Edit1->Text().str(), "3456");
    // The same in a combo box's line.
    combo->SetMaxLength(1);
    // Three bytes against a limit of 1: after Backspace the two left are still too many, but the
    // deletion must stand.
    combo->SetText("BYM");
    QTest::keyClick(ComboLine(), Qt::Key_End);
    QTest::keyClick(ComboLine(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Text().str(), "BY");
}

TEST_F(TextControlsTest, UpDownStepsTheNumberInItsBox) {
    EXPECT_EQ(box->Text(), AnsiString("0"));  // associating writes Position
    struct Step {
        const char* name;
        const char* boxText;  // nullptr: leave the box as it is
        bool up;
        const char* result;
    };
    // The steps share one box, so their order matters: a null text starts from the result before
    // it, as 105 goes down to 95. The step is taken before clamping: 2000 - 10 = 1990 becomes
    // 1440, not 1430, and -30 + 10 = -20 becomes 0. "1h" is no number, so the step starts from
    // Position, 0 after the case before, and gives 10.
    const Step steps[] = {
        {"up_from_zero", nullptr, true, "10"},
        {"from_typed_number", "95", true, "105"},
        {"down", nullptr, false, "95"},
        {"clamped_at_max", "1435", true, "1440"},
        {"typed_above_max", "2000", false, "1440"},
        {"clamped_at_min", "5", false, "0"},
        {"no_wrap_at_min", nullptr, false, "0"},
        {"not_a_number_steps_from_position", "1h", true, "10"},
        {"negative", "-30", true, "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.boxText) box->SetText(s.boxText);
        Take();
        // Worked out after the box text is set and before the click, because an event is due only
        // if the click alters the text.
        const bool changes = box->Text() != AnsiString(s.result);
        ClickArrow(s.up);
        EXPECT_EQ(box->Text(), AnsiString(s.result));
        EXPECT_EQ(upDown->Position(), std::stoi(s.result));
        // At a bound the box keeps its text: nothing runs.
        EXPECT_EQ(Take(), changes ? Events{std::string("box ") + s.result} : Events{});
    }
}

TEST_F(TextControlsTest, AnArrowHeldDownRepeatsItsStepUntilReleased) {
    QWidget* w = upDown->Widget();
    const QPoint upper(w->width() / 2, 4), lower(w->width() / 2, w->height() - 4);
    auto value = [this] { return upDown->CurrentValue(); };
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, upper);
    EXPECT_EQ(value(), 10) << "the press steps at once";
    // The press gave 10, so reaching 40 takes three repeats with no further mouse input.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value() >= 40; }, 5000)) << "held, it steps again";
    // Off the arrow it stands still; back on it, it goes on.
    QTest::mouseMove(w, lower);
    const int offArrow = value();
    // One step beyond the value just read is tolerated; more than that within 600 ms would mean
    // the repeat goes on while the pointer is off the arrow.
    EXPECT_FALSE(QTest::qWaitFor([&] { return value() > offArrow + 10; }, 600));
    QTest::mouseMove(w, upper);
    // The same threshold must now be passed, which the one tolerated step could not do.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value() > offArrow + 10; }, 5000));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, upper);
    const int released = value();
    EXPECT_FALSE(QTest::qWaitFor([&] { return value() != released; }, 600)) << "released, it stops";
    // The lower arrow repeats down to Min and stops there.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, lower);
    // The wait ends as soon as the value is 0, with the button still down, and the box must still
    // read "0" after the release.
    EXPECT_TRUE(QTest::qWaitFor([&] { return value() == 0; }, 10000));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, lower);
    EXPECT_EQ(box->Text(), AnsiString("0"));
}

TEST_F(TextControlsTest, UpAndDownInTheBoxStepAfterTheFormHasSeenThem) {
    // With key preview on, the form's handler gets the key before the box does; the order of the
    // two recorded events proves it.
    A->SetKeyPreview(true);
    A->OnKeyDown = [](TObject*, Word& key, TShiftState) { events.push_back("form " + std::to_string(key)); };
    box->SetText("20");
    Take();
    ui_test::PressKey(box, Qt::Key_Up);
    // 38 is the virtual key code of the Up arrow.
    EXPECT_EQ(Take(), (Events{"form 38", "box 30"}));
    ui_test::PressKey(box, Qt::Key_Down);
    ui_test::PressKey(box, Qt::Key_Down);
    EXPECT_EQ(box->Text(), AnsiString("10"));
    // A handler that sets the key to 0 consumes it, so the box stays at 10.
    A->OnKeyDown = [](TObject*, Word& key, TShiftState) { key = 0; };
    ui_test::PressKey(box, Qt::Key_Up);
    EXPECT_EQ(box->Text(), AnsiString("10"));
    // A disabled box is not stepped.
    box->SetEnabled(false);
    ClickArrow(true);
    EXPECT_EQ(box->Text(), AnsiString("10"));
}

TEST_F(TextControlsTest, ScreenReadersSeeTheUpDownAsASpinButtonOfItsBox) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(upDown->Widget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(u8"カーソルキーでも上下します"));
    const auto controllers = iface->relations(QAccessible::Controller);
    ASSERT_EQ(controllers.size(), 1);
    // The relation must lead back to the very edit widget, so that a screen reader can tie the
    // arrows to their number.
    EXPECT_EQ(controllers[0].first->object(), box->Widget());

    box->SetText("40");
    Take();
    ASSERT_NE(iface->actionInterface(), nullptr);
    // An accessibility action steps like a click on an arrow, by the increment of 10, and runs the
    // box's OnChange.
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(Take(), (Events{"box 50"}));
    iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(Take(), (Events{"box 40"}));
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 40);
    EXPECT_EQ(iface->valueInterface()->maximumValue().toInt(), 1440);
    // 75 is no multiple of the increment: a value set directly is taken as it is, without rounding
    // to a step.
    iface->valueInterface()->setCurrentValue(75);  // as if typed
    EXPECT_EQ(box->Text(), AnsiString("75"));
    EXPECT_EQ(Take(), (Events{"box 75"}));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("75"));
}

TEST_F(TextControlsTest, ScreenReadersEditTheComboBoxTextOnTheUsersPath) {
    combo->SetText("Y");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo->Widget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Y"));
    EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(u8"毎年、毎月、毎日オプション"));
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(ComboLine());
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->editableTextInterface(), nullptr);
    // Replacing must count as one change: a deletion followed by an insertion would also record
    // the empty text in between.
    line->editableTextInterface()->replaceText(0, 1, QStringLiteral("b"));
    EXPECT_EQ(combo->Text(), AnsiString("b"));
    EXPECT_EQ(Take(), (Events{"combo b"}));
}

// IPAPGothic's digits are wider than the face the boxes were laid out for:
// a text that misses its box narrowly is set a little closer together so
// that all of it shows, on a window on screen or not yet shown alike.
struct EditFitCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* text;
    int width;
    bool closer;  // drawn closer together than the face sets it
};

// clang-format off
const EditFitCase kEditFitCases[] = {
    {"fits",            "2001/12/31",                              145, false},
    {"misses_narrowly", "2001/12/31 23:59:59",                     100, true},
    {"far_too_long",    "2001/12/31 23:59:59 2001/12/31 23:59:59", 100, true},
};
// clang-format on

class EditFitTest : public VclTest, public testing::WithParamInterface<EditFitCase> {};

TEST_P(EditFitTest, ABoxSetsATextThatMissesItsWidthCloser) {
    BuildProgram();
    const EditFitCase& c = GetParam();
    // The spacing is read straight after SetText without running the event loop, so the fit must
    // not wait for a paint, which the hidden form would not get.
    for (TForm* f : {static_cast<TForm*>(A), static_cast<TForm*>(B)}) {  // shown, hidden
        auto* box = new TEdit(f);
        box->SetBounds(8, 170, c.width, 20);
        box->SetText(c.text);
        const QFont font = box->Widget()->font();
        const qreal spacing = font.letterSpacing() == 0 ? 100 : font.letterSpacing();  // 0: as the face sets it
        if (c.closer) {
            // Spacing is a percentage of the face's normal advance. 80 is the floor: the text that
            // is far too long is not squeezed below it, even though it still cannot fit.
            EXPECT_GE(spacing, 80);
            EXPECT_LT(spacing, 100);
        } else {
            EXPECT_EQ(spacing, 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EditFitTest, testing::ValuesIn(kEditFitCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
