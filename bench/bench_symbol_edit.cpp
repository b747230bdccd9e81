// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// The symbol editor's repaint of a large symbol: a 2,000 x 1,250 body with
// 500 pins (125 on each side, pin names and numbers shown) and 2,000
// graphics inside it (boxes, circles, arcs and polylines on a 50 x 40 grid),
// painted by the symbol edit mode into a 1920 x 1080 window device at 50 %,
// where the whole symbol is in view: the background erased, the dotted box
// and origin mark, the graphics, the texts and the pins, as a window's
// paint message does. Target: one repaint under 10 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/schematic_screen.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1250;
constexpr int kPinsPerSide = 125;
constexpr int kColumns = 50;
constexpr int kRows = 40;

// The symbol window as the paint needs it: its origin is the margin.
class BenchWindow : public CSymbolEditWindow {
 public:
  CSymbolDocument* GetSymbolDocument() override { return nullptr; }
  CSchPoint GetOrigin() override { return CSchPoint(20, 20); }
  char GetPinType() override { return 'n'; }
  int GetToolMode() override { return 1; }
  void RefreshToolState() override {}
  void ForgetItem(const void*) override {}
};

CSymbol* LargeSymbol() {
  auto* symbol = new CSymbol("BIG");
  symbol->SetSize(kWidth, kHeight);
  symbol->SetOrigin(CSchPoint(0, 0));
  // The pins point into the body from its four sides.
  int number = 1;
  auto pin = [&](int x, int y, char direction) {
    const std::string n = std::to_string(number++);
    auto* p = new CSymbolPin(("P" + n).c_str(), 'n', n.c_str());
    p->SetDirection(direction);
    p->MoveTo(CSchPoint(x, y));
    symbol->AddPin(p);
  };
  for (int i = 0; i < kPinsPerSide; ++i) {
    const int y = 5 + i * (kHeight / kPinsPerSide);
    const int x = 8 + i * (kWidth / kPinsPerSide);
    pin(0, y, 'h');
    pin(kWidth, y, 'u');
    pin(x, 0, 'd');
    pin(x, kHeight, 'v');
  }
  const int pitchX = kWidth / kColumns, pitchY = kHeight / kRows;
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int x = (i % kColumns) * pitchX + 5, y = (i / kColumns) * pitchY + 5;
    switch (i % 4) {
      case 0: symbol->AddGraphic(new CBoxItem(x, y, x + 25, y + 20, DE_SYMBOLS)); break;
      case 1: {
        auto* circle = new CCircleItem(DE_SYMBOLS);
        circle->SetPosition(CSchPoint(x + 12, y + 10));
        circle->SetRadius(10);
        symbol->AddGraphic(circle);
        break;
      }
      case 2: {
        auto* arc = new CArcItem(DE_SYMBOLS);
        arc->SetPoints(CSchPoint(x + 25, y + 10), CSchPoint(x + 12, y), CSchPoint(x, y + 10));
        symbol->AddGraphic(arc);
        break;
      }
      default: {
        auto* line = new CPolylineItem(DE_SYMBOLS);
        line->AddVertex(new CSchPoint(x, y));
        line->AddVertex(new CSchPoint(x + 25, y));
        line->AddVertex(new CSchPoint(x + 25, y + 20));
        symbol->AddGraphic(line);
        break;
      }
    }
  }
  return symbol;
}

void BM_SymbolRepaint(benchmark::State& state) {
  BenchSchematicScreen screen("BenchSymbolEdit");
  BenchWindow window;
  CSymEditMode mode(&window);
  CSymEditContext* context = mode.GetSymContext();
  context->symbol = LargeSymbol();
  context->ownsSymbol = true;
  for (auto _ : state) {
    screen.device->BeginDocument(1, nullptr, nullptr);
    mode.Paint(nullptr);
    screen.device->EndDocument(1, 0);
  }
  state.counters["pins"] = context->symbol->GetPinCount();
  state.counters["graphics"] = context->symbol->GetGraphicCount();
}
BENCHMARK(BM_SymbolRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
