#include "ui/Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
    SetName("Form3");
    SetCaption("Vorn : データの選択");
    SetBorderStyle(bsSingle);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetShowHint(true);
    SetLeft(581);
    SetTop(131);
    SetClientWidth(342);
    SetClientHeight(177);
}
