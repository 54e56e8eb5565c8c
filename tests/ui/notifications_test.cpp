// Desktop notifications as the main window makes them while it ticks, what
// their default action does, and their switch in the settings window. The
// notifications go to a recorder here; tests/real_window_notify.sh sends
// them to a real server.
#include <QtCore/Qt>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/vcl/Screens.h"
#include "platform/vcl/DesktopNotifications.h"
#include "tests/ui/EventsFixture.h"
#include "ui/MomentWatch.h"

using ui_test::Utf8;

class NotificationsTest : public EventsTest {
protected:
    struct Told {
        std::string text;  // "summary / body"
        std::uint64_t key;
    };

    void SetUp() override {
        EventsTest::SetUp();
        TDesktopNotifier::SetSink([this](const AnsiString& summary, const AnsiString& body, std::uint64_t key) {
            told.push_back({summary.str() + " / " + body.str(), key});
        });
    }

    // A tick of the main window at 2024-05-10 h:mi:s.
    void TickAt(int h, int mi, int s) {
        SetNow(2024, 5, 10, h, mi, s);
        ui_test::Tick(Form1->Timer1);
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Told& t : told) out.push_back(t.text);
        return out;
    }

    void Click(const Told& t) { Form1->Moments().Notifier().InvokeDefaultAction(t.key); }

    std::vector<Told> told;
};

// The program starts at 09:00:00; entry 0 is current.
const std::vector<std::string> kDay = {
    "2030/01/01,00:00:00,ずっと先, ,0",
    "2024/05/10,08:00:03,朝会, ,60",  // began before the program; ends 09:00:03
    "2024/05/10,09:00:05,会議, ,60",
    "2000/05/10,09:00:07,式典,Y,60",
};

TEST_F(NotificationsTest, EachEndAndStartIsToldOnceWhenItComes) {
    StartWith(kDay);
    TickAt(9, 0, 2);
    EXPECT_TRUE(told.empty());
    TickAt(9, 0, 3);
    TickAt(9, 0, 4);
    TickAt(9, 0, 5);
    TickAt(9, 0, 7);
    TickAt(9, 0, 8);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"朝会 / 終了しました（2024/05/10 09:00）",
                                                 "会議 / 開始しました（2024/05/10 09:00）",
                                                 "25回目の式典 / 開始しました（2024/05/10 09:00）"}));
    // A clock set back lives the same seconds again: nothing twice.
    TickAt(8, 59, 0);
    TickAt(9, 0, 5);
    TickAt(9, 0, 9);
    EXPECT_EQ(told.size(), 3u);
    TickAt(10, 0, 5);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[3].text, "会議 / 終了しました（2024/05/10 10:00）");
}

TEST_F(NotificationsTest, ASleepIsOneSummary) {
    StartWith(kDay);
    TickAt(12, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "5件の開始・終了を逃しました / 朝会 終了しました（2024/05/10 09:00）\n"
                           "会議 開始しました（2024/05/10 09:00）\n25回目の式典 開始しました（2024/05/10 09:00）\n"
                           "ほか 2 件"}));
}

TEST_F(NotificationsTest, SwitchedOffNothingIsToldAndNothingGathers) {
    StartWith(kDay, "[Vorn]\r\nNotify=0\r\nSaveOption=1\r\n");
    TickAt(9, 0, 6);
    EXPECT_TRUE(told.empty());

    ui_test::Click(Form1->Button1);
    ASSERT_TRUE(Form4->Visible());
    EXPECT_FALSE(Form4->CheckBox10->Checked());
    ui_test::Click(Form4->CheckBox10);
    SetNow(2024, 5, 10, 9, 0, 6);
    ui_test::Click(Form4->Button1);  // 決定
    EXPECT_EQ(Form1->notifyMoments, 1);
    // What came while it was off stays untold; what comes now is told.
    TickAt(9, 0, 7);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"25回目の式典 / 開始しました（2024/05/10 09:00）"}));

    ui_test::CloseByWindowManager(Form1);
    EXPECT_NE(ReadFile("config/!Tessal.ini").find("Notify=1\r\n"), std::string::npos);
}

TEST_F(NotificationsTest, AClickShowsThatEventAsTheListsDecisionWould) {
    StartWith(kDay);
    TickAt(9, 0, 7);
    ASSERT_EQ(told.size(), 3u);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Form1->Label1->Caption().str(), "ずっと先");
    OpenList();

    Click(told[2]);  // 25回目の式典
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(Form1->Active());
    TickAt(9, 0, 8);
    EXPECT_EQ(Form1->Label1->Caption().str(), "25回目の式典");
    EXPECT_EQ(Form1->Label3->Caption().str(), "ただいま 25回目の式典 真っ最中...");
    EXPECT_EQ(Form1->currentOption, 'Y');
    EXPECT_EQ(Form1->currentDuration, 60);
    // Nothing stored: the table and its order are as they were.
    EXPECT_EQ(Form1->dataChanged, 0);
    EXPECT_EQ(Form1->eventCount, 4);
    EXPECT_EQ(Form1->events[3].name.str(), "式典");

    // Already active, the window shows the next one clicked all the same.
    Click(told[1]);
    TickAt(9, 0, 9);
    EXPECT_EQ(Form1->Label1->Caption().str(), "会議");
}

TEST_F(NotificationsTest, AClickLeavesTheEditorAndTheCurrentEventAlone) {
    StartWith(kDay);
    TickAt(9, 0, 5);
    ASSERT_EQ(told.size(), 2u);
    OpenList();
    SelectRow(0);
    ui_test::Click(Form3->Button1);  // 決定: the editor opens
    ASSERT_TRUE(Form2->Visible());
    Click(told[1]);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(Form2->Active());
    EXPECT_EQ(Form1->currentDuration, 0);
    EXPECT_EQ(Form1->currentOption, ' ');
}

TEST_F(NotificationsTest, ABoxInTheSettingsWindowsFreeSpace) {
    StartWith(kDay);
    ui_test::Click(Form1->Button1);
    TCheckBox* box = Form4->CheckBox10;
    EXPECT_EQ(box->Caption().str(), "開始・終了を通知する");
    EXPECT_TRUE(box->Checked());  // Notify missing: on
    // Inside the group box, clear of every other control in it.
    const TRect r{box->Left(), box->Top(), box->Left() + box->Width(), box->Top() + box->Height()};
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, Form4->GroupBox1->Width());
    EXPECT_LE(r.bottom, Form4->GroupBox1->Height());
    for (TControl* other : std::vector<TControl*>{Form4->RadioButton1, Form4->RadioButton2, Form4->Panel1,
                                                  Form4->CheckBox8, Form4->CheckBox9, Form4->CheckBox1}) {
        const bool apart = r.right <= other->Left() || other->Left() + other->Width() <= r.left ||
                           r.bottom <= other->Top() || other->Top() + other->Height() <= r.top;
        EXPECT_TRUE(apart) << Utf8(other->Name());
    }

    // 中止 puts the box back and changes nothing; 決定 applies it.
    ui_test::Click(box);
    ui_test::Click(Form4->Button2);
    EXPECT_EQ(Form1->notifyMoments, 1);
    ui_test::Click(Form1->Button1);
    EXPECT_TRUE(box->Checked());
    ui_test::Click(box);
    ui_test::Click(Form4->Button1);
    EXPECT_EQ(Form1->notifyMoments, 0);
    // 初期化 brings the default back.
    ui_test::Click(Form1->Button1);
    EXPECT_FALSE(box->Checked());
    ui_test::Click(Form4->Button3);
    EXPECT_EQ(Form1->notifyMoments, kDefaultNotifyMoments);
}
