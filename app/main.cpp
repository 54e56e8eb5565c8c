// Program entry: creates the five windows in order and runs the message loop.
#include <clocale>

#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SessionEnd.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    LoadRegionalSettingsFromLocale();
    TApplication application;
    try {
        Application->Initialize(argc, argv);
        // Held until the program ends; the kernel drops it if we crash.
        FolderLock dataFolder;
        if (!ClaimDataFile(dataFolder)) return 0;
        InstallSessionEndHandlers();
        CreateProgramForms();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
