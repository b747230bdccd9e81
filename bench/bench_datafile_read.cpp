// bench-libs: kstv_bench_support kstv_datafile kstv_zovad
// Reading a waveform data file of about 100 MB (a transient run of 1,000
// variables by 25,000 points, written once by the simulator's writer through
// the data-file requests): opening it and locating and reading every
// section's header and names; the viewer's whole load of it (open and check,
// the section list, the variable tables with the x values and the merged x
// values); and reading one whole 25,000-row column, as the viewer does when
// it draws a trace. Targets: the open under 1 s, the load with its variable
// tables under 1 s, the column under 0.2 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/transient_data_file.h"
#include "simulator/datafile/data_request.h"
#include "simulator/datafile/datfile.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/variable_tables.h"

namespace {

constexpr int kVariables = 1000;
constexpr int kPoints = 25000;

int Ask(DataFile* f, int kind, int sub, int a, void* data) { return DataAsk(f, kind, sub, a, 0, data); }

// The file, written once for all benchmarks of the run.
struct BenchFile {
  std::string dir, path;
  bool ok = false;
  BenchFile() {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-read-XXXXXX";
    if (!mkdtemp(dir.data())) return;
    path = dir + "/bench.dat";
    ok = WriteBenchTransient(path, kVariables, kPoints) > 0;
  }
  ~BenchFile() {
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

// Open, locate and read every section header and the name list.
void BM_OpenAndLocate(benchmark::State& state) {
  if (!File().ok) {
    state.SkipWithError("writing the data file failed");
    return;
  }
  for (auto _ : state) {
    DataFile* f = DatOpen(File().path.c_str(), DAT_READ | 0x8000);
    int sections = 0;
    for (;; ++sections) {
      SectionHeader h;
      if (Ask(f, DATA_SECTION, 1, sections, &h) != DATA_OK) break;
      NameRecord names;
      Ask(f, DATA_ANALOG_NAMES, 3, sections, &names);
      benchmark::DoNotOptimize(names.text.data());
    }
    if (sections != 1) state.SkipWithError("the section was not found");
    DatClose(f);
  }
}

// The viewer's load: the file opened and checked, its sections read into
// an entry, the analysis chosen and every section taken, and the variable
// tables built (names of the 1,000 variables, the x values read, the merged
// x values made), then everything released again.
void BM_LoadWithVariableTables(benchmark::State& state) {
  if (!File().ok) {
    state.SkipWithError("writing the data file failed");
    return;
  }
  static ViewerPlotHost host;  // the viewer's message boxes, should the load report
  SetPlotHost(&host);
  for (auto _ : state) {
    DataFileEntry* entry = new DataFileEntry();
    DUzavuZer doc;
    doc.openedForOptimizer = true;  // every section, no question
    bool ok = OpenAndCheckDataFile(entry, File().path.c_str()) == 2 && LoadDataFileSections(entry) == 0;
    if (ok) {
      entry->reader = MakeDataFileReader(entry);
      doc.dataFiles = {entry};
      ok = doc.ChooseAnalysis(true) && doc.analogTable.size() == kVariables + 1 && doc.maxPoints == kPoints + 1;
    }
    if (!ok) state.SkipWithError("the file did not load with its variable tables");
    VariableTablesRelease(doc);
    DataFileEntryFree(entry, false);  // obtained from no hub
    if (!ok) break;
  }
}

// One whole column of 25,000 rows (an "A" chunk walk) on an open file.
void BM_ReadColumn(benchmark::State& state) {
  if (!File().ok) {
    state.SkipWithError("writing the data file failed");
    return;
  }
  DataFile* f = DatOpen(File().path.c_str(), DAT_READ | 0x8000);
  SectionHeader h;
  if (Ask(f, DATA_SECTION, 1, 0, &h) != DATA_OK) state.SkipWithError("no section");
  std::vector<double> values(kPoints);
  int column = 1;
  for (auto _ : state) {
    ColumnRecord c;
    c.column = static_cast<std::int16_t>(column);
    c.rowCount = kPoints;
    c.re = values.data();
    if (Ask(f, DATA_ANALOG, 3, 0, &c) != DATA_OK || c.rowCount != kPoints) {
      state.SkipWithError("the column could not be read");
      break;
    }
    column = column % kVariables + 1;  // another column each time: no memo helps
  }
  DatClose(f);
}

BENCHMARK(BM_OpenAndLocate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWithVariableTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadColumn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
