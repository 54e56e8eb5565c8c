// Controls: click semantics, keys, geometry, what screen readers get, fonts.
#include <QAbstractButton>
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

TEST_F(VclTest, CheckBoxClickRunsWheneverTheStateChanges) {
    BuildProgram();
    TCheckBox* box = A->CheckBox1;
    ui_test::Click(box);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Take(), (Events{"A:check=1"}));
    box->SetChecked(true);  // the state it has: nothing
    EXPECT_EQ(Take(), Events{});
    box->SetChecked(false);
    EXPECT_FALSE(static_cast<QAbstractButton*>(box->Widget())->isChecked());
    EXPECT_EQ(Take(), (Events{"A:check=0"}));
    ui_test::PressKey(box, Qt::Key_Space);
    EXPECT_EQ(Take(), (Events{"A:check=1"}));
}

TEST_F(VclTest, RadioButtonsExcludeEachOtherAndClickOnlyWhenSelected) {
    BuildProgram();
    TRadioButton* r1 = A->RadioButton1;
    TRadioButton* r2 = A->RadioButton2;
    ui_test::Click(r1);
    ui_test::Click(r1);  // already selected: nothing, and it stays selected
    EXPECT_EQ(Take(), (Events{"A:radio1"}));
    EXPECT_TRUE(r1->Checked());
    EXPECT_TRUE(static_cast<QAbstractButton*>(r1->Widget())->isChecked());

    ui_test::Click(r2);
    EXPECT_EQ(Take(), (Events{"A:radio2"}));
    EXPECT_FALSE(r1->Checked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(r1->Widget())->isChecked());

    r1->SetChecked(true);  // by code: runs its handler too
    EXPECT_EQ(Take(), (Events{"A:radio1"}));
    EXPECT_FALSE(r2->Checked());
    r1->SetChecked(false);  // unselecting runs nothing
    EXPECT_EQ(Take(), Events{});
    EXPECT_FALSE(r1->Checked() || r2->Checked());

    // A radio button in another parent is left alone.
    auto* other = new TRadioButton(A);
    other->SetBounds(200, 160, 80, 17);
    other->SetChecked(true);
    r2->SetChecked(true);
    EXPECT_TRUE(other->Checked());
    Take();
}

TEST_F(VclTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    BuildProgram();
    ui_test::PressKey(A->Edit1, Qt::Key_Return);
    ui_test::PressKey(A->Edit1, Qt::Key_Enter);
    ui_test::PressKey(A->Edit1, Qt::Key_Escape);
    EXPECT_EQ(Take(), (Events{"A:ok", "A:ok", "A:cancel"}));
    // Enter on a focused button clicks that one.
    ui_test::PressKey(A->Button3, Qt::Key_Return);
    ui_test::PressKey(A->Button3, Qt::Key_Space);
    EXPECT_EQ(Take(), (Events{"A:reset", "A:reset"}));
    // A disabled Default button is passed over.
    A->Button1->SetEnabled(false);
    ui_test::PressKey(A->Edit1, Qt::Key_Return);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VclTest, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
    BuildProgram();
    A->SetKeyPreview(true);
    A->OnKeyDown = [](TObject*, Word& key, TShiftState shift) {
        events.push_back("down " + std::to_string(key) + (shift & ssShift ? " shift" : ""));
        if (key == 'X') key = 0;
    };
    A->OnKeyUp = [](TObject*, Word& key, TShiftState) {
        if (key == VK_SHIFT) events.push_back("up shift");
    };
    ui_test::PressKey(A->Edit1, Qt::Key_A);
    ui_test::PressKey(A->Edit1, Qt::Key_X);
    ui_test::PressKey(A->Edit1, Qt::Key_Up, Qt::ShiftModifier);
    ui_test::PressKey(A->Edit1, Qt::Key_Return);
    EXPECT_EQ(Take(), (Events{"down 65", "down 88", "down 16 shift", "down 38 shift", "up shift", "down 13", "A:ok"}));
    EXPECT_EQ(static_cast<QLineEdit*>(A->Edit1->Widget())->text(), "a");  // X was swallowed
    EXPECT_EQ(A->Edit1->Text(), "a");

    // A key whose handler hid the form goes no further.
    A->OnKeyDown = [](TObject* sender, Word& key, TShiftState) {
        if (key == VK_RETURN) static_cast<TForm*>(sender)->Hide();
    };
    B->Show();
    B->SetKeyPreview(true);
    B->OnKeyDown = A->OnKeyDown;
    Take();
    ui_test::PressKey(B->Edit1, Qt::Key_Return);
    EXPECT_EQ(Take(), (Events{"B-", "A+"}));

    // Without KeyPreview the form does not see keys meant for its controls.
    A->SetKeyPreview(false);
    A->OnKeyDown = [](TObject*, Word&, TShiftState) { events.push_back("seen"); };
    ui_test::PressKey(A->Edit1, Qt::Key_B);
    EXPECT_EQ(Take(), Events{});
}

// A caption never covers a control: a label made after a button, running
// over its upper edge (its line passes above the button, so its room does
// not end there), lies under the button, which takes a click there.
TEST_F(VclTest, AButtonUnderALabelMadeAfterItStillTakesItsClicks) {
    BuildProgram();
    auto* label = new TLabel(A);
    label->SetFont(TFont{"ＭＳ Ｐゴシック", -13, true});
    label->SetBounds(0, 150, 0, 0);
    label->SetCaption(ui_test::Ansi(u8"ボタンの上端にかかる長い見出しの文字列"));
    const QRect overlap = label->Widget()->geometry() & A->Button1->Widget()->geometry();
    ASSERT_FALSE(overlap.isEmpty());
    const QPoint at = overlap.center();
    QWidget* const hit = A->Widget()->childAt(at);
    ASSERT_EQ(hit, A->Button1->Widget());
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(A->Widget(), at));
    EXPECT_EQ(Take(), (Events{"A:ok"}));
}

TEST_F(VclTest, OuterSizeIsClientSizePlusTheFrameAllowance) {
    BuildProgram();
    auto* bar = new TStatusBar(A);
    bar->SetHeight(23);
    A->SetClientWidth(344);
    A->SetHeight(250);
    EXPECT_EQ(A->ClientHeight(), 223);
    EXPECT_EQ(A->Width(), 350);
    EXPECT_EQ(A->Widget()->size(), QSize(344, 223));
    EXPECT_EQ(bar->Widget()->geometry(), QRect(0, 200, 344, 23));
    A->SetHeight(142);  // the status bar follows the bottom edge
    EXPECT_EQ(bar->Top(), 92);
    EXPECT_EQ(bar->Widget()->geometry(), QRect(0, 92, 344, 23));
    A->SetClientHeight(181);
    EXPECT_EQ(A->Height(), 208);

    A->SetLeft(336);
    A->SetTop(259);
    Pump();
    EXPECT_EQ(A->Widget()->pos(), QPoint(336, 259));
    EXPECT_EQ(A->Left(), 336);
    EXPECT_EQ(A->Top(), 259);
}

TEST_F(VclTest, ScreenReadersGetTheVisibleTextsAndHints) {
    BuildProgram();
    auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    auto description = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    A->Label1->SetName("Label1");
    EXPECT_EQ(name(A->Label1->Widget()), QString::fromUtf8(u8"名称："));
    EXPECT_EQ(name(A->Button1->Widget()), QString::fromUtf8(u8"決 定"));
    EXPECT_EQ(name(A->CheckBox1->Widget()), QString::fromUtf8(u8" 秒"));
    EXPECT_EQ(name(A->Widget()), QString::fromUtf8(u8"Form A"));
    EXPECT_EQ(description(A->Button1->Widget()), QString::fromUtf8(u8"表示データで計算します"));

    // Tooltips only while the form shows hints; the description always.
    EXPECT_TRUE(A->Button1->Widget()->toolTip().isEmpty());
    A->SetShowHint(true);
    EXPECT_EQ(A->Button1->Widget()->toolTip(), QString::fromUtf8(u8"表示データで計算します"));
    A->Label1->SetCaption(ui_test::Ansi(u8"日時："));
    EXPECT_EQ(name(A->Label1->Widget()), QString::fromUtf8(u8"日時："));
}

TEST_F(VclTest, JapaneseFacesAreDrawnWithTheIpaFontsAtTheSameHeight) {
    if (!QFontDatabase::hasFamily("IPAPGothic") || !QFontDatabase::hasFamily("IPAGothic"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    BuildProgram();
    auto* fixed = new TLabel(A);
    fixed->SetFont(TFont{"ＭＳ ゴシック", -13, false});
    fixed->SetCaption("129,600.0000  秒 ");
    auto* heading = new TLabel(A);
    heading->SetFont(TFont{"ＭＳ Ｐゴシック", -13, true});

    const QFontInfo formFont(A->Label1->Widget()->font());  // inherited from the form
    EXPECT_EQ(formFont.family(), "IPAPGothic");
    EXPECT_EQ(formFont.pixelSize(), 12);
    const QFontInfo fixedFont(fixed->Widget()->font());
    EXPECT_EQ(fixedFont.family(), "IPAGothic");
    EXPECT_EQ(fixedFont.pixelSize(), 13);
    const QFontInfo headingFont(heading->Widget()->font());
    EXPECT_EQ(headingFont.family(), "IPAPGothic");
    EXPECT_TRUE(headingFont.bold());
    // An auto-sized label is as wide as its text: 17 half-width cells.
    EXPECT_EQ(fixed->Width(),
              QFontMetrics(fixed->Widget()->font()).horizontalAdvance(fixed->Widget()->property("text").toString()));
    EXPECT_GT(fixed->Width(), 0);
}

TEST_F(VclTest, TabOrderFollowsTabOrderAndSkipsControlsWithoutATabStop) {
    BuildProgram();
    auto* form = A;
    A->Button3->SetTabOrder(0);
    EXPECT_EQ(A->Button3->TabOrder(), 0);
    EXPECT_EQ(A->Edit1->TabOrder(), 1);
    A->CheckBox1->SetTabStop(false);
    A->Button3->SetFocus();
    Pump();
    ASSERT_TRUE(A->Button3->Focused());
    QTest::keyClick(A->Button3->Widget(), Qt::Key_Tab);
    EXPECT_TRUE(A->Edit1->Focused());
    EXPECT_EQ(form->ActiveControl(), A->Edit1);
    // Tab passes over the check box: from the last button into the group's
    // radio buttons.
    A->Button2->SetFocus();
    QTest::keyClick(A->Button2->Widget(), Qt::Key_Tab);
    EXPECT_TRUE(A->RadioButton1->Focused());
}
