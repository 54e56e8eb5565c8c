// Program entry: creates the five windows in order and runs the message loop.
#include <clocale>

#include "app/CalendarCommand.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SessionEnd.h"
#include "platform/vcl/WindowSystem.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // The two iCalendar commands need no display and end here.
    if (const int status = RunCalendarCommand(argc, argv); status >= 0) return status;
    PreferPlacingWindowSystem(argc, argv);
    TApplication application;
    // An error that escapes is written to stderr, shown where it still can
    // be, and makes the exit status a failure.
    return application.Execute([&] {
        LoadRegionalSettingsFromLocale();
        application.Initialize(argc, argv);
        // Held until the program ends; the kernel drops it if we crash.
        FolderLock dataFolder;
        if (!ClaimDataFile(dataFolder)) return;
        InstallSessionEndHandlers();
        CreateProgramForms();
        application.Run();
    });
}
