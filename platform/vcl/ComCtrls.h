// Common controls of the stand-in: the date-time picker and the up-down.
#pragma once

#include "platform/vcl/Controls.h"

class TEdit;
namespace vcl_qt {
class PickerWidget;
class UpDownWidget;
}  // namespace vcl_qt

enum TDateTimeKind { dtkDate, dtkTime };

// A date or time picker holding one whole TDateTime.
//
// Value model: SetDate replaces the date part and keeps the time of day;
// SetTime replaces the time of day and keeps the date; SetDateTime replaces
// both. Date(), Time() and DateTime() all return the whole value, exactly as
// set (milliseconds included). Editing a field on screen changes only that
// field: the date kind keeps the time of day whole, the time kind keeps the
// date and sets hours, minutes and seconds (milliseconds become 0). No time
// zone or daylight saving takes part.
//
// dtkDate shows the regional long date format with a drop-down calendar;
// dtkTime shows hours, minutes and seconds. Tab into the picker selects its
// first field; Left and Right move between fields; Up and Down step the
// selected field; digits typed replace it. Tab leaves the picker. F4 and
// Alt+Down drop the date kind's calendar, in which the arrows move the day,
// Enter takes it and Escape closes it. Years
// 1601..9999. OnChange runs when the user (or an assistive tool) changes the
// value, never when code sets it.
//
// Screen readers see a spin box whose value is the text shown.
class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TWinControl* parent);

    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind kind);

    TDateTime Date() const { return value_; }
    TDateTime Time() const { return value_; }
    TDateTime DateTime() const { return value_; }
    void SetDate(TDateTime date);
    void SetTime(TDateTime time);
    void SetDateTime(TDateTime value);

    TNotifyEvent OnChange;

    // Stand-in internals: the widget's value changed on screen.
    void UserEdited();

protected:
    void TextMetricsChanged() override;

private:
    vcl_qt::PickerWidget* picker() const;
    void ApplyKind();
    void ApplyValue();

    TDateTimeKind kind_ = dtkDate;
    // The whole value as set, to the last bit of the double: Qt's fields
    // hold whole milliseconds at most.
    TDateTime value_ = 0;
};

// Two small arrow buttons beside an edit box (its Associate) that step the
// number in the box. A click on the upper arrow, or Up in the box, takes the
// number the box holds (Position when the box holds no integer), adds
// Increment, holds the result to Min..Max (no wrapping) and writes it into
// the box and Position; the lower arrow and Down subtract. An arrow held
// down repeats its step, as the platform's spin boxes do, while the pointer
// stays on it. Setting Position by code writes it into the box too, as does
// associating a box. The up-down
// keeps its own Left/Top/Width/Height (it does not move to the box).
//
// Screen readers see a spin box named as its box is and bound to it (its
// controller), with the Increase and Decrease actions of the arrows and a
// value that, when set, takes the path of typing the number into the box.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TWinControl* parent);
    ~TUpDown() override;

    TEdit* Associate() const { return associate_; }
    void SetAssociate(TEdit* edit);
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Increment() const { return increment_; }
    void SetIncrement(int v);
    int Position() const { return position_; }
    void SetPosition(int v);
    // Only false is supported: no thousands separator, no wrapping.
    bool Thousands() const { return false; }
    void SetThousands(bool) {}
    bool Wrap() const { return false; }
    void SetWrap(bool) {}

    // What the arrows do: one step up (+1) or down (-1), through the
    // application's handler guard.
    void Step(int direction);
    // The number the box holds, else Position.
    int CurrentValue() const;

private:
    void WriteBox();
    // Up and Down in the box step it.
    void HookBox();
    void Unhook();

    TEdit* associate_ = nullptr;
    class QObject* keyFilter_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
};
