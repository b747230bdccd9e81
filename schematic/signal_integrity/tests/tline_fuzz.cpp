// The fuzz entry of the transmission-line file.
#include "schematic/signal_integrity/tests/tline_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {

// Merged pieces stay in m_segments beside their replacement, so counting them would double the
// sum: 2 mm and 3 mm joined into 5 mm would give 10 mm.
double TotalLength(const CTlineFile& f) {
  double total = 0;
  for (const auto& s : f.m_segments)
    if (!s->mergedAway) total += s->length;
  return total;
}

}  // namespace

int TlineFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Larger inputs count as passed without being run.
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/fuzz.tln", std::string(reinterpret_cast<const char*>(data), size));
  int error = 0;
  CTlineFile f(t.win("work/fuzz.tln").c_str(), "250mils", nullptr, &error);
  if (error != 0) return 1;
  char name[101];
  while (f.NextSignal(name, sizeof name)) {
    // The input itself picks the path: names starting with 'S' are skipped, others read, so one
    // text can mix both.
    if (name[0] == 'S')
      f.SkipSignal();
    else
      f.ReadSignal(name);
    f.CollectDevices();
  }
  f.ReadCouplings();
  f.CombineCouplings(0);
  const double before = TotalLength(f);
  f.MergeSegments();
  const double after = TotalLength(f);
  // The slack is relative plus a floor of 1e-9, since summing in another order rounds differently;
  // an infinite or NaN total cannot be compared.
  if (std::isfinite(before) && std::fabs(before - after) > 1e-9 * (std::fabs(before) + 1)) return 1;
  f.CombineCouplings(1);
  f.AssignNodeNames();
  {
    CManagedFile out(CPathName(t.win("work/fuzz.cir").c_str()), "wt");
    f.WriteLines(&out);
    f.WriteVias(&out);
    f.WriteDummyResistors(&out);
  }
  const std::string text = t.read("work/fuzz.cir");
  if (text.find("** Uncoupled Lines") == std::string::npos || text.find("** Dummy Resistors **") == std::string::npos)
    return 1;
  // Columns below 0 and above 4 are included on purpose; column % 2 yields directions -1, 0 and 1.
  for (int column = -1; column <= 6; ++column) f.BuildSignalTable(column, column % 2);
  std::vector<CTlineSelectEntry> entries;
  for (const auto& signal : f.m_signals) entries.push_back({signal->name + " x"});
  for (CTlineSelectEntry& entry : entries)
    if (f.SelectCoupledSignals(&entry, static_cast<int>(entries.size()), entries.data()) != 0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a failure only when the process dies, not from a returned 1.
  if (TlineFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
