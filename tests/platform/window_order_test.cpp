// Window order and activation without a display: a recording host stands in
// for the visual half, and handlers may act on the model as the program's do.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/WindowOrder.h"

namespace {

using Events = std::vector<std::string>;

class Window : public OrderedWindow {
public:
    explicit Window(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> onActivate, onDeactivate;  // the program's handlers
};

// Logs "show X", "hide X", "raise X", "X+" (OnActivate), "X-" (OnDeactivate).
class RecordingHost : public WindowOrderHost {
public:
    Events log;
    void ShowWindow(OrderedWindow* w) override { log.push_back("show " + Name(w)); }
    void HideWindow(OrderedWindow* w) override { log.push_back("hide " + Name(w)); }
    void RaiseWindow(OrderedWindow* w) override { log.push_back("raise " + Name(w)); }
    void Activated(OrderedWindow* w) override {
        log.push_back(Name(w) + "+");
        if (auto& h = static_cast<Window*>(w)->onActivate) h();
    }
    void Deactivated(OrderedWindow* w) override {
        log.push_back(Name(w) + "-");
        if (auto& h = static_cast<Window*>(w)->onDeactivate) h();
    }
    static std::string Name(OrderedWindow* w) { return static_cast<Window*>(w)->name; }
};

class WindowOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMonotonicSource([this] { return nowNs; });
    }
    void TearDown() override { SetMonotonicSource({}); }

    // The main window shown and active, the others hidden; the log emptied.
    void StartWithMain() {
        order.Show(&main);
        order.SystemActivated(&main);
        Take();
    }
    Events Take() {
        Events taken;
        taken.swap(host.log);
        return taken;
    }
    void AdvanceMs(std::int64_t ms) { nowNs += ms * 1000000; }

    std::int64_t nowNs = 5'000'000'000;
    RecordingHost host;
    WindowOrder order{host};
    Window main{"main"}, list{"list"}, editor{"editor"}, settings{"settings"};
};

TEST_F(WindowOrderTest, ShowPutsInFrontAndActivatesOldDeactivatingFirst) {
    order.Show(&main);
    EXPECT_EQ(Take(), (Events{"show main", "main+", "raise main"}));
    order.Show(&list);
    EXPECT_EQ(Take(), (Events{"show list", "main-", "list+", "raise list"}));
    EXPECT_EQ(order.Active(), &list);
    EXPECT_EQ(order.Shown(), (std::vector<OrderedWindow*>{&main, &list}));

    // Show of the active window only raises it; of a shown one, activates it.
    order.Show(&list);
    EXPECT_EQ(Take(), (Events{"show list", "raise list"}));
    order.Show(&main);
    EXPECT_EQ(Take(), (Events{"show main", "list-", "main+", "raise main"}));
    EXPECT_EQ(order.FrontMost(), &main);
}

TEST_F(WindowOrderTest, HideOfTheActiveWindowActivatesTheFrontMostLeft) {
    StartWithMain();
    order.Show(&list);
    order.Show(&settings);
    order.Show(&list);  // back to the front: main, settings, list
    Take();

    order.Hide(&list);
    EXPECT_EQ(Take(), (Events{"hide list", "list-", "settings+", "raise settings"}));
    // A window that is not active just goes; a hidden one changes nothing.
    order.Hide(&main);
    order.Hide(&list);
    EXPECT_EQ(Take(), (Events{"hide main"}));
    EXPECT_EQ(order.Active(), &settings);
    // The last one leaves nothing active.
    order.Hide(&settings);
    EXPECT_EQ(Take(), (Events{"hide settings", "settings-"}));
    EXPECT_EQ(order.Active(), nullptr);
}

TEST_F(WindowOrderTest, AClickActivatesAShownWindowOnly) {
    StartWithMain();
    order.Show(&list);
    Take();
    order.Clicked(&main);
    EXPECT_EQ(Take(), (Events{"list-", "main+", "raise main"}));
    order.Clicked(&main);      // active already
    order.Clicked(&settings);  // not shown
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(order.FrontMost(), &main);
}

// The coming list and editor dialogs: the list shows the editor; the editor,
// when done, hides itself and the list, and the main window is active again
// with its OnActivate run (which the main window uses to redraw).
TEST_F(WindowOrderTest, EditorHidingItselfThenTheListGivesTheMainWindowBack) {
    StartWithMain();
    order.Show(&list);
    order.Show(&editor);
    EXPECT_EQ(Take(),
              (Events{"show list", "main-", "list+", "raise list", "show editor", "list-", "editor+", "raise editor"}));
    order.Hide(&editor);
    order.Hide(&list);
    EXPECT_EQ(Take(),
              (Events{"hide editor", "editor-", "list+", "raise list", "hide list", "list-", "main+", "raise main"}));
    EXPECT_EQ(order.Active(), &main);
}

TEST_F(WindowOrderTest, EditorHidingTheListFirstGoesStraightToTheMainWindow) {
    StartWithMain();
    order.Show(&list);
    order.Show(&editor);
    Take();
    order.Hide(&list);
    order.Hide(&editor);
    EXPECT_EQ(Take(), (Events{"hide list", "hide editor", "editor-", "main+", "raise main"}));
}

TEST_F(WindowOrderTest, ABoxTakesTheActivationAndGivesItBack) {
    StartWithMain();
    order.Show(&editor);
    Take();
    // From a button of the editor: the editor loses the activation to the
    // box and gets it back, its OnActivate running again.
    order.BeginModal();
    EXPECT_EQ(Take(), (Events{"editor-"}));
    EXPECT_EQ(order.Active(), nullptr);
    EXPECT_TRUE(order.InModal());
    // Clicks and window-system reports wait for the box.
    order.Clicked(&main);
    order.SystemActivated(&main);
    EXPECT_EQ(Take(), Events{});
    order.EndModal();
    EXPECT_EQ(Take(), (Events{"editor+", "raise editor"}));
    EXPECT_EQ(order.Active(), &editor);
}

TEST_F(WindowOrderTest, BoxEdgeCases) {
    StartWithMain();
    order.Show(&editor);
    Take();

    // Nested boxes: one round of deactivation and activation.
    order.BeginModal();
    order.BeginModal();
    order.EndModal();
    EXPECT_EQ(Take(), (Events{"editor-"}));
    order.EndModal();
    EXPECT_EQ(Take(), (Events{"editor+", "raise editor"}));

    // The window hidden while the box is open: the front-most one left.
    order.BeginModal();
    order.Hide(&editor);
    order.EndModal();
    EXPECT_EQ(Take(), (Events{"editor-", "hide editor", "main+", "raise main"}));

    // A window shown while the box is open gets the activation after it.
    order.BeginModal();
    order.Show(&settings);
    order.EndModal();
    EXPECT_EQ(Take(), (Events{"main-", "show settings", "settings+", "raise settings"}));

    // An unbalanced close changes nothing.
    order.EndModal();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(WindowOrderTest, ABoxOpenedByOnActivateGivesTheActivationBackQuietly) {
    StartWithMain();
    int boxes = 0;
    editor.onActivate = [&] {
        if (++boxes > 1) return;  // a second box would be the fault
        order.BeginModal();
        order.EndModal();
    };
    order.Show(&editor);
    EXPECT_EQ(Take(), (Events{"show editor", "main-", "editor+", "raise editor", "raise editor"}));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(order.Active(), &editor);
}

TEST_F(WindowOrderTest, HandlersThatMoveTheActivationOnHaveTheLastWord) {
    StartWithMain();
    // The list's OnActivate hands over to the editor at once.
    list.onActivate = [&] { order.Show(&editor); };
    order.Show(&list);
    EXPECT_EQ(Take(), (Events{"show list", "main-", "list+", "show editor", "list-", "editor+", "raise editor"}));
    EXPECT_EQ(order.Active(), &editor);

    // The editor's OnDeactivate hides it: the click still activates main.
    list.onActivate = nullptr;
    editor.onDeactivate = [&] { order.Hide(&editor); };
    order.Clicked(&main);
    EXPECT_EQ(Take(), (Events{"editor-", "hide editor", "main+", "raise main"}));
    EXPECT_EQ(order.Active(), &main);
}

TEST_F(WindowOrderTest, StaleAndDuplicateWindowSystemReportsAreIgnored) {
    StartWithMain();
    order.Show(&list);
    order.Show(&editor);
    Take();
    // Reports of the earlier switches arrive late: the editor is asked for
    // again each time.
    order.SystemActivated(&main);
    order.SystemActivated(&list);
    EXPECT_EQ(Take(), (Events{"raise editor", "raise editor"}));
    order.SystemActivated(&editor);  // the request came back
    order.SystemActivated(&editor);  // and again
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(order.Active(), &editor);

    // With no request pending, a report is the user's switch: no raise, the
    // window is in front on the screen already.
    order.SystemActivated(&list);
    EXPECT_EQ(Take(), (Events{"editor-", "list+"}));
    // Nor are hidden windows activated by a report.
    order.SystemActivated(&settings);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(WindowOrderTest, ARequestThatNeverCameBackEndsWhenAnotherProgramTakesOver) {
    StartWithMain();
    order.Show(&list);
    Take();
    AdvanceMs(60 * 1000);
    order.SystemActivated(&main);  // however late: stale
    EXPECT_EQ(Take(), (Events{"raise list"}));
    // The user went to another program, and from there back to the main
    // window through the window manager.
    order.SystemInactive();
    order.SystemActivated(&main);
    EXPECT_EQ(Take(), (Events{"list-", "main+"}));
}

TEST_F(WindowOrderTest, AfterStopNothingActivatesAndForgottenWindowsAreGone) {
    StartWithMain();
    order.Show(&list);
    Take();
    order.Forget(&list);  // destroyed while active
    EXPECT_EQ(order.Active(), nullptr);
    EXPECT_FALSE(order.IsShown(&list));
    order.SystemActivated(&list);
    EXPECT_EQ(Take(), Events{});

    order.Stop();
    order.Show(&editor);  // shown, never activated
    order.Clicked(&main);
    order.SystemActivated(&main);
    EXPECT_EQ(Take(), (Events{"show editor"}));
    EXPECT_EQ(order.Active(), nullptr);
    order.HideAll();
    EXPECT_EQ(Take(), (Events{"hide editor", "hide main"}));
    EXPECT_TRUE(order.Shown().empty());
}

}  // namespace
