// The delete confirmation: asks before the list's selected entry leaves the
// table.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* Owner);

    TLabel* Label1;
    TButton* Button1;
    TButton* Button2;

    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};

extern TForm5* Form5;
