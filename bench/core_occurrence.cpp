// Worst cases of the occurrence computation (starts centuries before now),
// and reading a full data file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/SysUtils.h"

namespace {

using BenchForm = WindowlessState;

// Sets the fields from year to hour; the others keep what a new DateParts holds.
DateParts Start(Word year, Word month, Word day, Word hour) {
    DateParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    p.hour = hour;
    return p;
}

void Occurrence(benchmark::State& state, char option, DateParts stored, TDateTime now) {
    SetFixedClock(now);
    auto form = std::make_unique<BenchForm>();
    MainWindowState::dat entry;
    entry.option = option;
    entry.duration = 60;
    for (auto _ : state) {
        // Set anew in each round, so that a computation that moves startParts on cannot shorten
        // the next one.
        form->startParts = stored;
        ComputeOccurrence(*form, entry);
        benchmark::DoNotOptimize(entry.daysLeft);
    }
    state.counters["passCount"] = form->passCount;
    // Clears the clock source, so that the fixed moment does not carry over into the next
    // benchmark.
    SetClockSource({});
}

const TDateTime kLastDay = EncodeDate(9999, 12, 30) + EncodeTime(12, 0, 0, 0);

void BM_Daily1601(benchmark::State& s) { Occurrence(s, 'D', Start(1601, 1, 1, 0), EncodeDate(9999, 12, 30)); }
void BM_Monthly1601(benchmark::State& s) { Occurrence(s, 'M', Start(1601, 1, 31, 10), kLastDay); }
// 29 February exists only in leap years: on 1 February 9999 the last one lies in 9996.
void BM_Yearly1601(benchmark::State& s) { Occurrence(s, 'Y', Start(1604, 2, 29, 10), EncodeDate(9999, 2, 1)); }
// The anniversary falls on the day of `now`, but at 18:00, six hours after the clock's noon.
void BM_Anniversary1601(benchmark::State& s) { Occurrence(s, 'B', Start(1601, 12, 30, 18), kLastDay); }
void BM_OneOff(benchmark::State& s) { Occurrence(s, ' ', Start(1601, 1, 1, 0), kLastDay); }

BENCHMARK(BM_Daily1601);
BENCHMARK(BM_Monthly1601);
BENCHMARK(BM_Yearly1601);
BENCHMARK(BM_Anniversary1601);
BENCHMARK(BM_OneOff);

// LoadEvents of a file of 512 lines, in a folder of its own.
void BM_LoadEvents512(benchmark::State& state) {
    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so `pattern` must be a writable array; the
    // folder change and the removal below use that name.
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    {
        // The inner scope closes the stream, so the lines are written out before the first load.
        std::ofstream out(kDataFileName, std::ios::binary);
        // The day starts at 11 and wraps: i = 0 gives 11, i = 17 gives 28, i = 18 gives 1.
        for (int i = 0; i < MainWindowState::kCapacity; ++i)
            out << "2024/05/" << (i % 28 + 10) % 28 + 1 << ",09:30:00,予定の名前 " << i << ",Y,60\r\n";
    }
    auto form = std::make_unique<BenchForm>();
    for (auto _ : state) {
        if (!LoadEvents(*form)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(form->eventCount);
    }
    state.counters["events"] = form->eventCount;
    // Leaves the folder before removing it, so that the process does not stay in a deleted
    // directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_LoadEvents512)->Unit(benchmark::kMicrosecond);

}  // namespace
