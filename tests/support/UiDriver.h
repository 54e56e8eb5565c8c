// Drives the program's windows the way a user does, on Qt's offscreen
// platform: clicks and keys through QTest, the window manager's close, timer
// ticks as the event loop delivers them, and answers to message boxes.
#pragma once

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/System.h"

class TControl;
class TForm;
class TTimer;
class TStringGrid;

namespace ui_test {

// A mouse click at the control's centre; check boxes and radio buttons are
// clicked near their left edge (x = 6), where their mark is.
void Click(TControl* c);
// A key press and release at the control's widget (which gets the focus
// first, when it can take it); for a form, at its focused widget, else at its
// window.
void PressKey(TControl* target, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A key pressed with Shift held, as a user does it: Shift goes down, the key
// is pressed and released, Shift comes up.
void PressShifted(TControl* target, int qtKey);
// A click (or a double click) on a row of a grid, in its first column; the
// grid scrolls the row into view first.
void ClickGridRow(TStringGrid* grid, int row, bool twice = false);
// Typing into the control (which gets the focus first): ASCII as key
// strokes, other characters as an input method commits them.
void TypeText(TControl* target, const char* utf8);
// What the title bar's close button does: a close request to the window.
void CloseByWindowManager(TForm* f);
// A user's click on a free spot of the form's client area.
void ClickToActivate(TForm* f);
// Lets pending events through (a test that waits for something waits for
// it: QTest::qWaitFor).
void Pump();
// One timer tick as the event loop delivers it.
void Tick(TTimer* t);

struct BoxRecord {
    std::string text, caption;  // UTF-8
    int answered;               // IDOK, IDCANCEL, IDYES or IDNO
};

// While it lives, every modal message box that opens is recorded and
// answered with what `answer` returns (by default the box's default button),
// pressing that button as a user would.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(std::function<int(const BoxRecord&)> answer = {});
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    const std::vector<BoxRecord>& Boxes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// CP932 to UTF-8 for readable assertions, and back.
std::string Utf8(const AnsiString& s);
AnsiString Ansi(const char* utf8);

}  // namespace ui_test
