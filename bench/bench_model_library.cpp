// bench-libs: kstv_schematic_model kstv_bench_support
// The model library reader of the schematic editor.
//
//   BM_IndexModelLibrary: a model library of 10 MB (subcircuits behind
//   "*DEVICE=" comments and "*$" separators, and .MODEL definitions with
//   continuation lines, as the model editor writes them) indexed the way
//   the symbol generation opens one: one pass, names and ranges kept, no
//   text. Target: under 100 ms.
//   BM_ReadSubcircuitHeaders: the subcircuit headers of the same library
//   collected, as the wizards list them; bytes per second reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/work_folder.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/library/subcircuit_headers.h"

namespace {

constexpr long kLibraryBytes = 10L * 1024 * 1024;

// Writes the library; answers the number of definitions, or -1.
int WriteLibrary() {
  std::string text = "* A generated model library\n";
  int count = 0;
  while (static_cast<long>(text.size()) < kLibraryBytes) {
    const std::string name = "PART" + std::to_string(count);
    if (count % 2 == 0) {
      text += "*$\n*DEVICE=" + name + ",OPAMP,NPN,INT\n* connections: non-inverting input, inverting input\n";
      text += ".SUBCKT " + name + " 1 2 3 4 5\n+ PARAMS: GAIN=1E5\n";
      text += "RIN 1 2 2MEG\nE1 6 0 1 2 {GAIN}\nROUT 6 5 75\nRS1 3 0 1MEG\nRS2 4 0 1MEG\n.ENDS\n";
    } else {
      text += ".MODEL " + name + " NPN(IS=1.4E-14 XTI=3 EG=1.11 VAF=74.03 BF=255.9 NE=1.307\n";
      text += "+ ISE=14.34E-15 IKF=.2847 XTB=1.5 BR=6.092 NC=2 IKR=0 RC=1 CJC=7.306P\n";
      text += "+ MJC=.3416 VJC=.75 FC=.5 CJE=22.01P MJE=.377 VJE=.75 TR=46.91N TF=411.1P)\n";
    }
    ++count;
  }
  CManagedFile out(CPathName("big.lib"), "wb");
  return out.Write(text.data(), 1, text.size()) == 0 ? count : -1;
}

void BM_IndexModelLibrary(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-model-library");
  const int count = WriteLibrary();
  if (count < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    modLib library(CPathName("big.lib"));
    if (library.count() != count) state.SkipWithError("indexing failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibraryBytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_IndexModelLibrary)->Unit(benchmark::kMillisecond);

void BM_ReadSubcircuitHeaders(benchmark::State& state) {
  const std::filesystem::path folder = EnterBenchWorkFolder("bench-model-library");
  const int count = WriteLibrary();
  if (count < 0) state.SkipWithError("writing failed");
  for (auto _ : state) {
    subcktLib headers(CPathName("big.lib"));
    if (headers.headers.GetCount() != (count + 1) / 2) state.SkipWithError("scanning failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibraryBytes);
  RemoveBenchWorkFolder(folder);
}
BENCHMARK(BM_ReadSubcircuitHeaders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
