// The XNF netlist of one schematic of an FPGA design. The checks of the
// parts, ports and nets all run first; the records are then built in
// memory, so that a record too long for the vendor's reader is reported
// before any file exists, and only then is the file written.
#include "schematic/netlist/xnf_netlist_writer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include "common/abortdlg.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "common/textops.h"
#include "platform/kernel/clock.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run.h"

namespace {

// Message numbers. Write also returns kNoDirectory as its result when the output folder cannot be
// made; a failed check gives -1 instead.
constexpr int kErc = 2402;
constexpr int kImproperRefDes = 2420;
constexpr int kBadSignalName = 2482;
constexpr int kGlobalPort = 2505;
constexpr int kNotXilinxPart = 2506;
constexpr int kMixedFamily = 2508;
constexpr int kNoDirectory = 2510;
constexpr int kRecordTooLong = 2511;
constexpr int kNotXilinxSchematic = 2520;
constexpr int kFamilyMismatch = 2521;
constexpr int kNoStimulus = 2522;

// The attributes that are never parameters.
constexpr const char* kSkipNames[] = {"IMPL",    "FAMILY",    "PART",     "REFDES", "PKGTYPE", "PKGREF", "XNFDEVICE",
                                      "COMPONENT", "GATE", "GATETYPE", "TEMPLATE", "MODEL",  "SCHNM"};
// CFG attributes are left out of the parameters because Sym writes them as CFG records of their
// own for the parts in kConfigurableParts.
constexpr const char* kSkippedParamPatterns[] = {"IPIN(*", "CFG*"};
// Values of EXT that make a part a pad: it gets an EXT record from PadExt and no SYM record.
constexpr const char* kPadKinds[] = {"IPAD", "OPAD", "BPAD", "UPAD"};
constexpr const char* kConfigurableParts[] = {"CLB", "IOB"};

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

template <std::size_t N>
bool InList(const std::string& value, const char* const (&list)[N]) {
  for (const char* entry : list)
    if (Same(value, entry)) return true;
  return false;
}

// A missing attribute and an empty one both come back as "". Where the difference matters, as for
// STIMULUS in CheckPart, HasAttribute is asked instead.
std::string Value(const CNetlistPart& part, const char* name) {
  const char* value = part.FindAttribute(name);
  return value ? value : "";
}

std::string SchematicAttr(CSchematic* schematic, const char* name) {
  const char* value = schematic ? schematic->GetAttrValue(name) : nullptr;
  return value ? value : "";
}

std::string FilePath(CSchematic* schematic) {
  return schematic ? static_cast<const char*>(schematic->GetPathName().GetFullPath()) : "";
}

// Any other letter gives U, including the 'x' that PadExt starts with for a part without pin
// groups.
const char* Direction(char letter) {
  switch (letter) {
    case 'b': return "B";
    case 'i': return "I";
    case 'o': return "O";
    default: return "U";
  }
}

// A family other than the two generic ones that is not the top's.
bool ForeignFamily(const std::string& family, const std::string& topFamily) {
  // An empty family is never foreign. Under a top of XC4000, XC3000 is foreign and XBLOX is not;
  // under a top without a family, every family but the two generic ones is foreign.
  return !family.empty() && !Same(family, "XBLOX") && !Same(family, "XILINX") && !Same(family, topFamily.c_str());
}

void ReportAt(const CNetlistPart& part, int id, const std::string& text) {
  NetlistMessages().Report(id, text.c_str(), part.x, part.y, part.page, nullptr, part.identifier.c_str(), 0);
}

// For messages that belong to a whole schematic, a net or the output: the -1 values stand where
// ReportAt gives a position and page.
void ReportPlain(int id, const std::string& text) {
  NetlistMessages().Report(id, text.c_str(), -1, -1, -1, nullptr, nullptr, 0);
}

std::string BadName(const std::string& name) { return NetlistText(kBadSignalName, {("\"" + name + "\"").c_str()}); }

bool Stopped() { return CAbortDlg::GetStopState() == CAbortDlg::kUserStopped; }

// The share of a pass's steps done, on the run's progress dialog when one
// is open (setting it also lets the dialog see its stop button); the
// share goes again when the pass ends.
class CStepProgress {
 public:
  explicit CStepProgress(std::size_t total) : m_total(total), m_dialog(NetlistProgress()) { Show(0); }
  ~CStepProgress() {
    if (m_dialog && CAbortDlg::GetWindow()) m_dialog->SetPercent(-1);
  }
  CStepProgress(const CStepProgress&) = delete;
  CStepProgress& operator=(const CStepProgress&) = delete;
  void Step() {
    ++m_done;
    // An empty pass has a total of 0 and shows 100 rather than dividing by it. Otherwise the share
    // is rounded down: 3 steps of 8 show 37.
    Show(m_total ? static_cast<int>(m_done * 100 / m_total) : 100);
  }

 private:
  void Show(int percent) {
    // Most steps of a long pass leave the whole percent unchanged and are dropped here, so 1000
    // lines set the dialog about a hundred times. m_shown starts at -1 so that the first 0 gets
    // through.
    if (!m_dialog || !CAbortDlg::GetWindow() || percent == m_shown) return;
    m_shown = percent;
    m_dialog->SetPercent(percent);
  }
  std::size_t m_total;
  std::size_t m_done = 0;
  int m_shown = -1;
  CAbortDlg* m_dialog;
};

}  // namespace

// Turns a schematic name into its XNF form and tells through bad, which may be null, whether the
// brackets stood wrongly. The text is returned even then, so that the message can show it. A[0..7]
// and A[0:7] both become A<0-7>.
std::string FormatXnfName(const std::string& name, const std::string& pathText, bool* bad) {
  std::string text = name;
  // The path is dropped only at the very start and only in the same case: with HB1. as the path,
  // HB1.CLK becomes CLK but X.HB1.CLK stays whole.
  if (!pathText.empty() && text.compare(0, pathText.size(), pathText) == 0) text.erase(0, pathText.size());
  // Only the first of each mark is replaced. A second pair of brackets stays as it is, and
  // IsValidXnfName then refuses the name because it does not accept square brackets.
  const std::size_t close = text.find(']');
  if (close != std::string::npos) text[close] = '>';
  const std::size_t open = text.find('[');
  if (open != std::string::npos) text[open] = '<';
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) text[colon] = '-';
  const std::size_t dots = text.find("..");
  if (dots != std::string::npos) text.replace(dots, 2, "-");
  // A name may not begin with a bracket that has its partner further on, as in [A] or ]A[. The
  // last test catches a closing bracket before the opening one with two or more dashes between
  // them.
  bool wrong = false;
  if (close != std::string::npos && close > 0 && open == 0) wrong = true;
  if (close == 0 && open != std::string::npos && open > 0) wrong = true;
  if (close != std::string::npos && open != std::string::npos && close > 0 && open > 0 && close < open &&
      std::count(text.begin() + static_cast<long>(close), text.begin() + static_cast<long>(std::min(open, text.size())),
                 '-') >= 2)
    wrong = true;
  if (bad) *bad = wrong;
  return text;
}

// Accepts 1 to 1024 characters from letters, digits and $ _ - < >, with at least one that is not a
// digit: 123 is refused, $N_0001-1 accepted. Dots are refused, so a name that still holds a path
// fails.
bool IsValidXnfName(const std::string& name) {
  if (name.empty() || name.size() > 1024) return false;
  bool nonDigit = false;
  // Read as unsigned char because isalnum and isdigit are undefined for negative values, which a
  // plain char can hold.
  for (unsigned char c : name) {
    if (!std::isalnum(c) && !std::strchr("$_-<>", c)) return false;
    if (!std::isdigit(c)) nonDigit = true;
  }
  return nonDigit;
}

// Every form starts with a comma and a blank, so results can be appended one after another; Sym
// counts on these two characters when it cuts them off.
std::string FormatXnfParam(const std::string& name, const std::string& value) {
  if (value.empty()) return ", " + name;
  // A LOC value that begins with <> keeps it behind a second pair: <>P12 gives LOC<><>P12, while a
  // plain P12 gives LOC=P12. The name is written in capitals whatever its case was.
  if (Same(name, "LOC")) return value.compare(0, 2, "<>") == 0 ? ", LOC<>" + value : ", LOC=" + value;
  if (Same(name, "LOC<>")) return ", LOC" + value;
  return ", " + name + "=" + value;
}

// For work\fpga.sch this is work\fpga: one folder per design, shared by the files of all its
// schematics.
std::string XnfFolder(const std::string& topFile) {
  return std::string(static_cast<const char*>(PathGetDriveDir(topFile.c_str()))) +
         static_cast<const char*>(PathGetBaseName(topFile.c_str()));
}

// The schematic gives the file name and the top gives the folder: sub.sch under the top
// work\fpga.sch goes to work\fpga\sub with the extension added. A null extension adds nothing.
std::string XnfFilePath(const std::string& file, const std::string& topFile, const char* extension) {
  return XnfFolder(topFile) + "\\" + static_cast<const char*>(PathGetBaseName(file.c_str())) +
         (extension ? extension : "");
}

CXnfNetlistWriter::CXnfNetlistWriter(const CToolOutput* target, CSchematic* topSchematic)
    : CNetlistWriter(target), top(topSchematic), skipNames(1024, 1024) {
  for (const char* name : kSkipNames) skipNames.Check(name, 1);
}

bool CXnfNetlistWriter::SkippedParam(const std::string& name) const {
  // A result of 0 means that the name is in the set filled by the constructor. Check is not a
  // const method, hence the cast.
  if (const_cast<CNameSet&>(skipNames).Check(name.c_str(), 0) == 0) return true;
  for (const char* pattern : kSkippedParamPatterns)
    if (WildcardMatch(pattern, name.c_str())) return true;
  return false;
}

// A net that meets a port goes by the port's name, so that the PIN records and the port's EXT
// record agree on it; other nets use their fallback name. The connection made here exists only to
// ask for that name. NamePortNets must have run for the same lists first.
std::string CXnfNetlistWriter::NetName(const CNetlistNet* net, bool* bad) const {
  const auto named = m_portNetNames.find(net);
  CNetlistConnection probe(const_cast<CNetlistNet*>(net), nullptr);
  return FormatXnfName(named != m_portNetNames.end() ? named->second : probe.FallbackName(), pathText, bad);
}

std::string CXnfNetlistWriter::NetName(const CNetlistPin& pin, bool* bad) const {
  // A pin without a net uses its connection's fallback name, and one without a connection gets an
  // empty name.
  if (!pin.connection || !pin.connection->net) return FormatXnfName(pin.connection ? pin.connection->FallbackName() : "", pathText, bad);
  return NetName(pin.connection->net, bad);
}

// Fills the table that NetName looks in, so Write calls it before the checks, which already
// compare and report final names. Ports of lower schematics name their nets too, although Write
// gives them no EXT record. The table is keyed by net address and is therefore emptied for each
// run.
void CXnfNetlistWriter::NamePortNets(const CNetlistPortList* portList) {
  m_portNetNames.clear();
  if (!portList) return;
  for (const auto& port : *portList)
    for (std::size_t i = 0; i < port->pinGroup.members.size(); ++i) {
      const CNetlistPin& member = *port->pinGroup.members[i];
      if (!member.connection || !member.connection->net) continue;
      char signal[1024] = "";
      // A port with one member gives its net the whole port name. In a bus, each member's net gets
      // the signal at the same index in the bus name.
      const char* name = port->pinGroup.members.size() == 1
                             ? port->name.c_str()
                             : GetSignalInName(port->name.c_str(), static_cast<int>(i), signal, sizeof signal);
      // emplace keeps an existing entry, so when several ports meet on one net the first in the
      // list names it.
      if (name && *name) m_portNetNames.emplace(member.connection->net, name);
    }
}

// Goes through all checks instead of stopping at the first failure, so one run reports everything
// wrong with the part. Write leaves a failing part out of its lists and in the end writes no file.
bool CXnfNetlistWriter::CheckPart(const CNetlistPart& part, const std::string& topFamily) {
  bool good = true;
  // Only primitives must be FPGA parts. A block, which has a schematic of its own below it, passes
  // without the flag.
  if ((part.flags & CNetlistPart::kPrimitive) && !(part.flags & CNetlistPart::kFpgaPart)) {
    ReportAt(part, kNotXilinxPart, NetlistText(kNotXilinxPart, {Value(part, "REFDES").c_str()}));
    good = false;
  }
  const std::string family = Value(part, "FAMILY");
  if (ForeignFamily(family, topFamily)) {
    ReportAt(part, kMixedFamily, NetlistText(kMixedFamily, {Value(part, "REFDES").c_str(), topFamily.c_str()}));
    good = false;
  }
  // Having no STIMULUS is fine; the error is an attribute that is there but blank.
  if (part.HasAttribute("STIMULUS") && !part.HasNonBlankAttribute("STIMULUS")) {
    ReportAt(part, kNoStimulus, NetlistText(kNoStimulus, {Value(part, "REFDES").c_str()}));
    good = false;
  }
  // If both attributes are empty, the reference is empty too and fails the name check below.
  std::string reference = Value(part, "PKGREF");
  if (reference.empty()) reference = Value(part, "REFDES");
  if (!IsValidXnfName(reference)) {
    ReportAt(part, kImproperRefDes, NetlistText(kImproperRefDes, {}) + reference);
    good = false;
  }
  for (const auto& group : part.pinGroups)
    for (const auto& member : group->members) {
      // Unconnected and floating pins are passed over here just as in Sym, so a name that will not
      // be written cannot fail the part.
      if (!member->connection || (member->connection->net->flags & CNetlistNet::kFloatingPin)) continue;
      bool bad = false;
      const std::string net = NetName(*member, &bad);
      if (bad || !IsValidXnfName(net)) {
        ReportAt(part, kBadSignalName, BadName(net));
        good = false;
      }
    }
  return good;
}

// Appends the whole symbol: head, CFG records for a CLB or IOB, PIN records, END and a blank line.
// The lines carry no line ends; Write adds them when it prints.
void CXnfNetlistWriter::Sym(const CNetlistPart& part, std::vector<std::string>* out) {
  std::string name = Value(part, "REFDES");
  if (name.empty()) name = Value(part, "PKGREF");
  std::string type = Value(part, "COMPONENT");
  // The first attribute with a value wins, in this order. A part with only REFDES U6 thus starts
  // with SYM, U6, U6.
  for (const char* next : {"PART", "PKGREF", "REFDES"})
    if (type.empty()) type = Value(part, next);
  std::string head;
  // With XNFDEVICE the device takes the place of the type, and the type moves to SCHNM unless the
  // part has a SCHNM of its own.
  if (part.HasNonBlankAttribute("XNFDEVICE")) {
    std::string schnm = Value(part, "SCHNM");
    head = "SYM, " + name + ", " + Value(part, "XNFDEVICE") + ", SCHNM=" + (schnm.empty() ? type : schnm);
  } else {
    head = "SYM, " + name + ", " + type;
  }
  // A block points to the file of the schematic below it by name alone, as the files share one
  // folder: counter.sch becomes FILE=counter.XNF. A name that already is an XNF file name is kept.
  if (!(part.flags & CNetlistPart::kPrimitive)) {
    std::string file = static_cast<const char*>(PathGetFileName(part.schematicName.c_str()));
    if (!IsXnfFileName(file.c_str())) file = std::string(static_cast<const char*>(PathRemoveExt(file.c_str()))) + ".XNF";
    head += ", FILE=" + file;
  }
  const bool xblox = Same(Value(part, "FAMILY"), "XBLOX");
  for (const CNameValue& a : part.attributes) {
    if (SkippedParam(a.name)) continue;
    std::string text = FormatXnfParam(a.name, a.value);
    // All parameters of an XBLOX part, and STIMULUS on any part, get an equals sign in front,
    // except LIBVER and DEF. STIMULUS with the value S1 becomes ", =STIMULUS=S1".
    if ((xblox || Same(a.name, "STIMULUS")) && !Same(a.name, "LIBVER") && !Same(a.name, "DEF"))
      text = ", =" + text.substr(2);
    head += text;
  }
  out->push_back(head);
  const std::string kind = Value(part, "PART");
  if (InList(kind, kConfigurableParts)) {
    // Every number is tried because gaps are allowed: CFG1 and CFG3 without CFG2 give two records,
    // in the order of their numbers. The blank line after the loop comes even if there are none.
    for (int n = 1; n <= 99; ++n) {
      char cfg[8];
      std::snprintf(cfg, sizeof cfg, "CFG%d", n);
      const char* value = part.FindAttribute(cfg);
      if (value) out->push_back(std::string("    CFG, ") + value);
    }
    out->emplace_back();
  }
  // Pins in natural order of their numbers, each number once.
  std::map<std::string, Pin, CNaturalLess> pins;
  for (const auto& group : part.pinGroups)
    for (const auto& member : group->members) {
      if (!member->connection || (member->connection->net->flags & CNetlistNet::kFloatingPin)) continue;
      const std::string number = member->pinNumber.empty() ? member->name : member->pinNumber;
      const std::string net = NetName(*member, nullptr);
      // The first pin met keeps the entry, and with it the net, direction and attributes that are
      // written. The same number on the same net again is silent; on another net it is reported,
      // but the file is still written.
      auto [at, added] = pins.emplace(number, Pin{number, net, group.get()});
      if (!added && strcasecmp(at->second.net.c_str(), net.c_str()) != 0) {
        ReportAt(part, kErc, NetlistText(kErc, {}) + number);
      }
    }
  for (const auto& [number, pin] : pins) {
    std::string line = "    PIN, " + FormatXnfName(number, pathText, nullptr) + ", " +
                       Direction(pin.group->ercLetter) + ", " + pin.net;
    if (pin.group->attributes && !pin.group->attributes->empty()) {
      // This extra comma leaves an empty field before the parameters: net OUT with INV is written
      // as OUT,, INV.
      line += ",";
      for (const CNameValue& a : *pin.group->attributes) line += FormatXnfParam(a.name, a.value);
    }
    out->push_back(line);
  }
  out->push_back("END");
  out->emplace_back();
}

// Describes the pad by the first pin of its first pin group; further pins are not looked at.
// Without pin groups the net stays empty and the direction is U.
void CXnfNetlistWriter::PadExt(const CNetlistPart& part, std::vector<std::string>* out) {
  std::string net;
  char letter = 'x';
  if (!part.pinGroups.empty()) {
    letter = part.pinGroups.front()->ercLetter;
    if (!part.pinGroups.front()->members.empty()) net = NetName(*part.pinGroups.front()->members.front(), nullptr);
  }
  std::string line = "EXT, " + net + ", " + Direction(letter);
  bool first = true;
  for (const CNameValue& a : part.attributes) {
    if (SkippedParam(a.name) || Same(a.name, "LIBVER") || Same(a.name, "EXT")) continue;
    // Only the first parameter brings the empty field with it, giving "EXT, IN, I, , LOC=P12". A
    // pad without parameters ends after its direction.
    if (first) line += ", ";
    first = false;
    line += FormatXnfParam(a.name, a.value);
  }
  out->push_back(line);
}

void CXnfNetlistWriter::PortExt(const CNetlistPort& port, std::vector<std::string>* out) {
  std::string line = "EXT, " + FormatXnfName(port.name, pathText, nullptr) + ", " + Direction(port.pinGroup.ercLetter);
  bool first = true;
  if (port.attributes)
    for (const CNameValue& a : *port.attributes) {
      // These two are the only attributes left out here; SkippedParam is not asked for ports.
      if (Same(a.name, "LABEL") || Same(a.name, "STIMULUS")) continue;
      if (first) line += ", ";
      first = false;
      line += FormatXnfParam(a.name, a.value);
    }
  out->push_back(line);
}

// Returns 0 once the file is in place, -1 after a failed check or a stop, and otherwise the code
// of the folder or file operation that failed. outputPath is emptied first and set last, so it
// names a file only after success.
int CXnfNetlistWriter::Write(CSchematic* schematic, CNetlistPartList* partList, CNetlistPortList* portList,
                             CNetlistNetList* netList) {
  current = schematic;
  outputPath.clear();
  const std::string file = FilePath(schematic), topFile = FilePath(top);
  if (file.empty() || topFile.empty()) return -1;

  // The folder beside the top schematic, named after it.
  const std::string directory = XnfFolder(topFile);
  if (!PathIsDirectory(directory.c_str()) && PathMakeDir(directory.c_str()) != 0) {
    ReportPlain(kNoDirectory, NetlistText(kNoDirectory, {}) + directory);
    return kNoDirectory;
  }
  const std::string output = XnfFilePath(file, topFile, extension);

  NamePortNets(portList);
  bool failed = false;
  const std::string topFamily = SchematicAttr(top, "FAMILY");
  const std::string family = SchematicAttr(schematic, "FAMILY");
  if (ForeignFamily(family, topFamily)) {
    ReportPlain(kFamilyMismatch, NetlistText(kFamilyMismatch, {file.c_str(), family.c_str(), topFile.c_str(),
                                                               topFamily.c_str()}));
    failed = true;
  }
  const std::string impl = SchematicAttr(schematic, "IMPL");
  // The schematic must have an IMPL, and the same one as the top. Two empty values do not count as
  // a match.
  if (impl.empty() || !Same(impl, SchematicAttr(top, "IMPL").c_str())) {
    ReportPlain(kNotXilinxSchematic, NetlistText(kNotXilinxSchematic, {file.c_str()}));
    failed = true;
  }

  // The checks, one step per part, port and net.
  auto checks = std::make_unique<CStepProgress>((partList ? partList->size() : 0) + (portList ? portList->size() : 0) +
                                                (netList ? netList->nets.size() : 0));
  std::vector<const CNetlistPart*> powerParts, padParts, ordinaryParts;
  if (partList)
    for (const auto& part : *partList) {
      checks->Step();
      if (!CheckPart(*part, topFamily)) {
        failed = true;
        continue;
      }
      // Ground and power are tested before EXT, so a part that has both goes to the PWR records.
      if (part->HasAttribute("XNFGROUND") || part->HasAttribute("XNFPOWER")) powerParts.push_back(part.get());
      else if (InList(Value(*part, "EXT"), kPadKinds)) padParts.push_back(part.get());
      else ordinaryParts.push_back(part.get());
    }

  std::vector<const CNetlistPort*> ports;
  const bool atTop = schematic == top;
  if (portList)
    for (const auto& port : *portList) {
      checks->Step();
      // Below the top, ports are no external pins and are passed over. Global ports still go on,
      // as they are an error at any level.
      if (!atTop && port->kind != 'g') continue;
      if (port->kind == 'g') {
        NetlistMessages().Report(kGlobalPort, (NetlistText(kGlobalPort, {}) + ", " + port->name).c_str(), port->x,
                                 port->y, port->page, nullptr, nullptr, 0);
        failed = true;
        continue;
      }
      bool bad = false;
      const std::string name = FormatXnfName(port->name, pathText, &bad);
      if (bad || !IsValidXnfName(name)) {
        NetlistMessages().Report(kBadSignalName, BadName(name).c_str(), port->x, port->y, port->page, nullptr,
                                 nullptr, 0);
        failed = true;
        continue;
      }
      ports.push_back(port.get());
    }

  std::vector<std::pair<const CNetlistNet*, std::string>> sigNets;
  if (netList)
    for (const auto& net : netList->nets) {
      checks->Step();
      if (!net->IsLive()) continue;
      // The net's attributes from its wires, a conflict warned of there.
      net->GatherAttributes();
      if (!net->attributes) continue;
      bool needsSig = false;
      // One attribute besides LABEL is enough for a SIG record. A label alone needs none, since it
      // adds nothing to the name.
      for (const CNameValue& a : *net->attributes) needsSig = needsSig || !Same(a.name, "LABEL");
      if (!needsSig) continue;
      bool bad = false;
      const std::string name = NetName(net.get(), &bad);
      if (bad || !IsValidXnfName(name)) {
        ReportPlain(kBadSignalName, BadName(name));
        failed = true;
        continue;
      }
      sigNets.emplace_back(net.get(), name);
    }
  // Ends the progress of the checks now, so that its destructor does not clear the dialog later,
  // while the writing pass shows its own share.
  checks.reset();
  if (Stopped()) failed = true;
  // Leaving only here lets every part, port and net be reported in one run, and nothing has been
  // written yet.
  if (failed) return -1;

  // The records.
  std::vector<std::string> lines;
  lines.push_back("LCANET,6");
  char stamp[128] = "";
  const std::time_t now = static_cast<std::time_t>(KernelTime());
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%a %X %x", &local);
  lines.push_back("PROG,Tornvik,8.0,\"Created from " + file + " at " + stamp + "\"");
  lines.push_back("USER,TORNVIK,FAMILY," + topFamily);

  std::vector<std::string> ground, power;
  for (const CNetlistPart* part : powerParts) {
    // A part with both attributes counts as ground.
    auto& list = part->HasAttribute("XNFGROUND") ? ground : power;
    for (const auto& group : part->pinGroups)
      for (const auto& member : group->members) {
        const std::string name = NetName(*member, nullptr);
        // Each net is listed once, in the order met, even if several ground or power pins share
        // it.
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
      }
  }
  for (auto [list, head] : {std::pair{&ground, "PWR, 0"}, std::pair{&power, "PWR, 1"}}) {
    if (list->empty()) continue;
    std::string line = head;
    for (const std::string& name : *list) line += ", " + name;
    lines.push_back(line);
  }
  if (!ground.empty() || !power.empty()) lines.emplace_back();

  // The records follow a fixed order: symbols, port EXT, a blank line, pad EXT, SIG, a blank line
  // and EOF. Pads come after the ports although both are EXT records.
  for (const CNetlistPart* part : ordinaryParts) Sym(*part, &lines);
  for (const CNetlistPort* port : ports) PortExt(*port, &lines);
  lines.emplace_back();
  for (const CNetlistPart* part : padParts) PadExt(*part, &lines);
  for (const auto& [net, name] : sigNets) {
    std::string line = "SIG, " + name;
    // Protected attributes (shown simulation results) are no parameters.
    for (const CNameValue& a : *net->attributes)
      if (!Same(a.name, "LABEL") && !a.isProtected) line += FormatXnfParam(a.name, a.value);
    lines.push_back(line);
  }
  lines.emplace_back();
  lines.push_back("EOF");

  // The vendor's reader cuts longer records: a cut record would change the
  // design, so the schematic gets no file.
  for (const std::string& line : lines)
    if (line.size() > kMaxRecord) {
      // The start of the record is enough to find it, for example SYM, U7. The loop goes on, so
      // each record that is too long is reported.
      ReportPlain(kRecordTooLong, NetlistText(kRecordTooLong, {}) + line.substr(0, 64));
      failed = true;
    }
  if (failed || Stopped()) return -1;

  // Written beside the file, which it replaces only when whole: a write
  // that fails leaves the last one as it was; a stopped run leaves none.
  std::unique_ptr<CManagedFile> out;
  int code = OpenReplacementFile(output.c_str(), "wt", &out) != 0 ? FILE_ERR_CANNOT_OPEN : 0;
  {
    CStepProgress writing(lines.size());
    for (const std::string& line : lines) {
      // After a failed open or write the file is not touched again, and the code goes to the
      // clean-up below.
      if (code) break;
      code = out->Printf("%s\n", line.c_str());
      writing.Step();
    }
  }
  // A stop during the writing counts only if no file error came first, so an error keeps its own
  // code.
  if (!code && Stopped()) code = -1;
  if (code) {
    DiscardReplacementFile(&out);
    if (code == -1 && PathIsFile(output.c_str())) PathDeleteFile(output.c_str());
    return code;
  }
  // Until this succeeds, the new text exists only in the replacement file. A failure returns its
  // code and leaves outputPath empty.
  if ((code = CommitReplacementFile(&out, output.c_str())) != 0) return code;
  outputPath = output;
  return 0;
}
