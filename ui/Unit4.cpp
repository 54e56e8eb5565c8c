/*
 * Lets the user choose the countdown lines and three options kept in Form1. The seven line boxes
 * change the bits of dispMode as soon as they are clicked, while the option boxes count only when
 * Button1 stores them. Each activation loads the boxes from Form1, so the handlers that change
 * Form1 directly need not touch the line boxes. Cancelling depends on Form1's dispModeBackup
 * holding the mask from before the dialog was opened.
 */
#include "ui/Unit4.h"

#include <string>

#include "core/Settings.h"
#include "ui/Unit1.h"

TForm4* Form4 = nullptr;

namespace {

TCheckBox* MakeBox(TWinControl* parent, const char* name, int left, int top, int width, int height,
                   const char* caption) {
    auto* box = new TCheckBox(parent);
    box->SetName(name);
    box->SetBounds(left, top, width, height);
    box->SetCaption(caption);
    return box;
}

// Top and height are fixed, which puts the buttons in one row under the group box, whose lower
// edge is at 4 + 141 = 145.
TButton* MakeButton(TWinControl* parent, const char* name, int left, const char* caption, const char* hint,
                    int tabOrder) {
    auto* button = new TButton(parent);
    button->SetName(name);
    button->SetBounds(left, 152, 65, 25);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetTabOrder(tabOrder);
    return button;
}

}  // namespace

TForm4::TForm4(TComponent* Owner) : TForm(Owner) {
    SetName("Form4");
    SetCaption("Vorn : 設定画面");
    SetBorderStyle(bsDialog);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetKeyPreview(true);
    // A starting place only; FormActivate puts the dialog beside Form1.
    SetLeft(416);
    SetTop(155);
    SetClientWidth(343);
    SetClientHeight(181);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetBounds(8, 4, 329, 141);
    GroupBox1->SetCaption(" 表示項目 ");
    GroupBox1->SetTabOrder(0);

    using Handler = void (TForm4::*)(TObject*);
    // The three tables share one index: place i is CheckBox i + 1 and bit i of dispMode. A change
    // of order must be made in all of them and in LineBox.
    static const Handler kLineHandlers[7] = {&TForm4::CheckBox1Click, &TForm4::CheckBox2Click, &TForm4::CheckBox3Click,
                                             &TForm4::CheckBox4Click, &TForm4::CheckBox5Click, &TForm4::CheckBox6Click,
                                             &TForm4::CheckBox7Click};
    static const char* const kLineCaptions[7] = {" 秒", " 分", "時間", " 日", "週間", " 月", " 年"};
    TCheckBox** lineBoxes[7] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7};
    // Each box is checked before its OnClick is attached, so building the dialog does not touch
    // Form1's mask.
    for (int i = 0; i < 7; ++i) {
        // For i = 6 this gives CheckBox7, at top 20 + 16 * 6 = 116.
        const std::string name = "CheckBox" + std::to_string(i + 1);
        *lineBoxes[i] = MakeBox(GroupBox1, name.c_str(), 40, 20 + 16 * i, 49, 13, kLineCaptions[i]);
        (*lineBoxes[i])->SetChecked(true);
        (*lineBoxes[i])->OnClick = [this, handler = kLineHandlers[i]](TObject* s) { (this->*handler)(s); };
    }

    RadioButton2 = new TRadioButton(GroupBox1);
    RadioButton2->SetName("RadioButton2");
    RadioButton2->SetBounds(144, 48, 153, 17);
    RadioButton2->SetCaption("すべてのチェックをはずす");
    RadioButton2->SetHint("特殊表示になります");
    RadioButton2->SetTabOrder(7);
    RadioButton2->OnClick = [this](TObject* s) { RadioButton2Click(s); };
    RadioButton1 = new TRadioButton(GroupBox1);
    RadioButton1->SetName("RadioButton1");
    RadioButton1->SetBounds(144, 28, 153, 17);
    RadioButton1->SetCaption("すべてのチェックを入れる");
    RadioButton1->SetHint("初期状態です");
    RadioButton1->SetTabOrder(8);
    RadioButton1->OnClick = [this](TObject* s) { RadioButton1Click(s); };

    Button1 = MakeButton(this, "Button1", 16, "決 定", "指定の設定で表示します", 1);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = MakeButton(this, "Button2", 88, "中 止", "キャンセルします", 2);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3 = MakeButton(this, "Button3", 264, "初期化", "初期設定に戻します", 3);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    // The sunken frame stands behind the two option boxes, so it comes first.
    Panel1 = new TPanel(GroupBox1);
    Panel1->SetName("Panel1");
    Panel1->SetBounds(144, 84, 153, 49);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetBevelOuter(bvNone);
    CheckBox9 = MakeBox(GroupBox1, "CheckBox9", 152, 112, 137, 13, "新規データを優先する");
    CheckBox9->SetHint("新規データを一番上に登録します");
    CheckBox8 = MakeBox(GroupBox1, "CheckBox8", 152, 92, 105, 17, "設定を保存する");
    CheckBox8->SetHint("表示項目・表示位置を保存します");
    // In the free row between the radio buttons and the saved options.
    CheckBox10 = MakeBox(GroupBox1, "CheckBox10", 152, 67, 137, 13, "開始・終了を通知する");
    CheckBox10->SetHint("イベントの開始と終了をデスクトップに通知します");
    // Tab reaches the two option boxes as they stand, top first.
    CheckBox8->SetTabOrder(CheckBox9->TabOrder());
    // Taking a place pushes the later boxes back. Created as 9, 8, 10, they became 8, 9, 10 and
    // now become 10, 8, 9, which matches their tops of 67, 92 and 112.
    CheckBox10->SetTabOrder(CheckBox8->TabOrder());

    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

// Callers pass 0 to 6, the same number as the bit in dispMode.
TCheckBox* TForm4::LineBox(int index) const {
    TCheckBox* const boxes[7] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7};
    return boxes[index];
}

void TForm4::FormActivate(TObject* /*Sender*/) {
    SetLeft(Form1->Left() + 1);
    SetTop(Form1->Top() + 20);
    // Taken before the boxes are loaded below, so the backups hold what the boxes showed until
    // now, not Form1's values.
    checkBox8Backup = CheckBox8->Checked() ? 1 : 0;
    checkBox9Backup = CheckBox9->Checked() ? 1 : 0;
    checkBox10Backup = CheckBox10->Checked() ? 1 : 0;
    // A mask of 5 has bits 0 and 2 set, so CheckBox1 and CheckBox3 are checked. In the VCL a
    // changed Checked raises OnClick; the handler then writes back the same bit, so the later
    // passes still read the right mask.
    for (int i = 0; i < 7; ++i) LineBox(i)->SetChecked((Form1->dispMode & (1 << i)) != 0);
    // Only 1 counts as on; with any other value the box is clear, and Button1Click would store 0.
    CheckBox8->SetChecked(Form1->saveSettings == 1);
    CheckBox9->SetChecked(Form1->newFirst == 1);
    CheckBox10->SetChecked(Form1->notifyMoments == 1);
}

// Clearing a box keeps only the seven line bits, less its own: stray higher
// bits from the settings file go with the first change.
void TForm4::LineBoxClicked(int index) {
    // Index 2 gives bit 4: setting it turns 3 into 7, and clearing it turns 127 into 123.
    const std::int32_t bit = 1 << index;
    if (LineBox(index)->Checked()) Form1->dispMode = Form1->dispMode | bit;
    else Form1->dispMode = Form1->dispMode & (kAllUnitLines & ~bit);
}

// The handlers pass the box's number less one. CheckBox8 to CheckBox10 have no click handler,
// since they are read when Button1 is pressed.
void TForm4::CheckBox1Click(TObject* /*Sender*/) { LineBoxClicked(0); }
void TForm4::CheckBox2Click(TObject* /*Sender*/) { LineBoxClicked(1); }
void TForm4::CheckBox3Click(TObject* /*Sender*/) { LineBoxClicked(2); }
void TForm4::CheckBox4Click(TObject* /*Sender*/) { LineBoxClicked(3); }
void TForm4::CheckBox5Click(TObject* /*Sender*/) { LineBoxClicked(4); }
void TForm4::CheckBox6Click(TObject* /*Sender*/) { LineBoxClicked(5); }
void TForm4::CheckBox7Click(TObject* /*Sender*/) { LineBoxClicked(6); }

// Nothing is written to dispMode here: each box that changes raises its own OnClick, and
// LineBoxClicked sets the bit.
void TForm4::RadioButton1Click(TObject* /*Sender*/) {
    for (int i = 0; i < 7; ++i) LineBox(i)->SetChecked(true);
}

// Works through OnClick in the same way. From a mask of 5, CheckBox1 leaves 4 and CheckBox3 leaves
// 0.
void TForm4::RadioButton2Click(TObject* /*Sender*/) {
    for (int i = 0; i < 7; ++i) LineBox(i)->SetChecked(false);
}

// Only the options are stored, because the line boxes have already changed dispMode.
void TForm4::Button1Click(TObject* /*Sender*/) {
    Form1->saveSettings = CheckBox8->Checked() ? 1 : 0;
    Form1->newFirst = CheckBox9->Checked() ? 1 : 0;
    Form1->notifyMoments = CheckBox10->Checked() ? 1 : 0;
    Hide();
    Form1->Show();
}

void TForm4::Button2Click(TObject* /*Sender*/) {
    // Undoes the clicks made on the line boxes. The boxes themselves are not reset here; the next
    // activation sets them from the mask.
    Form1->dispMode = Form1->dispModeBackup;
    CheckBox8->SetChecked(checkBox8Backup != 0);
    CheckBox9->SetChecked(checkBox9Backup != 0);
    CheckBox10->SetChecked(checkBox10Backup != 0);
    Hide();
    Form1->Show();
}

// Takes effect at once, without Button1. saveSettings keeps its value, and the boxes show the
// defaults at the next activation.
void TForm4::Button3Click(TObject* /*Sender*/) {
    Form1->dispMode = kDefaultDispMode;
    Form1->newFirst = kDefaultNewFirst;
    Form1->notifyMoments = kDefaultNotifyMoments;
    // Moves the main window itself; the dialog follows it when next activated.
    Form1->SetLeft(kDefaultLeft);
    Form1->SetTop(kDefaultTop);
    Hide();
}

// KeyPreview, set in the constructor, lets the form see Enter and Escape whichever control has the
// focus.
void TForm4::FormKeyDown(TObject* Sender, Word& Key, TShiftState /*Shift*/) {
    if (Key == VK_RETURN) Button1Click(Sender);
    if (Key == VK_ESCAPE) Button2Click(Sender);
}
