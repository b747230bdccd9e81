// A backward change-order file of 10,000 records read and reduced: chains
// of renames, attribute changes folded into additions, pins added to nets
// with their pin lists, new components, swaps and deletions, as a long
// board session logs them. Target: reading and reducing under 1 s.
// bench-libs: kstv_bench_support kstv_changeorders kstv_common
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/work_folder.h"
#include "schematic/changeorders/eco_file.h"

namespace {

constexpr int kRecords = 10000;

// Ten records per step, each step on parts and nets of its own.
void WriteSession(const std::string& path) {
  std::ofstream out(path);
  out << "*Kestrava backwardECO\n";
  unsigned long stamp = 0;
  for (int i = 0; i < kRecords / 10; ++i) {
    const std::string u = "U" + std::to_string(i), r = "R" + std::to_string(i), n = "N" + std::to_string(i);
    out << "*refrename " << ++stamp << "\n" << u << " " << u << "X\n";
    out << "*refrename " << ++stamp << "\n" << u << "X " << u << "Y\n";
    out << "*addcomp " << ++stamp << "\nRES R0805 " << r << "\n";
    out << "*addattrtocomp " << ++stamp << "\n" << r << " VALUE=1K\n";
    out << "*changecompattrval " << ++stamp << "\n" << r << " VALUE=2K\n";
    out << "*addnet " << ++stamp << "\n" << n << "\n";
    out << "*addpintonet " << ++stamp << "\n" << n << " " << r << ".1\n" << r << ".1\n" << u << "Y.3\n";
    out << "*pinswap " << ++stamp << "\n" << u << "Y.1 " << u << "Y.2\n";
    out << "*footprintchange " << ++stamp << "\n" << r << " R1206\n";
    out << "*delattrfromnet " << ++stamp << "\n" << n << " WIDTH\n" << r << ".1\n";
  }
}

void BM_ReadAndReduce(benchmark::State& state) {
  const auto folder = EnterBenchWorkFolder("kstv-bench-eco-reduce");
  const std::string path = (folder / "session.bco").string();
  WriteSession(path);
  for (auto _ : state) {
    CEcoFileReader reader;
    if (reader.Open(path.c_str(), "rt") != 0 || reader.Read("backwardECO", 0) != 0) {
      state.SkipWithError("the session file did not read");
      break;
    }
    reader.Reduce();
    // Per step: the two renames become one, the value and the footprint
    // fold into the additions (component, attribute); the net, the pin, the
    // swap and the attribute deletion stay: seven of ten.
    if (reader.mainList.GetCount() != kRecords / 10 * 7) {
      state.SkipWithError("the reduction left an unexpected count");
      break;
    }
  }
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadAndReduce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
