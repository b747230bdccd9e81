// bench-libs: kstv_tivak_model
// The stimulus editor's digital stimuli at size.
// Seek and step over 1,000,000 transitions: one 16-bit stimulus holding
// 900,000 entries in its command list (assignments and INCR BY in turn)
// and 100 loops of 1,000 entries run twice each. A seek to the middle of
// its time range (target: under 50 ms; it walks the top-level list once)
// and a walk over every event from the start, 1,100,000 of them (target:
// under 0.5 s), as the waveform drawing does. The counters give the events
// reached and the stored transitions.
// 10,000 stimuli read and saved: a library file of 10,000 PULSE statements
// with a foreign comment line between each two, read whole (target: under
// 100 ms) and saved in place with every statement rewritten and the
// foreign text copied (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tivak/model/stim_library.h"

#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"

namespace {

constexpr int kWidth = 16;

stimTransition* Entry(int i) {
  auto* t = new stimTransition(kWidth, (i & 1) != 0 ? EK_INCR : EK_ASSIGN);
  t->delta = 1e-9;
  for (int b = 0; b < kWidth; ++b) t->value.set(b, static_cast<std::uint8_t>((i >> b) & 1));
  return t;
}

std::unique_ptr<stimBlock> MillionTransitions() {
  auto root = std::make_unique<stimBlock>(kWidth);
  int n = 0;
  for (int group = 0; group < 100; ++group) {
    for (int i = 0; i < 9000; ++i) root->insert(Entry(n++), nullptr);
    auto* loop = new stimRepeat(kWidth, 2);
    root->insert(loop, nullptr);
    for (int i = 0; i < 1000; ++i) loop->insert(Entry(n++), nullptr);
  }
  return root;
}

stimBlock& Tree() {
  static std::unique_ptr<stimBlock> tree = MillionTransitions();
  return *tree;
}

void BM_SeekToTheMiddle(benchmark::State& state) {
  stimBlock& root = Tree();
  const double middle = root.duration(0) / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(root.seek(middle));
    benchmark::DoNotOptimize(root.curValue.get(0));
  }
  state.counters["transitions"] = root.transitions;
}
BENCHMARK(BM_SeekToTheMiddle)->Unit(benchmark::kMillisecond);

void BM_StepThroughEveryEvent(benchmark::State& state) {
  stimBlock& root = Tree();
  long events = 0;
  for (auto _ : state) {
    events = 0;
    root.seek(0);
    while (root.step() != EV_END) ++events;
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["transitions"] = root.transitions;
}
BENCHMARK(BM_StepThroughEveryEvent)->Unit(benchmark::kMillisecond);

// The library file, made once in a fresh temporary folder, which is also
// the working folder (the in-place save's backups go below it) and goes at
// exit.
std::string gFolder;

const std::string& LibraryPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/kstv-bench-stl-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    gFolder = folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(gFolder, ignored);
    });
    const std::string file = std::string(folder) + "/big.stl";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) std::abort();
    for (int i = 0; i < 10000; ++i)
      std::fprintf(f, ".STIMULUS V%d PULSE( 0 %d 1n 1n 1n 5n 10n )\r\n* kept %d\r\n", i, i % 7 + 1, i);
    if (std::fclose(f) != 0) std::abort();
    return file;
  }();
  return path;
}

void Quiet(stimLibrary& library) {
  library.m_user.warn = [](const std::string&) {};
  library.m_user.ask = [](const std::string&) { return true; };
}

void BM_ReadTenThousandStimuli(benchmark::State& state) {
  int count = 0;
  for (auto _ : state) {
    stimLibrary library;
    Quiet(library);
    if (library.read(LibraryPath().c_str()) != 0) state.SkipWithError("the library cannot be read");
    count = library.countStimuli(kStimLiveFlags);
  }
  state.counters["stimuli"] = count;
}
BENCHMARK(BM_ReadTenThousandStimuli)->Unit(benchmark::kMillisecond);

void BM_SaveTenThousandStimuli(benchmark::State& state) {
  stimLibrary library;
  Quiet(library);
  if (library.read(LibraryPath().c_str()) != 0) state.SkipWithError("the library cannot be read");
  for (auto _ : state) {
    if (library.save(nullptr) != 0) state.SkipWithError("the library cannot be saved");
  }
  state.counters["stimuli"] = library.countStimuli(kStimLiveFlags);
}
BENCHMARK(BM_SaveTenThousandStimuli)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
