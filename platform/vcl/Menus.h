// Pop-up menus of the stand-in: the menu a control opens on a right click,
// the keyboard's context-menu key or Shift+F10. No Qt here.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

// One command of a menu. Choosing it (a click, Enter on it, or an assistive
// tool's action on it) closes the menu, then runs OnClick.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption) { caption_ = caption; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }

    TNotifyEvent OnClick;
    // What choosing the item does, for code and tests.
    void Click();

private:
    AnsiString caption_;
    bool enabled_ = true;
};

// A menu of items, opened over a control. Screen readers see a pop-up menu
// of menu items named by their captions.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Adds an item at the end; the menu owns it from then on.
    void Add(TMenuItem* item);
    const std::vector<TMenuItem*>& Items() const { return items_; }

    // Runs just before the menu opens: the place to enable or disable items.
    TNotifyEvent OnPopup;

    // Opens the menu with its top-left corner at a point of the screen and
    // waits for the user's choice; the chosen item's OnClick runs after the
    // menu has closed. Nothing happens when the menu has no item.
    void Popup(int x, int y);
    // The control the menu was last opened over (null when opened by code).
    TControl* PopupComponent() const { return popupComponent_; }

    // Stand-in internals: opened by the user over `control`.
    void PopupOver(TControl* control, int x, int y);

private:
    std::vector<TMenuItem*> items_;
    TControl* popupComponent_ = nullptr;
};

// The library's TControl::PopupMenu: the menu that a right click on the
// control, or the context-menu key or Shift+F10 while it has the focus,
// opens. Null takes it away.
void SetPopupMenu(TControl* control, TPopupMenu* menu);
TPopupMenu* PopupMenuOf(const TControl* control);
