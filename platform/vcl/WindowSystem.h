#pragma once
// Which of Qt's window-system platforms the program asks for, decided before
// the application object exists (Qt reads the choice when it is created).

// The program places its windows at given pixels: the list beside the main
// window, the dialogs relative to it, the saved position at start. A Wayland
// compositor places a client's windows itself and ignores such requests, so
// on a Wayland session the program runs through XWayland (Qt's "xcb"), unless
// the user has chosen a platform (QT_QPA_PLATFORM or -platform) or there is no
// X display to reach. Returns the platform to ask for, or nullptr to leave
// Qt's own choice.
const char* ChooseWindowSystem(const char* qpaPlatform, const char* waylandDisplay, const char* sessionType,
                               const char* display, int argc, const char* const* argv);

// The same decision on this process's environment and arguments; when it
// picks a platform, sets QT_QPA_PLATFORM to it.
void PreferPlacingWindowSystem(int argc, char** argv);
