// bench-libs: kstv_zovad kstv_display
// The add-trace dialog's variable list over 100,000 output names: gathered
// from the document, sorted in natural order, case duplicates removed and
// the filter pattern applied ("*", then "V(N1*"), as the dialog does before
// it shows the list. Target: under 200 ms for the whole list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/dialogs/add_trace_dialog.h"

namespace {

constexpr int kNames = 100000;

// One transient section whose columns carry the names in shuffled order:
// voltages and currents of numbered nodes and devices.
struct NamedDocument {
  NamedDocument() {
    section.analysisName = "Transient Analysis";
    section.analogNames.push_back({"TIME"});
    std::vector<std::string> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, i % 2 ? "I(R%d)" : "V(N%d)", i / 2);
      names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    for (const std::string& n : names) section.analogNames.push_back({n});
    doc.sections.push_back(&section);
    SetCurrentDocument(&doc);
  }
  ~NamedDocument() {
    doc.sections.clear();
    SetCurrentDocument(nullptr);
  }
  DataSection section;
  DUzavuZer doc;
};

void BM_AddTraceListSortedAndFiltered(benchmark::State& state) {
  NamedDocument named;
  int kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents;
  for (auto _ : state) {
    CAddTraceDlg dialog(&kinds, 0, nullptr, nullptr);
    dialog.GatherVariables();
    if (dialog.shownVariables.size() != static_cast<std::size_t>(kNames + 1))
      state.SkipWithError("not every name is listed");
    dialog.ApplyPattern("V(N1*");
    benchmark::DoNotOptimize(dialog.shownVariables.data());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_AddTraceListSortedAndFiltered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
