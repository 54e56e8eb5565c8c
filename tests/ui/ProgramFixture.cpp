/*
 * Gives each test a whole program over its own folder: SetUp installs the regional settings, the
 * clock and a silent notification sink, which StartProgram needs in place before it builds the
 * application and its forms. The file helpers take a name starting with '/' as it is and put any
 * other under that folder. TearDown ends the program before it takes the clock source away.
 */
#include "tests/ui/ProgramFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/vcl/DesktopNotifications.h"

TDateTime ProgramTest::clockNow = 0;

void ProgramTest::SetNow(int y, int mo, int d, int h, int mi, int s) {
    clockNow = EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

void ProgramTest::SetUp() {
    SetRegionalSettings(JapaneseRegionalSettings());
    SetNow(2024, 5, 10, 9, 0, 0);
    // Reads clockNow at each call, so SetNow also moves the time of a running program.
    SetClockSource([] { return clockNow; });
    // Windows on the offscreen platform tell no desktop.
    TDesktopNotifier::SetSink([](const AnsiString&, const AnsiString&, std::uint64_t) {});
}

void ProgramTest::TearDown() {
    EndProgram();
    SetClockSource({});
    TDesktopNotifier::SetSink({});
}

void ProgramTest::StartProgram() {
    // A second start needs EndProgram first: the assignment builds the new application before it
    // destroys the old one.
    app_ = std::make_unique<TApplication>();
    CreateProgramForms();
    Application->Start();
    ui_test::Pump();
}

void ProgramTest::EndProgram() {
    app_.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
}

void ProgramTest::WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = name.front() == '/' ? name : dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ProgramTest::ReadFile(const std::string& name) const {
    const std::string path = name.front() == '/' ? name : dir + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ProgramTest::FileExists(const std::string& name) const {
    const std::string path = name.front() == '/' ? name : dir + "/" + name;
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
