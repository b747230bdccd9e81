// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Packaging and reference designator assignment.
//
//   BM_PackageAndAssign: 20,000 new part records under 2,000 designator
//   templates, the groups interleaved in the pass order (record i belongs to
//   template i mod 2,000); every second template is a gate of a four-gate
//   package, so its parts share packages through the free gates. The whole
//   command: grouping, numbering, gates and the occurrence records written.
//   Target: under 0.5 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "schematic/design/packaging.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/netlist_part.h"

namespace {

constexpr int kRecords = 20000;
constexpr int kGroups = 2000;

CNetlistPartList* g_records = nullptr;

int HandOver(CSchematic*, const CLayoutFormatEntry&, CNetlistPartList* records, int) {
  for (auto& r : *g_records) {
    records->push_back(std::make_unique<CNetlistPart>());
    records->back()->CopyFrom(*r);
  }
  return 0;
}

// "G", then the group number in letters (digits next to '?' would be part
// of the number), then "?".
std::string Template(int group) {
  std::string letters = "G";
  for (int n = group; n > 0; n /= 26) letters += static_cast<char>('A' + n % 26);
  return letters + "?";
}

void BM_PackageAndAssign(benchmark::State& state) {
  CPackageDef quad("QUAD", nullptr, nullptr);
  quad.AddGateType("NAND")->SetGates("A,B,C,D");
  quad.gateCount = 4;
  CNetlistPartList records;
  for (int i = 0; i < kRecords; ++i) {
    auto r = std::make_unique<CNetlistPart>();
    const int group = i % kGroups;
    r->flags = CNetlistPart::kPrimitive;
    r->page = 1 + i % 20;
    r->objectId = static_cast<std::uint32_t>(i + 1);
    r->SetPackagingValue(CNetlistPart::SYMREF, Template(group).c_str());
    r->SetPackagingValue(CNetlistPart::REFDES, Template(group).c_str());
    r->SetPackagingValue(CNetlistPart::COMPONENT, ("C" + std::to_string(group)).c_str());
    if (group % 2) {
      r->package = &quad;
      r->SetPackagingValue(CNetlistPart::PKGTYPE, "DIP14");
      r->SetPackagingValue(CNetlistPart::GATETYPE, "NAND");
      r->addedAttributes.emplace_back("shared(VCC)", "VCC");
    }
    records.push_back(std::move(r));
  }
  g_records = &records;
  SetPackagingPass(HandOver);
  CLayoutFormatEntry format{"PCB"};
  for (auto _ : state) {
    CSchematic design;
    if (design.PackageAndAssign(0, &format) != 0) state.SkipWithError("packaging failed");
    state.counters["records_written"] = design.targets->GetCount();
  }
  SetPackagingPass(nullptr);
}
BENCHMARK(BM_PackageAndAssign)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
