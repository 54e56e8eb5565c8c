#include "ui/Unit5.h"

#include "ui/Unit1.h"
#include "ui/Unit3.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* Owner) : TForm(Owner) {
    SetName("Form5");
    SetCaption("Vorn : 確認");
    SetBorderStyle(bsDialog);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetKeyPreview(true);
    SetLeft(844);
    SetTop(149);
    SetClientWidth(170);
    SetClientHeight(67);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetBounds(8, 8, 151, 12);
    Label1->SetCaption("削除します。よろしいですか？");

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetBounds(16, 32, 65, 25);
    Button1->SetCaption("削 除");
    Button1->SetHint("削除します");
    Button1->SetTabOrder(0);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetBounds(88, 32, 65, 25);
    Button2->SetCaption("中 止");
    Button2->SetHint("削除せずに復帰します");
    Button2->SetTabOrder(1);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

void TForm5::FormActivate(TObject* /*Sender*/) {
    SetLeft(Form3->Left() + 60);
    SetTop(Form3->Top() + 70);
}

void TForm5::Button1Click(TObject* /*Sender*/) {
    // The list refuses to open this window for a blank row, and closes it
    // whenever its selection moves; the check keeps a stray key from
    // reaching past the table all the same.
    // While the editor is open it will store its edit at the list's row:
    // deleting under it would land that edit on the next event, or past the
    // table. The question is dropped, nothing deleted.
    if (Form3->TableLocked()) {
        Hide();
        return;
    }
    const int row = Form3->StringGrid1->Row();
    if (row >= 0 && row < Form1->eventCount) Form3->DeleteEntry(row);
    Hide();
    Form3->Show();
}

void TForm5::Button2Click(TObject* /*Sender*/) {
    Hide();
    Form3->Show();
}

void TForm5::FormKeyDown(TObject* Sender, Word& Key, TShiftState /*Shift*/) {
    if (Key == VK_RETURN) Button1Click(Sender);
    if (Key == VK_ESCAPE) Button2Click(Sender);
}
