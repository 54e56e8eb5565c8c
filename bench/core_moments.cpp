// Working out the next moment to notify over a full table of 512 events:
// what the main window's activation costs for it (the tick only compares).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Events.h"
#include "core/Moments.h"
#include "platform/SysUtils.h"

namespace {

// 512 events of every recurrence, starts spread over the last years.
std::unique_ptr<WindowlessState> FullTable() {
    auto table = std::make_unique<WindowlessState>();
    const char options[] = {' ', 'B', 'Y', 'M', 'D'};
    for (int i = 0; i < MainWindowState::kCapacity; ++i) {
        MainWindowState::dat& e = table->events[static_cast<std::size_t>(i)];
        e.line = std::to_string(2000 + i % 25) + "/" + std::to_string(i % 12 + 1) + "/" + std::to_string(i % 28 + 1) +
                 ",09:30:00,予定 " + std::to_string(i) + "," + options[i % 5] + ",60";
        ParseEventLine(*table, e, i);
        table->eventCount = i + 1;
    }
    return table;
}

const MomentSeconds kNow = MomentOf(EncodeDate(2024, 5, 10) + EncodeTime(9, 0, 0, 0));

// What an activation does: the first moment after the last look.
void BM_NextMoment512(benchmark::State& state) {
    const auto table = FullTable();
    for (auto _ : state) benchmark::DoNotOptimize(PlanMoments(*table, true, kNow, kNow).next);
}

// A day asleep: the moments missed and the next one.
void BM_DayAsleep512(benchmark::State& state) {
    const auto table = FullTable();
    std::size_t missed = 0;
    for (auto _ : state) {
        const MomentPlan plan = PlanMoments(*table, true, kNow - 86400, kNow);
        missed = plan.missed.size();
        benchmark::DoNotOptimize(plan.next);
    }
    state.counters["missed"] = static_cast<double>(missed);
}

BENCHMARK(BM_NextMoment512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayAsleep512)->Unit(benchmark::kMicrosecond);

}  // namespace
