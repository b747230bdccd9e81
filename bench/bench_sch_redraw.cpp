// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// A full redraw of a schematic page on the screen: a page of 5,000 objects
// (2,000 parts on a 50 x 40 grid of places, 2,000 one-segment wires between
// them, and 1,000 graphics: boxes, circles, arcs, polylines and texts) drawn
// by a window device into a 1920 x 1080 window at 50 %, where the whole
// 4000 x 2000 page is in view: the background erased, then every object, as
// the edit window paints. Target: one redraw under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/schematic_screen.h"
#include "platform/desktop/desktop.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr int kPitchX = 80;  // a part 40 wide, then a wire 40 long
constexpr int kPitchY = 50;
constexpr int kGraphics = 1000;

struct Sheet {
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CSchPage> page;

  Sheet() : symbol(MakeTestSymbol("R", 'p', {}, CSchRect(0, 0, 40, 20))), page(std::make_unique<CSchPage>()) {
    page->SetSize(kColumns * kPitchX, kRows * kPitchY, 'X', 'i');
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const int x = column * kPitchX, y = row * kPitchY;
        page->GetPartList()->AddTail(new CPartInstance("R", symbol.get(), "h", x, y, page->NextObjectId(), page.get()));
        auto* wire = new CWireSeg;
        wire->SetId(page->NextObjectId(), nullptr);
        const CSchPoint a(x + 40, y + 10);
        auto* s = new CWireConnPoint(&a);
        s->SetEnd(CSchPoint(x + 80, y + 10));
        wire->AddSegment(s);
        page->GetWireList()->AddTail(wire);
      }
    }
    for (int i = 0; i < kGraphics; ++i) {
      const int x = (i % kColumns) * kPitchX + 5, y = (i / kColumns) * kPitchY + 30;
      std::unique_ptr<CGraphicItem> item;
      switch (i % 5) {
        case 0: item = std::make_unique<CBoxItem>(x, y, x + 30, y + 15, DE_ANN_GRAPHICS); break;
        case 1: {
          auto circle = std::make_unique<CCircleItem>(DE_ANN_GRAPHICS);
          circle->SetPosition(CSchPoint(x + 10, y + 8));
          circle->SetRadius(8);
          item = std::move(circle);
          break;
        }
        case 2: {
          auto arc = std::make_unique<CArcItem>(DE_ANN_GRAPHICS);
          arc->SetPoints(CSchPoint(x + 20, y + 8), CSchPoint(x + 10, y), CSchPoint(x, y + 8));
          item = std::move(arc);
          break;
        }
        case 3: {
          auto line = std::make_unique<CPolylineItem>(DE_ANN_GRAPHICS);
          line->AddVertex(new CSchPoint(x, y));
          line->AddVertex(new CSchPoint(x + 20, y));
          line->AddVertex(new CSchPoint(x + 20, y + 15));
          item = std::move(line);
          break;
        }
        default: item = std::make_unique<CTextItem>("NOTE"); break;
      }
      if (i % 5 == 4) item->SetPosition(CSchPoint(x, y));
      page->GetGraphicList()->AddTail(new CPlacedGraphic(item.get()));
    }
  }
};

void BM_FullRedraw(benchmark::State& state) {
  BenchSchematicScreen screen("BenchRedraw");
  Sheet sheet;
  CWindowDevice& device = *screen.device;
  for (auto _ : state) {
    device.BeginDocument(1, nullptr, nullptr);
    device.EraseBackground(nullptr);
    sheet.page->Draw(&device);
    device.EndDocument(1, 0);
  }
  state.counters["objects"] = sheet.page->GetPartList()->GetCount() + sheet.page->GetWireList()->GetCount() +
                              sheet.page->GetGraphicList()->GetCount();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
