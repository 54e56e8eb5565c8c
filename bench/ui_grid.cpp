// The string grid alone, on Qt's offscreen platform, on a window of its own
// over the program that ui_tick.cpp starts: filling 512 rows of four texts,
// and the row rewrites of a sort (every exchange of two rows rewrites both),
// each up to the repainted window.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

namespace {

constexpr int kRows = 512;

struct GridWindow {
    TForm form{Application};
    TStringGrid* grid;
    std::vector<AnsiString> texts;

    GridWindow() {
        form.SetClientWidth(342);
        form.SetClientHeight(177);
        grid = new TStringGrid(&form);
        grid->SetBounds(0, 20, 265, 157);
        grid->SetColCount(4);
        grid->SetRowCount(kRows);
        grid->SetDefaultColWidth(70);
        grid->SetDefaultRowHeight(18);
        for (int r = 0; r < kRows; ++r) texts.push_back(AnsiString("event" + std::to_string(r)));
        form.Show();
        Application->ProcessMessages();
    }
    ~GridWindow() { form.Hide(); }

    void WriteRow(int row, int entry) {
        grid->SetCell(0, row, texts[entry]);
        grid->SetCell(1, row, "2024/05/11");
        grid->SetCell(2, row, "21:00:00");
        grid->SetCell(3, row, " ,60");
    }
    void Paint() {
        Application->ProcessMessages();
        form.Widget()->repaint();
    }
};

void BM_GridFill512Rows(benchmark::State& state) {
    GridWindow w;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 0; r < kRows; ++r) w.WriteRow(r, (r + round) % kRows);
        w.Paint();
    }
}
BENCHMARK(BM_GridFill512Rows)->Unit(benchmark::kMillisecond);

// The exchanges of an insertion sort of 512 rows in reverse order:
// 512 * 511 / 2 of them, one handler.
void BM_GridSortExchanges(benchmark::State& state) {
    GridWindow w;
    std::vector<int> order(kRows);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) order[r] = kRows - 1 - r;
        for (int i = 1; i < kRows; ++i)
            for (int j = i; j > 0 && order[j - 1] > order[j]; --j) {
                std::swap(order[j - 1], order[j]);
                w.WriteRow(j - 1, order[j - 1]);
                w.WriteRow(j, order[j]);
            }
        w.Paint();
    }
    state.counters["exchanges"] = kRows * (kRows - 1) / 2;
}
BENCHMARK(BM_GridSortExchanges)->Unit(benchmark::kMillisecond);

}  // namespace
