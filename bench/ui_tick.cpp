// The cost of one second of the main window: a tick with all seven lines,
// and with the compact line, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/Settings.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "ui/Program.h"
#include "ui/Unit1.h"

namespace {

TDateTime benchNow = 0;

void RunTicks(benchmark::State& state, int mask) {
    Form1->dispMode = mask;
    Form1->Hide();
    Form1->Show();  // lays the lines out for the mask
    for (auto _ : state) {
        benchNow += 1.0 / 86400;
        Form1->Timer1Timer(Form1->Timer1);
    }
}

void BM_TickSevenLines(benchmark::State& state) { RunTicks(state, kAllUnitLines); }
void BM_TickCompactLine(benchmark::State& state) { RunTicks(state, 0); }
BENCHMARK(BM_TickSevenLines);
BENCHMARK(BM_TickCompactLine);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char dir[] = "/tmp/vorn-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    setenv("XDG_CONFIG_HOME", dir, 1);
    {
        std::ofstream data("Vorn.dat", std::ios::binary);
        data << "2024/05/11,21:00:00,会議, ,60\r\n";
    }
    SetRegionalSettings(JapaneseRegionalSettings());
    benchNow = EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0);
    SetClockSource([] { return benchNow; });

    TApplication application;
    Application->Initialize(argc, argv);
    CreateProgramForms();
    Application->Start();
    Application->ProcessMessages();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
