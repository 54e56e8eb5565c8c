// The window-system choice made before Qt starts: XWayland on a Wayland
// session, so that window positions hold, unless the user chose otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/WindowSystem.h"

namespace {

// Checks a table of environments and command lines against the platform name ChooseWindowSystem
// returns. The environment values are passed in as arguments, so the outcome does not depend on
// the session the test runs in. "xcb" is expected only when there is a sign of Wayland, a
// non-empty X display and no platform chosen by the user; otherwise the function returns null.
struct Case {
    const char* name;
    // In these four strings null stands for an unset variable and "" for one that is set but
    // empty; the table tries both.
    const char* qpaPlatform;
    const char* waylandDisplay;
    const char* sessionType;
    const char* display;
    std::vector<const char*> args;  // after the program's name
    const char* expected;           // nullptr: Qt's own choice
};

TEST(WindowSystem, XWaylandOnWaylandUnlessTheUserChose) {
    const Case cases[] = {
        {"wayland socket and an X display", nullptr, "wayland-0", nullptr, ":0", {}, "xcb"},
        {"wayland session type alone", nullptr, nullptr, "wayland", ":1", {}, "xcb"},
        {"empty platform variable counts as unset", "", "wayland-0", "wayland", ":0", {}, "xcb"},
        {"plain X session", nullptr, nullptr, "x11", ":0", {}, nullptr},
        {"no session at all", nullptr, nullptr, nullptr, nullptr, {}, nullptr},
        {"user set QT_QPA_PLATFORM", "wayland", "wayland-0", "wayland", ":0", {}, nullptr},
        {"user passed -platform NAME", nullptr, "wayland-0", "wayland", ":0", {"-platform", "wayland"}, nullptr},
        {"user passed --platform=NAME", nullptr, "wayland-0", "wayland", ":0", {"--platform=offscreen"}, nullptr},
        {"other arguments do not count", nullptr, "wayland-0", nullptr, ":0", {"-style", "fusion", "platform"}, "xcb"},
        {"wayland without XWayland keeps Qt's choice", nullptr, "wayland-0", "wayland", nullptr, {}, nullptr},
        {"wayland with an empty DISPLAY", nullptr, "wayland-0", "wayland", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vorn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back(nullptr);
        // The array ends in a null pointer as main's does, and the count leaves it out: two extra
        // arguments give four entries and a count of 3.
        const char* got = ChooseWindowSystem(c.qpaPlatform, c.waylandDisplay, c.sessionType, c.display,
                                             static_cast<int>(argv.size()) - 1, argv.data());
        // A std::string cannot be built from null, so both sides swap null for the same readable
        // text.
        EXPECT_EQ(std::string(got ? got : "(Qt's choice)"), std::string(c.expected ? c.expected : "(Qt's choice)"))
            << c.name;
    }
}

}  // namespace
