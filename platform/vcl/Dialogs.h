// The desktop's file dialogs, as the library's open and save dialogs. No Qt
// here.
#pragma once

#include <string>

#include "platform/vcl/Controls.h"

// Asks for a file to open. Execute shows the desktop's file dialog, owned by
// the active form, and waits: true when the user chose a file (FileName),
// false when they cancelled. Like a message box, the dialog takes the
// activation while it is open, and no press reaches the forms then; timer
// ticks go on.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& title) { title_ = title; }
    // Pairs of a description and its patterns, all separated by "|", as the
    // library writes them: "iCalendar ファイル|*.ics|すべてのファイル|*".
    const AnsiString& Filter() const { return filter_; }
    void SetFilter(const AnsiString& filter) { filter_ = filter; }
    // The chosen file, and the name the dialog starts with: a path of this
    // system in its own encoding, as the platform's file functions take it
    // (a folder may hold names that CP932 cannot).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }

    virtual bool Execute();

protected:
    bool Run(bool save);

private:
    AnsiString title_;
    AnsiString filter_;
    std::string fileName_;
};

// Asks for a file to write; the dialog asks before an existing file is
// replaced.
class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};
