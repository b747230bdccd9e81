// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The layout netlists' common write on a large board: 10,000 packages of
// five pins each, paired into 25,000 two-pin nets, written as PADS and as
// EDIF (packages and signals sorted, names checked, connections packed or
// nested). Target: under 0.5 s for each format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/work_folder.h"
#include "common/containers.h"
#include "common/textops.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kPackages = 10000;
constexpr int kPinsPerPackage = 5;

// The input both formats write: placed parts on a test page, with netlist parts and nets built
// from them. Members are declared in order of use, the page taking the design's address, and are
// destroyed in reverse.
struct Board {
  std::filesystem::path folder = EnterBenchWorkFolder("bench-layout-netlist");
  TestSchematic design;
  CTestPage page{&design, nullptr};
  std::unique_ptr<CSymbol> symbol;
  CNetlistNetList nets;
  CNetlistPartList parts;
  CNetlistPortList ports;
  CNameSet user{1024, 16384}, generated{1024, 16384}, reported{1024, 16384};

  Board() {
    const std::string path = (folder / "board.sch").string();
    // Creates an empty file, so that the path exists before the design is bound to it for reading.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
    design.BindFile(path.c_str(), "r");
    AddTestPage(&design, &page);
    symbol.reset(MakeTestSymbol("IC", 'p', {{"PART", "IC5"}}));
    for (int p = 0; p < kPinsPerPackage; ++p) AddTestPin(symbol.get(), ("P" + std::to_string(p)).c_str(), 0, p * 10);
    CNetlistPartContext context;
    context.designName = "board.sch";
    CHierPath top;
    // Kept across packages, because five pins do not pair up within one: U1's fifth pin shares its
    // net with U2's first. The 50,000 pins are an even number, so no net is left waiting at the
    // end.
    CNetlistNet* open = nullptr;  // the net waiting for its second pin
    int netCount = 0;
    for (int i = 0; i < kPackages; ++i) {
      CPartInstance* placed = AddTestPart(&page, symbol.get(), static_cast<unsigned long>(i + 1), 0, 0);
      placed->AddAttribute(new CAttribute("REFDES", ("U" + std::to_string(i + 1)).c_str()));
      parts.push_back(std::make_unique<CNetlistPart>(placed, 1, "", &top, "", &nets, context, CNetlistPart::kSimulationRun,
                                                     0, nullptr));
      // Restarts for each package, so the pins are numbered 1 to 5 in the order of the part's pin
      // groups.
      int number = 1;
      for (auto& group : parts.back()->pinGroups) {
        CNetlistPin* pin = group->members[0].get();
        pin->pinNumber = std::to_string(number++);
        CNetlistNet* net = pin->connection->net;
        if (open) {
          // The second pin's net is merged into the waiting one, which already has its name; only
          // the first net of a pair is named, giving N1 to N25000.
          open->Absorb(net);
          open = nullptr;
        } else {
          net->nodeName = "N" + std::to_string(++netCount);
          net->AddName(net->nodeName.c_str());
          open = net;
        }
      }
    }
    nets.Purge();
  }
  ~Board() {
    parts.clear();
    page.ForgetObjects();
    RemoveBenchWorkFolder(folder);
  }
};

// Built on the first call and shared by both benchmarks, so the second format reuses the same
// parts, nets and name sets.
Board& TheBoard() {
  static Board* board = new Board;
  return *board;
}

// The board and the target are set up before the timed loop; making a new writer for each pass is
// part of the measured time.
void WriteFormat(benchmark::State& state, const char* format) {
  Board& board = TheBoard();
  CToolOutput target(format);
  target.EXT = StrDup(".out");
  for (auto _ : state) {
    auto writer = MakeLayoutNetlistWriter(&target, (board.folder / "board.sch").c_str(), nullptr);
    const int result =
        writer->Write(&board.design, &board.parts, &board.ports, &board.nets, &board.user, &board.generated,
                      &board.reported, 869000000);
    if (result != 0) state.SkipWithError("the netlist did not write cleanly");
  }
  // Counts packages, so the reported rate is packages per second, not nets or pins.
  state.SetItemsProcessed(state.iterations() * kPackages);
}

void BM_LayoutNetlistPads(benchmark::State& state) { WriteFormat(state, "pads"); }
void BM_LayoutNetlistEdif(benchmark::State& state) { WriteFormat(state, "edif"); }
BENCHMARK(BM_LayoutNetlistPads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutNetlistEdif)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
