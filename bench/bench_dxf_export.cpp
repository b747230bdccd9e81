// bench-libs: kstv_schematic_render kstv_bench_support
// The schematic editor's DXF export.
//
//   BM_ExportPageToDxf: a page of 5,000 objects (boxes, polylines, arcs,
//   circles and texts) drawn through a DXF device into a file, prologue to
//   trailer, as the export command does for one page. Target: under 200 ms.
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
#include "schematic/objects/text_item.h"
#include "schematic/render/dxf_device.h"

namespace {

// The five kinds take turns by i % 5, which gives 1,000 of each.
constexpr int kObjects = 5000;
constexpr int kPage = 3400;  // a size D page, hundredths of an inch

std::vector<std::unique_ptr<CGraphicItem>> MakePage() {
  std::mt19937 gen(55);
  // The margin of 100 exceeds the largest size, 80, so boxes, polylines, arcs and circles stay on
  // the page: their coordinates run from 20 to 3380.
  std::uniform_int_distribution<int> at(100, kPage - 100), size(5, 80);
  std::vector<std::unique_ptr<CGraphicItem>> items;
  items.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    const int x = at(gen), y = at(gen), s = size(gen);
    switch (i % 5) {
      case 0:
        // The halving is integer division; the smallest size, 5, still gives a box 2 high.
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
        // All three points lie at distance s from (x, y): for x 200, y 300 and s 10 they are (200,
        // 310), (210, 300) and (200, 290).
        arc->SetPoints(CSchPoint(x, y + s), CSchPoint(x + s, y), CSchPoint(x, y - s));
        items.push_back(std::move(arc));
        break;
      }
      case 3: {
        auto circle = std::make_unique<CCircleItem>(DE_SYMBOLS);
        circle->SetPosition(CSchPoint(x, y));
        circle->SetRadius(s);
        items.push_back(std::move(circle));
        break;
      }
      // Takes the remainder 4. The size drawn for this object goes unused, but drawing it keeps
      // three numbers to each object.
      default: {
        auto text = std::make_unique<CTextItem>("R123 10k");
        text->SetPosition(CSchPoint(x, y));
        items.push_back(std::move(text));
        break;
      }
    }
  }
  return items;
}

void BM_ExportPageToDxf(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("kstv-bench-dxf");
  // Built once, outside the loop, so making the objects is not timed.
  const auto items = MakePage();
  const CSchPoint origin(0, 0), corner(kPage, kPage);
  long long bytes = 0;
  for (auto _ : state) {
    {
      // Opening with "w" empties the file, so its size is that of one export. Declared before the
      // device, the file object also outlives it.
      CManagedFile file(CPathName("page.dxf"), "w");
      CDxfDevice device(&file, 0.01);
      // The items are given no device in Draw, so the current one must be set before they are
      // drawn. The previous one is kept to be put back before this local device is destroyed.
      COutputDevice* previous = SetCurrentOutputDevice(&device);
      CSchRect limits(0, 0, kPage, kPage);
      device.BeginDocument(0, &limits, nullptr);
      device.BeginPage();
      device.SetPageRect(&origin, &corner);
      device.SetDrawOrigin(0, 0);
      for (const auto& item : items) item->Draw(nullptr, nullptr, 0, 0, 0, 0, 1, nullptr);
      device.EndPage(true);
      device.EndDocument(0, 0);
      SetCurrentOutputDevice(previous);
      // Closing here, before the size is read below, makes sure that buffered output is counted.
      file.Close();
    }
    bytes = static_cast<long long>(std::filesystem::file_size("page.dxf"));
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  RemoveBenchWorkFolder(folder);
}
// No iteration count is fixed, so the library chooses how many exports to run.
BENCHMARK(BM_ExportPageToDxf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
