// bench-libs: kstv_board_output kstv_board_render kstv_board_model
// The board editor's DXF import of a large drawing: 200,000 entities
// (lines, arcs, circles, three-vertex polylines with a bulge, texts and
// insertions of a two-line block, in turn) on four layers, read from memory
// by the group reader and the section readers, their layers collected and
// all built into a fresh board as one edit step. Budget: 1 s for the whole
// import. The case prints its mean time per run ("ms") beside the budget
// ("budget_ms") and the items each run made ("items"), so that a run that
// built nothing is seen at once; the board's teardown is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/output/dxf_reader.h"
#include "board/output/dxf_reader_sections.h"

namespace {

constexpr int kEntities = 200000;

void Group(std::string* out, int code, const std::string& value) {
  *out += std::to_string(code);
  *out += '\n';
  *out += value;
  *out += '\n';
}

void Number(std::string* out, int code, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  Group(out, code, text);
}

std::string Drawing() {
  std::string out;
  out.reserve(40u * 1024u * 1024u);
  Group(&out, 0, "SECTION");
  Group(&out, 2, "BLOCKS");
  Group(&out, 0, "BLOCK");
  Group(&out, 2, "PAIR");
  Group(&out, 8, "0");
  Number(&out, 10, 0);
  Number(&out, 20, 0);
  for (int k = 0; k < 2; ++k) {
    Group(&out, 0, "LINE");
    Group(&out, 8, "0");
    Number(&out, 10, 0);
    Number(&out, 20, 0.1 * k);
    Number(&out, 11, 0.2);
    Number(&out, 21, 0.1 * k);
  }
  Group(&out, 0, "ENDBLK");
  Group(&out, 0, "ENDSEC");
  Group(&out, 0, "SECTION");
  Group(&out, 2, "ENTITIES");
  const char* const layers[] = {"OUTLINE", "SILK", "NOTES", "ASSEMBLY"};
  for (int i = 0; i < kEntities; ++i) {
    const double x = (i % 500) * 0.02, y = (i / 500) * 0.02;
    const char* layer = layers[i % 4];
    switch (i % 6) {
      case 0:
        Group(&out, 0, "LINE");
        Group(&out, 8, layer);
        Number(&out, 10, x);
        Number(&out, 20, y);
        Number(&out, 11, x + 0.01);
        Number(&out, 21, y + 0.01);
        break;
      case 1:
        Group(&out, 0, "ARC");
        Group(&out, 8, layer);
        Number(&out, 10, x);
        Number(&out, 20, y);
        Number(&out, 40, 0.005);
        Number(&out, 50, 30);
        Number(&out, 51, 200);
        break;
      case 2:
        Group(&out, 0, "CIRCLE");
        Group(&out, 8, layer);
        Number(&out, 10, x);
        Number(&out, 20, y);
        Number(&out, 40, 0.004);
        break;
      case 3:
        Group(&out, 0, "POLYLINE");
        Group(&out, 8, layer);
        Group(&out, 66, "1");
        Group(&out, 70, "0");
        for (int v = 0; v < 3; ++v) {
          Group(&out, 0, "VERTEX");
          Group(&out, 8, layer);
          Number(&out, 10, x + 0.005 * v);
          Number(&out, 20, y);
          if (v == 1) Number(&out, 42, 0.5);
        }
        Group(&out, 0, "SEQEND");
        break;
      case 4:
        Group(&out, 0, "TEXT");
        Group(&out, 8, layer);
        Number(&out, 10, x);
        Number(&out, 20, y);
        Number(&out, 40, 0.01);
        Group(&out, 1, "R" + std::to_string(i));
        break;
      default:
        Group(&out, 0, "INSERT");
        Group(&out, 8, layer);
        Group(&out, 2, "PAIR");
        Number(&out, 10, x);
        Number(&out, 20, y);
        Number(&out, 50, 45);
        break;
    }
  }
  Group(&out, 0, "ENDSEC");
  Group(&out, 0, "EOF");
  return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ImportDxfDrawing(benchmark::State& state) {
  static const std::string text = Drawing();
  double total = 0;
  int runs = 0;
  long items = 0;
  for (auto _ : state) {
    auto design = std::make_unique<PCBDesign>();
    PCBCanvas canvas;
    canvas.design = design.get();
    PCBLayer* graphics = nullptr;
    PCBLayerTable* table = design->GetLayerTable();
    for (int i = 0; i < table->GetCount() && graphics == nullptr; ++i)
      if (PCBLayer* layer = table->GetAt(i); layer != nullptr && layer->CheckPlacement(1, 0) != 0) graphics = layer;
    const auto start = std::chrono::steady_clock::now();
    DxfMemorySource source(text.data(), text.size());
    DxfReader reader(&source);
    DxfDrawing drawing;
    drawing.Read(&reader);
    LayerNameMap map;
    drawing.import.CollectLayers(&map, &drawing.blocks);
    map.SetAll(graphics);
    items = drawing.Build(&canvas, &map);
    total += Seconds(start);
    ++runs;
    state.PauseTiming();
    design.reset();
    state.ResumeTiming();
  }
  state.counters["ms"] = runs > 0 ? 1000.0 * total / runs : 0;
  state.counters["budget_ms"] = 1000;
  state.counters["items"] = static_cast<double>(items);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ImportDxfDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
