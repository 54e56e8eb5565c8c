// The event list: choose an entry for the editor, start a new one, move,
// delete and sort entries. Its grid shows the main window's table row for
// row.
#pragma once

#include <cstdint>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* Owner);

    TStringGrid* StringGrid1;
    TLabel* Label1;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TButton* Button5;
    TButton* Button6;
    TButton* Button7;
    // The grid's menu: the table out to an iCalendar file, and back in.
    TPopupMenu* PopupMenu1;
    TMenuItem* MenuItem1;
    TMenuItem* MenuItem2;
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void StringGrid1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void Button7Click(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void PopupMenu1Popup(TObject* Sender);
    void MenuItem1Click(TObject* Sender);
    void MenuItem2Click(TObject* Sender);

    void MoveEntryUp(std::int32_t row);
    void MoveEntryDown(std::int32_t row);
    void DeleteEntry(std::int32_t row);

    // The four texts of row `row` from the main window's entry `row`: name,
    // date, time, then option, "," and duration.
    void ShowEntryRow(std::int32_t row);
    void ShowBlankRow(std::int32_t row);

    // While the editor is open the table keeps still: the editor's entry must
    // stay where it was when the editor was opened.
    bool TableLocked() const;
    // ↑, ↓, 決定, 削除 and ソート by the selected row, the table and the lock;
    // the editor's opening shows the lock at once.
    void ShowButtonStates();

private:
    std::int32_t shiftHeld = 0;
};

extern TForm3* Form3;
