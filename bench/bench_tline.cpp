// A routed board's transmission-line file of 40,000 segments and 10,000
// couplings read, prepared (repeated couplings dropped, short chains
// merged, couplings grouped, nodes named) and written as netlist sections.
// Each of 10,000 signals has three short uncoupled pieces in a chain (merged
// into one), one coupled line, two device pins and a via; every coupled line
// is coupled to the next signal's, so the groups are large. Target: the
// whole step under 1 s.
// bench-libs: kstv_schematic_test_support kstv_schematic_editor kstv_bench_support
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {

constexpr int kSignals = 10000;

void WriteBoard(const std::string& path) {
  std::ofstream out(path);
  for (int i = 0; i < kSignals; ++i) {
    const std::string s = std::to_string(i);
    out << "*NET" << s << "\n";
    out << "TLINE U" << s << ".1 A LEN=1m R=5 L=300n G=0 C=120p\n";
    out << "TLINE A B LEN=1m R=5 L=300n G=0 C=120p\n";
    out << "TLINE B C LEN=1m R=5 L=300n G=0 C=120p\n";
    out << "TC" << s << " C 0 U" << s << ".2 0 LEN=20m R=5 L=300n G=0 C=120p\n";
    out << "VIA B C=0.4\n";
    out << "DEVICE U" << s << ".1 PREF=U" << s << ".1\n";
    out << "DEVICE U" << s << ".2 PREF=U" << s << ".2\n";
  }
  // Every coupled line to the next one, closing a ring: one group.
  for (int i = 0; i < kSignals; ++i)
    out << "K" << i << " TC" << i << " TC" << (i + 1) % kSignals << " LM=50n CM=8p\n";
}

void BM_ReadPrepareWrite(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-tline");
  const std::string path = (folder / "board.tln").string();
  const std::string out = (folder / "board.ptp").string();
  WriteBoard(path);
  for (auto _ : state) {
    int error = 0;
    CTlineFile lines(path.c_str(), "250mils", nullptr, &error);
    char name[101];
    while (lines.NextSignal(name, sizeof name)) {
      lines.ReadSignal(name);
      lines.CollectDevices();
    }
    lines.ReadCouplings();
    lines.CombineCouplings(0);
    lines.MergeSegments();
    lines.CombineCouplings(1);
    lines.AssignNodeNames();
    {
      CManagedFile file(CPathName(out.c_str()), "wt");
      lines.WriteLines(&file);
      lines.WriteVias(&file);
      lines.WriteDummyResistors(&file);
    }
    // 40,000 segments read; each signal's three pieces become two merged
    // segments (two passes); the ring of couplings is one group.
    if (error != 0 || lines.m_segments.size() != 4u * kSignals + 2u * kSignals ||
        lines.m_couplings.size() != static_cast<std::size_t>(kSignals) || lines.m_couplingGroups.size() != 1u) {
      state.SkipWithError("the board was not read as written");
      break;
    }
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadPrepareWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
