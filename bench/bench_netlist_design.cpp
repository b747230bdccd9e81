// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
// The netlist builder, the whole netlist run and the electrical rule check
// of a large flat design: 100 pages of 100 resistors each (10,000 parts),
// every page a chain of wires, one wire in ten labelled (labels join
// across pages), global ports at its ends. The run and the check go
// through the design's entry points as the editor's commands do: the
// simulation netlist writes its circuit, netlist and alias files beside
// the design in a scratch folder; the check writes none. Target: each
// under 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/flat_design.h"
#include "bench/support/work_folder.h"
#include "common/mvrecord.h"
#include "common/textops.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/objects/tool_output.h"

namespace {

constexpr int kPages = 100;
constexpr int kPartsPerPage = 100;

// Keeps the texts of the run's items instead of sending them (no message
// viewer is started), to name what failed.
class KeepingClient : public CMessageViewerClient {
 public:
  explicit KeepingClient(const char* design) : CMessageViewerClient(nullptr, "", nullptr) {
    SetDesign(design, nullptr, FALSE);
  }
  int SendRecord(const char* record) override {
    const std::string text = record;
    const std::size_t at = text.find("TXT~=");
    if (at == std::string::npos || texts.size() >= 4) return 1;
    const std::size_t end = text.find('\n', at);
    texts.push_back(text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
    return 1;
  }
  // The first items' texts, one a line.
  std::string Items() const {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
  }
  std::vector<std::string> texts;

 protected:
  bool IsViewerRunning() override { return true; }
};

// The simulator's row of the tool table: circuit, netlist and alias files.
struct SimulationTarget : CToolOutput {
  SimulationTarget() : CToolOutput("SORVAN") {
    kind = 1;
    EXT = StrDup(".cir");
    outputExt[0] = ".net";
    outputExt[1] = ".als";
  }
};

// Opens the design in a fresh scratch folder, runs body on it, tidies up.
template <typename Body>
void WithLargeDesign(benchmark::State& state, const char* prefix, Body body) {
  const std::filesystem::path dir = EnterBenchWorkFolder(prefix);
  const std::filesystem::path path = WriteFlatResistorDesign(dir, kPages, kPartsPerPage);
  CSchematic* design = nullptr;
  GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0);
  if (!design) {
    state.SkipWithError("the design did not open");
    RemoveBenchWorkFolder(dir);
    return;
  }
  design->setupFlags = SETUP_CONNECT_VIA_LABEL;
  KeepingClient* client = new KeepingClient(path.c_str());  // owned by the design
  design->diagRecord = client;
  body(design, dir, *client);
  NetlistMessages().Clear();
  GetSchematicList()->Release(&design, 1);
  DestroySchematicList();
  RemoveBenchWorkFolder(dir);
}

// The builder alone: the whole design into fresh lists each iteration
// (pages read from the file on demand, as a run does).
void BM_BuildLargeDesign(benchmark::State& state) {
  WithLargeDesign(state, "nlbuild", [&](CSchematic* design, const std::filesystem::path&, KeepingClient&) {
    std::size_t partCount = 0;
    for (auto _ : state) {
      NetlistRunState().Reset();
      CNetlistPartList parts;
      CNetlistPortList ports;
      CNetlistNetList nets;
      CZovadMarkerList markers;
      CNetlistBuilder builder;
      builder.kind = 1;
      builder.portList = &ports;
      builder.netList = &nets;
      builder.markerList = &markers;
      benchmark::DoNotOptimize(builder.Build(design, true, false, nullptr, nullptr, &parts));
      partCount = parts.size();
    }
    state.counters["parts"] = static_cast<double>(partCount);
  });
}
BENCHMARK(BM_BuildLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NetlistLargeDesign(benchmark::State& state) {
  WithLargeDesign(state, "nlrun", [&](CSchematic* design, const std::filesystem::path& dir, KeepingClient& client) {
    SimulationTarget target;
    for (auto _ : state) {
      if (design->CreateNetlist(&target, nullptr, 2, nullptr, nullptr, false) != 0) {
        state.SkipWithError(("the netlist run failed:\n" + client.Items()).c_str());
        return;
      }
    }
    std::error_code ec;
    state.counters["net_bytes"] = static_cast<double>(std::filesystem::file_size(dir / "big.net", ec));
  });
}
BENCHMARK(BM_NetlistLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckLargeDesign(benchmark::State& state) {
  WithLargeDesign(state, "nlerc", [&](CSchematic* design, const std::filesystem::path&, KeepingClient& client) {
    CToolOutput target("erc");
    for (auto _ : state) {
      if (design->CheckElectricalRules(&target) != 0) {
        state.SkipWithError(("the rule check failed:\n" + client.Items()).c_str());
        return;
      }
    }
  });
}
BENCHMARK(BM_CheckLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
