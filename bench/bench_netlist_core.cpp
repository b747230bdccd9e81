// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// The netlist core's two busy paths:
//  - templates: 10,000 two-pin parts of a page, each expanded from its
//    TEMPLATE into its device line and alias entry (attribute stage, then
//    pin stage). Target: under 50 ms for all of them.
//  - translations: 10,000 output expressions V(net) translated through an
//    alias table of 100,000 net lines. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kParts = 10000;
constexpr int kNetLines = 100000;
constexpr int kTranslations = 10000;
const char kTemplate[] = "R^@REFDES %1 %2 @VALUE";

struct Resistors {
  CTestPage page;
  std::unique_ptr<CSymbol> symbol;
  CNetlistNetList nets;
  CNetlistPartList parts;

  Resistors() {
    symbol.reset(MakeTestSymbol("R", 'p', {{"TEMPLATE", kTemplate}, {"VALUE", "1k"}}));
    AddTestPin(symbol.get(), "1", 0, 0);
    AddTestPin(symbol.get(), "2", 0, 10);
    CNetlistPartContext context;
    context.designName = "bench.sch";
    CHierPath top;
    for (int i = 0; i < kParts; ++i) {
      CPartInstance* placed = AddTestPart(&page, symbol.get(), static_cast<unsigned long>(i + 1), 0, 0);
      placed->AddAttribute(new CAttribute("REFDES", ("R" + std::to_string(i + 1)).c_str()));
      parts.push_back(std::make_unique<CNetlistPart>(placed, 1, "", &top, "", &nets, context,
                                                     CNetlistPart::kSimulationRun, 0, nullptr));
      // A ladder: part i runs from node i to node i+1.
      int pin = 0;
      for (auto& group : parts.back()->pinGroups) {
        CNetlistNet* net = group->members[0]->connection->net;
        net->nodeName = "$N_" + std::to_string(i + pin++);
      }
    }
  }
};

void BM_ExpandTemplates(benchmark::State& state) {
  static Resistors resistors;
  char expanded[4096];
  std::string device, alias;
  for (auto _ : state) {
    for (const auto& part : resistors.parts) {
      bool quotes = false;
      part->ExpandTemplate(kTemplate, expanded, sizeof expanded, nullptr, &quotes);
      part->ResolvePins(expanded, &device, &alias, &resistors.parts, &resistors.nets);
      benchmark::DoNotOptimize(alias.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_ExpandTemplates)->Unit(benchmark::kMillisecond);

void BM_TranslateOutputVariables(benchmark::State& state) {
  static CAliasTable* table = [] {
    auto* t = new CAliasTable;
    std::string lines;
    for (int i = 0; i < kNetLines; ++i) lines += "_    _(NET" + std::to_string(i) + "=$N_" + std::to_string(i) + ")\n";
    t->AddLines(lines.c_str());
    return t;
  }();
  std::vector<std::string> expressions;
  for (int i = 0; i < kTranslations; ++i) expressions.push_back("V(NET" + std::to_string((i * 7919) % kNetLines) + ")");
  char out[256];
  for (auto _ : state) {
    for (const std::string& e : expressions) {
      table->TranslateOutputVariable(e.c_str(), out, sizeof out);
      benchmark::DoNotOptimize(out[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTranslations);
}
BENCHMARK(BM_TranslateOutputVariables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
