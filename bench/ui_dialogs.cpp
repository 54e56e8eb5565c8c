// The event list with a full table of 512 events, on Qt's offscreen
// platform: opening it, moving an entry, and sorting the worst order; each
// from the handler to the repainted window. The program is the one
// ui_tick.cpp starts; each benchmark fills the table itself.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "core/EntryLine.h"
#include "core/Events.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"

namespace {

// 512 entries in the reverse of the order a sort gives: magnitudes falling,
// signs alternating, and the daily events from 1601 (which end within a day)
// last of all.
std::array<MainWindowState::dat, MainWindowState::kCapacity> WorstTable() {
    std::array<MainWindowState::dat, MainWindowState::kCapacity> table{};
    const TDateTime now = Now();
    for (int k = 0; k < MainWindowState::kCapacity; ++k) {
        dat& e = table[k];
        if (k >= MainWindowState::kCapacity - 32) {
            e.line = "1601/01/01,0" + IntToStr(k % 10) + ":00:00,daily,D,30";
        } else {
            const double offset = (k % 2 ? -1.0 : 1.0) * (600 - k);
            e.line = BuildEntryLine(EntryDateText(now + offset), EntryTimeText(now + offset), "event" + IntToStr(k),
                                    " ", "0");
        }
        ParseEventLine(*Form1, e, k);
    }
    return table;
}

void LoadTable(const std::array<MainWindowState::dat, MainWindowState::kCapacity>& table) {
    for (int k = 0; k < MainWindowState::kCapacity; ++k) Form1->events[k] = table[k];
    Form1->eventCount = MainWindowState::kCapacity;
    Form3->FormCreate(Form3);
    Form1->sortNeeded = 1;
}

// What the list's creation costs the start-up with a full table.
void BM_ListFillFullTable(benchmark::State& state) {
    LoadTable(WorstTable());
    for (auto _ : state) Form3->FormCreate(Form3);
}
BENCHMARK(BM_ListFillFullTable)->Unit(benchmark::kMicrosecond);

void BM_ListOpenFullTable(benchmark::State& state) {
    LoadTable(WorstTable());
    Form3->Hide();
    Application->ProcessMessages();
    for (auto _ : state) {
        Form1->Button2Click(Form1->Button2);
        Application->ProcessMessages();
        state.PauseTiming();
        Form3->Hide();
        Application->ProcessMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListOpenFullTable)->Unit(benchmark::kMicrosecond);

void BM_ListMoveEntryFullTable(benchmark::State& state) {
    LoadTable(WorstTable());
    Form1->Button2Click(Form1->Button2);
    Form3->StringGrid1->SetRow(256);
    Application->ProcessMessages();
    bool up = true;
    for (auto _ : state) {
        if (up) Form3->Button4Click(Form3->Button4);
        else Form3->Button5Click(Form3->Button5);
        up = !up;
        Application->ProcessMessages();
    }
    Form3->Hide();
    Application->ProcessMessages();
}
BENCHMARK(BM_ListMoveEntryFullTable)->Unit(benchmark::kMicrosecond);

void BM_SortFullTableWorstOrder(benchmark::State& state) {
    const auto table = WorstTable();
    Form1->Button2Click(Form1->Button2);
    for (auto _ : state) {
        state.PauseTiming();
        LoadTable(table);
        Form3->StringGrid1Click(Form3);
        Application->ProcessMessages();
        state.ResumeTiming();
        Form3->Button7Click(Form3->Button7);
        Application->ProcessMessages();
    }
    Form3->Hide();
    Application->ProcessMessages();
}
BENCHMARK(BM_SortFullTableWorstOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
