// Forms and the application object: the program's life cycle, the handler
// guard, and activation (whose rules are platform/WindowOrder.h's).
#pragma once

#include <exception>
#include <functional>
#include <vector>

#include "platform/WindowOrder.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/MessageBoxes.h"

class QKeyEvent;
namespace vcl_qt {
class FormWindow;
}

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// Outer size = client size + this allowance (frame and caption), for every
// bordered style: a form 250 high has a client area 223 high.
constexpr int kFrameWidthAllowance = 6;
constexpr int kFrameHeightAllowance = 27;

// A top-level window. Left/Top/Width/Height are those of the outer frame.
//
// Activation: one form of the program is active at a time; the rules are the
// window order model's (platform/WindowOrder.h), which the application
// drives. Show() makes the form visible, brings it to the front and
// activates it (the form that was active gets OnDeactivate first, then this
// one OnActivate). Hide() of the active form activates the front-most form
// still visible. A click on another of the program's windows activates it;
// switching to another program changes nothing.
//
// Keys: with KeyPreview, OnKeyDown/OnKeyUp see every key before the focused
// control; a handler that sets Key to 0 keeps it from the control. A key the
// handler hid the form with goes no further.
//
// Closing (the window manager's close, Alt+F4, Close()): every form asks
// OnCloseQuery; if allowed, the main form ends the program, another hides.
//
// Placing: the program's Left and Top place the outer frame, moved only as
// far as keeps the window whole on the work area of its screen; Left and Top
// then read where it stands. A window the user drags stays where it is put.
//
// Screen readers see a form with the dialog border as a dialog, any other as
// a frame.
class TForm : public TWinControl, public OrderedWindow {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);

    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override;
    int Height() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    void SetLeft(int v) override;
    void SetTop(int v) override;
    void SetWidth(int v) override;
    void SetHeight(int v) override;
    void SetVisible(bool v) override;
    QWidget* ClientWidget() const override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* c);

    bool Active() const;
    void Close();

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

private:
    int FrameWidth() const;
    int FrameHeight() const;
    // Sets the window's fixed client size and realigns the children.
    void ApplyClientSize(int clientWidth, int clientHeight);
    // Moves the window to Left, Top, or as near as keeps it whole on the
    // work area of its screen.
    void Place();
    void ApplyWindowFlags();
    // The user moved the window (the window system reports its frame).
    void MovedBySystem(int left, int top);
    // A control of the form is being destroyed: the form forgets it.
    void ControlGone(const TControl* c);

    TFormBorderStyle borderStyle_ = bsSizeable;
    bool keyPreview_ = false;
    bool showHint_ = false;
    TWinControl* activeControl_ = nullptr;
    TWinControl* focusAtHide_ = nullptr;  // the control that had the focus when hidden
    // Where the program placed the outer frame, or the user moved it: the
    // window system learns a frame's size only once it shows the window, and
    // Qt's position means the client area until then.
    int left_ = 0, top_ = 0;
    bool positioned_ = false;  // Left or Top was set: the window system keeps out
    vcl_qt::FormWindow* window_ = nullptr;

    friend class TApplication;
    friend class AppPrivate;
    friend class TControl;
    friend class TWinControl;
    friend class vcl_qt::FormWindow;
};

// The application object. One exists at a time, reachable as `Application`.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Brings up Qt's application object if none exists yet (tests bring
    // their own, which the application then does not own).
    void Initialize();
    void Initialize(int& argc, char** argv);
    // Creates a form, stores it in `ref` before its constructor runs (as the
    // library does), then runs its OnCreate through the handler guard. The
    // first form created is the main form; the others stay hidden.
    template <class T>
    void CreateForm(T*& ref) {
        T* f = static_cast<T*>(::operator new(sizeof(T)));
        ref = f;
        try {
            new (f) T(this);
        } catch (...) {
            ::operator delete(f);
            ref = nullptr;
            throw;
        }
        FormCreated(f);
    }

    TForm* MainForm() const { return mainForm_; }
    TForm* ActiveForm() const;
    const AnsiString& Title() const { return title_; }

    // Shows the main form and runs the message loop until the program ends.
    void Run();
    // Shows the main form without entering the loop (tests run the loop).
    void Start();
    // Ends the message loop; the forms are hidden.
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();

    // The one way into the program from an input or a timer: runs `handler`,
    // and shows any Exception (or other exception) that escapes it with
    // ShowException. Nothing escapes it. False when the handler raised.
    bool RunHandler(const std::function<void()>& handler) noexcept;
    // The standard error display: a modal message box with the message.
    void ShowException(const Exception& e);
    // Runs the whole program (the entry's body) and returns its exit status.
    // An error that escapes it is written to stderr and, where Qt still
    // stands, shown in the error box; the status is then EXIT_FAILURE.
    int Execute(const std::function<void()>& program) noexcept;
    // A modal message box owned by the active form. It takes the activation
    // (the form gets OnDeactivate) and gives it back when closed (OnActivate
    // again); while it is open its own loop goes on dispatching timer ticks.
    // Returns IDOK, IDCANCEL, IDYES or IDNO.
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);
    // Runs `body`, which shows a modal window of the desktop's (a file
    // dialog), as a message box runs: the window takes the activation from
    // the form and gives it back, and meanwhile no press reaches the forms.
    void RunModal(const std::function<void()>& body);

    // Stand-in internals: called by forms.
    void FormShown(TForm* f);
    void FormHidden(TForm* f);
    void Activate(TForm* f);
    void NativeActivated(TForm* f);
    void CloseRequested(TForm* f);
    void FormDestroyed(TForm* f);
    // A mouse button went down on one of the form's widgets.
    void FormPressed(TForm* f);
    // A control of the form is pressed by other means than the mouse (an
    // assistive tool's action): it takes the path of a click, activating the
    // form first. False when no click could reach it there (its form hidden,
    // before or by that activation, or a modal box open).
    bool PressReaches(TForm* f);
    // A key reached a widget of the form; true when it is used up.
    bool FormKey(TForm* f, QWidget* receiver, QKeyEvent* event);

private:
    void FormCreated(TForm* f);
    // Shows an error the guard caught; one the box cannot show is logged.
    void ShowError(const std::exception_ptr& error) noexcept;
    void HookQt();

    std::vector<TForm*> forms_;  // in creation order
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool destroying_ = false;
    bool looping_ = false;
    AnsiString title_ = "Vorn";
    class AppPrivate* d_ = nullptr;  // the Qt side: event filter, timer driver, window order
};

extern TApplication* Application;

// Writes an error to stderr as one "vorn: <text>" line (UTF-8).
void LogError(const AnsiString& message) noexcept;
