/*
 * The decision works only on the strings it is handed; a thin wrapper feeds it the process
 * environment and stores the answer there.
 */
#include "platform/vcl/WindowSystem.h"

#include <cstdlib>
#include <cstring>

namespace {

// A variable that is set but empty counts as unset.
bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// Qt takes "-platform NAME", "--platform NAME" and the "=NAME" forms.
bool NamesPlatform(int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') continue;
        ++arg;
        if (arg[0] == '-') ++arg;
        // Nine characters take in the '=', so "-platform=xcb" matches but "-platformtheme" does
        // not.
        if (std::strcmp(arg, "platform") == 0 || std::strncmp(arg, "platform=", 9) == 0) return true;
    }
    return false;
}

}  // namespace

const char* ChooseWindowSystem(const char* qpaPlatform, const char* waylandDisplay, const char* sessionType,
                               const char* display, int argc, const char* const* argv) {
    if (IsSet(qpaPlatform) || NamesPlatform(argc, argv)) return nullptr;
    // Either sign of Wayland is enough, so a missing session type does not hide a set
    // WAYLAND_DISPLAY.
    const bool wayland = IsSet(waylandDisplay) || (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0);
    if (!wayland || !IsSet(display)) return nullptr;
    return "xcb";
}

void PreferPlacingWindowSystem(int argc, char** argv) {
    const char* choice = ChooseWindowSystem(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                                            std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY"), argc, argv);
    // Overwriting replaces at most an empty value, since a non-empty one makes the choice nullptr.
    if (choice != nullptr) setenv("QT_QPA_PLATFORM", choice, 1);
}
