#include "ui/Unit2.h"

TForm2* Form2 = nullptr;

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
}
