// The event editor: changes one entry of the table or adds a new one, and
// makes it the main window's current event.
#pragma once

#include <cstdint>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* Owner);

    TDateTimePicker* DateTimePicker1;
    TDateTimePicker* DateTimePicker2;
    TEdit* Edit1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* Button1;
    TButton* Button2;
    TLabel* Label4;
    TEdit* Edit2;
    TLabel* Label5;
    TComboBox* ComboBox1;
    TUpDown* UpDown1;

    void FormActivate(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // The list opens the editor for the entry at `row` (for a new entry, the
    // list's selected row) with `name` in the name box: the row the editor
    // acts on is fixed here, and the next activation takes the baseline
    // afresh.
    void OpenFor(std::int32_t row, const AnsiString& name);
    std::int32_t EditRow() const { return editRow; }

private:
    // 決定 in its three steps: check what the user entered (false, with the
    // reason shown, when it cannot be stored; `option` is its first
    // character), store the entry when something changed (its row), and
    // make the entry at a row the current event.
    bool CheckInput(char& option);
    std::int32_t StoreEntry(const AnsiString& name, char option, bool adding);
    void MakeCurrent(std::int32_t row, const AnsiString& name);

    // The reason the texts cannot be stored, shown to the user; false when
    // they can: a character CP932 cannot hold, then a text the line cannot
    // hold (or no room for a new entry).
    bool RefuseUnstorableCharacter();
    bool RefuseTexts();
    // Whether the user changed the name box since the opening.
    bool NameTyped() const;
    // The name 決定 stores: the box's text, or, while the user has not
    // changed it, the entry's own bytes (which need not be valid CP932).
    AnsiString NameToStore() const;

    AnsiString baseName;
    AnsiString openedName;  // the name as the list gave it, byte for byte
    TDateTime baseDateTime = 0;
    char baseOption = 0;
    std::int32_t baseDuration = 0;

    std::int32_t editRow = 0;
    // Set by OpenFor: the next activation is the opening, not the return
    // from a message box (which keeps what the user typed and the baseline).
    bool opening = false;
    // The entry of this opening is already in the table (a later step of 決定
    // failed): another 決定 rewrites it instead of adding it again.
    bool stored = false;
};

void MoveEntryToTop(TForm2* editor, std::int32_t row);

extern TForm2* Form2;
