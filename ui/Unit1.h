// The main window: the countdown, the event table's owner, start-up and
// close.
#pragma once

#include <cstdint>
#include <memory>

#include "core/State.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class MomentWatch;

class TForm1 : public TForm, public MainWindowState {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TEdit* Edit2;
    TTimer* Timer1;
    TButton* Button1;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TStatusBar* StatusBar1;
    TButton* Button2;
    TLabel* Label11;

    // The display's own state at the last tick.
    double shownDays = 0;             // the span the lines show, never negative
    double daysToEnd = 0;             // endTime - nowTime
    std::int32_t beforeStart = 0;     // 1: the start still lies ahead
    std::int32_t shownWholeDays = 0;  // the compact line's four numbers
    std::int32_t shownHours = 0;
    std::int32_t shownMinutes = 0;
    std::int32_t shownSeconds = 0;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

    // MainWindowState: the settings place the window through these.
    int WindowLeft() const override { return Left(); }
    int WindowTop() const override { return Top(); }
    void SetWindowLeft(int left) override { SetLeft(left); }
    void SetWindowTop(int top) override { SetTop(top); }

    // The unit lines, seconds to years, in the order of the display mask's
    // bits.
    TLabel* UnitLabel(int index) const;

    // The desktop notifications of the events' starts and ends.
    MomentWatch& Moments() const { return *moments_; }

    // Makes the entry the current event, as start-up does with entry 0:
    // its start, option and length, and its occurrence worked out.
    void MakeEntryCurrent(dat& entry);

private:
    void ShowDefaultEvent();
    void ApplySortRule();
    void ShowUnitLines();

    bool settingsFailureShown_ = false;
    // What Label3's phrase was made from; valid only while this window stays
    // active (see Timer1Timer).
    bool phraseCurrent_ = false;
    int phraseWording_ = -1;
    char phraseOption_ = 0;
    std::unique_ptr<MomentWatch> moments_;
};

extern TForm1* Form1;

// Exchanges entries a and b of the table (all their fields), writes the
// list's rows from the smaller through the larger index, and sets
// dataChanged and sortNeeded. Both indices must hold entries.
void SwapEvents(TForm1* form, std::int32_t a, std::int32_t b);
