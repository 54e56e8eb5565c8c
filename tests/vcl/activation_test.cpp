// The application's model of activation, message boxes, closing and the
// handler guard.
#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

#include "platform/Timer.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;
using Events = std::vector<std::string>;

TEST_F(VclTest, StartShowsOnlyTheMainFormAfterEveryOnCreate) {
    // The forms are created one by one because BuildProgram() would clear the "create" entries
    // this test is about.
    A = Create("A");
    B = Create("B");
    EXPECT_EQ(Take(), (Events{"A:create", "B:create"}));
    // The form created first becomes the main form, so the order of the two Create() calls
    // matters.
    EXPECT_EQ(Application->MainForm(), A);
    EXPECT_FALSE(A->Visible());
    Application->Start();
    Pump();
    EXPECT_EQ(Take(), (Events{"A+"}));
    // The model's view and the Qt widget's are both checked, here and for B below, since they are
    // kept separately.
    EXPECT_TRUE(A->Visible() && A->Widget()->isVisible());
    EXPECT_FALSE(B->Visible() || B->Widget()->isVisible());
    EXPECT_TRUE(A->Active());
}

TEST_F(VclTest, ShowAndHideMoveTheActivationInOrder) {
    BuildProgram();
    B->Show();
    // The log is read before any Pump(), so the activation has to move inside Show() itself and
    // not wait for window events.
    EXPECT_EQ(Take(), (Events{"A-", "B+"}));
    C->Show();
    EXPECT_EQ(Take(), (Events{"B-", "C+"}));
    Pump();  // the window system's own activations change nothing
    EXPECT_EQ(Take(), Events{});

    // Hiding the active form gives the activation to the front-most one left.
    C->Hide();
    // B was shown after A and so lies in front of it, which makes it the next to be active.
    EXPECT_EQ(Take(), (Events{"C-", "B+"}));
    A->Show();  // brings A to the front
    B->Hide();  // not active: nothing runs
    // Both entries come from A->Show(). Hiding B afterwards adds none because B had already lost
    // the activation.
    EXPECT_EQ(Take(), (Events{"B-", "A+"}));
    A->Show();  // already active
    Pump();
    EXPECT_EQ(Take(), Events{});
    EXPECT_TRUE(A->Active());
    EXPECT_EQ(Application->ActiveForm(), A);
}

TEST_F(VclTest, LateOrDuplicateWindowSystemActivationsRunNothing) {
    BuildProgram();
    B->Show();
    C->Show();
    // The window system still reports A, then B, as active: stale news.
    QEvent activateA(QEvent::WindowActivate), activateB(QEvent::WindowActivate);
    // sendEvent delivers at once. With no Pump() since the two Show() calls, the reports reach the
    // forms while the window system is still catching up.
    QCoreApplication::sendEvent(A->Widget(), &activateA);
    QCoreApplication::sendEvent(B->Widget(), &activateB);
    Pump();
    QEvent again(QEvent::WindowActivate);
    QCoreApplication::sendEvent(C->Widget(), &again);
    // These four entries come from the two Show() calls; the three events sent afterwards add
    // nothing.
    EXPECT_EQ(Take(), (Events{"A-", "B+", "B-", "C+"}));
    EXPECT_TRUE(C->Active());
    // The model stays the authority: the window system follows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == C->Widget(); }, 1000));
}

TEST_F(VclTest, AClickOnAnotherFormActivatesItBeforeTheClickActs) {
    BuildProgram();
    B->Show();
    Pump();
    Take();
    // This click only activates A, so no handler entry follows the two activation entries.
    ui_test::ClickToActivate(A);
    EXPECT_EQ(Take(), (Events{"B-", "A+"}));
    ui_test::Click(B->Button3);
    // The activation entries come before "B:reset", so the button's handler already finds its own
    // form active.
    EXPECT_EQ(Take(), (Events{"A-", "B+", "B:reset"}));
    Pump();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VclTest, WhatTheUserDoesThroughTheWindowSystemIsTaken) {
    BuildProgram();
    B->Show();
    Pump();
    Take();
    // The user dragged A: the program reads where it now stands.
    A->Widget()->windowHandle()->setFramePosition(QPoint(120, 130));
    // The move is made on the native window, past SetLeft() and SetTop(), so the form learns of it
    // only once events are processed.
    Pump();
    EXPECT_EQ(A->Left(), 120);
    EXPECT_EQ(A->Top(), 130);

    QEvent activate(QEvent::WindowActivate);  // the user clicked A's title bar
    // This is the kind of event that counts as stale right after a Show(). Here the Pump() after
    // B->Show() has already let the window system settle, so the event is taken as the user's.
    QCoreApplication::sendEvent(A->Widget(), &activate);
    EXPECT_EQ(Take(), (Events{"B-", "A+"}));
    // Switching to another program is no change of activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    // No form of the program takes over, so A stays active in the model and its OnDeactivate does
    // not run.
    QCoreApplication::sendEvent(A->Widget(), &deactivate);
    EXPECT_EQ(Take(), Events{});
    EXPECT_TRUE(A->Active());
}

TEST_F(VclTest, AMessageBoxTakesTheActivationAndItsLoopKeepsTicking) {
    BuildProgram();
    TTimer timer;
    timer.SetInterval(20);
    int ticksInBox = 0;
    timer.OnTimer = [&](TObject*) {
        if (QApplication::activeModalWidget()) ++ticksInBox;
    };
    // The callback holds the box open until three ticks have been counted, so a box that stopped
    // the timers would fail here after five seconds.
    ui_test::MessageBoxWatcher watcher([&](const ui_test::BoxRecord&) {
        // The user reads the box while the clock ticks on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticksInBox >= 3; }, 5000));
        return IDOK;
    });
    int answer = 0;
    A->Button3->OnClick = [&](TObject*) {
        events.push_back("before");
        answer = Application->MessageBox(ui_test::Ansi(u8"定期オプションの指定が間違っています。"),
                                         ui_test::Ansi(u8"確認"), MB_OK);
        events.push_back("after");
    };
    ui_test::Click(A->Button3);
    // The box takes the activation after "before" and returns it ahead of "after", so code
    // following MessageBox() runs with its form active again.
    EXPECT_EQ(Take(), (Events{"before", "A-", "A+", "after"}));
    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, u8"定期オプションの指定が間違っています。");
    EXPECT_EQ(watcher.Boxes()[0].caption, u8"確認");
    EXPECT_GE(ticksInBox, 3);
    EXPECT_TRUE(A->Active());
}

// The list (B) shows the editor (C); the editor's message box gives the
// activation back to the editor; the editor then hides itself and the list,
// and the main form (A) is active again, its OnActivate having run.
TEST_F(VclTest, ListEditorChainAndAMessageBoxFromTheEditor) {
    BuildProgram();
    // The handlers set here replace those of the form, so the log holds activation entries and no
    // button entries.
    B->Button3->OnClick = [this](TObject*) { C->Show(); };
    C->Button3->OnClick = [this](TObject*) { ShowMessage(ui_test::Ansi(u8"名称を入力してください。")); };
    C->Button1->OnClick = [this](TObject*) {
        // C is hidden first, while it is active, so the activation passes to B for a moment and
        // then to A. In the reverse order B would not be active when hidden, and its two entries
        // would be missing.
        C->Hide();
        B->Hide();
    };
    ui_test::MessageBoxWatcher watcher;
    B->Show();
    ui_test::Click(B->Button3);
    EXPECT_EQ(Take(), (Events{"A-", "B+", "B-", "C+"}));
    ui_test::Click(C->Button3);
    EXPECT_EQ(Take(), (Events{"C-", "C+"}));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_TRUE(C->Active());
    ui_test::Click(C->Button1);
    // B is activated and deactivated within one click, so its OnActivate runs although the user
    // never gets to see it as the active window.
    EXPECT_EQ(Take(), (Events{"C-", "B+", "B-", "A+"}));
    EXPECT_TRUE(A->Active());
    EXPECT_FALSE(B->Visible() || C->Visible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == A->Widget(); }, 1000));
    Pump();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VclTest, MessageBoxButtonsAndAnswers) {
    BuildProgram();
    struct Case {
        int flags;
        int press;  // 0: the default button
        int expected;
    };
    // With MB_DEFBUTTON2 the default of a Yes/No box is No, so pressing 0 gives IDNO, while an
    // explicit IDYES still wins.
    const Case cases[] = {
        {MB_OK, 0, IDOK},
        {MB_OKCANCEL, 0, IDOK},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, 0, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, IDYES, IDYES},
    };
    for (const Case& c : cases) {
        // A new watcher for each case starts with an empty list, so the size of 1 below counts
        // this case's box alone.
        ui_test::MessageBoxWatcher watcher([&](const ui_test::BoxRecord& r) { return c.press ? c.press : r.answered; });
        EXPECT_EQ(Application->MessageBox("?", "Vorn", c.flags), c.expected) << "flags " << c.flags;
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_EQ(watcher.Boxes()[0].answered, c.expected);
    }
}

TEST_F(VclTest, AnExceptionFromAHandlerIsShownAndGoesNoFurther) {
    BuildProgram();
    ui_test::MessageBoxWatcher watcher;
    // Three kinds of exception are tried: the library's own, one from the standard library, and
    // further down a plain int.
    A->Button3->OnClick = [](TObject*) { throw EConvertError(ui_test::Ansi(u8"'x' は整数ではありません")); };
    ui_test::Click(A->Button3);
    A->Button2->OnClick = [](TObject*) { throw std::runtime_error("disk full"); };
    ui_test::Click(A->Button2);
    // Calls the guard directly, without a control or a click in between.
    Application->RunHandler([] { throw 42; });
    ASSERT_EQ(watcher.Boxes().size(), 3u);
    EXPECT_EQ(watcher.Boxes()[0].text, u8"'x' は整数ではありません");
    EXPECT_EQ(watcher.Boxes()[0].caption, ui_test::Utf8(Application->Title()));
    EXPECT_EQ(watcher.Boxes()[1].text, "disk full");
    // An int carries no message, so the test asks only that the box says something.
    EXPECT_FALSE(watcher.Boxes()[2].text.empty());
    EXPECT_TRUE(A->Active());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(VclTest, AnExceptionInOnCreateIsShownBeforeTheWindowAppears) {
    TestForm::raiseInCreate = true;
    ui_test::MessageBoxWatcher watcher;
    A = Create("A");
    // The flag is read when OnCreate runs, so it has to be set back before B is created or B would
    // raise as well.
    TestForm::raiseInCreate = false;
    B = Create("B");
    // The box has already been shown here, before Start(), so the failure is reported while no
    // form is visible.
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, u8"読めません");
    Application->Start();
    Pump();
    // A failing OnCreate does not stop the start: the main form is still shown and activated.
    EXPECT_TRUE(A->Visible());
    EXPECT_TRUE(A->Active());
}

TEST_F(VclTest, ClosingTheMainFormAsksOnCloseQueryThenEndsTheProgram) {
    BuildProgram();
    bool allow = false;
    int asked = 0;
    A->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    ui_test::CloseByWindowManager(A);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(A->Visible() && A->Widget()->isVisible());

    // A handler that raises keeps the window open too.
    {
        ui_test::MessageBoxWatcher watcher;
        // This handler replaces the counting one, so `asked` stays at 1 through this close and
        // reaches 2 only with the last one.
        A->OnCloseQuery = [](TObject*, bool&) { throw Exception("cannot write"); };
        A->Close();
        EXPECT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_FALSE(Application->Terminated());
    }

    // Leaves canClose untouched, so the close goes ahead only because the value handed in already
    // allows it.
    A->OnCloseQuery = [&](TObject*, bool&) { ++asked; };
    B->Show();
    ui_test::CloseByWindowManager(A);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(A->Visible() || A->Widget()->isVisible());
    // B was open at the close and is not asked, but it has to disappear together with the main
    // form.
    EXPECT_FALSE(B->Visible() || B->Widget()->isVisible());
}

TEST_F(VclTest, ClosingADialogHidesIt) {
    BuildProgram();
    B->Show();
    Take();
    // Closing a form other than the main one only hides it: the program goes on and the activation
    // returns to A.
    ui_test::CloseByWindowManager(B);
    EXPECT_FALSE(B->Visible());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Take(), (Events{"B-", "A+"}));
}

TEST_F(VclTest, RunEndsWhenTheMainFormCloses) {
    // The forms are created but not started, which leaves showing the main form to Run().
    BuildProgram(false);
    // The timer can fire only inside an event loop, so the close happens while Run() is running.
    // If closing did not end the loop, this test would hang and not fail.
    QTimer::singleShot(50, [this] { A->Close(); });
    Application->Run();  // returns once the loop has ended
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(VclTest, TimerTicksRunThroughTheHandlerGuard) {
    BuildProgram();
    ui_test::MessageBoxWatcher watcher;
    TTimer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // The second tick raises. Reaching a third shows that the timer outlives an exception in
        // its handler.
        if (++ticks == 2) throw Exception("tick failed");
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
    timer.SetEnabled(false);
    // The count is taken after the timer is disabled, so any later tick would make it differ.
    const int stopped = ticks;
    // As long as three more ticks would take.
    int probes = 0;
    // A second timer of the same interval measures the wait. Its events keep the loop turning, so
    // a timer that was still alive would get its chance to tick.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++probes; });
    probe.start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return probes >= 3; }, 2000));
    EXPECT_EQ(ticks, stopped);
}
