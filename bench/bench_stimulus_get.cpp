// bench-libs: kstv_tivak_dialogs
// The Get Stimulus dialog's list at size: a library of 10,000 stimuli
// (5,000 PULSE and 5,000 BUS) listed whole as "KIND\tNAME" entries
// (target: under 20 ms, one walk of the name list) and narrowed to the
// digital family as unchecking "Analog" does (target: under 20 ms), then
// every entry picked into the answer, which stops at 2,000 characters
// (target: under 5 ms). The counters give the entries listed.
#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "tivak/dialogs/get_stimulus_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"

namespace {

stimLibrary& Library() {
  static std::unique_ptr<stimLibrary> library = [] {
    auto made = std::make_unique<stimLibrary>();
    for (int i = 0; i < 10000; ++i) {
      const std::string name = "S" + std::to_string(100000 + i);
      std::unique_ptr<stimBase> entry;
      if (i % 2 == 0)
        entry = std::make_unique<stimAnalog>(name.c_str(), kStimPulse);
      else
        entry = std::make_unique<stimDigital>(name.c_str(), kStimBus, 8);
      made->addStimulus(entry, nullptr, false);
    }
    return made;
  }();
  return *library;
}

void BM_ListEveryStimulus(benchmark::State& state) {
  stimLibrary& library = Library();
  std::size_t listed = 0;
  for (auto _ : state) {
    std::vector<std::string> entries = getStimulusEntries(kGetAnalog | kGetDigital, &library);
    listed = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["entries"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListEveryStimulus)->Unit(benchmark::kMillisecond);

void BM_ListTheDigitalFamily(benchmark::State& state) {
  stimLibrary& library = Library();
  std::size_t listed = 0;
  for (auto _ : state) {
    std::vector<std::string> entries = getStimulusEntries(kGetDigital, &library);
    listed = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["entries"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListTheDigitalFamily)->Unit(benchmark::kMillisecond);

void BM_PickEveryEntry(benchmark::State& state) {
  const std::vector<std::string> entries = getStimulusEntries(kGetAnalog | kGetDigital, &Library());
  std::vector<int> all(entries.size());
  std::iota(all.begin(), all.end(), 0);
  for (auto _ : state) {
    std::string answer = getStimulusAnswer(entries, all, "");
    benchmark::DoNotOptimize(answer.data());
  }
}
BENCHMARK(BM_PickEveryEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
