// Standard controls of the stand-in.
#pragma once

#include "platform/vcl/Controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A text label; with AutoSize (the default) it sizes itself to its caption.
// Its accessible name is its caption.
class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

protected:
    void TextMetricsChanged() override;

private:
    // The widget as what it is (each control has one such accessor).
    QLabel* label() const;

    AnsiString caption_;
    bool autoSize_ = true;
};

// A one-line edit box. Text typed by the user arrives as CP932.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    TNotifyEvent OnChange;  // runs when the text changes, by the user or by code

protected:
    void TextMetricsChanged() override;

private:
    QLineEdit* edit() const;
    void FitText();

    AnsiString text_;
    int spacingPercent_ = 100;
};

// A push button. OnClick runs on a mouse click, Space while focused, Enter
// while focused, Enter anywhere in its form when it is the Default button
// (and no other button has the focus), and Escape anywhere in its form when
// it is the Cancel button.
class TButton : public TWinControl {
public:
    explicit TButton(TWinControl* parent);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    // What a click does: runs OnClick through the application's handler guard.
    void Click();

private:
    QPushButton* button() const;

    AnsiString caption_;
    bool default_ = false;
    bool cancel_ = false;
};

// A check box. OnClick runs whenever Checked changes, by the user or by code;
// setting the state it already has runs nothing.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* parent);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);

private:
    QCheckBox* box() const;
    void UserToggled(bool checked);

    AnsiString caption_;
    bool checked_ = false;
};

// A radio button. Selecting it unselects its siblings in the same parent
// (their handlers do not run); OnClick runs only when it becomes selected,
// whether by the user or by code. Code may unselect it (Checked = false),
// which runs nothing.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TWinControl* parent);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);

private:
    QRadioButton* radio() const;
    // Pushes Checked to the widget without a signal.
    void ShowChecked();
    void Select();
    void UserSelected();

    AnsiString caption_;
    bool checked_ = false;
};

// A framed group with a caption; its children's positions are relative to
// its top-left corner.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TWinControl* parent);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

private:
    QGroupBox* group() const;

    AnsiString caption_;
};
