// Program entry: creates the five windows in order and runs the message loop.
#include <clocale>

#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowSystem.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    PreferPlacingWindowSystem(argc, argv);
    TApplication application;
    // An error that escapes is written to stderr, shown where it still can
    // be, and makes the exit status a failure.
    return application.Execute([&] {
        LoadRegionalSettingsFromLocale();
        application.Initialize(argc, argv);
        CreateProgramForms();
        application.Run();
    });
}
