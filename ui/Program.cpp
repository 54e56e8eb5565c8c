/*
 * Creates the five forms and takes the folder lock that keeps two running copies from sharing one
 * data file. The forms reach each other through their global pointers.
 */
#include "ui/Program.h"

#include "core/Events.h"
#include "platform/WinApi.h"
#include "platform/vcl/Forms.h"

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

void CreateProgramForms() {
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
}

bool ClaimDataFile(FolderLock& lock) {
    std::string folder;
    // Acquire hands back the folder's name through its second argument, which only the refusal
    // message uses.
    if (lock.Acquire(kDataFileName, folder)) return true;
    Application->MessageBox("Vorn はすでに次のフォルダのデータファイル " + AnsiString(kDataFileName) +
                                " で起動しています。\n" + PathForDisplay(folder) +
                                "\n\n同じデータファイルを二つの Vorn で使うと、後から閉じた方が"
                                "もう一方の変更を上書きしてしまうので、この Vorn は終了します。",
                            "Vorn", MB_OK | MB_ICONWARNING);
    return false;
}
