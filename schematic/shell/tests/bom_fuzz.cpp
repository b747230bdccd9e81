// The fuzz entries of the bill of materials' readers.
#include "schematic/shell/tests/bom_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/bom_entries.h"
#include "schematic/shell/bom_report.h"

namespace {

// The report's settings for one input: the default columns and no
// description file of the user's, put back afterwards.
class FuzzSettings {
 public:
  FuzzSettings() : attrs_(g_bomAttrs.m_value), file_(g_compDescFile.m_value) {
    g_bomAttrs.Set("@PKGTYPE,@VALUE,Tol:@TOLERANCE");
    g_compDescFile.Set("");
  }
  ~FuzzSettings() {
    g_bomAttrs.Set(attrs_.c_str());
    g_compDescFile.Set(file_.c_str());
  }

 private:
  std::string attrs_, file_;
};

bool Known(int result) { return result == 0 || result == 1 || result == 50; }

// Both outputs are written, and the database holds the records its items
// give; every component is in exactly one item.
int CheckOutputs(CBomReport& report, const kstv::testing::TestDir& t) {
  int designators = 0, records = 0;
  for (CPtrDListNode* n = report.GetItems().GetHead(); n; n = n->next) {
    const auto* item = static_cast<const CBomItem*>(n->data);
    const int refs = item->GetRefDesList()->GetCount();
    const int columns = item->GetColumns()->GetCount();
    designators += refs;
    records += refs * (columns > 0 ? columns : 1);
  }
  if (designators != report.GetComponents().GetCount()) return 1;
  if (report.WriteReport(t.win("work/out.txt").c_str()) != 0) return 1;
  if (report.WriteDatabase(t.win("work/out.db").c_str()) != 0) return 1;
  const std::string db = t.read("work/out.db");
  int lines = 0;
  for (char c : db) lines += c == '\n';
  // A value may hold a line end only inside quotes; the netlist and the
  // description file never give one, so every record is one line.
  return lines == records ? 0 : 1;
}

}  // namespace

int BomNetlistFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  FuzzSettings settings;
  t.write("work/fuzz.bnl", std::string(reinterpret_cast<const char*>(data), size));
  CBomReport report;
  const int result = report.Build(t.win("work/fuzz.bnl").c_str(), "fuzz");
  if (!Known(result)) return 1;
  return result == 0 ? CheckOutputs(report, t) : 0;
}

int BomDescriptionsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  FuzzSettings settings;
  t.write("work/fuzz.cdf", std::string(reinterpret_cast<const char*>(data), size));
  t.write("work/board.bnl",
          "*Trazelon Netlist Version 8.0: Format 1.0\n"
          "*component RES RC05 R1\n@attribute VALUE=1k\n"
          "*component RES RC05 R2\n@attribute VALUE=1k\n@attribute TOLERANCE=1%\n"
          "*component CAP CK05 C1\n"
          "*component IC NONE U1\n@attribute VALUE=74HC00\n");
  CBomReport report;
  if (!Known(report.LoadDescriptionFile(t.win("work/fuzz.cdf").c_str()))) return 1;
  if (report.Build(t.win("work/board.bnl").c_str(), "fuzz") != 0) return 1;
  return CheckOutputs(report, t);
}

#ifdef KSTV_LIBFUZZER
#ifdef KSTV_BOM_DESCRIPTIONS_FUZZ
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (BomDescriptionsFuzzOne(data, size) != 0) abort();
  return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (BomNetlistFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
#endif
