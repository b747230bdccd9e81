// The fuzz entry of the ".xrf" reader (see xref_fuzz.h). With KSTV_LIBFUZZER
// it is libFuzzer's entry: build/bin/schematic_xref_fuzz
// schematic/design/tests/xref_corpus.
#include "schematic/design/tests/xref_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/design/xref_table.h"

namespace {

bool SameEntries(const std::vector<XrefEntry>& a, const std::vector<XrefEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].path != b[i].path || a[i].reference != b[i].reference || a[i].gate != b[i].gate ||
        a[i].hasGate != b[i].hasGate || a[i].component != b[i].component || a[i].packageType != b[i].packageType ||
        a[i].referenceCount != b[i].referenceCount)
      return false;
  return true;
}

// The line reader of the file layer skips lines that begin with '#' or the
// end-of-file mark and splits lines past its buffer: entries written so are
// left out of the comparison.
bool ReadsBackWhole(const std::vector<XrefEntry>& entries) {
  for (const XrefEntry& e : entries) {
    if (e.path[0] == '#' || e.path[0] == 26) return false;
    const std::size_t length = e.path.size() + e.reference.size() + e.gate.size() + e.component.size() +
                               e.packageType.size() + 5;
    if (length >= 1024) return false;
  }
  return true;
}

}  // namespace

int XrefFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/d.xrf", std::string(reinterpret_cast<const char*>(data), size));
  CXrefTable table(t.win("work/d.xrf").c_str());
  const int loaded = table.Load();
  if (loaded != 0 && loaded != kXrefBadFormat) return 1;
  const std::vector<XrefEntry> first = table.Entries();
  for (const XrefEntry& e : first)
    if (e.path.empty() || e.reference.find_first_of(" \t:") != std::string::npos) return 1;
  if (table.Write(nullptr) != 0) return 1;
  if (table.Load() != 0) return 1;
  if (ReadsBackWhole(first) && !SameEntries(first, table.Entries())) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (XrefFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
