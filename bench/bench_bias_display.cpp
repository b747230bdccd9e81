// bench-libs: kstv_schematic_test_support kstv_schematic_editor
// Reading a bias-point result file of 100,000 records into its table: node
// voltages "N1".."N80000", pin currents "X<i>.R1:1" and digital levels, the
// bytes made here little-endian field by field, as the simulator writes
// them. Then the values of such a table shown on a page of 5,000 labelled
// wires, each net's node found through the design's alias table, as the
// page does after a simulation (the table freshly read each time, so every
// text shown is written then).
// Targets: one read under 50 ms; one showing under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "schematic/analysis/bias_point_results.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {

constexpr int kRecords = 100000;

void U32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Name(std::vector<unsigned char>& out, const std::string& name) {
  U32(out, static_cast<std::uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

void F64(std::vector<unsigned char>& out, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

std::vector<unsigned char> MakeFile() {
  std::vector<unsigned char> out;
  U32(out, 80);
  U32(out, 0);
  U32(out, kRecords);
  Name(out, "");
  for (int i = 0; i < kRecords; ++i) {
    if (i % 5 < 4) {
      out.push_back('n');
      Name(out, "N" + std::to_string(i));
      F64(out, 0.001 * i);
    } else if (i % 10 == 4) {
      out.push_back('p');
      Name(out, "X" + std::to_string(i) + ".R1:1");
      F64(out, 1e-6 * i);
    } else {
      out.push_back('s');
      Name(out, "D" + std::to_string(i));
      out.push_back('1');
    }
  }
  return out;
}

void BM_ReadBiasPointFile(benchmark::State& state) {
  const std::vector<unsigned char> file = MakeFile();
  for (auto _ : state) {
    CBiasPointResults table(4);
    table.read = table.Read(file.data(), file.size());
    if (table.read != 1 || table.GetCount() != static_cast<std::size_t>(kRecords)) state.SkipWithError("not read whole");
    benchmark::DoNotOptimize(table.GetCount());
  }
}
BENCHMARK(BM_ReadBiasPointFile)->Unit(benchmark::kMillisecond);

constexpr int kWires = 5000;

// Wire i: a segment on row i labelled "W<i>", the net of node "N<5i>" (a
// voltage of the file above).
CWireSeg* LabelledWire(int i) {
  auto* wire = new CWireSeg;
  wire->SetId(static_cast<unsigned long>(i + 1), nullptr);
  CSchPoint a(0, 10 * i);
  auto* segment = new CWireConnPoint(&a);
  segment->SetEnd(CSchPoint(50, 10 * i));
  Append(segment->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, ("W" + std::to_string(i)).c_str(), 13));
  wire->AddSegment(segment);
  return wire;
}

void BM_ShowBiasValuesOnPage(benchmark::State& state) {
  const std::vector<unsigned char> file = MakeFile();
  TestSchematic design;
  CSchPage page{&design, nullptr};
  AddTestPage(&design, &page);
  std::string aliases;
  for (int i = 0; i < kWires; ++i) aliases += "_    _(W" + std::to_string(i) + "=N" + std::to_string(5 * i) + ")\n";
  design.aliasTable->AddLines(aliases.c_str());
  for (int i = 0; i < kWires; ++i) page.GetWireList()->AddTail(LabelledWire(i));
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<CBiasPointResults>(4);
    table->read = table->Read(file.data(), file.size());
    state.ResumeTiming();
    page.ShowBiasValues(table.get());
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  // Every wire shows its node's voltage.
  int shown = 0;
  CObjFilterIter wires(page.GetWireList(), 1);
  for (CSchObject* o = wires.First(); o; o = wires.Next()) {
    CAttribute* v = FindAttrByName(static_cast<CNetObject*>(o)->GetAttributes(), "V", 0);
    if (v && v->IsProtected()) ++shown;
  }
  if (shown != kWires) state.SkipWithError("not every wire shows its value");
  state.counters["wires"] = shown;
  page.Clear();
}
BENCHMARK(BM_ShowBiasValuesOnPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
