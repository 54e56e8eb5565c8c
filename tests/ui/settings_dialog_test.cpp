// The display settings dialog, opened from the main window's 設 定 and
// driven with clicks and keys.
#include "core/Settings.h"
#include "tests/ui/ProgramFixture.h"

#include <QtCore/Qt>

using ui_test::Utf8;

class SettingsDialogTest : public ProgramTest {
protected:
    // An empty `ini` writes no settings file at all, so the program starts from whatever the
    // config folder already holds. The file has to be written before StartProgram(), because the
    // tests expect the started program to show its values.
    void StartWith(const std::string& ini) {
        if (!ini.empty()) WriteFile("config/!Tessal.ini", ini);
        StartProgram();
    }
    // The asserts return from this helper only. A test whose dialog failed to open still runs on
    // and fails again at its own checks.
    void Open() {
        ui_test::Click(Form1->Button1);
        ASSERT_TRUE(Form4->Visible());
        ASSERT_TRUE(Form4->Active());
    }
    // Bit i stands for LineBox(i), so boxes 0 and 2 checked give 1 | 4 = 5. The loop ends at bit
    // 6, so the result is at most 127 even while dispMode holds 255.
    int CheckedMask() const {
        int mask = 0;
        for (int i = 0; i < 7; ++i)
            if (Form4->LineBox(i)->Checked()) mask |= 1 << i;
        return mask;
    }
};

TEST_F(SettingsDialogTest, OpensBesideTheMainWindowWithTheBoxesOfTheMask) {
    struct Case {
        int mask;
        int boxes;
    };
    const int kSecondsAndDays = kSecondsLine | kDaysLine;
    // The last case sets one bit more than there are boxes: 255 includes 128, which no box shows.
    // The boxes must then read as all on while dispMode keeps the full 255.
    for (const Case c : {Case{kAllUnitLines, kAllUnitLines}, Case{0, 0}, Case{kSecondsAndDays, kSecondsAndDays},
                         Case{255, kAllUnitLines}}) {
        SCOPED_TRACE(c.mask);
        StartWith("[Vorn]\r\nLeft=100\r\nTop=50\r\nDispMode=" + std::to_string(c.mask) + "\r\n");
        Open();
        // The dialog stands 1 to the right of the main window and 20 below its top: 100 + 1 and 50
        // + 20.
        EXPECT_EQ(Form4->Left(), 101);
        EXPECT_EQ(Form4->Top(), 70);
        EXPECT_EQ(CheckedMask(), c.boxes);
        EXPECT_EQ(Form1->dispMode, c.mask);  // loading the boxes writes nothing new
        // Neither radio button is selected on opening, even when the mask is exactly all lines or
        // none.
        EXPECT_FALSE(Form4->RadioButton1->Checked());
        EXPECT_FALSE(Form4->RadioButton2->Checked());
        // Each case needs a fresh start, since the program has to read the next case's settings
        // file.
        EndProgram();
    }
}

TEST_F(SettingsDialogTest, LineBoxesChangeTheMaskAtOnce) {
    StartWith("[Vorn]\r\nDispMode=255\r\n");
    Open();
    ui_test::Click(Form4->CheckBox1);
    // One click removes two things from 255: the seconds bit and the bit no box stands for. The
    // second click therefore gives kAllUnitLines and not 255 again.
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kSecondsLine);  // the stray high bit goes too
    ui_test::Click(Form4->CheckBox1);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    ui_test::Click(Form4->CheckBox7);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kYearsLine);
    // The main window keeps ticking and relays out only when it is back.
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->Label10->Visible());
}

TEST_F(SettingsDialogTest, AllOnAndAllOffRadioButtons) {
    StartWith("[Vorn]\r\nDispMode=5\r\n");
    Open();
    ui_test::Click(Form4->RadioButton2);
    EXPECT_EQ(Form1->dispMode, 0);
    EXPECT_EQ(CheckedMask(), 0);
    ui_test::Click(Form4->RadioButton1);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    EXPECT_TRUE(Form4->RadioButton1->Checked());
    EXPECT_FALSE(Form4->RadioButton2->Checked());
    // Already selected: a second click does nothing.
    ui_test::Click(Form4->CheckBox2);
    // RadioButton1 stayed selected when CheckBox2 was cleared, so this click is no change of
    // selection and the minutes line stays off.
    ui_test::Click(Form4->RadioButton1);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kMinutesLine);
    // Selecting the other button first unselects RadioButton1, so the next click on it counts as a
    // change and sets the whole mask again.
    ui_test::Click(Form4->RadioButton2);
    ui_test::Click(Form4->RadioButton1);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
}

TEST_F(SettingsDialogTest, CancelRestoresTheMaskOfTheMomentItOpened) {
    StartWith("[Vorn]\r\nDispMode=15\r\n");
    Open();
    // The mask goes to 0 at once, so Cancel has to put back a remembered value; leaving dispMode
    // alone would not be enough.
    ui_test::Click(Form4->RadioButton2);
    ui_test::Click(Form4->CheckBox8);
    ui_test::Click(Form4->CheckBox9);
    ui_test::Click(Form4->Button2);
    EXPECT_EQ(Form1->dispMode, 15);
    // Unlike the line boxes, CheckBox8 and CheckBox9 must leave no trace after Cancel: both fields
    // stay 0 and both boxes are unchecked again.
    EXPECT_EQ(Form1->saveSettings, 0);
    EXPECT_EQ(Form1->newFirst, 0);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(Form1->Active());
    EXPECT_FALSE(Form4->CheckBox8->Checked());
    EXPECT_FALSE(Form4->CheckBox9->Checked());
    // 15 has four bits set, so four unit lines are shown: 18 * 4 + 124 = 196.
    EXPECT_EQ(Form1->Height(), 18 * 4 + 124);
}

TEST_F(SettingsDialogTest, AcceptTakesTheOptionsAndRelaysTheMainWindow) {
    StartWith("");
    Open();
    ui_test::Click(Form4->RadioButton2);
    ui_test::Click(Form4->CheckBox9);
    ui_test::Click(Form4->Button1);
    // CheckBox9 was the one option clicked, so newFirst changes while saveSettings keeps its 0.
    EXPECT_EQ(Form1->newFirst, 1);
    EXPECT_EQ(Form1->saveSettings, 0);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(Form1->Active());
    // With no unit line left the window still keeps the height of one: 18 * 1 + 124 = 142.
    EXPECT_EQ(Form1->Height(), 142);
    EXPECT_TRUE(Form1->Label11->Visible());
    EXPECT_FALSE(Form4->RadioButton2->Checked());  // unselected by the main window
}

TEST_F(SettingsDialogTest, ResetRestoresDefaultsAndThePosition) {
    // Each stored value differs from what a reset gives, apart from SaveOption, which has to
    // survive it.
    StartWith("[Vorn]\r\nSaveOption=1\r\nPosition=1\r\nDispMode=3\r\nLeft=10\r\nTop=20\r\n");
    Open();
    ui_test::Click(Form4->Button3);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    EXPECT_EQ(Form1->newFirst, 0);
    // The choice to save settings is kept through the reset; the mask, newFirst and the position
    // are not.
    EXPECT_EQ(Form1->saveSettings, 1);
    EXPECT_EQ(Form1->Left(), 336);
    EXPECT_EQ(Form1->Top(), 259);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(Form1->Active());
    // All seven unit lines are back: 18 * 7 + 124 = 250.
    EXPECT_EQ(Form1->Height(), 250);
    // Opening again shows that the boxes are loaded from the reset values and not left as they
    // were.
    Open();
    EXPECT_EQ(CheckedMask(), kAllUnitLines);
    EXPECT_FALSE(Form4->CheckBox9->Checked());
    EXPECT_TRUE(Form4->CheckBox8->Checked());
}

TEST_F(SettingsDialogTest, EnterAcceptsAndEscapeCancelsFromAnyControl) {
    // Left=10 tells the two outcomes apart: a reset would move the window to 336, an accept leaves
    // it at 10.
    StartWith("[Vorn]\r\nLeft=10\r\n");
    Open();
    ui_test::Click(Form4->CheckBox8);
    // Even with 初期化 focused, Enter means 決定 and nothing else.
    Form4->Button3->SetFocus();
    ui_test::PressKey(Form4->Button3, Qt::Key_Return);
    EXPECT_EQ(Form1->saveSettings, 1);
    EXPECT_EQ(Form1->Left(), 10);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_TRUE(Form1->Active());

    Open();
    // The click has already changed the mask when Escape arrives, so the full mask below shows
    // that it was restored.
    ui_test::Click(Form4->CheckBox3);
    ui_test::PressKey(Form4->CheckBox3, Qt::Key_Escape);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    EXPECT_FALSE(Form4->Visible());
}

TEST_F(SettingsDialogTest, SavedSettingsSurviveTheNextRun) {
    StartWith("");
    Open();
    // CheckBox8 turns on the saving of settings; without it the second run would have nothing of
    // this one to read.
    ui_test::Click(Form4->CheckBox8);
    ui_test::Click(Form4->CheckBox1);
    ui_test::Click(Form4->Button1);
    // The window moves after the dialog was accepted, so 77 can reach the file only if the
    // position is taken later than the accept.
    Form1->SetLeft(77);
    ui_test::CloseByWindowManager(Form1);
    ASSERT_TRUE(Application->Terminated());
    EndProgram();

    // No settings file is written by the test here, so the values below come from what the first
    // run saved.
    StartProgram();
    EXPECT_EQ(Form1->saveSettings, 1);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kSecondsLine);
    EXPECT_EQ(Form1->Left(), 77);
    Open();
    EXPECT_TRUE(Form4->CheckBox8->Checked());
}

TEST_F(SettingsDialogTest, TabReachesEveryBoxInTheWindowsOrderAndSpaceToggles) {
    StartWith("");
    Open();
    // From 初期化, the last button, Tab walks the whole window once round.
    Form4->Button3->SetFocus();
    std::vector<std::string> order;
    // 7 line boxes, 2 radio buttons, 3 option boxes and 3 buttons make 15 stops, so the last press
    // lands on Button3 again.
    for (int i = 0; i < 15; ++i) {
        ui_test::PressKey(Form4, Qt::Key_Tab);
        TWinControl* focused = Form4->ActiveControl();
        order.push_back(focused ? focused->Name().str() : "none");
    }
    // The line boxes, the two radio buttons (in their tab order), the three
    // option boxes from the top, then the buttons.
    // clang-format off
    const std::vector<std::string> expected = {
        "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7",
        "RadioButton2", "RadioButton1",
        "CheckBox10", "CheckBox8", "CheckBox9",
        "Button1", "Button2", "Button3",
    };
    // clang-format on
    EXPECT_EQ(order, expected);
    // Shift+Tab walks back.
    ui_test::PressKey(Form4, Qt::Key_Backtab, Qt::ShiftModifier);
    // The walk above ended on Button3, so one step back is Button2.
    EXPECT_EQ(Form4->ActiveControl(), Form4->Button2);

    // Space toggles the focused box and changes the mask as a click does.
    Form4->CheckBox3->SetFocus();
    ui_test::PressKey(Form4, Qt::Key_Space);
    EXPECT_FALSE(Form4->CheckBox3->Checked());
    EXPECT_EQ(Form1->dispMode, kAllUnitLines & ~kHoursLine);
    ui_test::PressKey(Form4, Qt::Key_Space);
    EXPECT_EQ(Form1->dispMode, kAllUnitLines);
    Form4->CheckBox8->SetFocus();
    ui_test::PressKey(Form4, Qt::Key_Space);
    EXPECT_TRUE(Form4->CheckBox8->Checked());
    // Space selects a radio button, which runs its handler.
    Form4->RadioButton2->SetFocus();
    ui_test::PressKey(Form4, Qt::Key_Space);
    EXPECT_TRUE(Form4->RadioButton2->Checked());
    EXPECT_EQ(Form1->dispMode, 0);
    EXPECT_EQ(CheckedMask(), 0);
}
