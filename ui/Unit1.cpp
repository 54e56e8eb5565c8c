/*
 * Builds the main window and drives its countdown. FormCreate loads settings and events and picks
 * the current event; FormActivate lays out the window for the display mode and rebuilds startTime
 * and the end; from then on Timer1Timer redraws the figures each second. These steps pass their
 * results through the inherited state (startParts, currentName, currentOption, dispMode), which
 * the other forms also change, so a new current event shows fully only after an activation.
 * Closing writes the settings first, then the events.
 */
#include "ui/Unit1.h"

#include <string>
#include <utility>

#include "core/Countdown.h"
#include "core/Events.h"
#include "core/Occurrence.h"
#include "core/Settings.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "ui/MomentWatch.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

TForm1* Form1 = nullptr;

namespace {

TLabel* MakeLabel(TWinControl* parent, const char* name, int left, int top, const TFont& font) {
    auto* l = new TLabel(parent);
    l->SetName(name);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetFont(font);
    return l;
}

// Only for messages. The early return also protects back(), which needs a non-empty string; the
// slash is added only where the folder lacks one, so the root gives one slash, not two.
AnsiString DataFileDisplayPath() {
    const AnsiString folder = GetCurrentDir();
    if (folder.IsEmpty()) return kDataFileName;
    return folder + (folder.str().back() == '/' ? "" : "/") + kDataFileName;
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    SetName("Form1");
    SetCaption("Vorn for Windows  Ver 1.60  Tessal Soft.");
    SetBorderStyle(bsSingle);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetLeft(262);
    SetTop(114);
    SetClientWidth(344);
    SetClientHeight(223);

    const TFont heading{"ＭＳ Ｐゴシック", -13, true};
    const TFont fixed{"ＭＳ ゴシック", -13, false};

    Label1 = MakeLabel(this, "Label1", 8, 4, heading);
    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetBounds(16, 20, 145, 20);
    Edit1->SetEnabled(false);
    Edit1->SetTabOrder(0);
    Label2 = MakeLabel(this, "Label2", 184, 4, heading);
    Label2->SetCaption("現在");
    Edit2 = new TEdit(this);
    Edit2->SetName("Edit2");
    Edit2->SetBounds(192, 20, 145, 20);
    Edit2->SetEnabled(false);
    Edit2->SetTabOrder(1);
    // Screen readers read each date box by the label above it.
    Label1->SetFocusControl(Edit1);
    Label2->SetFocusControl(Edit2);

    Timer1 = new TTimer();
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    occurrenceTimer = Timer1;

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetBounds(272, 80, 65, 25);
    Button1->SetCaption("設 定");
    Button1->SetHint("各種設定をします");
    Button1->SetTabOrder(3);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Label3 = MakeLabel(this, "Label3", 8, 52, heading);
    // Addresses of the members, so that the loop can assign them. Index 0 is Label4 at top 72 and
    // index 6 is Label10 at top 180.
    TLabel** unitLabels[kUnitLineCount] = {&Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10};
    for (int i = 0; i < kUnitLineCount; ++i) {
        const std::string name = "Label" + std::to_string(i + 4);
        *unitLabels[i] = MakeLabel(this, name.c_str(), 80, 72 + 18 * i, fixed);
    }

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetBounds(0, 200, 344, 23);

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetBounds(272, 48, 65, 25);
    Button2->SetCaption("データ");
    Button2->SetHint("データを編集します");
    Button2->SetTabOrder(2);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    Label11 = MakeLabel(this, "Label11", 96, 72, TFont{"ＭＳ Ｐゴシック", -15, false});

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    // Must exist before the first activation or timer tick, since both use it without a check.
    moments_ = std::make_unique<MomentWatch>(*this);
}

TForm1::~TForm1() {
    // Cleared before the delete, so that the shared state is not left pointing at a destroyed
    // timer.
    occurrenceTimer = nullptr;
    delete Timer1;
}

// The index must lie from 0 to kUnitLineCount - 1; it is not checked here.
TLabel* TForm1::UnitLabel(int index) const {
    TLabel* const labels[kUnitLineCount] = {Label4, Label5, Label6, Label7, Label8, Label9, Label10};
    return labels[index];
}

void TForm1::FormCreate(TObject* /*Sender*/) {
    // What saves killed half-way left behind; a running save's are kept.
    RemoveStaleTemporaries(kDataFileName);
    RemoveStaleTemporaries(TIniFile(kSettingsFileName).Path());
    RemoveLegacySettings();
    sortNeeded = 0;
    dispModeBackup = kAllUnitLines;
    passCount = 0;
    ReadSettings(*this);
    dataChanged = 0;
    const bool opened = LoadEvents(*this);
    if (!dataFileError.IsEmpty())
        Application->MessageBox("データファイル " + DataFileDisplayPath() + " を読めません。\n" + dataFileError +
                                    "\n\nこのファイルは変更も削除もしません。",
                                "Vorn", MB_OK | MB_ICONWARNING);
    const AnsiString unreadable = DescribeUnreadableLines(*this);
    if (!unreadable.IsEmpty()) Application->MessageBox(unreadable, "Vorn", MB_OK | MB_ICONWARNING);
    // A file without one readable event starts like a missing one.
    if (opened && eventCount > 0) {
        MakeEntryCurrent(events[0]);
    } else {
        ShowDefaultEvent();
    }
    ApplySortRule();
}

// Sets the state but does not redraw. FormActivate has to follow, as it turns startParts into
// startTime and puts currentName in Label1; MomentWatch calls it directly when the window is
// already active.
void TForm1::MakeEntryCurrent(dat& entry) {
    DecodeEventStart(*this, entry, startParts);
    currentOption = entry.option;
    currentDuration = entry.duration;
    ComputeOccurrence(*this, entry);
}

// Fills only the current event's fields, with midnight on 1 January 2000, a blank option and no
// duration. No entry is added to the table.
void TForm1::ShowDefaultEvent() {
    currentName = "2000年";
    startParts.year = 2000;
    startParts.month = 1;
    startParts.day = 1;
    startParts.hour = 0;
    startParts.minute = 0;
    startParts.second = 0;
    startParts.millisecond = 0;
    currentOption = ' ';
    currentDuration = 0;
}

// Judges by entry 0 alone and can only raise sortNeeded, never clear it. With a blank option,
// daysLeft of -0.5 raises it and 0.0 does not; with another option, the sort key has to exceed
// lastSortKey.
void TForm1::ApplySortRule() {
    const dat& first = events[0];
    if (first.option == ' ') {
        if (first.daysLeft < 0.0) sortNeeded = 1;
    } else if (SortKey(first.daysLeft) > lastSortKey) {
        sortNeeded = 1;
    }
}

void TForm1::FormActivate(TObject* /*Sender*/) {
    ComputeEnd(*this, currentDuration, currentOption);
    Timer1->SetEnabled(true);
    startTime = OccurrenceStartTime(startParts);
    startParts.dayOfWeek = DayOfWeek(startTime);
    Label1->SetCaption(currentName);
    phraseCurrent_ = false;

    for (int i = 0; i < kUnitLineCount; ++i) UnitLabel(i)->SetTop(72 + 18 * i);
    // The height is set once, below, for the lines shown: resizing to the
    // full 250 first would make the window jump on the screen.

    int lineCount = 0;
    if (dispMode == 0) {
        Label11->SetTop(72);
        Label11->SetLeft(80);
        Label11->Show();
        lineCount = 1;
    } else {
        Label11->Hide();
    }
    // Bit i of dispMode shows unit line i, and shown lines close up without gaps. A mask of 5
    // (bits 0 and 2) puts Label4 at 72 and Label6 at 90, which makes two lines, a height of 160
    // and stacked buttons. A mask of 0 hides them all and leaves Label11 as the one line.
    for (int i = 0; i < kUnitLineCount; ++i) {
        TLabel* label = UnitLabel(i);
        if (dispMode & (1 << i)) {
            label->SetTop(72 + 18 * lineCount);
            label->Show();
            ++lineCount;
        } else {
            label->Hide();
        }
    }
    SetHeight(18 * lineCount + 124);

    // One line or none: the two buttons share a row; otherwise they stack.
    if (lineCount < 2) {
        Button1->SetTop(48);
        Button1->SetLeft(200);
        Button1->SetHeight(21);
        Button2->SetHeight(21);
    } else {
        Button1->SetTop(80);
        Button1->SetLeft(272);
        Button1->SetHeight(25);
        Button2->SetHeight(25);
    }

    // Form4 is created after this form, so the first activation must not come before all the forms
    // exist.
    Form4->RadioButton1->SetChecked(false);
    Form4->RadioButton2->SetChecked(false);
    // Every change of the table or the settings ends with this window active.
    moments_->Replan();
}

void TForm1::Timer1Timer(TObject* /*Sender*/) {
    beforeStart = 0;
    nowTime = Now();
    workText = MomentText(nowTime);
    Edit2->SetText(workText);
    DecodeParts(nowTime, nowParts);
    workText = MomentText(startTime);
    Edit1->SetText(workText);

    // Both spans are in days and positive while their moment lies ahead: a start six hours off
    // gives 0.25, one six hours past gives -0.25.
    shownDays = startTime - nowTime;
    daysToEnd = endTime - nowTime;

    // The count or the age joins the name once per computation.
    if (passCount > 0) {
        currentName = NameWithCount(currentName, currentOption, passCount);
        Label1->SetCaption(currentName);
        // Without this reset the next tick would join the count to the name again.
        passCount = 0;
        phraseCurrent_ = false;
    }

    const Countdown countdown = CountdownAt(shownDays, daysToEnd, currentOption);
    // The phrase holds the whole name, which may be long: it is made again
    // only when its wording changes, or when the name may have (the dialogs
    // change it while this window is inactive; activation starts afresh).
    const int wording = static_cast<int>(countdown.phase) * 2 + (countdown.plainWording ? 1 : 0);
    // The wording number keeps phase and plain flag apart: phase 1 gives 2 or 3, phase 2 gives 4
    // or 5.
    if (!phraseCurrent_ || wording != phraseWording_ || currentOption != phraseOption_) {
        Label3->SetCaption(StatusPhrase(countdown, currentOption, currentName));
        phraseWording_ = wording;
        phraseOption_ = currentOption;
        // While another window is active this stays false, so the phrase is remade at each tick
        // and picks up a name changed there.
        phraseCurrent_ = Active();
    }
    // From here on shownDays is the span to display instead of the signed distance to the start.
    // The compact line and the unit lines read it, so they have to come after.
    shownDays = countdown.days;
    beforeStart = countdown.phase == CountdownPhase::BeforeStart ? 1 : 0;

    if (dispMode == 0) {
        const CompactSplit split = SplitCompact(shownDays);
        shownWholeDays = split.days;
        shownHours = split.hours;
        shownMinutes = split.minutes;
        shownSeconds = split.seconds;
        workText = CompactLine(split);
        Label11->SetCaption(workText);
    }

    ShowUnitLines();
    moments_->Tick(nowTime);
}

void TForm1::ShowUnitLines() {
    for (int i = 0; i < kUnitLineCount; ++i) {
        if (!(dispMode & (1 << i))) continue;
        workText = UnitLineText(i, shownDays);
        TLabel* label = UnitLabel(i);
        // Fixed-pitch font, 7 pixels a byte: the lines share a right edge.
        label->SetLeft(240 - 7 * workText.Length());
        label->SetCaption(workText);
    }
}

void TForm1::FormDeactivate(TObject* /*Sender*/) {
    // The editor's 中止 copies this back into currentName, so it has to be taken before a dialog can
    // change the name.
    savedName = Label1->Caption();
    phraseCurrent_ = false;
}

void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    try {
        WriteSettings(*this);
    } catch (const EIniFileException& e) {
        // Settings are worth less than the events and cannot be mended from
        // here: say so once, then save the events and close as usual.
        if (!settingsFailureShown_) {
            settingsFailureShown_ = true;
            AnsiString text =
                "設定ファイル " + PathForDisplay(TIniFile(kSettingsFileName).Path()) + " に書き込めません。";
            if (!e.Reason.IsEmpty()) text += "\n" + e.Reason;
            text += "\n\n今回の設定は保存されません。予定のデータは保存します。";
            Application->MessageBox(text, "Vorn", MB_OK | MB_ICONWARNING);
        }
    }
    // Reached even when the settings could not be written. On success CanClose is left as the
    // caller set it.
    const Result saved = SaveEvents(*this);
    if (saved) return;
    // Closing now would lose the run's changes: the user decides, and the
    // safe answer is the default.
    const AnsiString text = "データファイル " + DataFileDisplayPath() + " に書き込めません。\n" + saved.Error() +
                            "\n\n保存せずに終了しますか？\n"
                            "「いいえ」を選ぶと終了しません（変更は失われません）。";
    // Any answer other than Yes keeps the program open, with the changes still in memory.
    if (Application->MessageBox(text, "Vorn", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) CanClose = false;
}

void TForm1::Button1Click(TObject* /*Sender*/) {
    // Taken before Form4 opens, so it holds the mode as it was before any change made there.
    dispModeBackup = dispMode;
    Form4->Show();
}

void TForm1::Button2Click(TObject* /*Sender*/) { Form3->Show(); }

// The indices may come in either order: 5 and 2 rewrite rows 2 to 5. Equal indices leave the table
// as it was, yet still rewrite that row and set both flags. Form3 must already exist.
void SwapEvents(TForm1* form, std::int32_t a, std::int32_t b) {
    const std::int32_t lo = a <= b ? a : b;
    const std::int32_t hi = a <= b ? b : a;
    std::swap(form->events[lo], form->events[hi]);
    for (std::int32_t row = lo; row <= hi; ++row) Form3->ShowEntryRow(row);
    form->dataChanged = 1;
    form->sortNeeded = 1;
}
