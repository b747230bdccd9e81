// bench-libs: kstv_datafile
// Reading a waveform data file of about 100 MB (a transient run of 1,000
// variables by 25,000 points, written once by the simulator's writer through
// the data-file requests): opening it and locating and reading every
// section's header and names, and reading one whole 25,000-row column, as the
// viewer does when it draws a trace. Targets: the open under 1 s, the column
// under 0.2 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "simulator/datafile/data_request.h"
#include "simulator/datafile/datfile.h"

namespace {

constexpr int kVariables = 1000;
constexpr int kPoints = 25000;

int Write(DatFile* f, int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, f);
}

int Ask(DataFile* f, int kind, int sub, int a, void* data) {
  DataRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.sub = static_cast<std::int16_t>(sub);
  r.a = static_cast<std::int16_t>(a);
  r.data = data;
  return DataRequest(&r, f);
}

bool WriteTransient(const std::string& path) {
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  if (!f) return false;
  DatSectionTexts texts;
  std::strcpy(texts.analysis, "Transient Analysis");
  std::strcpy(texts.title, "Benchmark: 1000 variables");
  std::strcpy(texts.date, "12/17/26");
  std::strcpy(texts.sweepName, "Time");
  std::strcpy(texts.version, "8.0");
  std::strcpy(texts.timeOfDay, "05:00:00");
  DatSectionHeader h;
  h.analogColumns = kVariables + 1;
  h.sweepMode = 4;
  h.endSweep = kPoints * 1e-9;
  h.texts = reinterpret_cast<const char*>(&texts);
  int st = Write(f, DAT_SECTION, 1, &h);
  if (st == 0) st = Write(f, DAT_ANALOG_NAMES, 1, nullptr);
  for (int v = 0; v <= kVariables && st == 0; ++v) {
    const std::string name = v == 0 ? "Time" : "V(" + std::to_string(v) + ")";
    st = Write(f, DAT_ANALOG_NAMES, 2, name.c_str());
    if (st == 0) st = Write(f, DAT_ANALOG_NAMES, 4, nullptr);
  }
  if (st == 0) st = Write(f, DAT_ANALOG_NAMES, 3, nullptr);
  double x = 0, value = 0;
  DatSweepValue sweep;
  sweep.count = kVariables;
  sweep.value = &x;
  DatAnalogValue a;
  a.re = &value;
  for (int p = 0; p < kPoints && st == 0; ++p) {
    x = p * 1e-9;
    st = Write(f, DAT_ANALOG_SWEEP, 1, &sweep);
    for (int v = 0; v < kVariables && st == 0; ++v) {
      value = 1e-3 * v + x;
      a.column = v + 1;
      st = Write(f, DAT_ANALOG_VALUE, 1, &a);
    }
  }
  h.analogRows = kPoints;
  if (st == 0) st = Write(f, DAT_SECTION, 2, &h);
  return DatClose(f) == 0 && st == 0;
}

// The file, written once for all benchmarks of the run.
struct BenchFile {
  std::string dir, path;
  bool ok = false;
  BenchFile() {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-read-XXXXXX";
    if (!mkdtemp(dir.data())) return;
    path = dir + "/bench.dat";
    ok = WriteTransient(path);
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
BENCHMARK(BM_ReadColumn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
