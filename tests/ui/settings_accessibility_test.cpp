// The settings window driven by an assistive tool's actions: each one must
// change what the program holds exactly as the user's click does.
#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QWidget>

#include "core/Settings.h"
#include "tests/ui/ProgramFixture.h"

namespace {

void Act(TControl* c, const QString& action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c->Widget());
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(action);
    ui_test::Pump();
}

// Qt presses a button for an assistive tool as a short animated click.
void Press(TButton* b) {
    QSignalSpy clicked(static_cast<QAbstractButton*>(b->Widget()), &QAbstractButton::clicked);
    QAccessible::queryAccessibleInterface(b->Widget())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait(2000));
    ui_test::Pump();
}

class SettingsAccessibilityTest : public ProgramTest {};

TEST_F(SettingsAccessibilityTest, ActionsChangeTheMaskAsClicksDo) {
    StartProgram();
    Press(Form1->Button1);  // 設 定
    ASSERT_TRUE(Form4->Visible());
    ASSERT_TRUE(Form4->Active());
    const int start = Form1->dispMode;
    ASSERT_EQ(start, kAllUnitLines);

    Act(Form4->CheckBox1, QAccessibleActionInterface::toggleAction());  // " 秒" off
    EXPECT_FALSE(Form4->CheckBox1->Checked());
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kSecondsLine);
    Act(Form4->CheckBox1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    Act(Form4->CheckBox1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kSecondsLine);

    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form4->RadioButton2->Widget())->role(), QAccessible::RadioButton);
    Act(Form4->RadioButton2, QAccessibleActionInterface::toggleAction());  // all off
    EXPECT_EQ(Form1->dispMode, 0);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Form4->LineBox(i)->Checked()) << i;

    Press(Form4->Button1);  // 決 定
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(Form1->Active());
    EXPECT_EQ(Form1->dispMode, 0);
}

}  // namespace
