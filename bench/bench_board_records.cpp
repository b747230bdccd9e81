// bench-libs: kstv_board_model
// The board file's bulk records and the net look-up by name:
// - a "*padStacks" section of 2,000 definitions, each with its template and
//   8 per-layer pads (top, bottom and six inner user layers), read into a
//   padstack table and written back (target under 0.2 s for both);
// - a "*netrules" record of 10,000 rules (net and class rules, every tenth
//   with a child line), read and written back (target under 0.2 s);
// - the design's net look-up by name for each of 10,000 nets, asked in
//   capitals so that the comparison without case is what is measured
//   (target under 0.5 s).
// Each is timed once; the counters say what was read, written and found,
// and "equal" is 1 when the written text is the read text byte for byte.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"

namespace {

constexpr int kPadstacks = 2000;
constexpr int kRules = 10000;
constexpr int kNets = 10000;
// The board file reader's line buffer.
constexpr int kLineSize = 1024;

std::filesystem::path ScratchFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("kstv-bench-board-") + name);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLinesStarting(const std::string& text, const char* start) {
  int n = 0;
  const std::string key = std::string("\n") + start;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
  return n;
}

// The section as the table writes it, so that reading and writing it gives
// the same bytes back.
std::string PadstackSection() {
  std::string text = "*padStacks\n";
  char line[256];
  for (int i = 0; i < kPadstacks; ++i) {
    std::snprintf(line, sizeof line, "@padStack PS%04d %g 0 0 0.005 1 0.002 0.001 1\ndescription: pad %d\n", i,
                  0.001 * (10 + i % 40), i);
    text += line;
    text += "template: round 0.06 0.06 0.015 45 0.01\n";
    text += "onLayer: Top [Top] square 0.06 0.06 0.015 45 0.01\n";
    text += "onLayer: Bottom [Bottom] oval 0.07 0.05 0.015 0 0.012\n";
    for (int inner = 1; inner <= 6; ++inner) {
      std::snprintf(line, sizeof line, "onLayer: Inner%d [UserLayer] round 0.05 0.05 0.02 45 0.01\n", inner);
      text += line;
    }
  }
  return text;
}

std::string RulesRecord() {
  std::string text = "*netrules\n0.010000 0.008000 0.006000 VIA20\n@netclass BUS\nnet D0\nnet D1\n";
  char line[256];
  for (int i = 0; i < kRules; ++i) {
    if (i % 2 == 0) {
      std::snprintf(line, sizeof line, "@rule net FST routingStyle N%05d - - - 1.000000 0.000000\n", i);
    } else {
      std::snprintf(line, sizeof line, "@rule class ADV maxViasPerConn BUS - - - %d.000000 0.000000\n", i % 9);
    }
    text += line;
    if (i % 10 == 0) text += "+ child FST daisyBalanced - - - - 0.000000 0.000000\n";
  }
  return text;
}

void BM_PadstackSection(benchmark::State& state) {
  const std::filesystem::path in = ScratchFile("padstacks.in");
  const std::filesystem::path out = ScratchFile("padstacks.out");
  const std::string text = PadstackSection();
  WriteText(in, text);
  PCBLayerTable layers(0, 1);
  PCBItemContext ctx;
  ctx.layers = &layers;
  int read = 0;
  int status = -1;
  for (auto _ : state) {
    PCBPadstackTable table;
    {
      CManagedFile file(CPathName(in.c_str()), "rb");
      char line[kLineSize];
      int code = 0;
      char* first = file.ReadLine(line, sizeof line, &code);
      table.ReadSection(&ctx, &file, first, sizeof line, &status);
    }
    read = table.Count();
    CManagedFile file(CPathName(out.c_str()), "wb");
    table.WriteSection(&ctx, &file);
    file.Close();
  }
  const std::string written = ReadText(out);
  state.counters["padstacks"] = read;
  state.counters["status"] = status;
  state.counters["pads_written"] = CountLinesStarting(written, "onLayer:");
  state.counters["equal"] = written == text ? 1 : 0;
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}
BENCHMARK(BM_PadstackSection)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RuleRecord(benchmark::State& state) {
  const std::filesystem::path in = ScratchFile("rules.in");
  const std::filesystem::path out = ScratchFile("rules.out");
  const std::string text = RulesRecord();
  WriteText(in, text);
  int read = 0;
  int status = -1;
  for (auto _ : state) {
    PCBNetRules rules(nullptr);
    {
      CManagedFile file(CPathName(in.c_str()), "rb");
      char line[kLineSize];
      int code = 0;
      char* first = file.ReadLine(line, sizeof line, &code);
      rules.ReadBoardRecord(nullptr, &file, first, sizeof line, &status);
    }
    read = static_cast<int>(rules.Rules().size());
    CManagedFile file(CPathName(out.c_str()), "wb");
    rules.WriteBoardRecord(&file);
    file.Close();
  }
  const std::string written = ReadText(out);
  state.counters["rules"] = read;
  state.counters["status"] = status;
  state.counters["rules_written"] = CountLinesStarting(written, "@rule ");
  state.counters["equal"] = written == text ? 1 : 0;
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}
BENCHMARK(BM_RuleRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindNetByName(benchmark::State& state) {
  PCBDesign design;
  std::vector<std::string> asked;
  char name[32];
  for (int i = 0; i < kNets; ++i) {
    std::snprintf(name, sizeof name, "net_%05d", i);
    auto* net = new PCBNet;
    net->SetName(name);
    net->SetNetId(design.NewItemId());
    design.AddToHistory(net);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    asked.push_back(upper);
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& text : asked) found += design.FindNetByName(text.c_str()) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["nets"] = kNets;
  state.counters["found"] = found;
}
BENCHMARK(BM_FindNetByName)->Unit(benchmark::kMillisecond)->Iterations(1);

// Look-ups each after a change, as a pass that finds a net and then edits
// it does: 200 rounds of a rename followed by one look-up over 10,000 nets.
void BM_FindNetByNameAfterEachRename(benchmark::State& state) {
  PCBDesign design;
  std::vector<PCBNet*> nets;
  char name[32];
  for (int i = 0; i < kNets; ++i) {
    std::snprintf(name, sizeof name, "net_%05d", i);
    auto* net = new PCBNet;
    net->SetName(name);
    net->SetNetId(design.NewItemId());
    design.AddToHistory(net);
    nets.push_back(net);
  }
  constexpr int kRounds = 200;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int round = 0; round < kRounds; ++round) {
      const int i = (round * 7919) % kNets;
      std::snprintf(name, sizeof name, "NET_%05d_R%d", i, round);
      nets[static_cast<std::size_t>(i)]->SetName(name);
      found += design.FindNetByName(name) == nets[static_cast<std::size_t>(i)] ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["nets"] = kNets;
  state.counters["found"] = found;
}
BENCHMARK(BM_FindNetByNameAfterEachRename)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
