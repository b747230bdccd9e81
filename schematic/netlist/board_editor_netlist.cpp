// The layout netlist of the suite's own board editor: a version line, the
// time stamps that tell the board editor a fresh netlist from one it has
// seen and whether the design was back-annotated since, the package
// libraries, one component block per package (footprint, placement hints,
// value) and one net block per signal of two or more pins. The board
// editor's netlist reader takes exactly these lines.
#include <strings.h>

#include <cstring>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/tokenizer.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/pin_checks.h"

namespace {

constexpr int kNoFootprint = 2490;
constexpr int kWarningsOnly = 2453;
constexpr int kErrors = 2402;
constexpr char kVersion[] = "8.0";
constexpr char kBoardEditorTool[] = "TRAZELON";
constexpr std::size_t kLongestName = 39;

// The first word of text (blanks and tabs split, a quoted word whole and
// without its quotes).
std::string FirstWord(const std::string& text) {
  CTokenizer words(text.c_str(), " \t", 1, "\"");
  return static_cast<const char*>(words.GetTokenText(0));
}

// The package library a library line names: its first word joined to the
// first extension after the ',' of its bracket; empty when it has none.
std::string PackageLibraryOf(const std::string& line) {
  const std::size_t open = line.find('[');
  if (open == std::string::npos) return "";
  const std::size_t close = line.find(']', open);
  if (close == std::string::npos) return "";
  const std::size_t comma = line.find(',', open);
  if (comma == std::string::npos || comma > close) return "";
  return FirstWord(line) + FirstWord(line.substr(comma + 1, close - comma - 1));
}

// The value of the first kept part that has one, or null.
const char* PackageValue(const CLayoutPackage& package, const char* name) {
  for (const CNetlistPart* part : package.parts)
    if (const char* value = part->FindAttribute(name)) return value;
  return nullptr;
}

}  // namespace

CTrazelonNetlistWriter::CTrazelonNetlistWriter(const CToolOutput* target, const char* path,
                                               const std::vector<std::string>* lines)
    : CLayoutNetlistWriter(target, path) {
  if (lines) libraryLines = *lines;
}

int CTrazelonNetlistWriter::CheckRefDes(const char* name) {
  return FailsWordRule(name, kLongestName + 1) ? kErrors : 0;
}

int CTrazelonNetlistWriter::CheckNetName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  if (n == 0 || n > kLongestName) return 1;
  return std::strpbrk(name, "^[]&*{}()@?=,\\ ") ? 1 : 0;
}

int CTrazelonNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList*) {
  return Putf(file, "*Trazelon Netlist Version %s: Format 1.0\n", kVersion);
}

int CTrazelonNetlistWriter::WriteDesignInfo(CManagedFile* file, CSchematic* design, std::time_t timestamp) {
  Putf(file, "*timestamp: netlist %ld\n", static_cast<long>(timestamp));
  if (design)
    if (const CStatusRecord* last = design->statusRecords.Find('b', kBoardEditorTool))
      Putf(file, "*timestamp: last backannotation %ld\n", static_cast<long>(last->time));
  for (const std::string& line : libraryLines) {
    const std::string library = PackageLibraryOf(line);
    if (!library.empty()) Putf(file, "*localLib \"%s\"\n", library.c_str());
  }
  return writeError;
}

int CTrazelonNetlistWriter::WriteParts(CManagedFile* file, CLayoutPackageTree* packages) {
  for (auto& [key, package] : *packages) {
    const char* pkgtype = PackageValue(package, "PKGTYPE");
    if (!pkgtype) {
      const CNetlistPart* first = package.parts.empty() ? nullptr : package.parts.front();
      if (first && !first->package) {
        const char* refdes = first->FindAttribute("REFDES");
        ReportAtPart(*first, kNoFootprint,
                     NetlistText(kNoFootprint, {refdes ? refdes : "<unnamed>", package.componentText.c_str()}).c_str(),
                     true);
        if (errorCell == 0) errorCell = kWarningsOnly;
      }
    }
    Putf(file, "*component %s %s %s\n", package.componentText.c_str(), pkgtype ? pkgtype : package.componentText.c_str(),
         package.refDes.c_str());
    const char* x = PackageValue(package, "COMP_X");
    const char* y = PackageValue(package, "COMP_Y");
    if (x || y) {
      Putf(file, "@attribute COMP_X=%s\n", x ? x : "0");
      Putf(file, "@attribute COMP_Y=%s\n", y ? y : "0");
    }
    static const char* const kPlacement[][2] = {{"COMP_ANGLE", "COMP_ANGLE"}, {"COMP_LAYER", "COMP_LAYER"},
                                                {"COMP_FIXED", "COMP_FIXED"}, {"VALUE", "VALUE"},
                                                {"TOLERANCE", "TOLERANCE"}};
    for (const auto& [looked, written] : kPlacement)
      if (const char* value = PackageValue(package, looked)) Putf(file, "@attribute %s=%s\n", written, value);
  }
  return writeError ? writeError : errorCell;
}

int CTrazelonNetlistWriter::WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* netList,
                                      const CNodeNameSets&) {
  // The nets' attributes from their wires, a conflict warned of there.
  const int gathered = GatherNetAttributes(netList);
  for (auto& [name, signal] : *signals) {
    if (!IsWrittenSignal(signal)) continue;
    std::string head = "*net " + signal.name + "\n";
    if (signal.net->attributes)
      for (const CNameValue& a : *signal.net->attributes)
        if (!a.name.empty() && !a.value.empty()) head += "@attribute " + a.name + "=" + a.value + "\n";
    const int code = signal.net->WriteEntries(file, "%s", head.c_str(), "+ %s.%s\n", nullptr);
    if (code && !writeError) writeError = code;
  }
  return writeError ? writeError : gathered;
}

int CTrazelonNetlistWriter::WriteTrailer(CManagedFile* file) { return Put(file, "*End\n"); }
