// Message boxes of the stand-in: the library's MessageBox flags and answers,
// and ShowMessage. A box is modal and owned by the active form
// (TApplication::MessageBox).
#pragma once

#include "platform/System.h"

// Message box flags and answers (the Windows values).
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// A simple message box with an OK button, as the library's ShowMessage.
void ShowMessage(const AnsiString& text);
