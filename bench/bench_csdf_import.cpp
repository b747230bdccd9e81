// bench-libs: kstv_datafile
// Converting a text (CSDF) data file into the binary form: a transient
// section of 1,000 variables by 5,000 points (about 55 MB of text) is
// written once by the suite's own text writer, then converted again and
// again. Reports the text bytes converted per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/datfile.h"

namespace {

// Wraps one request in a block and passes on DatRequest's answer, which the callers here take as
// success only when it is 0.
int Request(DatFile* file, int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, file);
}

// Writes the text file; answers its size, or -1 on a failure.
long WriteText(const std::string& path, int variables, int points) {
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE | DAT_TEXT);
  if (!f) return -1;
  DatSectionTexts texts;
  std::strcpy(texts.analysis, "Transient Analysis");
  std::strcpy(texts.title, "Benchmark: 1000 variables");
  std::strcpy(texts.date, "12/17/26");
  std::strcpy(texts.sweepName, "Time");
  std::strcpy(texts.version, "8.0");
  std::strcpy(texts.timeOfDay, "05:00:00");
  DatSectionHeader h;
  h.analogColumns = static_cast<std::int16_t>(variables);  // the text form counts no sweep column
  h.sweepMode = 4;
  // One step past the last row: 5,000 points end the sweep at 5e-6, while the last x written is
  // 4.999e-6.
  h.endSweep = points * 1e-9;
  h.texts = reinterpret_cast<const char*>(&texts);
  int st = Request(f, DAT_SECTION, 1, &h);
  if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 1, nullptr);
  // Each name takes two requests, action 2 with the text and then action 4, between the opening
  // action 1 and the closing action 3. The first failure leaves st nonzero, which ends this loop
  // and skips every later request.
  for (int v = 1; v <= variables && st == 0; ++v) {
    const std::string name = "'V(" + std::to_string(v) + ")'";
    st = Request(f, DAT_ANALOG_NAMES, 2, name.c_str());
    if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 4, nullptr);
  }
  if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 3, nullptr);
  double x = 0, value = 0;
  DatSweepValue sweep;
  sweep.count = static_cast<std::int16_t>(variables);
  // The sweep and value records point at x and value, so the loops below change only those two
  // variables before each request.
  sweep.value = &x;
  DatAnalogValue a;
  a.re = &value;
  for (int p = 0; p < points && st == 0; ++p) {
    x = p * 1e-9;
    st = Request(f, DAT_ANALOG_SWEEP, 1, &sweep);
    for (int v = 0; v < variables && st == 0; ++v) {
      // Differs by column and row: v = 2 in row p = 3 gives 0.002 + 3e-9 = 0.002000003, sent as
      // column 3 because columns count from 1.
      value = 1e-3 * v + x;
      a.column = v + 1;
      st = Request(f, DAT_ANALOG_VALUE, 1, &a);
    }
  }
  DatBlockEnd end;
  end.analogRows = points;
  if (st == 0) st = Request(f, DAT_BLOCK, 2, &end);
  // Closed even after a failed request. The size is taken only afterwards, so that it covers
  // output written at the close.
  const int closed = DatClose(f);
  if (st != 0 || closed != 0) return -1;
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

void BM_CsdfImport(benchmark::State& state) {
  const int variables = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-bench-csdf-XXXXXX";
  // mkdtemp replaces the X's inside dir itself, so the paths below must be built after it.
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const std::string text = dir + "/bench.csd";
  const std::string binary = dir + "/bench.dat";
  const long size = WriteText(text, variables, points);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    if (size < 0) {
      state.SkipWithError("writing the text file failed");
      break;
    }
    CsdfImportRecord record;
    record.text = std::fopen(text.c_str(), "rb");
    record.binary = DatOpen(binary.c_str(), DAT_WRITE);
    if (!record.text || !record.binary) {
      state.SkipWithError("cannot open the files");
      break;
    }
    const int result = CsdfImport(&record);
    // Closed before the result is checked, so a failed conversion also releases the file; the
    // close is part of the timed work.
    const int closed = DatClose(record.binary);
    if (result != 0 || record.status != CSDF_OK || closed != 0) {
      state.SkipWithError("the conversion failed");
      break;
    }
    bytes += size;
  }
  // rmdir removes only an empty directory, so both files go first.
  std::remove(text.c_str());
  std::remove(binary.c_str());
  rmdir(dir.c_str());
  state.SetBytesProcessed(bytes);
}

// Variables, then points. The variable count is narrowed to 16 bits in WriteText, so it must not
// exceed 32,767.
BENCHMARK(BM_CsdfImport)->Args({1000, 5000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
