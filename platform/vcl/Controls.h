// Visual half of the component-library stand-in: the control tree, an
// adapter over Qt widgets. Each control is one widget, made when the control
// is; the widget holds the state. This header includes no Qt header, so the
// windows' units build without Qt's headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/System.h"

class QWidget;
class TWinControl;
class TForm;

// Virtual-key codes the program uses.
enum : Word {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
};

// Shift state of a key event: a set of these bits.
enum TShiftStateBit : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// How an event runs. A change the user made (a click, typing, a tick) runs
// its handler Guarded: through the application's handler guard, which shows
// what escapes and lets nothing cross into Qt. A change made by code runs it
// Direct, so that an exception stops the calling handler as it does in the
// library.
enum class FireMode { Direct, Guarded };

// Runs `body` through the application's handler guard (directly when there
// is no application); false when it raised, the error having been shown.
bool RunGuarded(const std::function<void()>& body);

// Fires an event: does nothing when no handler is set, and otherwise runs a
// copy of the handler, since the handler may reassign or destroy the event
// it was called through (or the control holding it). Returns false when a
// guarded handler raised. Every control fires its events through this:
//     Fire(OnChange, FireMode::Guarded, this);
//     Fire(OnKeyDown, FireMode::Direct, this, key, shift);  // key is a Word&
template <class... Params, class... Args>
bool Fire(const std::function<void(Params...)>& event, FireMode mode, Args&&... args) {
    if (!event) return true;
    const std::function<void(Params...)> handler = event;
    if (mode == FireMode::Direct) {
        handler(std::forward<Args>(args)...);
        return true;
    }
    return RunGuarded([&] { handler(args...); });
}

// A font as the library describes it. Height < 0 is the character height in
// pixels (-13: 13 pixels). The Japanese names "ＭＳ Ｐゴシック" and
// "ＭＳ ゴシック" are drawn with IPAPGothic and IPAGothic.
struct TFont {
    AnsiString Name = "ＭＳ Ｐゴシック";
    int Height = -12;
    bool Bold = false;
    friend bool operator==(const TFont& a, const TFont& b) {
        return a.Name == b.Name && a.Height == b.Height && a.Bold == b.Bold;
    }
    friend bool operator!=(const TFont& a, const TFont& b) { return !(a == b); }
};

// Owns its children: destroying a component destroys what it owns.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return owned_; }
    // The control name ("Label1"): for the program and tests only; never
    // shown and never given to screen readers.
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }

protected:
    // Destroys what this component owns, newest first. Containers call it
    // from their own destructor, while their widget still stands.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
    AnsiString name_;
};

// Positions are in the parent's client pixels; a form's are screen pixels of
// its outer frame.
//
// Each control draws itself with one Qt widget, made in its constructor, and
// Qt holds the control's state: a getter reads the widget, a setter writes it
// (and does nothing when the value is already there).
class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    // The form the control stands on (a form is its own).
    TForm* ParentForm() const;

    virtual int Left() const;
    virtual int Top() const;
    virtual int Width() const;
    virtual int Height() const;
    virtual void SetLeft(int v);
    virtual void SetTop(int v);
    virtual void SetWidth(int v);
    virtual void SetHeight(int v);
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const;
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    bool Enabled() const;
    void SetEnabled(bool v);

    // Shown as a tooltip when the form's ShowHint is true, and always given to
    // screen readers as the accessible description.
    AnsiString Hint() const;
    void SetHint(const AnsiString& hint);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    TNotifyEvent OnClick;

    // The Qt widget that draws this control. For the stand-in and tests only.
    QWidget* Widget() const { return widget_; }
    // The control a widget (or the nearest of its ancestors) draws; null for
    // widgets that are not ours. For the stand-in and tests only.
    static TControl* FromWidget(const QWidget* widget);

protected:
    // `parent` is the owner too; null only for forms. The constructors call
    // no virtual function, which could not reach the subclass yet.
    explicit TControl(TWinControl* parent);
    // For forms: owned by `owner`, with no parent.
    explicit TControl(TComponent* owner);
    // The second step of creation: every control class calls it in its
    // constructor with the widget it draws itself with (made as a child of
    // the parent's ClientWidget), before it sets anything of its own. The
    // widget takes the control's font and stands at 0, 0 with no size.
    void Attach(QWidget* widget);

    // Gives the widget the control's font.
    virtual void ShowFont();
    // The font changed: controls that size or fit themselves to their text
    // do so here.
    virtual void TextMetricsChanged() {}
    // The parent's client area changed size (aligned controls follow it).
    virtual void ParentClientResized() {}
    // A control of the same parent (this one included) moved, changed its
    // height, or was shown or hidden: a label's room may have changed.
    virtual void NeighbourPlaced() {}
    // Tells every control of the parent that this one was placed anew.
    void Placed();
    // The user's input reached the widget other than by a mouse press (an
    // assistive tool's action, a key): activates the form as a click would.
    // False when no click could reach the control there.
    bool PressReaches();
    void ApplyFont();
    void ApplyHint();

    TWinControl* parent_ = nullptr;
    // A concrete control reaches its widget through a typed accessor of its
    // own, declared private with the Qt class forward-declared and defined in
    // its .cpp (`QLabel* TLabel::label() const`), not by a cast at each use.
    QWidget* widget_ = nullptr;
    // The library's description of the font, which Qt's (with the face it
    // stands in for) cannot give back.
    TFont font_;
    bool parentFont_ = true;

    friend class TWinControl;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const;
    void SetTabStop(bool v);
    bool Focused() const;
    // The program gives the control the focus (in a window that is not
    // active, it gets it when the window becomes active).
    void SetFocus();

    const std::vector<TControl*>& Controls() const { return controls_; }
    // Client area size (equal to Width/Height for plain containers).
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    // Child widgets are placed on this widget (a group box's or form's client
    // area).
    virtual QWidget* ClientWidget() const { return widget_; }

protected:
    explicit TWinControl(TWinControl* parent);
    explicit TWinControl(TComponent* owner);
    // The program gave the control the focus.
    virtual void FocusGiven() {}
    void AddChild(TControl* c);
    void RemoveChild(TControl* c);
    // The widgets of this control's windowed controls in tab order, each
    // container's own after it.
    void CollectTabChain(std::vector<QWidget*>& chain) const;
    // The last widget Tab reaches within this control (itself when empty).
    QWidget* LastInTabChain() const;
    // Called when the client size changes, to lay out bottom-aligned children.
    void RealignChildren();
    // Tooltips follow the form's ShowHint: re-applied to the whole tree.
    void ApplyHintsToTree();

    std::vector<TControl*> controls_;
    // Windowed children in tab order; TabOrder is the position here.
    std::vector<TWinControl*> tabList_;
    int tabOrder_ = -1;

    friend class TControl;
};
