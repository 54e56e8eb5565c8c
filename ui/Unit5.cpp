#include "ui/Unit5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* Owner) : TForm(Owner) {
    SetName("Form5");
    SetCaption("Vorn : 確認");
    SetBorderStyle(bsDialog);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetLeft(844);
    SetTop(149);
    SetClientWidth(170);
    SetClientHeight(67);
}
