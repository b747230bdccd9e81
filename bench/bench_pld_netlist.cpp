// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The programmable-logic step on a large design: 2,000 three-pin logic
// parts on 5,000 nets (one net in ten also reaches an analog part, so it
// leaves the logic), written to the EDIF file, the connectivity file and the
// device block of the netlist. Target: under 0.3 s a run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_port.h"
#include "schematic/netlist/pld_netlist.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kParts = 2000;
constexpr int kJoins = 1000;  // 6,000 pins less 1,000 joins: 5,000 nets

struct LogicDesign {
  std::filesystem::path folder = EnterBenchWorkFolder("kstv-bench-pld");
  TestSchematic design;
  CSchPage page{&design, nullptr};
  std::unique_ptr<CSymbol> symbol;
  CNetlistNetList nets;
  CNetlistPartList parts;
  CNetlistPortList ports;
  std::string netlistPath;

  LogicDesign() {
    const std::string designPath = (folder / "logic.sch").string();
    std::FILE* f = std::fopen(designPath.c_str(), "w");
    if (f) std::fclose(f);
    design.BindFile(designPath.c_str(), "r");
    netlistPath = (folder / "logic.net").string();
    AddTestPage(&design, &page);
    symbol.reset(MakeTestSymbol("AND2", 'p', {{"IMPL", "KAVRO"}, {"PLMODEL", "AND2"}}, CSchRect(0, 0, 40, 20)));
    AddTestPin(symbol.get(), "A", 0, 0);
    AddTestPin(symbol.get(), "B", 0, 10);
    AddTestPin(symbol.get(), "Y", 40, 5);
    CNetlistPartContext context;
    context.designName = "logic.sch";
    CHierPath top;
    const char letters[] = "iio";
    for (int i = 0; i < kParts; ++i) {
      CPartInstance* placed = AddTestPart(&page, symbol.get(), static_cast<unsigned long>(i + 1), 0, 0);
      const std::string ref = "U" + std::to_string(i + 1);
      placed->AddAttribute(new CAttribute("REFDES", ref.c_str()));
      placed->AddAttribute(new CAttribute("PKGREF", ref.c_str()));
      parts.push_back(std::make_unique<CNetlistPart>(placed, 1, "", &top, "", &nets, context,
                                                     CNetlistPart::kSimulationRun, 0, nullptr));
      CNetlistPart* part = parts.back().get();
      for (std::size_t g = 0; g < part->pinGroups.size(); ++g) part->pinGroups[g]->ercLetter = letters[g];
    }
    // Part i's input B is driven by part i-1's output Y.
    for (int i = 1; i <= kJoins; ++i) {
      CNetlistNet* y = parts[static_cast<std::size_t>(i - 1)]->pinGroups[2]->members[0]->connection->net;
      y->Absorb(parts[static_cast<std::size_t>(i)]->pinGroups[1]->members[0]->connection->net);
    }
    nets.Purge();
    // What the run's marking and naming give the nets.
    for (auto& part : parts)
      for (auto& group : part->pinGroups)
        for (auto& member : group->members) {
          CNetlistNet* net = member->connection->net;
          net->flags |= CNetlistNet::kLogicPin;
          ++net->pinKinds[group->ercLetter == 'i' ? CNetlistNet::kInputKind : CNetlistNet::kOutputKind];
          net->devicePinTexts.push_back(std::string(part->FindAttribute("REFDES")) + ":" + member->name);
        }
    int n = 0;
    for (auto& net : nets.nets) {
      net->nodeName = "NPL_" + std::to_string(++n);
      if (n % 10 == 0) net->flags |= CNetlistNet::kSimulatedPin;
    }
  }
};

// Made on first use and kept to the end of the program (its records hold
// process-wide state); main removes its folder.
LogicDesign* g_logic = nullptr;

void BM_PldNetlistStep(benchmark::State& state) {
  if (!g_logic) g_logic = new LogicDesign;
  LogicDesign* logic = g_logic;
  for (auto _ : state) {
    CManagedFile netlist(CPathName(logic->netlistPath.c_str()), "wt");
    int changed = 0;
    benchmark::DoNotOptimize(WritePldNetlist(&logic->design, &logic->parts, &logic->ports, &logic->nets, &netlist,
                                             &changed));
    netlist.Close();
  }
  state.counters["nets"] = static_cast<double>(logic->nets.LiveCount());
  state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_PldNetlistStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_logic) RemoveBenchWorkFolder(g_logic->folder);
  return 0;
}
