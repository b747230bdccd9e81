// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The page block: a page of 5,000 two-pin parts, 5,000 wires of two
// segments and 20,000 junctions (each part's two pins on a wire, and each
// wire tied to the next two) read from its block with the junctions tied to
// their objects, and written back.
// Targets: reading and resolving under 150 ms, writing under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "bench/support/work_folder.h"

namespace {

constexpr int kParts = 5000;
constexpr int kPerRow = 100;
constexpr int kStep = 100;

// Part i at (x, y) has pins at (x, y) and (x + 40, y); wire i (ids from
// 20000) runs from pin 2 down and to the right.
std::string Block() {
  std::string b = "*page 1 0 0 0 iE\n@ports\n@parts\n";
  char line[128];
  auto at = [](int i, int* x, int* y) {
    *x = (i % kPerRow) * kStep;
    *y = (i / kPerRow) * kStep;
  };
  for (int i = 0; i < kParts; ++i) {
    int x = 0, y = 0;
    at(i, &x, &y);
    std::snprintf(line, sizeof line, "part %d R %d %d h\n", 1 + i, x, y);
    b += line;
  }
  b += "@conn\n";
  for (int i = 0; i < kParts; ++i) {
    int x = 0, y = 0;
    at(i, &x, &y);
    std::snprintf(line, sizeof line, "w %d\ns %d %d %d %d %d\ns %d %d %d %d %d\n", 20000 + 3 * i, x + 40, y, x + 40,
                  y + 50, 20001 + 3 * i, x + 40, y + 50, x + 100, y + 50, 20002 + 3 * i);
    b += line;
  }
  b += "@junction\n";
  for (int i = 0; i < kParts; ++i) {
    int x = 0, y = 0;
    at(i, &x, &y);
    const int wire = 20000 + 3 * i;
    const int next = 20000 + 3 * ((i + 1) % kParts);
    const int after = 20000 + 3 * ((i + 2) % kParts);
    std::snprintf(line, sizeof line, "j %d %d\n+ p %d 1\n+ w %d\n", x, y, 1 + i, next);
    b += line;
    std::snprintf(line, sizeof line, "j %d %d\n+ p %d 2\n+ w %d\n", x + 40, y, 1 + i, wire);
    b += line;
    std::snprintf(line, sizeof line, "j %d %d\n+ w %d\n+ w %d\n", x + 100, y + 50, wire, next);
    b += line;
    std::snprintf(line, sizeof line, "j %d %d\n+ w %d\n+ w %d\n", x + 70, y + 50, wire, after);
    b += line;
  }
  b += "@attributes\n@graphics\n";
  return b;
}

struct Fixture {
  Fixture() {
    symbol.reset(MakeTestSymbol("R", 'p', {}));
    AddTestPin(symbol.get(), "1", 0, 0);
    AddTestPin(symbol.get(), "2", 40, 0);
    design.symbols = {symbol.get()};
    design.nextObjectId = 40000;
    page = std::make_unique<CSchPage>(&design, nullptr);
    AddTestPage(&design, page.get());
    std::FILE* f = std::fopen((folder / "page.blk").c_str(), "wb");
    const std::string text = Block();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ~Fixture() {
    page.reset();
    RemoveBenchWorkFolder(folder);
  }
  // The block read from the work folder (the current folder) into the
  // empty page.
  int Read() {
    CManagedFile in(CPathName("page.blk"), "rb");
    return page->ReadBlockFrom(&in);
  }
  std::filesystem::path folder = EnterBenchWorkFolder("kstv-bench-pageblock");
  std::unique_ptr<CSymbol> symbol;
  TestSchematic design;
  std::unique_ptr<CSchPage> page;
};

void BM_ReadAndResolve(benchmark::State& state) {
  Fixture f;
  int code = 0;
  for (auto _ : state) {
    // Emptying the page is not part of reading it.
    state.PauseTiming();
    f.page->Clear();
    state.ResumeTiming();
    code = f.Read();
  }
  state.counters["result"] = code;
  state.counters["junctions"] = f.page->GetJunctionList()->GetCount();
  state.counters["wires"] = f.page->GetWireList()->GetCount();
}
BENCHMARK(BM_ReadAndResolve)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  Fixture f;
  const int read = f.Read();
  CManagedFile out(CPathName("out.blk"), "w+b");
  long bytes = 0;
  int code = 0;
  for (auto _ : state) {
    out.Seek(0, SEEK_SET);
    code = f.page->WriteBlock(&out, &bytes);
  }
  state.counters["read"] = read;
  state.counters["result"] = code;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
