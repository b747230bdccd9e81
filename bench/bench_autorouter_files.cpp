// bench-libs: kstv_board_model
// The autorouter's files of a large board:
// - the design file of a board of 2,000 six-pin parts and 5,000 two-pin
//   nets, each net with one trace segment, inside a signal keep-in (target
//   under 1 s for the writing alone; the board is read before the timing).
// - the route file read back into that board: 50,000 wires, ten for each
//   net (target under 1 s for the read, the file written before the
//   timing).
// Each is timed once; "seconds" is the time measured, "budget_s" the target
// and "within" 1 when the time is inside it; the other counters say what was
// written, and "status" is the writer's answer (0: the whole file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"

namespace {

constexpr int kParts = 2000;
constexpr int kPinsPerPart = 6;
constexpr int kNets = 5000;
constexpr double kDesignFileBudget = 1.0;
constexpr int kWiresPerNet = 10;
constexpr double kRouteFileBudget = 1.0;

std::filesystem::path ScratchFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("kstv-bench-autorouter-") + name);
}

int CountLinesStarting(const std::string& text, const char* start) {
  int n = 0;
  const std::string key = std::string("\n") + start;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
  return n;
}

// Parts on a grid 0.5 apart (pins 0.05 apart in a row); net k joins the
// pins 2k and 2k + 1 counted over all parts, with a segment between them.
std::string BoardText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n*maxNameId 0\n*netlistName \n"
      "*footprint H6 6 THRU\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n@pins\n";
  char line[256];
  for (int p = 0; p < kPinsPerPart; ++p) {
    std::snprintf(line, sizeof line, "pin %d %g 0 0 RND thru\n", p + 1, 0.05 * p);
    text += line;
  }
  text += "*package HEX\n@types 1\ng HEX A\n@pinout\nt H6\ng HEX\n";
  for (int p = 0; p < kPinsPerPart; ++p) {
    std::snprintf(line, sizeof line, "p P%d %d\n", p + 1, p + 1);
    text += line;
  }
  text +=
      "*padStacks\n@padStack RND 0.02 0 0 0.005 1 0 0 1\ndescription: \n"
      "template: round 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.03 0.03 0.01 0 0.01\n"
      "@padStack VIA 0.01 0 0 0.005 1 0 0 1\ndescription: \n"
      "template: round 0.02 0.02 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.02 0.02 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.02 0.02 0.01 0 0.01\n";
  auto place = [](int part, double* x, double* y) {
    *x = 0.5 * (part % 50);
    *y = 0.5 * (part / 50);
  };
  for (int i = 0; i < kParts; ++i) {
    double x = 0, y = 0;
    place(i, &x, &y);
    std::snprintf(line, sizeof line, "*component HEX H6 U%d %g %g 0 Component NONE\n@attribute REFDES=U%d\n", i + 1, x,
                  y, i + 1);
    text += line;
  }
  text +=
      "*keepIn BoardSigKeepin 0\n@seg BoardSigKeepin -1 -1 26 -1 0.01 0 -\n@seg BoardSigKeepin 26 -1 26 21 0.01 0 -\n"
      "@seg BoardSigKeepin 26 21 -1 21 0.01 0 -\n@seg BoardSigKeepin -1 21 -1 -1 0.01 0 -\n";
  for (int k = 0; k < kNets; ++k) {
    const int first = 2 * k;
    const int part = first / kPinsPerPart;
    const int pin = first % kPinsPerPart;
    double x = 0, y = 0;
    place(part, &x, &y);
    std::snprintf(line, sizeof line, "*net N%05d\n+ U%d.%d U%d.%d\n@seg Component %g %g %g %g 0.005 0 -\n", k,
                  part + 1, pin + 1, part + 1, pin + 2, x + 0.05 * pin, y, x + 0.05 * (pin + 1), y);
    text += line;
  }
  text += "*netrules\n0.010000 0.008000 0.010000 VIA\n";
  return text;
}

// The board's window as the reader sees it: erasing and drawing a net
// costs nothing here.
class QuietCanvas : public PCBCanvas {
 public:
  int DrawItem(PCBItem*) override { return 1; }
  int EraseItem(PCBItem*) override { return 1; }
};

// The board of the file in, read (readStatus: the reader's answer).
struct Board {
  explicit Board(const std::filesystem::path& in) {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    CManagedFile file(CPathName(in.c_str()), "rb");
    readStatus = design.ReadBoardFile(&ctx, &file);
  }
  int readStatus = -1;
  PCBDesign design;
  QuietCanvas canvas;
  PCBItemContext ctx;
};

void BM_DesignFile(benchmark::State& state) {
  const std::filesystem::path in = ScratchFile("in.tza");
  const std::filesystem::path out = ScratchFile("out.qdt");
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file << BoardText();
  }
  int readStatus = -1;
  int status = -1;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Board board(in);
    readStatus = board.readStatus;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    {
      CManagedFile file(CPathName(out.c_str()), "wb");
      status = board.design.WriteDesignFile(&file);
      file.Close();
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::ifstream back(out, std::ios::binary);
  std::ostringstream text;
  text << back.rdbuf();
  const std::string result = text.str();
  state.counters["read_status"] = readStatus;
  state.counters["status"] = status;
  state.counters["seconds"] = seconds;
  state.counters["budget_s"] = kDesignFileBudget;
  state.counters["within"] = seconds < kDesignFileBudget ? 1 : 0;
  state.counters["components"] = CountLinesStarting(result, "    (component ");
  state.counters["nets"] = CountLinesStarting(result, "    (net ");
  state.counters["wires"] = CountLinesStarting(result, "    (wire ");
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}
BENCHMARK(BM_DesignFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten wires of two points for each net, in the autorouter's units (the
// default resolution, 1000000 per inch).
std::string RouteText() {
  std::string text = "(routes bench\n  (resolution inch 1000000)\n  (network_out\n";
  char line[160];
  for (int k = 0; k < kNets; ++k) {
    std::snprintf(line, sizeof line, "    (net N%05d\n", k);
    text += line;
    for (int w = 0; w < kWiresPerNet; ++w) {
      std::snprintf(line, sizeof line, "      (wire (path Component 5000 %d %d %d %d))\n", 1000 * w, 2000 * k,
                    1000 * w + 900, 2000 * k);
      text += line;
    }
    text += "    )\n";
  }
  text += "  )\n)\n";
  return text;
}

void BM_RouteFile(benchmark::State& state) {
  const std::filesystem::path in = ScratchFile("in.tza");
  const std::filesystem::path routes = ScratchFile("in.rte");
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file << BoardText();
    std::ofstream rte(routes, std::ios::binary | std::ios::trunc);
    rte << RouteText();
  }
  int readStatus = -1;
  int error = -1;
  double seconds = 0;
  int segments = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Board board(in);
    readStatus = board.readStatus;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    {
      CManagedFile file(CPathName(routes.c_str()), "rt");
      board.design.ReadRouteFile(&board.canvas, &file, &error);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    segments = 0;
    for (int k = 0; k < kNets; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "N%05d", k);
      if (auto* net = dynamic_cast<PCBNet*>(board.design.FindNetByName(name))) segments += net->Segments()->Count();
    }
  }
  state.counters["read_status"] = readStatus;
  state.counters["error"] = error;
  state.counters["seconds"] = seconds;
  state.counters["budget_s"] = kRouteFileBudget;
  state.counters["within"] = seconds < kRouteFileBudget ? 1 : 0;
  state.counters["wires"] = kNets * kWiresPerNet;
  state.counters["segments"] = segments;
  std::filesystem::remove(in);
  std::filesystem::remove(routes);
}
BENCHMARK(BM_RouteFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
