// What assistive tools see of the standard controls, and that every action
// they take runs the path of the user's click or typing, once.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include "platform/Timer.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

namespace {

// Qt keeps ownership of the interface, so callers must not delete it. The result can be null,
// which Act() checks before using it.
QAccessibleInterface* Accessible(TControl* c) { return QAccessible::queryAccessibleInterface(c->Widget()); }

// Runs one action by name and then lets the event loop settle. The name is checked first, since
// asking for an action the control does not offer could pass unnoticed. A failed assert leaves
// this helper only, not the calling test.
void Act(TControl* c, const QString& action) {
    QAccessibleInterface* iface = Accessible(c);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action)) << action.toStdString();
    iface->actionInterface()->doAction(action);
    Pump();
}

// Qt presses a button for an assistive tool as a short animated click: the
// click arrives from the event loop a moment later.
bool Press(TButton* b) {
    // The spy has to be connected before the action runs, or a click that came at once would be
    // missed.
    QSignalSpy clicked(static_cast<QAbstractButton*>(b->Widget()), &QAbstractButton::clicked);
    Accessible(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The count is looked at first because wait() reports only a signal that arrives after it is
    // called; a click already made would cost the full two seconds and return false.
    return clicked.count() > 0 || clicked.wait(2000);
}

TEST_F(VclTest, RolesAndStatesAreTheRealOnes) {
    BuildProgram();
    struct Case {
        const char* name;
        TControl* control;
        QAccessible::Role role;
    };
    // clang-format off
    const Case cases[] = {
        {"check_box",    A->CheckBox1,    QAccessible::CheckBox},
        {"radio_button", A->RadioButton1, QAccessible::RadioButton},
        {"button",       A->Button1,      QAccessible::Button},
        {"edit",         A->Edit1,        QAccessible::EditableText},
        {"label",        A->Label1,       QAccessible::StaticText},
        {"group",        A->GroupBox1,    QAccessible::Grouping},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = Accessible(c.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_FALSE(iface->state().disabled);
        // The interface fetched above is kept across the change, so its state has to follow the
        // control live and not be a copy from the time of the query.
        c.control->SetEnabled(false);
        EXPECT_TRUE(iface->state().disabled);
        c.control->SetEnabled(true);
    }
    // These changes are made by code and not by a click; the accessible state has to follow them
    // just the same.
    A->RadioButton2->SetChecked(true);
    A->CheckBox1->SetChecked(true);
    EXPECT_TRUE(Accessible(A->RadioButton2)->state().checked);
    EXPECT_FALSE(Accessible(A->RadioButton1)->state().checked);
    EXPECT_TRUE(Accessible(A->CheckBox1)->state().checked);
    EXPECT_TRUE(Accessible(A->CheckBox1)->state().checkable);
    EXPECT_EQ(Accessible(A->RadioButton1)->text(QAccessible::Name), QString::fromUtf8(u8"すべてのチェックを入れる"));
}

TEST_F(VclTest, CheckBoxActionsTakeTheClickPathOnce) {
    BuildProgram();
    // A checkable button offers Toggle (no Press).
    for (int i = 0; i < 2; ++i) {
        // The two passes cover both directions. Starting unchecked, the first logs "A:check=1" and
        // the second "A:check=0".
        const bool before = A->CheckBox1->Checked();
        Act(A->CheckBox1, QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(A->CheckBox1->Checked(), !before);
        // The control's own state and that of the Qt widget are compared separately, since an
        // action could change one without the other.
        EXPECT_EQ(static_cast<QAbstractButton*>(A->CheckBox1->Widget())->isChecked(), !before);
        // Comparing the whole log also catches a handler that ran twice.
        EXPECT_EQ(Take(), (Events{std::string("A:check=") + (before ? "0" : "1")}));
    }
}

TEST_F(VclTest, RadioButtonActionsSelectItAndNothingUnselectsIt) {
    BuildProgram();
    Act(A->RadioButton1, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(A->RadioButton1->Checked());
    EXPECT_EQ(Take(), (Events{"A:radio1"}));
    // Toggling the selected button cannot unselect it, and runs nothing.
    Act(A->RadioButton1, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(A->RadioButton1->Checked());
    // A toggle could leave the Qt button unselected while the control still says selected, so both
    // are checked.
    EXPECT_TRUE(static_cast<QAbstractButton*>(A->RadioButton1->Widget())->isChecked());
    EXPECT_EQ(Take(), Events{});
    Act(A->RadioButton2, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(A->RadioButton2->Checked());
    EXPECT_FALSE(A->RadioButton1->Checked());
    EXPECT_FALSE(Accessible(A->RadioButton1)->state().checked);
    EXPECT_EQ(Take(), (Events{"A:radio2"}));
    // Code may still clear a selection, and select again afterwards.
    A->RadioButton2->SetChecked(false);
    EXPECT_FALSE(static_cast<QAbstractButton*>(A->RadioButton2->Widget())->isChecked());
    ui_test::Click(A->RadioButton2);
    EXPECT_TRUE(A->RadioButton2->Checked());
    // The log was not emptied since the selection was cleared, so this single entry also shows
    // that SetChecked(false) ran no handler.
    EXPECT_EQ(Take(), (Events{"A:radio2"}));
}

TEST_F(VclTest, ButtonAndEditActionsTakeTheUsersPath) {
    BuildProgram();
    EXPECT_TRUE(Press(A->Button3));
    EXPECT_EQ(Take(), (Events{"A:reset"}));
    A->Button3->SetEnabled(false);
    // Act() and Press() are not used here: the action is started on a disabled button and no click
    // is expected from it.
    Accessible(A->Button3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    A->Button3->SetEnabled(true);  // even if enabled again before the moment is over
    auto* button = static_cast<QAbstractButton*>(A->Button3->Widget());
    // Waits until the animated press is over and the button is up again. Checking the log earlier
    // could pass merely because a late click had not arrived yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, 1000));
    Pump();
    EXPECT_EQ(Take(), Events{});

    Act(A->Edit1, QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(A->Edit1->Focused());
    // Logs each change with the full text, so an insertion carried out in two steps would show as
    // two entries.
    A->Edit1->OnChange = [&](TObject*) { events.push_back("edit " + ui_test::Utf8(A->Edit1->Text())); };
    QAccessibleInterface* iface = Accessible(A->Edit1);
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    // The text goes in through the interface for assistive tools, without any key events, and must
    // still run OnChange once.
    iface->editableTextInterface()->insertText(0, QString::fromUtf8(u8"会議"));
    EXPECT_EQ(ui_test::Utf8(A->Edit1->Text()), u8"会議");
    EXPECT_EQ(Take(), (Events{u8"edit 会議"}));
    EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(u8"会議"));
}

TEST_F(VclTest, ShowMessageTakesTheActivationFromADialogAndGivesItBack) {
    BuildProgram();
    B->Show();
    Pump();
    ASSERT_TRUE(B->Active());
    // Drops the entries of showing B, so the log below holds what the message box causes.
    Take();
    TTimer timer;
    timer.SetInterval(20);
    int ticksInBox = 0;
    timer.OnTimer = [&](TObject*) {
        // Ticks count only while a modal window is up, so they show that the clock runs during the
        // box and not just before or after it.
        if (QApplication::activeModalWidget()) ++ticksInBox;
    };
    int buttons = 0;
    // This runs while the box is open. It notes how many buttons the box has, waits for two ticks
    // and then returns the answer the box would have given by default.
    ui_test::MessageBoxWatcher watcher([&](const ui_test::BoxRecord& r) {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) buttons = box->buttons().size();
        // The user reads the box while the clock ticks on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticksInBox >= 2; }, 5000));
        return r.answered;
    });
    // Replaces the handler set by the form, which is why no "B:reset" appears in the log.
    B->Button3->OnClick = [&](TObject*) {
        ShowMessage(ui_test::Ansi(u8"定期オプションの指定が間違っています。"));
        events.push_back("after");
    };
    ui_test::Click(B->Button3);
    // "B+" stands before "after": the dialog is active again by the time ShowMessage() returns to
    // the handler.
    EXPECT_EQ(Take(), (Events{"B-", "B+", "after"}));
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, u8"定期オプションの指定が間違っています。");
    EXPECT_EQ(watcher.Boxes()[0].caption, ui_test::Utf8(Application->Title()));
    EXPECT_EQ(watcher.Boxes()[0].answered, IDOK);
    EXPECT_EQ(buttons, 1);
    EXPECT_GE(ticksInBox, 2);
    EXPECT_TRUE(B->Active());
    EXPECT_TRUE(B->Visible());
}

}  // namespace
