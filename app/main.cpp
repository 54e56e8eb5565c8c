// Program entry: creates the five windows in order and runs the message loop.
#include <clocale>

#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowSystem.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    LoadRegionalSettingsFromLocale();
    PreferPlacingWindowSystem(argc, argv);
    TApplication application;
    try {
        Application->Initialize(argc, argv);
        CreateProgramForms();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
