// Program entry: creates the five windows in order and runs the message loop.
#include <clocale>

#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    LoadRegionalSettingsFromLocale();
    TApplication application;
    try {
        Application->Initialize(argc, argv);
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Application->CreateForm(Form5);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
