// Which of the program's windows are shown, their order from back to front,
// and which one is active: the rules of activation, free of any window
// system. The visual half drives it from the program's calls (Show, Hide),
// the user's clicks and the window system's reports, and carries out what it
// asks of the host (show, hide, raise a window; run OnActivate and
// OnDeactivate).
//
// The rules:
// - One window is active at a time, or none. A change of activation runs the
//   old window's OnDeactivate first, then the new one's OnActivate; a handler
//   that moves the activation on ends the change where it stands.
// - Show puts a window in front and activates it; Show of the active window
//   only raises it again. Hide of the active window deactivates it, then
//   activates the front-most window still shown; Hide of another window just
//   hides it.
// - A click on a shown window that is not active activates it.
// - A modal box takes the activation (the window that had it gets
//   OnDeactivate) and, when closed, gives it back (OnActivate again) or, if
//   that window was hidden meanwhile, gives it to the front-most one. A box
//   opened by a window's own OnActivate takes and gives back quietly: running
//   that handler again would open the box again. A window shown while a box
//   is open gets the activation when the box closes.
// - The window system's reports of activation lag behind the program's
//   requests: until a requested activation comes back, a report of another
//   window is stale and the requested window is asked for again; a report of
//   the active window is a duplicate. When the window system reports that the
//   program has lost the activation to another program, no request is
//   pending any more. Otherwise a report is the user's doing (a title bar, a
//   window manager's key) and activates that window, which is in front
//   already.
#pragma once

#include <cstdint>
#include <vector>

// What the model orders: a form of the program (tests use it as it is).
class OrderedWindow {
public:
    OrderedWindow() = default;
    virtual ~OrderedWindow() = default;
    OrderedWindow(const OrderedWindow&) = delete;
    OrderedWindow& operator=(const OrderedWindow&) = delete;
};

// What the model asks of the visual half.
class WindowOrderHost {
public:
    // Puts the window on the screen (it may be there already) or takes it off.
    virtual void ShowWindow(OrderedWindow* w) = 0;
    virtual void HideWindow(OrderedWindow* w) = 0;
    // Asks the window system to bring the window to the front and make it
    // active there; its answer comes back later as SystemActivated.
    virtual void RaiseWindow(OrderedWindow* w) = 0;
    // Run the window's handlers (through the application's guard).
    virtual void Activated(OrderedWindow* w) = 0;
    virtual void Deactivated(OrderedWindow* w) = 0;

protected:
    ~WindowOrderHost() = default;
};

class WindowOrder {
public:
    explicit WindowOrder(WindowOrderHost& host) : host_(host) {}
    WindowOrder(const WindowOrder&) = delete;
    WindowOrder& operator=(const WindowOrder&) = delete;

    OrderedWindow* Active() const { return active_; }
    bool IsShown(const OrderedWindow* w) const;
    // The shown windows, front-most last.
    const std::vector<OrderedWindow*>& Shown() const { return shown_; }
    OrderedWindow* FrontMost() const { return shown_.empty() ? nullptr : shown_.back(); }
    bool InModal() const { return modalDepth_ > 0; }
    bool Stopped() const { return stopped_; }

    // The program's requests.
    void Show(OrderedWindow* w);
    void Hide(OrderedWindow* w);
    void Activate(OrderedWindow* w) { ActivateWindow(w, true); }
    // The user pressed a mouse button on the window.
    void Clicked(OrderedWindow* w);
    // The window system reports the window active.
    void SystemActivated(OrderedWindow* w);
    // The window system reports that another program has the activation.
    void SystemInactive() { requested_ = nullptr; }
    // A modal box opens and closes (boxes may nest).
    void BeginModal();
    void EndModal();

    // The program ends: nothing is activated any more; requests already
    // made are dropped.
    void Stop();
    // Hides every shown window without running a handler (after Stop).
    void HideAll();
    // The window is being destroyed: the model lets go of it.
    void Forget(OrderedWindow* w);

private:
    void ActivateWindow(OrderedWindow* w, bool raise);
    void Raise(OrderedWindow* w);
    void ToFront(OrderedWindow* w);
    void Remove(OrderedWindow* w);

    WindowOrderHost& host_;
    std::vector<OrderedWindow*> shown_;  // front-most last
    OrderedWindow* active_ = nullptr;
    OrderedWindow* activating_ = nullptr;  // whose OnActivate is running
    OrderedWindow* requested_ = nullptr;   // raised, not yet reported back
    int modalDepth_ = 0;
    OrderedWindow* modalReturn_ = nullptr;  // gets the activation when the box closes
    bool modalQuiet_ = false;               // its OnActivate opened the box
    bool stopped_ = false;
};
