// Start and end of the program where the user's data is at stake: a second
// instance on the same data file, the end of the session and the stop
// signals, and a window stored off every screen.
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/WinApi.h"
#include "platform/vcl/Screens.h"
#include "platform/vcl/SessionEnd.h"
#include "tests/ui/ProgramFixture.h"

using ui_test::Utf8;

namespace {

class StartAndEndTest : public ProgramTest {};

const char kEvent[] = "2024/05/12,21:00:00,a, ,60\r\n";
// No line end here, unlike kEvent: this text replaces the line of an event in memory, and saving
// adds the "\r\n" that the tests append when they compare.
const char kEdited[] = "2024/05/12,21:00:00,b, ,60";

TEST_F(StartAndEndTest, SecondInstanceOnTheSameDataFileEndsWithoutTouchingAnything) {
    WriteFile("Vorn.dat", kEvent);
    // The text stops after a lone "\r", so even a rewrite that merely completed the line end would
    // fail the comparison below.
    WriteFile("config/!Tessal.ini", "[Vorn]\r\nLeft=1\r");
    FolderLock running;  // the first instance
    std::string busy;
    ASSERT_TRUE(running.Acquire("Vorn.dat", busy));

    // This test does not call StartProgram(), so it makes the application object itself before
    // ClaimDataFile() has a message to show.
    TApplication app;
    FolderLock second;
    ui_test::MessageBoxWatcher boxes;
    EXPECT_FALSE(ClaimDataFile(second));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"すでに"), std::string::npos);
    char real[4096];
    // The message names the folder by its resolved path, which differs from `dir` if a part of
    // that is a symbolic link.
    ASSERT_NE(realpath(dir.c_str(), real), nullptr);
    EXPECT_NE(boxes.Boxes()[0].text.find(real), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_EQ(ReadFile("Vorn.dat"), kEvent);
    EXPECT_EQ(ReadFile("config/!Tessal.ini"), "[Vorn]\r\nLeft=1\r");

    // Once the first has ended, a start goes ahead.
    running.Release();
    // The same FolderLock object that was refused can be used again. The box count stays at 1, so
    // success shows no message.
    EXPECT_TRUE(ClaimDataFile(second));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(StartAndEndTest, EndOfSessionSavesLikeACloseWithoutAQuestion) {
    WriteFile("Vorn.dat", kEvent);
    StartProgram();
    // Changing the line in memory is not enough by itself; dataChanged marks the data as needing a
    // save.
    Form1->events[0].line = kEdited;
    Form1->dataChanged = 1;
    ui_test::MessageBoxWatcher boxes;
    EXPECT_TRUE(EndSessionAsClose());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadFile("Vorn.dat"), std::string(kEdited) + "\r\n");
    // Nothing in this test turns the saving of settings on, and still this key has to be in the
    // file.
    EXPECT_NE(ReadFile("config/!Tessal.ini").find("LSKey="), std::string::npos);
}

TEST_F(StartAndEndTest, EndOfSessionWithAFailedSaveAsksAndMayStay) {
    WriteFile("Vorn.dat", kEvent);
    StartProgram();
    Form1->dataChanged = 1;
    ASSERT_EQ(std::remove((dir + "/Vorn.dat").c_str()), 0);
    // A directory in place of the file makes the save fail whoever runs the test, while removed
    // write permission would not stop root.
    ASSERT_EQ(mkdir((dir + "/Vorn.dat").c_str(), 0755), 0);
    // Answering No means the program stays open, so EndSessionAsClose() has to return false and
    // Terminated() must remain unset.
    ui_test::MessageBoxWatcher boxes([](const ui_test::BoxRecord&) { return IDNO; });
    EXPECT_FALSE(EndSessionAsClose()) << "the session manager is told to cancel";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"Vorn.dat に書き込めません"), std::string::npos);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(StartAndEndTest, StopSignalsCloseTheProgramThroughTheEventLoop) {
    // Each signal gets its own program and a rewritten data file, because the pass before has
    // saved kEdited and ended.
    for (int sig : {SIGTERM, SIGHUP}) {
        WriteFile("Vorn.dat", kEvent);
        StartProgram();
        InstallSessionEndHandlers();
        Form1->events[0].line = kEdited;
        Form1->dataChanged = 1;
        ui_test::MessageBoxWatcher boxes;
        ASSERT_EQ(raise(sig), 0);
        // raise() returns after the handler has run, so this check sees the state before the event
        // loop had a turn.
        EXPECT_FALSE(Application->Terminated()) << "nothing happens inside the handler";
        // qWaitFor runs the event loop, which is where the close and its save take place. It gives
        // up after five seconds.
        EXPECT_TRUE(QTest::qWaitFor([] { return Application->Terminated(); }, 5000)) << "signal " << sig;
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(ReadFile("Vorn.dat"), std::string(kEdited) + "\r\n");
        EndProgram();
    }
}

TEST_F(StartAndEndTest, WindowStoredOffEveryScreenComesBackWhole) {
    WriteFile("config/!Tessal.ini", "[Vorn]\r\nLeft=-5000\r\nTop=-5000\r\n");
    StartProgram();
    const std::vector<TRect> screens = ScreenWorkAreas();
    ASSERT_FALSE(screens.empty());
    // A window that lies on no screen goes to the top left corner of the first work area, not to
    // the default position.
    EXPECT_EQ(Form1->Left(), screens[0].left);
    EXPECT_EQ(Form1->Top(), screens[0].top);
    ui_test::CloseByWindowManager(Form1);
    // Not saving settings: the file keeps what it had.
    EXPECT_NE(ReadFile("config/!Tessal.ini").find("Left=-5000\r\nTop=-5000"), std::string::npos);
}

TEST_F(StartAndEndTest, FifoAsDataOrSettingsFileNeitherHangsNorIsReplaced) {
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a plain
    // open at the start would hang here.
    ASSERT_EQ(mkfifo((dir + "/Vorn.dat").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(configDir.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0644), 0);
    ui_test::MessageBoxWatcher boxes;
    StartProgram();
    // Neither file can be read, but a single message is expected; the settings simply fall back to
    // their defaults.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"を読めません"), std::string::npos);
    EXPECT_EQ(Form1->Left(), 336) << "the settings' defaults";
    // Marking the data as changed makes the close attempt a save, the step that could replace the
    // FIFO with a regular file.
    Form1->dataChanged = 1;
    ui_test::CloseByWindowManager(Form1);
    struct stat st;
    // lstat looks at the path itself, so a link put in the FIFO's place would be noticed too.
    ASSERT_EQ(lstat((dir + "/Vorn.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(SettingsPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(WhollyOnScreen, MovesAWindowOnlyAsFarAsKeepsItWholeOnItsScreen) {
    const std::vector<TRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    struct Case {
        const char* name;
        TRect frame;
        int left, top;
    };
    // The screen with the larger share of the frame wins. A frame from 1700 to 2050 has 220 on the
    // first and 130 on the second, so its right edge moves to 1920 and its left to 1920 - 350 =
    // 1570. From 1900 it has 330 on the second and moves right to 1920. A frame touching no screen
    // goes to the nearest one, and one too large for its screen is aligned at the top left.
    const Case cases[] = {
        {"on the first screen", {336, 259, 686, 509}, 336, 259},
        {"mostly on the first, across both", {1700, 100, 2050, 350}, 1570, 100},
        {"mostly on the second", {1900, 100, 2250, 350}, 1920, 100},
        {"off the right edge", {3130, 100, 3480, 350}, 2850, 100},
        {"far up and left", {-5000, -5000, -4650, -4750}, 0, 0},
        {"title bar above the top", {500, -10, 850, 240}, 500, 0},
        {"below the second screen", {2000, 1050, 2350, 1300}, 2000, 774},
        {"far right", {9000, 500, 9350, 750}, 2850, 500},
        {"larger than the screen", {-20, -20, 3000, 2000}, 0, 0},
    };
    for (const Case& c : cases) {
        const TRect r = WhollyOnScreen(c.frame, screens);
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.top, c.top) << c.name;
        // The frame is moved and never resized, even when it is larger than the screen.
        EXPECT_EQ(r.right - r.left, c.frame.right - c.frame.left) << c.name;
        EXPECT_EQ(r.bottom - r.top, c.frame.bottom - c.frame.top) << c.name;
    }
    // Without any screen there is nothing to fit the frame to, so it comes back where it was.
    EXPECT_EQ(WhollyOnScreen({-5000, -5000, -4650, -4750}, {}).left, -5000);
}

}  // namespace
