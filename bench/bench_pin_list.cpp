// The Pin List dialog on a symbol of 1,000 pins: the dialog opened on the
// pins' copies, every pin chosen in turn in the list (which stores the one
// shown before and shows the next), then OK. Target: one run under 200 ms.
// bench-libs: kstv_bench_support kstv_schematic_test_support kstv_schematic_editor
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/library/symbol.h"

namespace {

constexpr int kPins = 1000;

void BM_PinListStoresEveryPin(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-pin-list");
  DesktopReset();
  CSymbol symbol("BIG");
  for (int i = 0; i < kPins; ++i)
    symbol.AddPin(new CSymbolPin(("P" + std::to_string(i)).c_str(), 'n', std::to_string(i + 1).c_str()));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<CSymbolPin>> copies;
    std::vector<CSymbolPin*> pins;
    for (int i = 0; i < kPins; ++i) {
      copies.emplace_back(symbol.GetPin(i)->Clone());
      pins.push_back(copies.back().get());
    }
    state.ResumeTiming();
    int stored = 0;
    kstv::testdriver::QueueDialogScript([&](HWND h) {
      HWND list = GetDlgItem(h, 407);
      for (int i = 1; i < kPins; ++i) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(407, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        ++stored;
      }
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    });
    CPinListDlg dlg(pins, &symbol);
    if (dlg.Run(nullptr) != IDOK || stored != kPins - 1) state.SkipWithError("the dialog did not store every pin");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_PinListStoresEveryPin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
