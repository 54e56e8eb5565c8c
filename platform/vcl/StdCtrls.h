// Standard controls of the stand-in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace vcl_qt {
class LabelWidget;
class TextGuard;
}  // namespace vcl_qt

// A text label; with AutoSize (the default) it sizes itself to its caption.
// Its accessible name is its caption.
//
// A label never covers another control: it stands under the windowed
// controls of its parent (which keep their clicks), and an auto-sized one
// ends where its room ends, at the next control on its line or at the
// parent's edge. A caption that misses that room narrowly is set closer;
// a longer one is drawn cut with "…", and its tooltip shows it whole. The
// caption itself, which the program and screen readers read, never changes.
class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // A width given by the layout is kept as the room for the caption: one
    // that misses it narrowly at our font is drawn closer together to fit it
    // (the caption itself is unchanged); one far too long is drawn as usual,
    // up to the room on its line.
    void SetWidth(int v) override;
    // The control the label stands for. Screen readers read the control by
    // the label's caption (without a closing colon), whatever the caption
    // becomes, and find the label as the control's label. An '&' in the
    // caption is shown as it is (it never marks a shortcut).
    TWinControl* FocusControl() const;
    void SetFocusControl(TWinControl* control);

protected:
    void ShowFont() override;
    void TextMetricsChanged() override { Fit(); }
    void ParentClientResized() override { Fit(); }
    void NeighbourPlaced() override;

private:
    // The widget as what it is (each control has one such accessor).
    vcl_qt::LabelWidget* label() const;
    // Sizes and sets the caption for the room it has.
    void Fit();
    // From the left edge to the next visible control whose extent holds the
    // middle line of a caption `height` high, or to the parent's edge.
    int RoomOnItsLine(int height) const;

    bool autoSize_ = true;
    int designedWidth_ = 0;  // 0: none given
};

// A one-line edit box. Text typed by the user arrives as CP932; a character
// CP932 cannot hold is kept as '?' in Text() and reported by
// UnrepresentableChar(), so that the program can refuse it.
//
// MaxLength (0: no limit) counts CP932 bytes: typing, pasting or an
// assistive tool's text that would make the text longer than the limit is
// refused whole (the box keeps its text). Code may set a longer text, which
// the user can still shorten: the limit stops growth, never a deletion.
//
// A box that takes the focus from the keyboard (Tab, Shift+Tab) or from the
// program (SetFocus, the form's ActiveControl) selects its whole text, so
// that typing replaces it; a click puts the cursor where it is.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    ~TEdit() override;
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    int MaxLength() const;
    void SetMaxLength(int bytes);
    // The first character of the text that CP932 cannot hold (a Unicode code
    // point), or 0 when every character can be held.
    char32_t UnrepresentableChar() const;
    bool TextIsRepresentable() const { return UnrepresentableChar() == 0; }
    TNotifyEvent OnChange;  // runs when the text changes, by the user or by code

protected:
    void TextMetricsChanged() override;
    void FocusGiven() override;

private:
    QLineEdit* edit() const;
    void FitText();
    void UserEdited(const class QString& text);

    vcl_qt::TextGuard* guard_ = nullptr;
    // The last text the box took, which a text set past the length limit (by
    // an assistive tool, which Qt lets through) gives way to.
    std::u16string accepted_;
};

class TComboBox;

// The items of a combo box, read from and written to its list. Changing them
// leaves the box's text as it stands.
class TStrings {
public:
    int Count() const;
    AnsiString operator[](int i) const;
    AnsiString Strings(int i) const { return (*this)[i]; }
    // The index of the added item.
    int Add(const AnsiString& s);
    void Clear();
    int IndexOf(const AnsiString& s) const;

private:
    friend class TComboBox;
    explicit TStrings(TComboBox* owner) : owner_(owner) {}
    TComboBox* owner_;
};

// An editable drop-down box (the library's csDropDown style): the user may
// type any text or pick one of Items from the list. OnChange runs when the
// user types or picks (or an assistive tool sets the text), never when code
// sets Text. Typed text arrives as CP932, with UnrepresentableChar() and
// MaxLength as for TEdit.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TWinControl* parent);
    ~TComboBox() override;
    TStrings* Items() { return &items_; }
    const TStrings* Items() const { return &items_; }
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    // The index of the item equal to the text, or -1.
    int ItemIndex() const;
    int MaxLength() const;
    void SetMaxLength(int bytes);
    char32_t UnrepresentableChar() const;
    bool TextIsRepresentable() const { return UnrepresentableChar() == 0; }
    // Kept for the form's description; the list's rows follow the font.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h) { itemHeight_ = h; }

    TNotifyEvent OnChange;

private:
    friend class TStrings;
    QComboBox* combo() const;
    void ShowText(const class QString& text);
    void UserEdited(const class QString& text);

    TStrings items_{this};
    int itemHeight_ = 13;
    std::u16string accepted_;  // as TEdit's
    vcl_qt::TextGuard* guard_ = nullptr;
};

// A push button. OnClick runs on a mouse click, Space while focused, Enter
// while focused, Enter anywhere in its form when it is the Default button
// (and no other button has the focus), and Escape anywhere in its form when
// it is the Cancel button.
class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* parent);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    bool Default() const;
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    // What a click does: runs OnClick through the application's handler guard.
    void Click();

private:
    QPushButton* button() const;

    bool cancel_ = false;  // Escape is the form's, not Qt's
};

// A check box. OnClick runs whenever Checked changes, by the user or by code;
// setting the state it already has runs nothing.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* parent);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    bool Checked() const;
    void SetChecked(bool v);

private:
    QCheckBox* box() const;
    // Shows the state without running a handler.
    void ShowChecked(bool v);
    void UserToggled(bool checked);
};

// A radio button. Selecting it unselects its siblings in the same parent
// (their handlers do not run); OnClick runs only when it becomes selected,
// whether by the user or by code. Code may unselect it (Checked = false),
// which runs nothing.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TWinControl* parent);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    bool Checked() const;
    void SetChecked(bool v);

private:
    QRadioButton* radio() const;
};

// A framed group with a caption; its children's positions are relative to
// its top-left corner.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TWinControl* parent);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);

private:
    QGroupBox* group() const;
};
