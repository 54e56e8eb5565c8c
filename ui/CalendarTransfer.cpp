/*
 * Moves events between Form1's table and an iCalendar file chosen in a file dialog. Each command
 * first checks that it may run, then sets up the dialog, and ends silently if the user cancels.
 * Failures come back as a Result and end in a message box.
 */
#include "ui/CalendarTransfer.h"

#include <string>
#include <vector>

#include "core/ICalendar.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"

namespace {

constexpr const char* kFilter = "iCalendar ファイル|*.ics|すべてのファイル|*";
// A message box shows this many left-out events by name, then a count.
constexpr std::size_t kListedInBox = 20;

void Tell(const AnsiString& text, int icon) { Application->MessageBox(text, Application->Title(), MB_OK | icon); }

}  // namespace

void ExportEventsThrough(TSaveDialog& dialog) {
    if (Form1->eventCount == 0) {
        Tell("書き出す予定がありません。", MB_ICONINFORMATION);
        return;
    }
    dialog.SetTitle("iCalendar形式で書き出す");
    dialog.SetFilter(kFilter);
    if (dialog.FileName().empty()) dialog.SetFileName("Vorn.ics");
    if (!dialog.Execute()) return;
    std::vector<LeftOutEvent> leftOut;
    const std::string text = EventsToICalendar(*Form1, leftOut);
    const Result written = WriteFileAtomically(dialog.FileName(), text);
    if (!written) {
        Tell(PathForDisplay(dialog.FileName()) + " に書き出せませんでした。\n" + written.Error(), MB_ICONERROR);
        return;
    }
    if (leftOut.empty()) return;
    // leftOut was filled during the conversion, so 5 events with 2 left out report 3 written.
    AnsiString report = IntToStr(Form1->eventCount - static_cast<int>(leftOut.size())) + " 件の予定を書き出しました。";
    for (const LeftOutEvent& e : leftOut) report += "\n・「" + e.name + "」は書き出せません: " + e.reason;
    Tell(report, MB_ICONWARNING);
}

void ImportEventsThrough(TOpenDialog& dialog) {
    if (Form3->TableLocked()) return;
    dialog.SetTitle("iCalendarから読み込む");
    dialog.SetFilter(kFilter);
    if (!dialog.Execute()) return;
    const FileBytes file = ReadWholeFile(dialog.FileName());
    Result read = file.status;
    // A read can succeed and still bring no bytes, when there is no file. Turning that into a
    // failure keeps the dereference below from running on an empty value.
    if (read && !file.bytes) read = Result::Failure("ファイルがありません");
    ICalendarImport result;
    const int first = Form1->eventCount;
    if (read) read = ImportICalendar(*Form1, *file.bytes, result);
    if (!read) {
        Tell(PathForDisplay(dialog.FileName()) + " を読み込めませんでした。\n" + read.Error(), MB_ICONERROR);
        return;
    }
    // The import appends from index first on, so 3 events before and 5 after draw rows 3 and 4
    // only.
    for (int i = first; i < Form1->eventCount; ++i) Form3->ShowEntryRow(i);
    Form3->StringGrid1Click(Form3);
    Tell(DescribeImport(result, kListedInBox), MB_ICONINFORMATION);
}
