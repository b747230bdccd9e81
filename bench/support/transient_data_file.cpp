/*
 * Writes a synthetic transient section through a chain of writer requests, each sent only while
 * the status is still 0. The section is opened, its column names are sent, then the rows, and the
 * section is closed with the row count. The two row requests keep pointers to x and row, so each
 * point only overwrites those buffers before sending.
 */
#include "bench/support/transient_data_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "simulator/datafile/datfile.h"

namespace {

int Request(DatFile* file, int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, file);
}

}  // namespace

long WriteBenchTransient(const std::string& path, int variables, int points, double endSweep) {
  DatFile* f = DatOpen(path.c_str(), DAT_WRITE);
  if (!f) return -1;
  DatSectionTexts texts;
  std::strcpy(texts.analysis, "Transient Analysis");
  std::strcpy(texts.title, "Benchmark: 1000 variables");
  std::strcpy(texts.date, "12/17/26");
  std::strcpy(texts.sweepName, "Time");
  std::strcpy(texts.version, "8.0");
  std::strcpy(texts.timeOfDay, "05:00:00");
  DatSectionHeader h;
  // One column more than the voltages, for Time: 1000 variables make 1001 columns. The count has
  // to fit 16 bits.
  h.analogColumns = static_cast<std::int16_t>(variables + 1);
  h.sweepMode = 4;
  h.endSweep = endSweep > 0 ? endSweep : points * 1e-9;
  h.texts = reinterpret_cast<const char*>(&texts);
  int st = Request(f, DAT_SECTION, 1, &h);
  if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 1, nullptr);
  for (int v = 0; v <= variables && st == 0; ++v) {
    const std::string name = v == 0 ? "Time" : "V(" + std::to_string(v) + ")";
    st = Request(f, DAT_ANALOG_NAMES, 2, name.c_str());
    if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 4, nullptr);
  }
  if (st == 0) st = Request(f, DAT_ANALOG_NAMES, 3, nullptr);
  double x = 0;
  std::vector<double> row(static_cast<size_t>(variables));
  DatSweepValue sweep;
  sweep.count = static_cast<std::int16_t>(variables);
  sweep.value = &x;
  DatAnalogValue a;
  // Column 0 is Time, which travels in the sweep request, so the voltages start at 1.
  a.column = 1;
  a.re = row.data();
  a.count = variables;
  for (int p = 0; p < points && st == 0; ++p) {
    x = p * 1e-9;
    st = Request(f, DAT_ANALOG_SWEEP, 1, &sweep);
    // At p = 2 the entry v = 3, column V(4), is 0.003 + 2e-9.
    for (int v = 0; v < variables; ++v) row[static_cast<size_t>(v)] = 1e-3 * v + x;
    if (st == 0 && variables > 0) st = Request(f, DAT_ANALOG_VALUE, 1, &a);
  }
  h.analogRows = points;
  if (st == 0) st = Request(f, DAT_SECTION, 2, &h);
  // Closed even after a failed request, and before stat, so that the size is that of the finished
  // file.
  const int closed = DatClose(f);
  if (st != 0 || closed != 0) return -1;
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}
