// bench-libs: kstv_schematic_model kstv_bench_support
// The schematic editor's graphic items.
//
//   BM_HitTestMixedItems: one point hit-tested (tolerance 5) against 100,000
//   boxes, polylines, arcs and circles spread over a page, as the pick tool
//   does. Target: under 10 ms.
//   BM_WriteGraphicRecords / BM_ReadGraphicRecords: 100,000 such items
//   written as their records into one file through a managed file, and read
//   back by record letter. Target: under 200 ms for writing and reading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"

namespace {

constexpr int kItems = 100000;
constexpr int kPage = 30000;  // page units

// The fixed seed makes every call return the same items, so the hit test, the writing and the
// reading all work on one data set. Positions keep 100 from the page edge and sizes stop at 80, so
// every coordinate passed on lies between 20 and 29,980.
std::vector<std::unique_ptr<CGraphicItem>> MakeItems() {
  std::mt19937 gen(47);
  std::uniform_int_distribution<int> at(100, kPage - 100), size(5, 80);
  std::vector<std::unique_ptr<CGraphicItem>> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    // The three draws come from one generator in this order; swapping them or adding a draw
    // changes every later item, and the measured load with them.
    const int x = at(gen), y = at(gen), s = size(gen);
    switch (i % 4) {
      case 0:
        // The integer halving still leaves a height: the smallest s, 5, gives a box 5 by 2.
        items.push_back(std::make_unique<CBoxItem>(x, y, x + s, y + s / 2, DE_SYMBOLS));
        break;
      case 1: {
        auto line = std::make_unique<CPolylineItem>(DE_SYMBOLS);
        line->AddVertex(new CSchPoint(x, y));
        line->AddVertex(new CSchPoint(x + s, y));
        line->AddVertex(new CSchPoint(x + s, y + s));
        items.push_back(std::move(line));
        break;
      }
      case 2: {
        auto arc = std::make_unique<CArcItem>(DE_SYMBOLS);
        // All three points lie at distance s from (x, y): with x 1000, y 2000 and s 50 they are
        // (1000, 2050), (1050, 2000) and (1000, 1950).
        arc->SetPoints(CSchPoint(x, y + s), CSchPoint(x + s, y), CSchPoint(x, y - s));
        items.push_back(std::move(arc));
        break;
      }
      default: {
        auto circle = std::make_unique<CCircleItem>(DE_SYMBOLS);
        circle->SetPosition(CSchPoint(x, y));
        circle->SetRadius(s);
        items.push_back(std::move(circle));
        break;
      }
    }
  }
  return items;
}

void BM_HitTestMixedItems(benchmark::State& state) {
  const auto items = MakeItems();
  const CSchPoint p(kPage / 2, kPage / 2);
  int hits = 0;
  for (auto _ : state) {
    // Starting again at 0 makes the counter report one pass over the items, not the sum over all
    // iterations.
    hits = 0;
    for (const auto& item : items) {
      CHitInfo hit;
      hits += item->HitTest(p, 5, &hit);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_HitTestMixedItems)->Unit(benchmark::kMillisecond);

// Writes every item into records.txt in the current folder: 0 or the first
// error code.
int WriteAll(const std::vector<std::unique_ptr<CGraphicItem>>& items) {
  // Opening inside the function puts it in the measured time, and "wb" empties the file, so
  // repeated calls leave one set of records.
  CManagedFile out(CPathName("records.txt"), "wb");
  for (const auto& item : items) {
    if (const int code = item->Write(&out)) return code;
  }
  return 0;
}

void BM_WriteGraphicRecords(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-sch-items");
  const auto items = MakeItems();
  for (auto _ : state) {
    if (WriteAll(items) != 0) state.SkipWithError("writing failed");
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_WriteGraphicRecords)->Unit(benchmark::kMillisecond);

// Returns a new item for Read to fill, which the caller owns, or null for another letter. A kind
// added to MakeItems needs its letter here.
CGraphicItem* ItemFor(char letter) {
  switch (letter) {
    case 'r': return new CBoxItem(DE_SYMBOLS);
    case 'v': return new CPolylineItem(DE_SYMBOLS);
    case 'a': return new CArcItem(DE_SYMBOLS);
    case 'c': return new CCircleItem(DE_SYMBOLS);
    default: return nullptr;
  }
}

void BM_ReadGraphicRecords(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-sch-items");
  if (WriteAll(MakeItems()) != 0) state.SkipWithError("writing failed");
  std::size_t read = 0;
  for (auto _ : state) {
    // The list lives inside the iteration, so freeing the items is timed as well.
    std::vector<std::unique_ptr<CGraphicItem>> items;
    items.reserve(kItems);
    CManagedFile in(CPathName("records.txt"), "rb");
    char line[1024];
    char* next = in.ReadLine(line, sizeof line);
    while (next) {
      std::unique_ptr<CGraphicItem> item(ItemFor(next[0]));
      if (!item) {
        state.SkipWithError("unknown record");
        break;
      }
      int err = 0;
      // Read also hands back the line that follows its record, or null to end the loop; another
      // ReadLine here would lose a record.
      next = item->Read(&in, line, sizeof line, &err);
      if (err) state.SkipWithError("bad record");
      items.push_back(std::move(item));
    }
    read = items.size();
  }
  // Compares only the count of the last pass, not the items' contents.
  if (read != kItems) state.SkipWithError("records lost");
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadGraphicRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
