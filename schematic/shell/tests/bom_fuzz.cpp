// The fuzz entries of the bill of materials' readers.
#include "schematic/shell/tests/bom_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/name_value_lists.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "common/bom_entries.h"
#include "common/bom_report.h"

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

constexpr std::size_t kMaxLine = 4096;

// "bom KEY1 KEY2 REFDES|line|line...": a netlist part entry whose following
// lines are given after '|'. Written back as the entry's first line and one
// "@attribute name=value" line per pair kept; the item is formatted too.
int BomEntry(char* text, std::string* written) {
  std::string all = text;
  const std::size_t bar = all.find('|');
  std::string first = all.substr(0, bar);
  std::string rest = bar == std::string::npos ? std::string() : all.substr(bar + 1);
  for (char& c : rest)
    if (c == '|') c = '\n';
  kstv::testing::TestDir t;
  t.write("entry.net", rest + "\n");
  CManagedFile in(CPathName(t.win("entry.net").c_str()), "rb");
  std::vector<char> line(first.begin(), first.end());
  line.resize(kMaxLine + 2, '\0');
  CBomEntry entry(nullptr, 0);
  int err = 0;
  if (entry.Read(&in, line.data(), static_cast<int>(line.size()), &err) != 0) return err ? err : 1;
  *written = std::string("bom ") + entry.GetKey1() + " " + entry.GetKey2() + " " + entry.GetRefDes();
  CBomItem item(entry);
  item.AddRefDes(entry.GetRefDes());
  item.AddRefDes(entry.GetKey1());
  item.SortRefDes();
  item.SetItemText(entry.GetKey2());
  for (CPtrDListNode* n = entry.GetAttributes()->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    *written += std::string("|@attribute ") + pair->name + "=" + pair->value;
    item.AddColumn(pair->name, pair->value);
  }
  item.Format("%-8s%-16s%-32s%-16s", nullptr);
  return item.Differs(entry);
}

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

int BomEntriesFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  int broken = 0;
  std::size_t start = 0;
  for (int lines = 0; start < input.size() && lines < 200; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.c_str();  // the reader sees C strings
    if (line.size() > kMaxLine || line.compare(0, 4, "bom ") != 0) continue;
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    std::string first;
    if (BomEntry(text.data(), &first) != 0) continue;
    // What a clean entry writes reads back cleanly to the same text.
    std::vector<char> again(first.begin(), first.end());
    again.push_back('\0');
    std::string second;
    if (BomEntry(again.data(), &second) != 0 || second != first) broken = 1;
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
#ifdef KSTV_BOM_ENTRIES_FUZZ
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (BomEntriesFuzzOne(data, size) != 0) abort();
  return 0;
}
#elif defined(KSTV_BOM_DESCRIPTIONS_FUZZ)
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
