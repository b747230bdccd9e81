// Configure Padstacks over 10,000 padstacks in reverse name order: the
// dialog opened on the working list (which sorts it and fills one line per
// padstack), then OK. Target: one run under 500 ms.
// bench-libs: kstv_bench_support kstv_board_dialogs
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/work_folder.h"
#include "board/dialogs/padstack_dialogs.h"
#include "board/model/padstack.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

constexpr int kPadstacks = 10000;

void BM_PadstackListFillsAndSorts(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-padstack-dialog");
  DesktopReset();
  for (auto _ : state) {
    state.PauseTiming();
    PCBPadstackTable list;
    for (int i = kPadstacks; i > 0; --i) {
      char name[32] = "";
      std::snprintf(name, sizeof name, "PAD%05d", i);
      list.Append(std::make_unique<PCBPadstack>(name))->SetDescription("round 40 mil");
    }
    state.ResumeTiming();
    int lines = 0;
    kstv::testdriver::QueueDialogScript([&](HWND h) {
      lines = static_cast<int>(SendDlgItemMessage(h, PadstackListDialog::kListId, LB_GETCOUNT, 0, 0));
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    });
    PadstackListDialog dialog(nullptr, &list);
    if (dialog.DoModal(nullptr) != IDOK || lines != kPadstacks || list.At(0)->GetName() != "PAD00001")
      state.SkipWithError("the dialog did not list every padstack in name order");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_PadstackListFillsAndSorts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
