// The EDIF 2 0 0 layout netlist: a library "partDefs" with one cell per
// component text (its ports the package pins), a top cell whose contents
// are one instance per package and one net per signal of two or more
// connections. The "vennor" form has no top cell and writes fixed
// properties on its instances. Names EDIF cannot take become "EDIF_<n>";
// names that begin with a digit get "&" in front.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/settings.h"
#include "common/timestamp.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_messages.h"

namespace {

// Doubles as a result code: a run that ends with 2453 has met warnings only, and the common write
// still puts its file in place, as it does for 0.
constexpr int kWarningsOnly = 2453;
constexpr int kNoComponent = 2428;
constexpr int kMissingPkgType = 2481;
constexpr int kNoPinAssignment = 2483;
constexpr int kIllegalName = 2497;
constexpr int kVennorMissingPkgType = 29451;
// Indent() stops before its text reaches this length, so deep nesting or a long unit loses levels
// of indentation but no output.
constexpr std::size_t kIndentRoom = 1024;
constexpr char kVersion[] = "8.0";
constexpr char kVersionDate[] = "July 1997";

// Shared by every EDIF netlist of the program's life.
int g_illegalNameCounter = 0;
// Advanced once for each "vennor" instance that has at least one part. A second netlist in the
// same program run goes on counting, so the same design then gets different values.
int g_timeStampCounter = 0;

// The cast matters: std::isalpha is undefined for a negative char, which any byte above 127 is
// where char is signed.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool StartsWithDigit(const std::string& text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// "&" in front of a name that begins with a digit.
std::string Prefixed(const std::string& name) { return StartsWithDigit(name) ? "&" + name : name; }

// The three -1 arguments and the null pointers mean that the warning has no place in the design to
// point at, since a name may belong to many objects.
void WarnIllegal(const char* before, const std::string& after) {
  NetlistMessages().Warn(kIllegalName, NetlistText(kIllegalName, {before, after.c_str()}).c_str(), -1, -1, -1,
                         nullptr, nullptr);
}

// The pin numbers of a cell's ports.
std::vector<std::string> CellPorts(const CNetlistPart& part, const char* pkgtype, bool* noAssignment) {
  // Two sources, in order of preference: the pins of the package type that PKGTYPE names, else the
  // pin numbers the part itself carries. The flag is set only when the part has a package but the
  // type is missing or not found in it; a part with no package uses its own numbers without a
  // warning.
  std::vector<std::string> ports;
  *noAssignment = false;
  const CPkgType* type = part.package && pkgtype ? part.package->FindPkgType(pkgtype) : nullptr;
  if (type) {
    for (const auto& block : type->pinouts)
      for (const auto& pin : block->pins) ports.insert(ports.end(), pin->numbers.begin(), pin->numbers.end());
    // Shared pins are held apart from the pinouts, so they must be added here or nets that join
    // them would refer to ports the cell does not declare.
    if (type->sharedPins)
      for (const auto& pin : type->sharedPins->pins)
        ports.insert(ports.end(), pin->numbers.begin(), pin->numbers.end());
    return ports;
  }
  *noAssignment = part.package != nullptr;
  for (const auto& group : part.pinGroups)
    for (const auto& member : group->members) ports.push_back(member->pinNumber);
  return ports;
}

// Maps the one-letter pin kind to an EDIF direction. Letters outside both groups, such as 'b',
// become INOUT.
const char* Direction(char letter) {
  if (std::strchr("ceho", letter)) return "OUTPUT";
  if (letter == 'i' || letter == 'p') return "INPUT";
  return "INOUT";
}

}  // namespace

std::string EdifPropertyName(const char* attributeName) {
  const std::string name = attributeName ? attributeName : "";
  // An empty result tells WritePackage to leave the property out. The test ignores letter case and
  // looks at the first four characters only, so "IPIN3" is dropped too.
  if (strncasecmp(name.c_str(), "ipin", 4) == 0) return "";
  std::size_t from = 0;
  while (from < name.size() && name[from] != '&' && !IsLetter(name[from])) ++from;
  // Everything before the first letter or "&" is cut: "2nd value" becomes "nd value" here and
  // "nd_value" after the loop below. With neither in the name, "&" takes the place of the first
  // character, so "123" gives "&23", and an empty name gives "&".
  std::string legal = from < name.size() ? name.substr(from) : (name.empty() ? "&" : "&" + name.substr(1));
  // Starts at 1 because the first character is a letter or "&" by now, and "&" would fail the word
  // test.
  for (std::size_t i = 1; i < legal.size(); ++i)
    if (!IsWordChar(legal[i])) legal[i] = '_';
  return legal;
}

CEdifNetlistWriter::CEdifNetlistWriter(const CToolOutput* target, const char* path)
    : CLayoutNetlistWriter(target, path) {}

// Only looks at the counter: the number is used up when FixName makes a replacement.
int CEdifNetlistWriter::NextIllegalNameNumber() { return g_illegalNameCounter; }

std::string CEdifNetlistWriter::FixName(const char* name, bool* changed) {
  if (changed) *changed = false;
  const char* text = name ? name : "";
  // One leading "&" is allowed and kept; a second one is not a word character and makes the name
  // illegal. An empty name passes and comes back empty.
  const char* body = *text == '&' ? text + 1 : text;
  bool legal = true;
  for (const char* p = body; *p && legal; ++p) legal = IsWordChar(*p);
  if (legal) return text;
  // Nothing remembers which name got which number: "A-B" fixed twice may give "EDIF_0" and then
  // "EDIF_1". A caller that needs the same name again must keep the result, as the part pass does
  // by storing it in the part. The replacement is itself legal, so fixing it again changes
  // nothing.
  const std::string replaced = "EDIF_" + std::to_string(g_illegalNameCounter++);
  WarnIllegal(text, replaced);
  if (changed) *changed = true;
  return replaced;
}

// Keeps the cells sorted by text with letter case ignored, one for each text. The first part seen
// with a text stands for it, and its pins become the ports. The part is held by plain pointer and
// must live until WriteLibrary has run; all parts must be noted before that.
void CEdifNetlistWriter::NotePart(const char* componentText, CNetlistPart* part) {
  const std::string text = componentText ? componentText : "";
  auto before = [](const Cell& cell, const std::string& t) { return strcasecmp(cell.text.c_str(), t.c_str()) < 0; };
  auto at = std::lower_bound(cells.begin(), cells.end(), text, before);
  if (at != cells.end() && strcasecmp(at->text.c_str(), text.c_str()) == 0) return;
  cells.insert(at, Cell{text, part});
}

// ---- indentation ----

const std::string& CEdifNetlistWriter::Indent() {
  // The setting is read once for each writer, so a change to it during a write has no effect.
  if (!haveUnit) {
    haveUnit = true;
    const std::string value = g_edifIndent.m_value;
    const std::size_t close = value.size() > 1 ? value.find('"', 1) : std::string::npos;
    // The unit is what stands between the first two quotes. A value without both quotes, or with
    // nothing between them, leaves the unit as it was.
    if (value.size() > 1 && value[0] == '"' && value[1] != '"' && close != std::string::npos) {
      indentUnit = value.substr(1, close - 1);
      // Only blanks and tabs may be used as they are; anything else would put stray text in the
      // file, so "ab" turns into two blanks.
      if (indentUnit.find_first_not_of(" \t") != std::string::npos) indentUnit.assign(indentUnit.size(), ' ');
    }
  }
  // The text is rebuilt only after the depth has changed. Whatever changes depth must also clear
  // haveIndent, as Open and Close do.
  if (!haveIndent) {
    haveIndent = true;
    indent.clear();
    for (int level = 0; level < depth && !indentUnit.empty(); ++level) {
      if (indent.size() + indentUnit.size() >= kIndentRoom) break;
      indent += indentUnit;
    }
  }
  return indent;
}

void CEdifNetlistWriter::Line(CManagedFile* file, const std::string& text) { Put(file, Indent() + text); }

void CEdifNetlistWriter::Open(CManagedFile* file, const std::string& text) {
  // Written before the depth grows, so the line stands at its parent's level. The text must end
  // its own line and leave exactly one parenthesis open, which the matching Close supplies.
  Line(file, text);
  ++depth;
  haveIndent = false;
}

void CEdifNetlistWriter::Close(CManagedFile* file) {
  // Goes back one level first, so that the ")" lines up with the line that opened it.
  if (depth > 0) --depth;
  haveIndent = false;
  Line(file, ")\n");
}

std::string CEdifNetlistWriter::DesignName() const {
  std::string name = designPath.IsEmpty() ? std::string() : std::string(PathGetBaseName(designPath.GetFullPath()));
  // "amp-2" becomes "amp_2". A leading digit may stay, because the places that write this name put
  // "&" in front of it.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// ---- the head ----

int CEdifNetlistWriter::WriteLibrary(CManagedFile* file, int missingTypeId) {
  int result = 0;
  // Returns with two levels still open, the file's and the library's, so that what follows lands
  // inside the library. The status block and every cell close themselves.
  Open(file, "(edif &" + DesignName() + "\n");
  Line(file, "(edifVersion 2 0 0)\n");
  Line(file, "(edifLevel 0)\n");
  Line(file, "(keywordMap (keywordLevel 0))\n");
  Open(file, "(status\n");
  Open(file, "(written\n");
  const CTimeStamp now;
  // The stored year counts from 1900 and the month from 0, so 97 and 6 are written as 1997 and 7.
  Putf(file, "%s(timeStamp %d %d %d %d %d %d)\n", Indent().c_str(), now.m_year + 1900, now.m_mon + 1, now.m_mday,
       now.m_hour, now.m_min, now.m_sec);
  Putf(file, "%s(program \"Drevna\" (Version \"%s - %s\"))\n", Indent().c_str(), kVersion, kVersionDate);
  Close(file);
  Close(file);
  Open(file, "(library partDefs\n");
  Line(file, "(edifLevel 0)\n");
  Line(file, "(technology (numberDefinition))\n");
  for (const Cell& cell : cells) {
    const CNetlistPart& part = *cell.part;
    if (cell.text.empty()) {
      NetlistMessages().WarnId(kNoComponent, nullptr, part.x, part.y, part.page, nullptr, part.identifier.c_str());
      result = kWarningsOnly;
      continue;
    }
    Open(file, "(cell " + Prefixed(cell.text) + " (cellType Generic)\n");
    Open(file, "(view PCBnetlist (viewType netlist)\n");
    Open(file, "(interface\n");
    const char* pkgtype = part.FindAttribute("PKGTYPE");
    bool noAssignment = false;
    const std::vector<std::string> ports = CellPorts(part, pkgtype, &noAssignment);
    // The cell is written all the same, with the part's own pin numbers. Which warning is given
    // depends on whether PKGTYPE is set but unknown or absent altogether, and in the latter case
    // on the id the calling form passed.
    if (noAssignment) {
      if (pkgtype) {
        ReportAtPart(part, kNoPinAssignment, NetlistText(kNoPinAssignment, {pkgtype, cell.text.c_str()}).c_str(),
                     true);
      } else if (missingTypeId == kMissingPkgType) {
        NetlistMessages().WarnId(kMissingPkgType, nullptr, part.x, part.y, part.page, nullptr,
                                 part.identifier.c_str());
      } else {
        ReportAtPart(part, missingTypeId, NetlistText(missingTypeId, {cell.text.c_str()}).c_str(), true);
      }
      result = kWarningsOnly;
    }
    for (const std::string& port : ports) Line(file, "(port " + Prefixed(port) + ")\n");
    // Interface, view and cell, in that order.
    Close(file);
    Close(file);
    Close(file);
  }
  return result;
}

int CEdifNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList* ports) {
  const int result = WriteLibrary(file, kMissingPkgType);
  Open(file, "(cell top (cellType Generic)\n");
  Open(file, "(view PCBnetlist (viewType netlist)\n");
  Open(file, "(interface\n");
  if (ports)
    for (const auto& port : *ports) {
      // Only ports of kind 'h' become ports of the top cell, and of their members only those
      // connected to a net; the port takes the net's name.
      if (port->kind != 'h') continue;
      for (const auto& member : port->pinGroup.members) {
        const CNetlistNet* net = member->connection ? member->connection->net : nullptr;
        if (!net) continue;
        Putf(file, "%s(port &%s (direction %s))\n", Indent().c_str(), net->nodeName.c_str(),
             Direction(port->pinGroup.ercLetter));
      }
    }
  Close(file);
  // A failed write outranks the warnings of the library.
  return writeError ? writeError : result;
}

int CEdifNetlistWriter::BeginParts(CManagedFile* file) {
  Open(file, "(contents\n");
  // Put rather than Line, because Line would place the indentation before the leading newline
  // instead of before the comment.
  Put(file, "\n" + Indent() + "(comment \"Part list\")\n\n");
  return writeError;
}

int CEdifNetlistWriter::WriteParts(CManagedFile* file, CLayoutPackageTree* packages) {
  ForEachPackage(packages, file);
  return writeError;
}

int CEdifNetlistWriter::BeginNets(CManagedFile* file) {
  return Put(file, "\n" + Indent() + "(comment \"Net list\")\n\n");
}

int CEdifNetlistWriter::WriteNets(CManagedFile* file, CLayoutSignalTree* signals, CNetlistNetList* nets,
                                  const CNodeNameSets& sets) {
  ForEachSignal(signals, file, nets, sets);
  return writeError;
}

// Closes the contents and every level the head opened below the file's own,
// then names the design and closes the file's level: the parentheses
// balance in both forms of the file.
int CEdifNetlistWriter::EndNets(CManagedFile* file) {
  // In the plain form the contents are level 5 (file, library, top cell, view, contents), so three
  // more levels close in the loop. In the "vennor" form they are level 3 and the loop closes only
  // the library.
  Close(file);
  while (depth > 1) Close(file);
  Line(file, "(design &" + DesignName() + " (cellref top (libraryRef partDefs)))\n");
  Close(file);
  return writeError;
}

// ---- instances and nets ----

void CEdifNetlistWriter::OpenInstance(const CLayoutPackage& package, CManagedFile* file) {
  // The two parentheses at the end close cellRef and viewRef; the one of the instance stays open
  // for its properties and for Close.
  Open(file, "(instance " + Prefixed(package.refDes) + " (viewRef PCBnetlist (cellRef " +
                 Prefixed(package.componentText) + "))\n");
}

void CEdifNetlistWriter::WritePackage(const CLayoutPackage& package, CManagedFile* file) {
  OpenInstance(package, file);
  CNameValueList listed;
  for (std::size_t i = 0; i < package.parts.size(); ++i)
    for (const CNameValue& a : package.parts[i]->attributes) {
      if (strcasecmp(a.name.c_str(), "GATE") == 0 || strcasecmp(a.name.c_str(), "REFDES") == 0 ||
          strcasecmp(a.name.c_str(), "PKGREF") == 0)
        continue;
      bool known = false;
      for (const CNameValue& l : listed)
        known = known || (strcasecmp(l.name.c_str(), a.name.c_str()) == 0 &&
                          strcasecmp(l.value.c_str(), a.value.c_str()) == 0);
      // The first part's attributes are all taken; a later part adds only pairs of name and value
      // not yet listed. Two gates with VALUE=10k give one property, while 10k and 22k give two of
      // the same name.
      if (i == 0 || !known) listed.push_back(a);
    }
  for (const CNameValue& a : listed) {
    if (strcasecmp(a.name.c_str(), "PKGTYPE") == 0) {
      char mapped[1024] = "";
      MapPackage(a.value.c_str(), mapped, sizeof mapped);
      // A type that maps to an empty text writes no property.
      if (*mapped) Putf(file, "%s(property PKGTYPE (string %s))\n", Indent().c_str(), EdifString(mapped).c_str());
      continue;
    }
    const std::string property = EdifPropertyName(a.name.c_str());
    if (property.empty()) continue;
    if (property != a.name) WarnIllegal(a.name.c_str(), property);
    Putf(file, "%s(property %s (string %s))\n", Indent().c_str(), property.c_str(),
         EdifString(a.value.c_str()).c_str());
  }
  Close(file);
}

void CEdifNetlistWriter::WriteSignal(const CLayoutSignal& signal, CManagedFile* file, CNetlistNetList*,
                                     const CNodeNameSets&) {
  // Nets of one name have been merged by now, so this counts the connections of the whole signal.
  if (signal.net->partPins.size() < 2) return;
  Open(file, "(net &" + FixName(signal.name.c_str(), nullptr) + "\n");
  Open(file, "(joined\n");
  // The part pass entered these pins under the key that also names the package, so each
  // instanceRef meets the name written by OpenInstance.
  for (const CNetlistPartPinEntry& entry : signal.net->partPins)
    Line(file, " (portRef " + Prefixed(entry.pin) + " (instanceRef " + Prefixed(entry.reference) + "))\n");
  Close(file);
  Close(file);
}

// ---- the "vennor" form ----

CVennorEdifNetlistWriter::CVennorEdifNetlistWriter(const CToolOutput* target, const char* path)
    : CEdifNetlistWriter(target, path) {}

// No top cell is opened and the ports are not used, so the contents that BeginParts opens stand
// directly in the library.
int CVennorEdifNetlistWriter::WriteHeader(CManagedFile* file, const CNetlistPortList*) {
  const int result = WriteLibrary(file, kVennorMissingPkgType);
  return writeError ? writeError : result;
}

void CVennorEdifNetlistWriter::WritePackage(const CLayoutPackage& package, CManagedFile* file) {
  OpenInstance(package, file);
  if (!package.parts.empty()) {
    const CNetlistPart& first = *package.parts.front();
    // The reference stays good because nothing below changes the depth before Close; an Open in
    // between would let the next Indent() rewrite the text under it.
    const std::string& in = Indent();
    Putf(file, "%s(property TimeStampValue (string \"%d\"))\n", in.c_str(), g_timeStampCounter++);
    if (const char* pkgtype = first.FindAttribute("PKGTYPE")) {
      char mapped[1024] = "";
      MapPackage(pkgtype, mapped, sizeof mapped);
      if (*mapped) Putf(file, "%s(property ModuleValue (string %s))\n", in.c_str(), EdifString(mapped).c_str());
    }
    // Only the first part of the package is asked for values. Without a VALUE, the component text
    // is written, so PartValue is present for every package that has parts.
    const char* value = first.FindAttribute("VALUE");
    Putf(file, "%s(property PartValue (string %s))\n", in.c_str(),
         EdifString(value ? value : package.componentText.c_str()).c_str());
    // Each setting holds the name of an attribute. Numbers follow the setting's place and are not
    // closed up: if only the first and third yield a value, Field1Value and Field3Value are
    // written.
    for (int k = 0; k < 8; ++k) {
      const char* field = g_pcbFields[k]->m_value;
      const char* fieldValue = field && *field ? first.FindAttribute(field) : nullptr;
      if (fieldValue)
        Putf(file, "%s(property Field%dValue (string %s))\n", in.c_str(), k + 1, EdifString(fieldValue).c_str());
    }
  }
  Close(file);
}
