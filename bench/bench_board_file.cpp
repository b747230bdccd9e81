// bench-libs: kstv_board_model
// The whole board file: a board of 5,000 four-pin parts, 10,000 two-pin
// nets and 100,000 trace segments (ten per net) read into a design (target
// under 1 s) and written again (target under 0.5 s). Each is timed once;
// the counters say what was read and written, and "status" is the
// reader's answer (0: every record read).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"

namespace {

// The three sizes hang together: BoardText puts net k on part k / 2, so kNets may be at most twice
// kParts, or nets would name parts that the file does not place. Here the last net, 9999, lands on
// U5000, the last part.
constexpr int kParts = 5000;
constexpr int kNets = 10000;
constexpr int kSegmentsPerNet = 10;

std::filesystem::path ScratchFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("kstv-bench-boardfile-") + name);
}

// The newline put before start ties each match to the beginning of a line, so "+ " inside a record
// is not counted. A match on the very first line of the text is not counted either.
int CountLinesStarting(const std::string& text, const char* start) {
  int n = 0;
  const std::string key = std::string("\n") + start;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
  return n;
}

// Parts on a grid 0.5 apart; net k joins two pins of part k / 2 with a run
// of ten segments.
std::string BoardText() {
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n*maxNameId 0\n*netlistName \n"
      "*footprint Q4 4 SMT\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
      "@pins\npin 1 -0.1 0 0 SMD smtTop\npin 2 -0.05 0 0 SMD smtTop\npin 3 0.05 0 0 SMD smtTop\n"
      "pin 4 0.1 0 0 SMD smtTop\n"
      "*package QUAD\n@types 1\ng QUAD A\n@pinout\nt Q4\ng QUAD\np P1 1\np P2 2\np P3 3\np P4 4\n"
      "*padStacks\n@padStack SMD 0.005 0 0 0.005 1 0 0 1\ndescription: \n"
      "template: square 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Component [Top] square 0.03 0.03 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] square 0.03 0.03 0.01 0 0.01\n";
  char line[256];
  // Integer division makes rows of 100 parts: i = 250 gives U251 at x = 25, y = 1.
  for (int i = 0; i < kParts; ++i) {
    std::snprintf(line, sizeof line, "*component QUAD Q4 U%d %g %g 0 Component NONE\n", i + 1, 0.5 * (i % 100),
                  0.5 * (i / 100));
    text += line;
  }
  for (int k = 0; k < kNets; ++k) {
    // Even nets take pins 1 and 2, odd nets pins 3 and 4: k = 7 gives part 3 (U4) and first = 3,
    // hence "U4.3 U4.4".
    const int part = k / 2;
    const int first = 2 * (k % 2) + 1;
    std::snprintf(line, sizeof line, "*net N%05d\n+ U%d.%d U%d.%d\n", k, part + 1, first, part + 1, first + 1);
    text += line;
    // The run starts on the net's first pin, and ten steps of 0.005 cover the 0.05 to its second:
    // from -0.1 to -0.05, or from 0.05 to 0.1.
    const double x = 0.5 * (part % 100) + (first == 1 ? -0.1 : 0.05);
    const double y = 0.5 * (part / 100);
    for (int s = 0; s < kSegmentsPerNet; ++s) {
      std::snprintf(line, sizeof line, "@seg Component %g %g %g %g 0.005 0 -\n", x + 0.005 * s, y, x + 0.005 * (s + 1),
                    y);
      text += line;
    }
  }
  return text;
}

struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  // design stands first, so it is destroyed after canvas and ctx, which point to it. Those
  // pointers also mean that a Board must not be copied or moved.
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

void BM_BoardFile(benchmark::State& state) {
  const std::filesystem::path in = ScratchFile("in.tza");
  const std::filesystem::path out = ScratchFile("out.tza");
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file << BoardText();
  }
  int status = -1;
  int written = -1;
  double readSeconds = 0;
  double writeSeconds = 0;
  for (auto _ : state) {
    // A fresh design for each pass, set up before the clock starts. The benchmark's own time
    // includes this setup and the teardown, so read_s and write_s are the figures to hold against
    // the targets.
    Board board;
    const auto start = std::chrono::steady_clock::now();
    {
      CManagedFile file(CPathName(in.c_str()), "rb");
      status = board.design.ReadBoardFile(&board.ctx, &file);
    }
    const auto read = std::chrono::steady_clock::now();
    {
      CManagedFile file(CPathName(out.c_str()), "wb");
      written = board.design.WriteBoardFile(&board.ctx, &file);
      // Closed before the end time is taken, so that closing counts towards write_s.
      file.Close();
    }
    const auto end = std::chrono::steady_clock::now();
    readSeconds = std::chrono::duration<double>(read - start).count();
    writeSeconds = std::chrono::duration<double>(end - read).count();
  }
  // The counts come from the written file, outside the timed loop, so a record lost in reading or
  // in writing lowers them.
  std::ifstream back(out, std::ios::binary);
  std::ostringstream text;
  text << back.rdbuf();
  const std::string result = text.str();
  state.counters["status"] = status;
  state.counters["write_status"] = written;
  state.counters["read_s"] = readSeconds;
  state.counters["write_s"] = writeSeconds;
  state.counters["components"] = CountLinesStarting(result, "*component ");
  state.counters["nets"] = CountLinesStarting(result, "*net ");
  state.counters["connections"] = CountLinesStarting(result, "+ ");
  state.counters["segments"] = CountLinesStarting(result, "@seg ");
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}
// The times are overwritten, not summed, on each pass; with more iterations the counters would
// show the last pass alone.
BENCHMARK(BM_BoardFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
