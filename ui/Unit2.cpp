#include "ui/Unit2.h"

#include <climits>
#include <string>

#include "core/Countdown.h"
#include "core/EntryLine.h"
#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/SysUtils.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"

TForm2* Form2 = nullptr;

namespace {

TLabel* MakeLabel(TWinControl* parent, const char* name, int left, int top, int width, const char* caption) {
    auto* label = new TLabel(parent);
    label->SetName(name);
    label->SetBounds(left, top, width, 12);
    label->SetCaption(caption);
    return label;
}

TDateTimePicker* MakePicker(TWinControl* parent, const char* name, int top, int height, TDateTimeKind kind,
                            int tabOrder) {
    auto* picker = new TDateTimePicker(parent);
    picker->SetName(name);
    picker->SetBounds(40, top, 113, height);
    picker->SetHint("カーソルキーも使えます");
    picker->SetKind(kind);
    picker->SetDateTime(36526);  // 1 January 2000, midnight
    picker->SetTabOrder(tabOrder);
    return picker;
}

}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    SetName("Form2");
    SetCaption("Vorn : よろしいですか？");
    SetBorderStyle(bsDialog);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetLeft(481);
    SetTop(136);
    SetClientWidth(242);
    SetClientHeight(139);

    DateTimePicker1 = MakePicker(this, "DateTimePicker1", 40, 20, dtkDate, 1);
    DateTimePicker2 = MakePicker(this, "DateTimePicker2", 64, 21, dtkTime, 2);

    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetBounds(40, 8, 193, 20);
    Edit1->SetHint("Vornの名称を入力してください");
    Edit1->SetMaxLength(kNameBoxMaxBytes);
    Edit1->SetTabOrder(0);

    Label1 = MakeLabel(this, "Label1", 8, 12, 30, "名称：");
    Label2 = MakeLabel(this, "Label2", 8, 44, 30, "日時：");
    Label3 = MakeLabel(this, "Label3", 8, 68, 30, "時刻：");

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetBounds(168, 80, 65, 25);
    Button1->SetCaption("決 定");
    Button1->SetHint("表示データで計算します");
    Button1->SetDefault(true);
    Button1->SetTabOrder(5);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetBounds(168, 108, 65, 25);
    Button2->SetCaption("中 止");
    Button2->SetHint("キャンセルします");
    Button2->SetCancel(true);
    Button2->SetTabOrder(6);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    Label4 = MakeLabel(this, "Label4", 160, 36, 75, "定期オプション");

    Edit2 = new TEdit(this);
    Edit2->SetName("Edit2");
    Edit2->SetBounds(88, 108, 49, 20);
    Edit2->SetText("0");
    Edit2->SetHint("イベントの続く時間を指定します");
    Edit2->SetMaxLength(kDurationBoxMaxBytes);
    Edit2->SetTabOrder(3);

    Label5 = MakeLabel(this, "Label5", 8, 112, 72, "連続指定/分：");

    ComboBox1 = new TComboBox(this);
    ComboBox1->SetName("ComboBox1");
    ComboBox1->SetBounds(168, 52, 65, 21);
    ComboBox1->SetHint("毎年、毎月、毎日オプション");
    ComboBox1->SetFont(TFont{"ＭＳ Ｐゴシック", -13, false});
    ComboBox1->SetItemHeight(13);
    for (const char* item : {" ", "B", "Y", "M", "D"}) ComboBox1->Items()->Add(item);
    ComboBox1->SetMaxLength(kOptionBoxMaxBytes);
    ComboBox1->SetTabOrder(4);
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };

    UpDown1 = new TUpDown(this);
    UpDown1->SetName("UpDown1");
    UpDown1->SetBounds(137, 108, 16, 20);
    UpDown1->SetHint("カーソルキーでも上下します");
    UpDown1->SetMin(0);
    UpDown1->SetMax(1440);
    UpDown1->SetIncrement(10);
    UpDown1->SetPosition(0);
    UpDown1->SetAssociate(Edit2);
    UpDown1->SetTabOrder(7);

    // Screen readers read each box by the label beside it.
    Label1->SetFocusControl(Edit1);
    Label2->SetFocusControl(DateTimePicker1);
    Label3->SetFocusControl(DateTimePicker2);
    Label4->SetFocusControl(ComboBox1);
    Label5->SetFocusControl(Edit2);

    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

void TForm2::OpenFor(std::int32_t row, const AnsiString& name) {
    Edit1->SetText(name);
    openedName = name;
    editRow = row;
    opening = true;
    stored = false;
}

// The opening activation fills the duration box from the entry at the
// editor's row (for a new entry too) and takes the baseline. Coming back
// from a message box is an activation as well; it only places the window, so
// that what the user typed and the baseline survive a refused 決定.
void TForm2::FormActivate(TObject* Sender) {
    const int r = editRow;
    if (opening) Edit2->SetText(IntToStr(Form1->events[r].duration));
    SetLeft(Form1->Left() + 48);
    SetTop(Form1->Top() + 48);
    if (opening) {
        opening = false;
        baseName = Edit1->Text();
        if (Form1->editingNew == 0) {
            baseDateTime = DateTimePicker1->DateTime();
            baseOption = Form1->events[r].option;
            baseDuration = Form1->events[r].duration;
        } else {
            baseDateTime = Form1->startTime;
            baseOption = Form1->currentOption;
            baseDuration = Form1->currentDuration;
        }
    }
    ComboBox1Change(Sender);
    SetActiveControl(Edit1);
}

void TForm2::ComboBox1Change(TObject* /*Sender*/) {
    const AnsiString text = ComboBox1->Text();
    const bool anniversary = text == "B" || text == "b";
    DateTimePicker2->SetEnabled(!anniversary);
    Edit2->SetEnabled(!anniversary);
}

bool TForm2::NameTyped() const { return Edit1->Text() != baseName; }

AnsiString TForm2::NameToStore() const { return NameTyped() ? Edit1->Text() : openedName; }

bool TForm2::RefuseUnstorableCharacter() {
    // Only what the user typed is checked: an untouched name goes back as
    // the file gave it.
    const struct {
        char32_t bad;
        const char* label;
    } boxes[3] = {{NameTyped() ? Edit1->UnrepresentableChar() : 0, "名称"},
                  {ComboBox1->UnrepresentableChar(), "定期オプション"},
                  {Edit2->UnrepresentableChar(), "連続指定/分"}};
    for (const auto& box : boxes) {
        if (box.bad == 0) continue;
        ShowMessage(UnstorableCharacterMessage(box.label, box.bad));
        return true;
    }
    return false;
}

bool TForm2::RefuseTexts() {
    const NameOrigin nameOrigin = NameTyped() ? NameOrigin::Typed : NameOrigin::AsStored;
    const AnsiString why = RefuseEntryTexts(NameToStore(), ComboBox1->Text(), Edit2->Text(), nameOrigin);
    if (!why.IsEmpty()) {
        ShowMessage(why);
        return true;
    }
    if (Form1->editingNew == 1 && !stored && Form1->eventCount >= MainWindowState::kCapacity) {
        ShowMessage(TableFullMessage());
        return true;
    }
    return false;
}

bool TForm2::CheckInput(char& option) {
    std::string text = ComboBox1->Text().str();
    for (char& b : text)
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    ComboBox1->SetText(text);
    option = text.empty() ? '\0' : text[0];
    if (option == '\0' || std::string(" BYMD").find(option) == std::string::npos) {
        ShowMessage("定期オプションの指定が間違っています。");
        Show();
        return false;
    }
    // An anniversary starts at midnight (and lasts the day, whatever the box
    // says).
    if (text == "B") {
        DateTimePicker2->SetTime(EncodeTime(0, 0, 0, 0));
        Edit2->SetText("0");
    }
    // Named as typed, before the duration's conversion shows it as '?'.
    if (RefuseUnstorableCharacter()) return false;
    const int d = StrToInt(Edit2->Text());
    if (d == INT_MIN) {
        // Its positive counterpart does not fit in a duration.
        ShowMessage("連続指定/分が大きすぎます。");
        return false;
    }
    if (d < 0) Edit2->SetText(IntToStr(-d));
    return !RefuseTexts();
}

// Writes the entry at the editor's row, or adds it (at the end, then to the
// top when new entries go first): its line, its fields and its list row.
std::int32_t TForm2::StoreEntry(const AnsiString& name, char option, bool adding) {
    TForm1& f = *Form1;
    std::int32_t r = editRow;
    if (adding) {
        r = f.eventCount;
        f.eventCount = f.eventCount + 1;
    }
    const AnsiString date = EntryDateText(DateTimePicker1->Date());
    const AnsiString time = EntryTimeText(DateTimePicker2->Time());
    const AnsiString optionText = ComboBox1->Text();
    const AnsiString duration = Edit2->Text();
    TStringGrid* grid = Form3->StringGrid1;
    grid->SetCell(0, r, name);
    grid->SetCell(1, r, date);
    grid->SetCell(2, r, time);
    grid->SetCell(3, r, OptionCellText(optionText, duration));
    f.events[r].line = BuildEntryLine(date, time, name, optionText, duration);
    ParseEventLine(f, f.events[r], r);
    f.dataChanged = 1;
    if (adding && f.newFirst == 1) {
        MoveEntryToTop(this, r);
        r = 0;
    }
    f.sortNeeded = 1;
    // Should a later step fail, another 決定 rewrites this entry, and sees
    // what was stored as unchanged.
    stored = true;
    editRow = r;
    openedName = name;
    baseName = Edit1->Text();
    baseDateTime = DateTimePicker1->DateTime();
    baseOption = option;
    baseDuration = f.events[r].duration;
    return r;
}

// The entry at `row` becomes the current event, starting at the picked
// moment carried on to its current occurrence; the editor and the list
// close.
void TForm2::MakeCurrent(std::int32_t row, const AnsiString& name) {
    TForm1& f = *Form1;
    f.startTime = DateTimePicker1->DateTime();
    DecodeParts(f.startTime, f.startParts);
    f.currentName = name;
    f.workText = MomentText(f.startTime);
    f.Edit1->SetText(f.workText);
    f.currentDuration = f.events[row].duration;
    f.currentOption = f.events[row].option;
    ParseEventLine(f, f.events[row], row);
    ComputeOccurrence(f, f.events[row]);
    Hide();
    Form3->Hide();
}

void TForm2::Button1Click(TObject* /*Sender*/) {
    char option = 0;
    if (!CheckInput(option)) return;
    DateTimePicker1->SetTime(DateTimePicker2->Time());
    const AnsiString name = NameToStore();
    // A new entry is added even when nothing was changed: it was asked for.
    const bool adding = Form1->editingNew == 1 && !stored;
    const bool unchanged = !adding && !NameTyped() && baseDateTime == DateTimePicker1->DateTime() &&
                           baseOption == option && StrToInt(Edit2->Text()) == baseDuration;
    std::int32_t r = editRow;
    if (unchanged) Form1->editingNew = 0;
    else r = StoreEntry(name, option, adding);
    MakeCurrent(r, name);
}

void MoveEntryToTop(TForm2* /*editor*/, std::int32_t row) {
    Form3->StringGrid1->SetRow(row);
    for (int k = row; k >= 1; --k) Form3->MoveEntryUp(k);
}

void TForm2::Button2Click(TObject* /*Sender*/) {
    Form1->currentName = Form1->savedName;
    Hide();
    Form3->Show();
}

// The title bar's close box is a 中止: the name comes back and the list
// shows again. 中止 closes the window itself.
void TForm2::FormCloseQuery(TObject* Sender, bool& CanClose) {
    CanClose = false;
    Button2Click(Sender);
}

void TForm2::FormKeyDown(TObject* Sender, Word& Key, TShiftState /*Shift*/) {
    if (Key == VK_RETURN) Button1Click(Sender);
    if (Key == VK_ESCAPE) Button2Click(Sender);
}
