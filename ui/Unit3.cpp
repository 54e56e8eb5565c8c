/*
 * Lists the main window's event table in a grid, row k for entry k, and turns buttons and keys
 * into changes of that table. The entries live in Form1 and the grid holds only their texts, so
 * code that changes an entry must also rewrite its row. To edit, the handlers fill Form2's
 * controls, call OpenFor and then show Form2; while it is visible, moving, deleting and sorting
 * are refused. Deleting takes a detour through Form5, which asks first and then calls DeleteEntry
 * here.
 */
#include "ui/Unit3.h"

#include "core/EntryLine.h"
#include "core/EventSort.h"
#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/SysUtils.h"
#include "ui/CalendarTransfer.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit5.h"

TForm3* Form3 = nullptr;

namespace {

TButton* MakeButton(TWinControl* parent, const char* name, int left, int top, int width, const char* caption,
                    const char* hint, int tabOrder) {
    auto* button = new TButton(parent);
    button->SetName(name);
    button->SetBounds(left, top, width, 25);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetTabOrder(tabOrder);
    return button;
}

}  // namespace

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
    SetName("Form3");
    SetCaption("Vorn : データの選択");
    SetBorderStyle(bsSingle);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetKeyPreview(true);
    // A starting place only: StringGrid1Click moves the list beside Form1 on each click and
    // activation.
    SetLeft(581);
    SetTop(131);
    SetClientWidth(342);
    SetClientHeight(177);

    StringGrid1 = new TStringGrid(this);
    StringGrid1->SetName("StringGrid1");
    StringGrid1->SetBounds(0, 20, 265, 157);
    StringGrid1->SetHint("ダブルクリックで決定できます");
    StringGrid1->SetColCount(4);
    // One row for each place in the table, so rows from eventCount on are blank but can still be
    // selected. That is why the handlers compare the row with eventCount.
    StringGrid1->SetRowCount(MainWindowState::kCapacity);
    StringGrid1->SetDefaultColWidth(70);
    StringGrid1->SetDefaultRowHeight(18);
    StringGrid1->SetTabOrder(0);
    StringGrid1->OnClick = [this](TObject* s) { StringGrid1Click(s); };
    // A double click on a blank row starts a new entry, because Button1Click hands such rows to
    // Button3Click.
    StringGrid1->OnDblClick = [this](TObject* s) { Button1Click(s); };

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetBounds(16, 4, 233, 12);
    Label1->SetCaption("名 称　　　　　日 時　　　　　　時 刻　　　 Option");
    // Screen readers name the columns with the header label's words.
    const char* const columnNames[4] = {"名称", "日時", "時刻", "Option"};
    for (int col = 0; col < 4; ++col) StringGrid1->SetColumnName(col, columnNames[col]);

    Button1 = MakeButton(this, "Button1", 272, 8, 65, "決 定", "選択データを取得します", 1);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button3 = MakeButton(this, "Button3", 272, 36, 65, "新 規", "新規データを入力します", 2);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button4 = MakeButton(this, "Button4", 280, 64, 25, "↑", "上に移動します", 3);
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    Button5 = MakeButton(this, "Button5", 304, 64, 25, "↓", "下に移動します", 4);
    Button5->OnClick = [this](TObject* s) { Button5Click(s); };
    Button6 = MakeButton(this, "Button6", 272, 92, 65, "削 除", "選択データを削除します", 5);
    Button6->OnClick = [this](TObject* s) { Button6Click(s); };
    Button7 = MakeButton(this, "Button7", 272, 120, 65, "ソート", "データを並べ替えます", 6);
    Button7->OnClick = [this](TObject* s) { Button7Click(s); };
    Button2 = MakeButton(this, "Button2", 272, 148, 65, "中 止", "キャンセルします", 7);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    MenuItem1 = new TMenuItem(PopupMenu1);
    MenuItem1->SetName("MenuItem1");
    MenuItem1->SetCaption("iCalendar形式で書き出す…");
    MenuItem1->OnClick = [this](TObject* s) { MenuItem1Click(s); };
    PopupMenu1->Add(MenuItem1);
    MenuItem2 = new TMenuItem(PopupMenu1);
    MenuItem2->SetName("MenuItem2");
    MenuItem2->SetCaption("iCalendarから読み込む…");
    MenuItem2->OnClick = [this](TObject* s) { MenuItem2Click(s); };
    PopupMenu1->Add(MenuItem2);
    SetPopupMenu(StringGrid1, PopupMenu1);
    SaveDialog1 = new TSaveDialog(this);
    OpenDialog1 = new TOpenDialog(this);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyUp = [this](TObject* s, Word& key, TShiftState shift) { FormKeyUp(s, key, shift); };
}

// Reads the entry as it stands now, so call it after the table has changed, not before.
void TForm3::ShowEntryRow(std::int32_t row) {
    const dat& entry = Form1->events[row];
    StringGrid1->SetCell(0, row, entry.name);
    StringGrid1->SetCell(1, row, entry.dateText);
    StringGrid1->SetCell(2, row, entry.timeText);
    StringGrid1->SetCell(3, row, OptionCellText(OptionText(entry.option), IntToStr(entry.duration)));
}

void TForm3::ShowBlankRow(std::int32_t row) {
    for (int col = 0; col < 4; ++col) StringGrid1->SetCell(col, row, AnsiString());
}

// A null Form2 counts as unlocked.
bool TForm3::TableLocked() const { return Form2 && Form2->Visible(); }

// Needs Form1 with its table already filled. Later changes to the table write their own rows.
void TForm3::FormCreate(TObject* /*Sender*/) {
    for (int i = 0; i < Form1->eventCount; ++i) ShowEntryRow(i);
}

// Shift's key-up may reach another window: the flag never outlives the
// activation it was set in.
void TForm3::FormActivate(TObject* Sender) {
    shiftHeld = 0;
    // The table or the lock may have changed while another window was active, so the buttons are
    // worked out again.
    StringGrid1Click(Sender);
}

void TForm3::FormDeactivate(TObject* /*Sender*/) { shiftHeld = 0; }

void TForm3::StringGrid1Click(TObject* /*Sender*/) {
    // Form5 reads the selected row only when its delete button is pressed. A question left open
    // would then apply to the newly selected row.
    Form5->Hide();
    SetLeft(Form1->Left() + 1);
    SetTop(Form1->Top() + 24);
    ShowButtonStates();
}

void TForm3::ShowButtonStates() {
    const int r = StringGrid1->Row();
    const int n = Form1->eventCount;
    const bool free = !TableLocked();
    // With three entries, row 0 can only go down, row 2 only up, and the blank row 3 neither way.
    // With an empty table, n - 1 is -1 and no row passes.
    Button4->SetEnabled(free && r != 0 && r < n);
    Button5->SetEnabled(free && r < n - 1);
    // The lock is left out here: another entry may be opened while the editor is showing, and
    // OpenFor then fixes the new row.
    Button1->SetEnabled(n > 0 && r < n);
    Button6->SetEnabled(free && n > 0 && r < n);
    Button7->SetEnabled(free && n > 1 && Form1->sortNeeded == 1);
}

void TForm3::Button1Click(TObject* Sender) {
    const int r = StringGrid1->Row();
    if (r >= Form1->eventCount) {
        Button3Click(Sender);
        return;
    }
    // Tells an edit from an addition; Button3Click sets it to 1.
    Form1->editingNew = 0;
    DateParts& p = Form1->editParts;
    DecodeEventStart(*Form1, Form1->events[r], p);
    // A TDateTime counts days, with the time of day as the fraction, so adding the two parts gives
    // one moment.
    const TDateTime m = EncodeDate(p.year, p.month, p.day) + EncodeTime(p.hour, p.minute, p.second, p.millisecond);
    p.dayOfWeek = DayOfWeek(m);
    Form2->DateTimePicker1->SetDate(m);
    Form2->DateTimePicker1->SetTime(m);
    Form2->DateTimePicker2->SetTime(m);
    const dat& entry = Form1->events[r];
    Form2->ComboBox1->SetText(OptionText(entry.option));
    Form2->Edit2->SetText(IntToStr(entry.duration));
    // Both ways into the editor stop this timer, and neither starts it again.
    Form1->Timer1->SetEnabled(false);
    // The controls must be filled by now and Show must come after: the activation that follows
    // OpenFor takes the baseline for detecting changes.
    Form2->OpenFor(r, entry.name);
    Form2->Show();
    // Comes after Show, since TableLocked looks at whether the editor is visible.
    ShowButtonStates();
}

// A new entry starts as a copy of the current event: its start, option, duration and name are put
// in the editor.
void TForm3::Button3Click(TObject* /*Sender*/) {
    Form1->editingNew = 1;
    Form2->DateTimePicker1->SetDate(Form1->startTime);
    Form2->DateTimePicker2->SetTime(Form1->startTime);
    Form2->ComboBox1->SetText(OptionText(Form1->currentOption));
    Form2->Edit2->SetText(IntToStr(Form1->currentDuration));
    Form1->Timer1->SetEnabled(false);
    Form2->OpenFor(StringGrid1->Row(), Form1->currentName);
    Form2->Show();
    ShowButtonStates();
}

void TForm3::Button2Click(TObject* /*Sender*/) { Hide(); }

void TForm3::Button4Click(TObject* /*Sender*/) {
    if (TableLocked()) return;
    MoveEntryUp(StringGrid1->Row());
}

void TForm3::Button5Click(TObject* /*Sender*/) {
    if (TableLocked()) return;
    MoveEntryDown(StringGrid1->Row());
}

// Callers keep row between 1 and eventCount - 1. The selection follows the entry: moving row 2 up
// leaves row 1 selected.
void TForm3::MoveEntryUp(std::int32_t row) {
    SwapEvents(Form1, row - 1, row);
    StringGrid1->SetRow(StringGrid1->Row() - 1);
}

// Callers keep row between 0 and eventCount - 2, so that row + 1 is still an entry.
void TForm3::MoveEntryDown(std::int32_t row) {
    SwapEvents(Form1, row, row + 1);
    StringGrid1->SetRow(StringGrid1->Row() + 1);
}

void TForm3::Button6Click(TObject* /*Sender*/) {
    // The Delete key calls this handler directly, so a disabled button alone would not keep the
    // lock.
    if (TableLocked()) return;
    Form5->Show();
}

// Closes the gap by moving each later entry up one place. With n = 4 and row = 1, entries 2 and 3
// go to 1 and 2, slot 3 is emptied and the count becomes 3. The row must hold an entry; Form5
// checks that before calling.
void TForm3::DeleteEntry(std::int32_t row) {
    const int n = Form1->eventCount;
    // The selection stays where it was, so deleting the last entry leaves a blank row selected,
    // with nothing to open, move or delete.
    if (row == n - 1) {
        Button1->SetEnabled(false);
        Button4->SetEnabled(false);
        Button6->SetEnabled(false);
    }
    // The entry that moves into this row becomes the last one and cannot go down.
    if (row == n - 2) Button5->SetEnabled(false);
    for (int i = row; i <= n - 2; ++i) {
        Form1->events[i] = Form1->events[i + 1];
        ShowEntryRow(i);
    }
    Form1->events[n - 1] = dat{};
    ShowBlankRow(n - 1);
    Form1->eventCount = n - 1;
    Form1->dataChanged = 1;
}

// Every entry's days left is worked out afresh, then the table takes the
// order that the two neighbour-exchange passes would give. Nobody sees a
// single exchange, so each entry moves once and each row the exchanges would
// have written is written once, at the end.
void TForm3::Button7Click(TObject* Sender) {
    if (TableLocked()) return;
    TForm1& f = *Form1;
    // The loop below works through the main window's own fields, with startParts as its decoded
    // date. The current event is therefore set aside here and put back after the sort; editParts
    // can hold startParts because the editor is closed.
    const AnsiString name = f.currentName;
    const char option = f.currentOption;
    const std::int32_t duration = f.currentDuration;
    const TDateTime start = f.startTime;
    const TDateTime end = f.endTime;
    const std::int32_t passes = f.passCount;
    f.editParts = f.startParts;

    TButton* const all[7] = {Button1, Button2, Button3, Button4, Button5, Button6, Button7};
    for (TButton* b : all) b->SetEnabled(false);

    // One present for the whole table: entries that tie stay tied, and keep
    // their order from sort to sort.
    const TDateTime now = Now();
    // Indexed by the position before the sort; only the first eventCount places are filled.
    double days[MainWindowState::kCapacity];
    for (int k = 0; k < f.eventCount; ++k) {
        DecodeEventStart(f, f.events[k], f.startParts);
        ComputeOccurrenceAt(f, f.events[k], now);
        days[k] = f.events[k].daysLeft;
    }
    const SortPlan plan = PlanSort(days, f.eventCount);
    // No exchanges means the table is already in order, and no row is rewritten.
    if (plan.exchanges > 0) {
        ApplySortOrder(f, plan);
        for (int k = 0; k < f.eventCount; ++k)
            if (plan.rowWritten[k]) ShowEntryRow(k);
    }

    f.currentName = name;
    f.currentOption = option;
    f.currentDuration = duration;
    f.startTime = start;
    f.endTime = end;
    f.passCount = passes;
    f.startParts = f.editParts;
    f.dataChanged = 1;
    // Must be cleared before StringGrid1Click, which would otherwise enable the sort button again.
    f.sortNeeded = 0;
    // ShowButtonStates handles the other five buttons but not these two, so they are enabled by
    // hand.
    Button2->SetEnabled(true);
    Button3->SetEnabled(true);
    StringGrid1Click(Sender);
}

void TForm3::FormKeyDown(TObject* Sender, Word& Key, TShiftState /*Shift*/) {
    const int row = StringGrid1->Row();
    const int n = Form1->eventCount;
    switch (Key) {
    case VK_RETURN: Button1Click(Sender); break;
    case VK_SHIFT: shiftHeld = 1; break;
    case VK_ESCAPE: Button2Click(Sender); break;
    case VK_UP:
        // The lock is tested here as well as in Button4Click: if that returned without moving
        // anything, the SetRow below would shift the selection by itself.
        if (shiftHeld == 1 && row > 0 && row < n && !TableLocked()) {
            Button4Click(Sender);
            // KeyPreview shows the form the arrow before the grid acts on it. From row 2, the move
            // selects row 1, this line goes back to 2, and the grid's own step ends on 1 with the
            // entry.
            StringGrid1->SetRow(StringGrid1->Row() + 1);
        }
        break;
    case VK_DOWN:
        if (shiftHeld == 1 && row >= 0 && row < n - 1 && !TableLocked()) {
            Button5Click(Sender);
            // The same balance downwards: from row 1 to 2, back to 1, then the grid's step to 2.
            StringGrid1->SetRow(StringGrid1->Row() - 1);
        }
        break;
    case VK_INSERT: Button3Click(Sender); break;
    case VK_DELETE:
        // Nothing to delete on a blank row; the lock is left to Button6Click.
        if (row < n) Button6Click(Sender);
        break;
    default: break;
    }
}

void TForm3::FormKeyUp(TObject* /*Sender*/, Word& Key, TShiftState /*Shift*/) {
    if (Key == VK_SHIFT) shiftHeld = 0;
}

// While the editor is open the table keeps still: nothing comes in then.
void TForm3::PopupMenu1Popup(TObject* /*Sender*/) { MenuItem2->SetEnabled(!TableLocked()); }

void TForm3::MenuItem1Click(TObject* /*Sender*/) { ExportEventsThrough(*SaveDialog1); }

// Relies on PopupMenu1Popup having disabled the item while the editor is open.
void TForm3::MenuItem2Click(TObject* /*Sender*/) { ImportEventsThrough(*OpenDialog1); }
