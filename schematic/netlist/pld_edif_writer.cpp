// The programmable-logic EDIF netlist: the collection of the logic parts
// and their pins, and the records of the file.
#include "schematic/netlist/pld_edif_writer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/kernel/namespace.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/dsl_file.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_messages.h"

namespace {

// Every check here that fails returns this one code; the specific fault goes to the message list
// under its own number, and the caller learns just that something was reported.
constexpr int kErrors = 2402;
constexpr int kMissingModel = 2434;       // "Missing PLMODEL attribute on DSL block"
constexpr int kFileNotFound = 2439;
constexpr int kDslNamedLikeDesign = 2442;
constexpr int kBadPldPinType = 2494;      // "Invalid pin type for PLD"
constexpr int kSpaceInReference = 2504;   // "Reference designators cannot contain spaces"
constexpr int kNoPinForPort = 3401;
constexpr int kDslFileNotFound = 3405;
constexpr int kProcedureNotFound = 3406;

// Limits the run of blanks in EdifIndent; a level beyond 100 is still written, with 100 blanks.
constexpr int kMaxIndent = 100;
constexpr char kProgramVersion[] = "8.0";

bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
bool Less(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// FindAttribute can return null, and a std::string built from a null pointer is undefined
// behaviour, so null becomes the empty string here.
std::string Text(const char* value) { return value ? value : ""; }

// The message carries the part's page and identifier along with the position; the shorter overload
// uses the part's own position, this one lets a caller point at a pin group instead.
void ReportAtPart(const CNetlistPart& part, int id, const std::string& text, int x, int y) {
  NetlistMessages().ReportId(id, text.c_str(), x, y, part.page, nullptr, part.identifier.c_str(), 0);
}
void ReportAtPart(const CNetlistPart& part, int id, const std::string& text) {
  ReportAtPart(part, id, text, part.x, part.y);
}

bool IsDslBlock(const CNetlistPart& part) { return !(part.flags & CNetlistPart::kPrimitive); }

// The instance name: path, PKGREF (REFDES when it has none) and GATE.
std::string InstanceName(const CNetlistPart& part) {
  // The three pieces are joined without a separator. CollectPldParts puts this name into the
  // instanceRef texts and WriteInstances into the instance records, so a change here must keep
  // both spellings equal.
  return part.PathText() + PldReference(part) + Text(part.FindAttribute("GATE"));
}

// The DSL file entry of a block: relative to the current directory when the
// file lies below it.
std::string DslFileEntry(const std::string& path, const std::string& currentDir) {
  if (path.size() > currentDir.size() && strncasecmp(path.c_str(), currentDir.c_str(), currentDir.size()) == 0)
    return path.substr(currentDir.size());
  return path;
}

std::string CurrentDirectory() {
  char buffer[1024] = "";
  GetCurrentDirectory(sizeof buffer, buffer);
  std::string dir = buffer;
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace

std::string PldModelName(const CNetlistPart& part) {
  // MODEL is looked at only when FindAttribute returns null for PLMODEL. Callers test the result
  // for empty: WriteCells reports such a part, WriteInstances passes over it.
  if (const char* model = part.FindAttribute("PLMODEL")) return model;
  return Text(part.FindAttribute("MODEL"));
}

std::string PldReference(const CNetlistPart& part) {
  if (const char* pkgref = part.FindAttribute("PKGREF")) return pkgref;
  return Text(part.FindAttribute("REFDES"));
}

// The null for 'p' means "no port", so a caller must test it before adding it to a string:
// WriteCells skips the group, WritePortBundle puts "unknown" in its place.
const char* EdifDirection(char letter) {
  switch (letter) {
    case 'b': case 'h': return "inout";
    case 'i': return "input";
    case 'o': return "output";
    case 'p': return nullptr;
    default: return "unknown";
  }
}

std::string EdifName(const std::string& name) {
  char buffer[1024];
  // NormalizeEdifName edits a character buffer in place, hence the copy; a name longer than 1023
  // characters is cut off here.
  std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
  NormalizeEdifName(buffer, sizeof buffer);
  return buffer;
}

std::string DslBundleName(const char* portName) {
  std::string name = Text(portName);
  const std::size_t open = name.find('['), close = name.find(']');
  // Both brackets are needed for a range or a width. A plain name such as CLK leaves here
  // unchanged, and a null port name leaves as the empty string.
  if (open == std::string::npos || close == std::string::npos) return name;
  // The two dots are replaced by one dash and the rest is kept, so D[0..3] becomes D[0-3]. This
  // has to come before the width case, which would read the 0 of that name as a width.
  if (const std::size_t dots = name.find(".."); dots != std::string::npos)
    return name.substr(0, dots) + "-" + name.substr(dots + 2);
  // atoi stops at the closing bracket: for D[8] it yields 8, and the name becomes D[7-0], highest
  // index first.
  const int width = std::atoi(name.c_str() + open + 1);
  return name.substr(0, open) + "[" + std::to_string(width - 1) + "-0]";
}

// ---- records ----

const char* CPldEdifWriter::EdifIndent() const {
  // One program-wide run of blanks; a level points into it from its end.
  static const std::string blanks(kMaxIndent, ' ');
  // Level 3 gives a pointer to the 97th position of the 100 blanks, which leaves three blanks
  // before the terminator. The string is static, so the pointer stays valid and no text is built
  // per record.
  const int n = std::clamp(level, 0, kMaxIndent);
  return blanks.c_str() + (kMaxIndent - n);
}

void CPldEdifWriter::Record(const std::string& text) {
  // Without a file a record is dropped silently and no error is noted.
  if (!m_file) return;
  // The text is passed as an argument and not as the format, so a percent sign in a name is
  // written as it stands.
  const int code = m_file->Printf("%s%s", EdifIndent(), text.c_str());
  // The first failure is kept and later records are still tried. The caller reads it through
  // WriteError after the last record.
  if (code && !m_error) m_error = code;
}

// ---- collection ----

int CPldEdifWriter::CollectPldParts(CNetlistPartList* parts, std::vector<CNetlistPart*>* logicParts,
                                    CPldPartTypeList* types, std::vector<std::string>* dslFiles) {
  int result = 0;
  if (!parts) return 0;
  // Fetched once, so that the entries of all DSL files are shortened against the same directory.
  const std::string currentDir = CurrentDirectory();
  for (auto& entry : *parts) {
    CNetlistPart* part = entry.get();
    const bool logic = part->flags & CNetlistPart::kLogicPart;
    std::string instanceText;
    if (logic) {
      AddPldPartType(types, part);
      // The pointers kept here and in the type list are borrowed from the part list, which must
      // outlive both.
      if (logicParts) logicParts->push_back(part);
      if (IsDslBlock(*part) && dslFiles) {
        const std::string file = DslFileEntry(part->schematicName, currentDir);
        // upper_bound keeps the list sorted without regard to case and puts an equal entry after
        // the present ones, so a file used by two blocks is listed twice.
        dslFiles->insert(std::upper_bound(dslFiles->begin(), dslFiles->end(), file, Less), file);
      }
      if (const char* pkgref = part->FindAttribute("PKGREF")) {
        // One report per part is enough, so the loop stops at the first white space; collecting
        // goes on, so that the other parts are checked in the same run. The cast keeps characters
        // above 127 from reaching isspace as negative values, which is undefined.
        for (const char* p = pkgref; *p; ++p)
          if (std::isspace(static_cast<unsigned char>(*p))) {
            ReportAtPart(*part, kSpaceInReference, pkgref);
            result = kErrors;
            break;
          }
      }
      // Dots are replaced in the whole text, so that an instance called X1.U3 is referred to as
      // &X1_U3. WriteInstances makes the same replacement; a reference would miss its instance if
      // only one of them did.
      instanceText = Replaced("(instanceRef &" + InstanceName(*part) + ")", '.', '_');
    }
    for (auto& group : part->pinGroups) {
      // A power group gets no connection entry and puts no mark on its nets, in line with the
      // missing port for 'p' in WriteCells.
      if (group->ercLetter == 'p') continue;
      std::string groupText = instanceText;
      // A group with several members is addressed through its bus. With the bus name D[0-7] on
      // instance U1, and D unchanged by EdifName, the text is "(portref &D (instanceRef &U1))".
      // WritePldNets later splits this nesting at its opening parentheses.
      if (logic && group->members.size() > 1) {
        const std::string base = group->busName.substr(0, group->busName.find('['));
        groupText = "(portref &" + EdifName(base) + " " + instanceText + ")";
      }
      for (auto& member : group->members) {
        CNetlistNet* net = member->connection ? member->connection->net : nullptr;
        // An unconnected member has no net and leaves no trace in the netlist.
        if (!net) continue;
        if (logic) {
          net->AddPartPinEntry(groupText.c_str(), member->name.c_str(), part);
          // This mark and the entry above decide which nets the later steps see:
          // WriteDesignInterface, WritePldNets and the signature lines all test it, so collecting
          // must come before them.
          net->flags |= CNetlistNet::kLogicPin;
        } else if (part->flags & CNetlistPart::kFpgaPart) {
          // The branches exclude one another: a logic part sets none of the marks below, even when
          // its other flags would match.
          net->flags |= CNetlistNet::kFpgaPin;
          if (part->flags & CNetlistPart::kUnversionedImpl) net->flags |= CNetlistNet::kSimulatedPin;
        } else if ((part->flags & CNetlistPart::kPrimitive) && !(part->flags & CNetlistPart::kSpecialSymbol)) {
          net->flags |= CNetlistNet::kSimulatedPin;
        }
      }
    }
  }
  return result;
}

void AddPldPartType(CPldPartTypeList* types, CNetlistPart* part) {
  if (!types || !part) return;
  std::string key = PldModelName(*part);
  // The file is part of the key, so one model name implemented in two DSL files gives two types,
  // for example ADDER(a.dsl) and ADDER(b.dsl).
  if (IsDslBlock(*part)) key += "(" + part->schematicName + ")";
  // The binary search relies on the list being in the order of Less; entries must therefore enter
  // it through this insertion and keys must not be changed afterwards.
  auto at = std::lower_bound(types->begin(), types->end(), key,
                             [](const std::unique_ptr<CPldPartType>& t, const std::string& k) { return Less(t->key, k); });
  // lower_bound gives the first key not less than the wanted one, so a key that differs there is
  // absent from the list. Case is ignored: pal16 and PAL16 share one type, spelled as in the first
  // part.
  if (at == types->end() || !Same((*at)->key, key)) {
    auto type = std::make_unique<CPldPartType>();
    type->key = key;
    // The first part stands for the whole type: WriteCells takes the model, the pins and the
    // message position from it.
    type->representative = part;
    at = types->insert(at, std::move(type));
  }
  std::vector<std::string>& refs = (*at)->references;
  const std::string reference = PldReference(*part);
  auto place = std::lower_bound(refs.begin(), refs.end(), reference, Less);
  // Several gates of one package carry the same reference, which is therefore listed once.
  if (place == refs.end() || !Same(*place, reference)) refs.insert(place, reference);
}

// ---- the file ----

void CPldEdifWriter::WriteHeader(const char* designName) {
  // Read once, so that all six numbers of the time stamp belong to the same moment.
  const CTimeStamp now;
  level = 0;
  // This parenthesis stays open through the whole file and is closed by the caller's last record
  // at level 0. In EDIF the ampersand allows an identifier to begin with a digit.
  Record("(edif &" + Text(designName) + "\n");
  level = 1;
  Record("(edifVersion 2 0 0)\n");
  Record("(edifLevel 0)\n");
  Record("(keywordMap (keywordLevel 0))\n");
  Record("(status\n");
  level = 2;
  Record("(written\n");
  level = 3;
  char stamp[128];
  // The year is counted from 1900 and the month from 0, so the values 124 and 0 are written as
  // 2024 and 1.
  std::snprintf(stamp, sizeof stamp, "(timeStamp %d %d %d %d %d %d)\n", now.m_year + 1900, now.m_mon + 1,
                now.m_mday, now.m_hour, now.m_min, now.m_sec);
  Record(stamp);
  Record("(author \"Kestrava\")\n");
  Record(std::string("(program \"drevna\" (version \"") + kProgramVersion + "\"))\n");
  level = 2;
  Record(")\n");
  level = 1;
  Record(")\n");
}

void CPldEdifWriter::WriteLibraryHead(const char* libraryName, const char* alias) {
  // The level is set outright instead of counted on, so a library head can follow whatever was
  // written before. The library is left open: the caller has to write its closing parenthesis at
  // level 1 before it begins the next one.
  level = 1;
  if (alias && *alias)
    Record("(library (rename " + Text(libraryName) + " \"" + alias + "\")\n");
  else
    Record("(library " + Text(libraryName) + "\n");
  level = 2;
  Record("(edifLevel 0)\n");
  Record("(technology\n");
  level = 3;
  Record("(numberDefinition )\n");
  Record("(simulationInfo\n");
  level = 4;
  Record("(logicValue H (booleanMap (true)))\n");
  // Three of the five closing parentheses end this logicValue; the other two close simulationInfo
  // and technology, which have no closing records of their own.
  Record("(logicValue L (booleanMap (false)))))\n");
  level = 2;
}

int CPldEdifWriter::WriteCells(const CPldPartTypeList& types) {
  int result = 0;
  // The levels below are offsets from the level at entry, which is 2 after WriteLibraryHead, and
  // it is restored at the end.
  const int base = level;
  for (const auto& type : types) {
    CNetlistPart& part = *type->representative;
    const std::string model = PldModelName(part);
    level = base;
    // A type without a model cannot be given a cell name. It is reported and passed over, and the
    // remaining cells are still written.
    if (model.empty()) {
      ReportAtPart(part, kMissingModel, Text(part.FindAttribute("REFDES")));
      result = kErrors;
      continue;
    }
    Record("(cell &" + model + " (cellType GENERIC)\n");
    level = base + 1;
    if (IsDslBlock(part)) {
      const CPathName dsl(part.schematicName.c_str());
      const std::string dslBase = static_cast<const char*>(PathRemoveExt(dsl.GetFullPath()));
      const std::string designBase = static_cast<const char*>(PathRemoveExt(m_file->m_path.GetFullPath()));
      // Extensions are removed and case is ignored, so C:\d\top.dsl clashes with the output file
      // C:\d\Top.edf. The cell is still written after the report, which keeps the parentheses
      // balanced.
      if (Same(dslBase, designBase)) {
        ReportAtPart(part, kDslNamedLikeDesign, "");
        result = kErrors;
      }
      Record("(userData sourceFile (string " + EdifString(dslBase.c_str()) + "))\n");
    }
    Record("(view &" + model + " (viewType NETLIST)\n");
    level = base + 2;
    Record("(interface\n");
    level = base + 3;
    if (IsDslBlock(part)) {
      // A failure inside the block's ports does not leave the loop, because the interface, view
      // and cell opened above still need their closing records.
      if (WriteDslBlockPorts(&part)) result = kErrors;
    } else {
      for (const auto& group : part.pinGroups) {
        const char* direction = EdifDirection(group->ercLetter);
        if (!direction) continue;
        // A letter outside these four is reported at its pin group, yet its ports are written with
        // the direction "unknown". Power groups have already been skipped.
        if (!std::strchr("bhio", group->ercLetter)) {
          ReportAtPart(part, kBadPldPinType, "", group->x, group->y);
          result = kErrors;
        }
        for (const auto& member : group->members)
          Record("(port &" + EdifName(member->name) + " (direction " + direction + "))\n");
      }
    }
    // The three closing records end the interface, the view and the cell, in that order, each at
    // the level where it was opened.
    level = base + 2;
    Record(")\n");
    level = base + 1;
    Record(")\n");
    level = base;
    Record(")\n");
  }
  level = base;
  return result;
}

int CPldEdifWriter::WriteDslBlockPorts(CNetlistPart* part) {
  const std::string model = PldModelName(*part);
  if (model.empty()) return 0;
  CPathName found;
  FindFileOnPath(".", g_libPath.m_value, part->schematicName.c_str(), nullptr, found);
  const std::string dslPath = static_cast<const char*>(found.GetFullPath());

  CPinSpecList pins;
  const CNameValueList names = part->PinGroupNames();
  // Names and groups are paired by index, and the double bound stops at the shorter list.
  for (std::size_t i = 0; i < names.size() && i < part->pinGroups.size(); ++i)
    pins.push_back(std::make_unique<CPinSpec>(names[i].name.c_str(), part->pinGroups[i]->ercLetter));

  CDslFile dsl(dslPath.c_str());
  // Without the procedure there is no port list to write. The caller still closes the interface,
  // which then stays empty.
  if (!dsl.FindProcedure(model.c_str())) {
    const std::string text = NetlistText(kProcedureNotFound, {model.c_str(), dslPath.c_str()});
    NetlistMessages().Report(kProcedureNotFound, text.c_str(), part->x, part->y, part->page, nullptr,
                             part->identifier.c_str(), 0);
    return kErrors;
  }
  CMessageViewerClient* context = NetlistMessages().GetDocument();
  if (!context) return kErrors;
  const int checked =
      dsl.CheckBlock(model.c_str(), &pins, context, part->schematicName.c_str(), part->page, part->x, part->y);
  // A missing file gets a further message here that names the path that was tried. Any other
  // nonzero result of the check ends the ports without a message from this method.
  if (checked == kFileNotFound) ReportAtPart(*part, kDslFileNotFound, "'" + dslPath + "'");
  if (checked) return kErrors;

  CPinSpecList ports;
  dsl.ReadProcedurePorts(model.c_str(), &ports);
  int result = 0;
  for (const auto& port : ports) {
    const int written = WritePortBundle(part, DslBundleName(port->GetName()).c_str());
    // The first failure is kept while the loop goes on, so one run reports the unmatched signals
    // of all ports.
    if (written && !result) result = written;
  }
  return result;
}

int CPldEdifWriter::WritePortBundle(CNetlistPart* part, const char* portName) {
  const int n = CountSignalsInName(portName);
  if (n == 0) return 0;
  const std::string name = Text(portName);
  // A name with several signals opens two parentheses, for portBundle and listOfPorts. The bundle
  // is named by the text before the bracket, as &D for D[7-0].
  if (n > 1) {
    Record("(portBundle &" + name.substr(0, name.find('[')) + " (listOfPorts\n");
    ++level;
  }
  int result = 0;
  for (int i = 0; i < n; ++i) {
    char signal[1024] = "";
    if (!GetSignalInName(portName, i, signal, sizeof signal)) continue;
    const CNetlistPinGroup* matchedGroup = nullptr;
    const CNetlistPin* matchedPin = nullptr;
    // The first pin whose name compares equal wins; the inner break leaves the members, the test
    // below leaves the groups.
    for (const auto& group : part->pinGroups) {
      for (const auto& member : group->members)
        if (CompareSignalNames(member->name.c_str(), signal) == 0) {
          matchedGroup = group.get();
          matchedPin = member.get();
          break;
        }
      if (matchedGroup) break;
    }
    // Stays false for a single port, which has no bundle to close.
    const bool last = n > 1 && i == n - 1;
    if (matchedGroup) {
      const char* direction = EdifDirection(matchedGroup->ercLetter);
      // The pin's own spelling is written, not the signal's from the procedure. On the last signal
      // of a bundle the two added parentheses close listOfPorts and portBundle.
      Record("(port &" + EdifName(matchedPin->name) + " (direction " + (direction ? direction : "unknown") + "))" +
             (last ? "))" : "") + "\n");
    } else {
      // The message names the whole port and not the single signal, so two missing signals of one
      // bundle give two equal reports.
      ReportAtPart(*part, kNoPinForPort, name);
      result = kErrors;
      // The bundle is closed even when its last signal has no pin, so that
      // the file stays whole.
      if (last) Record("))\n");
    }
  }
  if (n > 1) --level;
  return result;
}

int CPldEdifWriter::WriteDesignInterface(const CNetlistNetList& nets, const char* designName) {
  // The cell and the view are left open. The caller adds the contents at level 4, beside the
  // interface, and then closes contents, view, cell and library.
  level = 2;
  Record("(cell &" + Text(designName) + " (cellType GENERIC)\n");
  level = 3;
  Record("(view &" + Text(designName) + " (viewType NETLIST)\n");
  level = 4;
  Record("(interface\n");
  level = 5;
  std::size_t at = 0;
  for (CNetlistNet* net = nets.FirstLive(&at); net; net = nets.NextLive(&at)) {
    // Nets inside the logic get no port here. The marks and the entries come from CollectPldParts,
    // so the interface would be empty without it.
    if (!(net->flags & CNetlistNet::kLogicPin) || !net->LeavesDevice() || net->partPins.empty()) continue;
    const char* direction = "unknown";
    // The codes 3 to 6 are the faulty drivers that CheckPldConnectivity looks for; such a net
    // still gets its port, with the direction "unknown".
    switch (net->DriverCode()) {
      case 0: direction = "output"; break;
      case 1: direction = "input"; break;
      case 2: direction = "inout"; break;
      default: break;
    }
    const std::string port = EdifName(net->nodeName);
    // With a polarity the port record stays open for the property nested in it and is closed on a
    // line of its own.
    if (const char* polarity = net->FindAttribute("POLARITY")) {
      Record("(port &" + port + " (direction " + direction + ")\n");
      ++level;
      Record("(property PIN_TYPE (string " + EdifString(polarity) + "))\n");
      --level;
      Record(")\n");
    } else {
      Record("(port &" + port + " (direction " + direction + "))\n");
    }
  }
  level = 4;
  Record(")\n");
  return 0;
}

void CPldEdifWriter::WriteInstances(const std::vector<CNetlistPart*>& logicParts) {
  for (CNetlistPart* part : logicParts) {
    const std::string model = PldModelName(*part);
    // WriteCells writes no cell for a part without a model, so an instance of it would refer to
    // nothing.
    if (model.empty()) continue;
    Record(Replaced("(instance &" + InstanceName(*part) + " (viewRef &" + model + " (cellRef &" + model + ")))\n",
                    '.', '_'));
  }
}

void CPldEdifWriter::WritePldNets(const CNetlistNetList& nets) {
  const int base = level;
  std::vector<const CNetlistNet*> high, low;
  std::size_t at = 0;
  for (CNetlistNet* net = nets.FirstLive(&at); net; net = nets.NextLive(&at)) {
    if (!(net->flags & CNetlistNet::kLogicPin) || net->partPins.empty()) continue;
    const bool leaves = net->LeavesDevice();
    // A tied net inside the logic is held back for the common supply net below. One that leaves
    // the logic keeps its own net, because its port in the design interface needs it. Tied high is
    // tested first and wins if both marks are set.
    if (!leaves && (net->flags & CNetlistNet::kTiedHigh)) {
      high.push_back(net);
      continue;
    }
    if (!leaves && (net->flags & CNetlistNet::kTiedLow)) {
      low.push_back(net);
      continue;
    }
    level = base;
    Record("(net &" + EdifName(net->nodeName) + "\n");
    level = base + 1;
    Record("(joined\n");
    for (const CNetlistPartPinEntry& entry : net->partPins) {
      level = base + 2;
      Record("(portRef &" + EdifName(entry.pin) + "\n");
      // The instance text one element a line, each a level deeper; the
      // closing parentheses after the innermost one each a level back.
      const std::string& text = entry.reference;
      std::vector<std::string> pieces;
      for (std::size_t from = 0; from < text.size();) {
        // The search begins one past the current parenthesis, so each piece runs from one opening
        // parenthesis up to the next. "(portref &D (instanceRef &U1))" gives "(portref &D " and
        // "(instanceRef &U1))".
        std::size_t next = text.find('(', from + 1);
        if (next == std::string::npos) next = text.size();
        pieces.push_back(text.substr(from, next - from));
        from = next;
      }
      int depth = base + 2;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        level = ++depth;
        if (i + 1 < pieces.size()) {
          Record(pieces[i] + "\n");
          continue;
        }
        const std::size_t close = pieces[i].find(')');
        // The innermost piece is cut behind its first closing parenthesis. In the example
        // "(instanceRef &U1)" goes out at base + 4, and the one parenthesis left over follows on
        // its own line at base + 3.
        Record(pieces[i].substr(0, close == std::string::npos ? std::string::npos : close + 1) + "\n");
        const std::size_t rest = close == std::string::npos ? 0 : pieces[i].size() - close - 1;
        for (std::size_t k = 0; k < rest; ++k) {
          level = --depth;
          Record(")\n");
        }
      }
      level = base + 2;
      Record(")\n");
    }
    // A portRef without an instance means the design cell's own port. Its name is formed as in
    // WriteDesignInterface, which is what joins the net to that port.
    if (leaves) {
      level = base + 2;
      Record("(portRef &" + EdifName(net->nodeName) + ")\n");
    }
    level = base + 1;
    Record(")\n");
    level = base;
    Record(")\n");
  }
  const struct {
    const char* name;
    const std::vector<const CNetlistNet*>* kept;
  } supplies[] = {{"VCC", &high}, {"GND", &low}};
  for (const auto& supply : supplies) {
    // A supply without tied nets gets no record at all.
    if (supply.kept->empty()) continue;
    level = base;
    Record(std::string("(net &") + supply.name + "\n");
    level = base + 1;
    Record("(joined\n");
    level = base + 2;
    // The pins of all nets tied to this level are joined into one net, and their separate node
    // names do not appear in the file.
    for (const CNetlistNet* net : *supply.kept)
      for (const CNetlistPartPinEntry& entry : net->partPins)
        Record("(portRef &" + EdifName(entry.pin) + " " + entry.reference + ")\n");
    level = base + 1;
    Record(")\n");
    level = base;
    Record(")\n");
  }
  level = base;
}
