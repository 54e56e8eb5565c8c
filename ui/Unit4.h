// The display settings dialog: which countdown lines the main window shows,
// whether settings are saved at exit, where new events go, and whether the
// desktop is told when events start and end.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* Owner);

    TGroupBox* GroupBox1;
    TCheckBox* CheckBox1;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TCheckBox* CheckBox4;
    TCheckBox* CheckBox5;
    TCheckBox* CheckBox6;
    TCheckBox* CheckBox7;
    TRadioButton* RadioButton2;
    TRadioButton* RadioButton1;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TCheckBox* CheckBox9;
    TCheckBox* CheckBox8;
    TPanel* Panel1;
    TCheckBox* CheckBox10;  // desktop notifications of starts and ends

    void FormActivate(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void CheckBox3Click(TObject* Sender);
    void CheckBox4Click(TObject* Sender);
    void CheckBox5Click(TObject* Sender);
    void CheckBox6Click(TObject* Sender);
    void CheckBox7Click(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // The line boxes, seconds to years, in the order of the mask's bits.
    TCheckBox* LineBox(int index) const;

private:
    void LineBoxClicked(int index);

    std::int32_t checkBox8Backup = 0;
    std::int32_t checkBox9Backup = 0;
    std::int32_t checkBox10Backup = 0;
};

extern TForm4* Form4;
