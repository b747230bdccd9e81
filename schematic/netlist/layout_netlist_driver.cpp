// The common write of every layout and interchange netlist: the part pass
// (packages, reference designators, component texts, package types, pin
// numbers and connections), the signal pass (mapped and checked names,
// nets of one name merged), the format's hooks in their fixed order, and
// the removal of a file that errors made worthless. The writer of a target
// is chosen by its name here too.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/containers.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/design/schematic.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/layout_netlist_writers.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_output_file.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/netlist/part_collection.h"
#include "schematic/objects/tool_output.h"

namespace {

constexpr int kErrors = 2402;         // "ERC:"
constexpr int kWarningsOnly = 2453;   // "ERC Warning:"
constexpr int kDuplicatePart = 2412;
constexpr int kImproperRefDes = 2420;
constexpr int kNoComponent = 2428;
constexpr int kSimulationOnly = 2478;
constexpr int kMissingPinNumbers = 2479;
constexpr int kBlankPinNumbers = 2480;
constexpr int kMissingPkgType = 2481;
constexpr int kBadSignalName = 2482;
constexpr int kForeignPackageType = 2491;
constexpr int kSinglePinNet = 2498;
constexpr int kMissingPinAssignment = 2509;

// Names and texts that pass through these buffers by CopyInto are cut at 1023 characters.
constexpr int kNameRoom = 1024;
// The signal pass leaves out nets of this name, compared without regard to letter case.
constexpr char kNoConnectNet[] = "$D_NC";

// The run's code after a hook's: a failure (neither 0 nor 2453) replaces
// success or warnings.
void TakeFailure(int* result, int code) {
  // The first failure stays: 2402 is not replaced by a later code. A hook's 2453 is not taken over
  // either, so a result of 0 stays 0.
  if (code != 0 && code != kWarningsOnly && (*result == 0 || *result == kWarningsOnly)) *result = code;
}

void CopyInto(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  // One byte is kept for the terminator: "resistor" into a buffer of 4 gives "res". A null buffer
  // or a size of 0 or less is left alone.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// The name a map gives (its text when not empty), else the name itself.
std::string Mapped(CNameMap* map, const char* name) {
  const std::string& text = map->Map(name ? name : "");
  return text.empty() ? std::string(name ? name : "") : text;
}

void SetOrAddAttribute(CNetlistPart* part, const char* name, const char* value) {
  // A nonzero return is taken to mean that the part has no such attribute yet, so it is appended.
  // That can move the list's contents; don't hold on to attribute text across this call.
  if (part->SetAttribute(name, value) != 0) part->attributes.emplace_back(name, value);
}

// The pin checks of one part (when check): the numbers made legal by the
// format, the first problem reported; every pin added to its net's
// connections.
int CheckPins(CLayoutNetlistWriter* writer, CNetlistPart* part, const std::string& key, auto report, bool check) {
  int result = 0;
  const char* pkgtype = part->FindAttribute("PKGTYPE");
  // Turned off after the first problem so that a part without numbers gives one message and not
  // one for each pin. The loops still run to the end, because every connected pin has to join its
  // net.
  bool checking = check;
  for (auto& group : part->pinGroups) {
    for (auto& member : group->members) {
      bool changed = false;
      std::string fixed = writer->FixName(member->pinNumber.c_str(), &changed);
      // Stored in the part so that the net entry below and any later reader of the pin see the
      // same legal number; fixing it again elsewhere could give a different one.
      if (changed) member->pinNumber = fixed;
      const std::string& number = member->pinNumber;
      if (checking) {
        int problem = 0;
        if (number == "*") problem = kMissingPinNumbers;
        else if (!number.empty() && number[0] == ' ') problem = kBlankPinNumbers;
        else if (number.empty() && part->package && pkgtype) {
          // An empty number under a known package and PKGTYPE is an error only for a pin that has
          // a name. These are reported pin by pin, without ending the checks, since each message
          // names its own pin.
          if (!member->name.empty()) {
            report(kMissingPinAssignment,
                   NetlistText(kMissingPinAssignment, {member->name.c_str(), pkgtype}).c_str(), false);
            result = kErrors;
          }
        } else if (number.empty()) {
          // No number, and no package or no PKGTYPE to get one from.
          problem = kMissingPkgType;
        }
        if (problem) {
          report(problem, key.c_str(), true);
          result = kErrors;
          checking = false;
        }
      }
      // Done even when the number was found bad or checking is off, so that the connection counts
      // of the nets stay complete.
      if (member->connection && member->connection->net)
        member->connection->net->AddPartPinEntry(key.c_str(), number.c_str(), part);
    }
  }
  return result;
}

}  // namespace

bool CNaturalLess::operator()(const std::string& a, const std::string& b) const {
  return CompareNatural(a.c_str(), b.c_str()) < 0;
}

int CLayoutNetlistWriter::Put(CManagedFile* file, const std::string& text) {
  // With no file open this does nothing and returns 0, so the hooks can run, and give their
  // messages, without testing for a file. The "%s" keeps a percent sign in a name from being read
  // as a format.
  const int code = file ? file->Printf("%s", text.c_str()) : 0;
  // The first failure is kept here, which lets hooks ignore the return values of single writes;
  // Write looks at it at the end.
  if (code && !writeError) writeError = code;
  return code;
}

int CLayoutNetlistWriter::Putf(CManagedFile* file, const char* format, ...) {
  char stack[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // A va_list may not be used again once vsnprintf has read it, so the second pass needs its own
  // copy, made before the first.
  va_copy(again, args);
  const int n = std::vsnprintf(stack, sizeof stack, format, args);
  va_end(args);
  std::string text;
  // n is the full length without the terminator: 511 characters fit in the buffer, 512 do not.
  if (n >= 0 && n < static_cast<int>(sizeof stack)) {
    text = stack;
  } else if (n > 0) {
    // Room for the terminator that vsnprintf writes, taken off again afterwards: for a text of 600
    // characters the size goes to 601 and back to 600.
    text.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return Put(file, text);
}

void CLayoutNetlistWriter::ReportAtPart(const CNetlistPart& part, int id, const char* text, bool warning) {
  if (warning)
    NetlistMessages().Warn(id, text, part.x, part.y, part.page, nullptr, part.identifier.c_str());
  else
    NetlistMessages().Report(id, text, part.x, part.y, part.page, nullptr, part.identifier.c_str(), 0);
}

bool CLayoutNetlistWriter::IsWrittenSignal(const CLayoutSignal& signal) {
  // Two or more connections are written and none is passed over silently. Exactly one gives a
  // warning unless the net is flagged as a floating pin. Calling this twice for a signal warns
  // twice, so a format should ask once.
  const std::size_t connections = signal.net->partPins.size();
  if (connections != 1) return connections > 1;
  if (signal.net->flags & CNetlistNet::kFloatingPin) return false;  // reported as unconnected already
  const CNetlistPartPinEntry& entry = signal.net->partPins.front();
  int x = -1, y = -1;
  const CNetlistPart* part = entry.part;
  // When the pin's position cannot be found, the warning points at the part instead; without a
  // part it stays at -1, meaning no place.
  if (part && part->FindPinPosition(entry.pin.c_str(), &x, &y) != 0) {
    x = part->x;
    y = part->y;
  }
  NetlistMessages().WarnId(kSinglePinNet, signal.name.c_str(), x, y, part ? part->page : -1, nullptr,
                           part ? part->identifier.c_str() : nullptr);
  return false;
}

// ---- default hooks ----

int CLayoutNetlistWriter::MapPart(const char* component, CNetlistPart* part, char* buffer, int size) {
  // The component's mapped text is a template that the part expands, with packageMap at hand. A
  // nonzero return does not end the part: Write first tries FixName on the text.
  const std::string text = Mapped(&partMap, component);
  bool inQuotes = false;
  return part->ExpandTemplate(text.c_str(), buffer, size, &packageMap, &inQuotes);
}

int CLayoutNetlistWriter::MapNet(const char* name, char* buffer, int size) {
  std::string text = Mapped(&netMap, name);
  // The dot is looked for in the net's own name but replaced in the mapped text. Unmapped,
  // "CPU.CLK" becomes "CPU_CLK" when no separator is set. If the net's own name has no dot, dots
  // brought in by the map stay.
  if (name && std::strchr(name, '.')) {
    const char separator = g_pcbHierPathSep.m_value[0] ? g_pcbHierPathSep.m_value[0] : '_';
    for (char& c : text)
      if (c == '.') c = separator;
  }
  CopyInto(text, buffer, size);
  return 0;
}

int CLayoutNetlistWriter::MapPackage(const char* type, char* buffer, int size) {
  CopyInto(Mapped(&packageMap, type), buffer, size);
  return 0;
}

// In this and the other check hooks 0 means accepted; a format that limits its names overrides
// them with a nonzero code.
int CLayoutNetlistWriter::CheckRefDes(const char*) { return 0; }
std::string CLayoutNetlistWriter::FixName(const char* name, bool* changed) {
  // Reporting no change matters: when a designator fails CheckRefDes, Write then gives an error
  // instead of going on with a new name.
  if (changed) *changed = false;
  return name ? name : "";
}
int CLayoutNetlistWriter::CheckNetName(const char*) { return 0; }
int CLayoutNetlistWriter::WriteHeader(CManagedFile*, const CNetlistPortList*) { return 0; }
int CLayoutNetlistWriter::WriteDesignInfo(CManagedFile*, CSchematic*, std::time_t) { return 0; }
int CLayoutNetlistWriter::BeginParts(CManagedFile*) { return 0; }
// The default does not walk the packages. A format that writes them one by one overrides this and
// calls ForEachPackage, which in turn calls its WritePackage; signals work the same way.
int CLayoutNetlistWriter::WriteParts(CManagedFile*, CLayoutPackageTree*) { return 0; }
int CLayoutNetlistWriter::EndParts(CManagedFile*) { return 0; }
int CLayoutNetlistWriter::BeginNets(CManagedFile*) { return 0; }
int CLayoutNetlistWriter::WriteNets(CManagedFile*, CLayoutSignalTree*, CNetlistNetList*, const CNodeNameSets&) {
  return 0;
}
int CLayoutNetlistWriter::EndNets(CManagedFile*) { return 0; }
int CLayoutNetlistWriter::WriteTrailer(CManagedFile*) { return 0; }
void CLayoutNetlistWriter::WritePackage(const CLayoutPackage&, CManagedFile*) {}
void CLayoutNetlistWriter::WriteSignal(const CLayoutSignal&, CManagedFile*, CNetlistNetList*, const CNodeNameSets&) {}
void CLayoutNetlistWriter::NotePart(const char*, CNetlistPart*) {}
CNetlistPart* CLayoutNetlistWriter::KeepPart(CNetlistPart*) { return nullptr; }

void CLayoutNetlistWriter::ForEachPackage(CLayoutPackageTree* packages, CManagedFile* file) {
  for (auto& [name, package] : *packages) WritePackage(package, file);
}

void CLayoutNetlistWriter::ForEachSignal(CLayoutSignalTree* signals, CManagedFile* file, CNetlistNetList* nets,
                                         const CNodeNameSets& sets) {
  for (auto& [name, signal] : *signals) WriteSignal(signal, file, nets, sets);
}

// ---- the write ----

int CLayoutNetlistWriter::Write(CSchematic* design, CNetlistPartList* partList, CNetlistPortList* portList,
                                CNetlistNetList* netList, CNameSet* userNames, CNameSet* generatedNames,
                                CNameSet* reportedNames, std::time_t timestamp) {
  char path[kNameRoom] = "";
  // Without a design or a path the run still goes through all its passes with an empty path.
  if (!design || !design->MakePath(extension ? extension : "", path, sizeof path)) path[0] = '\0';
  // Written beside its file, which it replaces only when whole: a write
  // that fails leaves the last netlist as it was.
  CNetlistOutputFile out;
  out.path = path;
  errorCell = 0;
  writeError = 0;
  // A failure to open becomes the starting result, but the passes go on so that the user still
  // gets the messages about the design.
  int result = out.OpenReplacement();
  CManagedFile* file = out.get();  // null when none opened: nothing is written

  // The part pass.
  // The designators met, letter case ignored (a hashed set: a large board
  // has tens of thousands).
  std::unordered_set<std::string> seen;
  std::vector<CNetlistPart*> duplicates;
  CLayoutPackageTree packages;
  CNetlistPartList none;
  for (auto& owned : partList ? *partList : none) {
    CNetlistPart* part = owned.get();
    // Only parts flagged primitive, and not flagged as logic parts, go into a layout netlist.
    if (!(part->flags & CNetlistPart::kPrimitive) || (part->flags & CNetlistPart::kLogicPart)) continue;
    const char* refdesValue = part->FindAttribute("REFDES");
    const std::string refdes = refdesValue ? refdesValue : "";
    // Left out before the duplicate check, so a simulation-only part does not claim its
    // designator.
    if (part->HasAttribute("SIMULATIONONLY")) {
      ReportAtPart(*part, kSimulationOnly, NetlistText(kSimulationOnly, {}).append(refdes).c_str(), true);
      continue;
    }
    // Only the second and later parts with a designator are collected; the first is not reported.
    // A duplicate is still processed like any other part, and its error comes after the messages
    // of the whole pass.
    if (!seen.insert(NameKey(refdes)).second) duplicates.push_back(part);
    const char* pkgref = part->FindAttribute("PKGREF");
    // Parts with the same PKGREF share one package: gates U1A and U1B that both carry PKGREF U1
    // meet under the key "U1". Without it the part's own designator is the key.
    std::string key = pkgref ? pkgref : refdes;
    const bool hasComponent = part->FindAttribute("COMPONENT") != nullptr;
    const char* componentValue = hasComponent ? part->FindAttribute("COMPONENT") : part->FindAttribute("PART");
    if (!componentValue) {
      NetlistMessages().ReportId(kNoComponent, nullptr, part->x, part->y, part->page, nullptr,
                                 part->identifier.c_str(), 0);
      // Such a part is skipped entirely: it gets no package and its pins do not join their nets.
      result = MergeNetlistResult(result, kErrors);
      continue;
    }
    // Copied because the attribute may be rewritten, or the attribute list grow, before the last
    // use of this text.
    const std::string component = componentValue;
    if (const int check = CheckRefDes(key.c_str())) {
      bool changed = false;
      const std::string fixed = FixName(key.c_str(), &changed);
      if (changed) {
        // Written back as PKGREF, even if the name came from REFDES, so that the part and the
        // package key agree for whatever reads the part later.
        SetOrAddAttribute(part, "PKGREF", fixed.c_str());
        key = fixed;
      } else {
        NetlistMessages().ReportId(kImproperRefDes, key.c_str(), part->x, part->y, part->page, nullptr,
                                   part->identifier.c_str(), 0);
        result = MergeNetlistResult(result, check);
      }
    }
    char text[kNameRoom] = "";
    if (const int mapped = MapPart(component.c_str(), part, text, sizeof text)) {
      bool changed = false;
      const std::string fixed = FixName(text, &changed);
      if (changed) {
        // The new text goes to the attribute it was taken from. Being fixed, it no longer counts
        // as an error, and the code from MapPart is dropped.
        part->SetAttribute(hasComponent ? "COMPONENT" : "PART", fixed.c_str());
        CopyInto(fixed, text, sizeof text);
      } else {
        result = MergeNetlistResult(result, mapped);
      }
    }
    // Has to happen before WriteHeader, which in some formats writes a library from what was noted
    // here.
    NotePart(text, part);
    CNetlistPart* kept = KeepPart(part);
    CLayoutPackage& package = packages[key];
    // The first part to reach a package gives it its name and component text; later ones only add
    // themselves, if KeepPart returns a part.
    if (package.refDes.empty()) package.refDes = key;
    if (package.componentText.empty()) package.componentText = text;
    if (kept) package.parts.push_back(kept);

    // A package type its package does not list: the pins are not checked
    // (their numbers mean nothing), but they still join their nets.
    const char* pkgtype = part->FindAttribute("PKGTYPE");
    const bool foreignType = part->package && pkgtype && !part->package->HasPkgType(pkgtype);
    if (foreignType) {
      ReportAtPart(*part, kForeignPackageType, NetlistText(kForeignPackageType, {key.c_str(), pkgtype}).c_str(),
                   false);
      result = MergeNetlistResult(result, kErrors);
    }
    // Two kinds of message: with withText, the detail is handed over together with the id; without
    // it, the detail is already the whole message.
    auto report = [part](int id, const char* detail, bool withText) {
      if (withText)
        NetlistMessages().ReportId(id, detail, part->x, part->y, part->page, nullptr, part->identifier.c_str(), 0);
      else
        ReportAtPart(*part, id, detail, false);
    };
    result = MergeNetlistResult(result, CheckPins(this, part, key, report, !foreignType));
  }
  for (CNetlistPart* part : duplicates) {
    const char* refdes = part->FindAttribute("REFDES");
    NetlistMessages().ReportId(kDuplicatePart, refdes ? refdes : "", part->x, part->y, part->page, nullptr,
                               part->identifier.c_str(), 0);
    result = MergeNetlistResult(result, kErrors);
  }

  // The head and the parts.
  TakeFailure(&result, WriteHeader(file, portList));
  // The return values of these two hooks are not looked at, but a failed write inside them is
  // still held in writeError.
  WriteDesignInfo(file, design, timestamp);
  BeginParts(file);
  TakeFailure(&result, WriteParts(file, &packages));

  // The signal pass.
  CLayoutSignalTree signals;
  CNetlistNetList noNets;
  CNetlistNetList& nets = netList ? *netList : noNets;
  for (std::size_t at = 0; at < nets.Size(); ++at) {
    CNetlistNet* net = nets.At(at);
    // Dropped here, dead nets and the no-connect net never reach the format's hooks.
    if (!net->IsLive() || strcasecmp(net->nodeName.c_str(), kNoConnectNet) == 0) continue;
    char mapped[kNameRoom] = "";
    MapNet(net->nodeName.empty() ? "???" : net->nodeName.c_str(), mapped, sizeof mapped);
    if (CheckNetName(mapped)) {
      NetlistMessages().Warn(kBadSignalName, NetlistText(kBadSignalName, {mapped}).c_str(), -1, -1, -1, nullptr,
                             nullptr);
      // A bad name is only a warning: the net is still written under it, and an earlier error is
      // not softened.
      if (result == 0) result = kWarningsOnly;
    }
    // Keyed by the mapped name, so different nets can meet: with '_' as separator, "A.B" and "A_B"
    // both become "A_B". The first in the list keeps its place, and the second's net is absorbed
    // into it.
    auto [slot, added] = signals.try_emplace(mapped);
    if (added) {
      slot->second.net = net;
      slot->second.name = mapped;
    } else {
      slot->second.net->Absorb(net);
    }
  }

  // Must come after the whole loop above, because a signal's connections are complete only when
  // every net of its name has been absorbed.
  BeginNets(file);
  const CNodeNameSets sets{userNames, generatedNames, reportedNames};
  // Merged rather than passed to TakeFailure, so the merge also sees a code of warnings from the
  // nets.
  result = MergeNetlistResult(result, WriteNets(file, &signals, netList, sets));
  EndNets(file);
  WriteTrailer(file);

  // A file that did not reach its disk is no netlist.
  out.Note(writeError);
  // Buffered output may fail only when it is pushed out, so the file is flushed before the result
  // is judged; an earlier write error is kept as the cause.
  if (file && out.Flush() && !writeError) writeError = out.error;
  if (writeError) result = MergeNetlistResult(result, writeError);
  if (result == 0 || result == kWarningsOnly) {
    // The last netlist is replaced only at this point, and a failure to do so still changes the
    // result.
    if (out.Commit()) result = MergeNetlistResult(result, out.error);
    return result;
  }
  out.ReportWriteFailure();
  out.Discard();
  // Errors leave no netlist behind: the run says none was made. A netlist
  // that could not be written leaves the last one as it was.
  if (!out.error && *path && PathIsFile(path)) PathDeleteFile(path);
  return result;
}

// ---- the writer of a target ----

namespace {

struct LayoutWriterChoice {
  const char* name;
  // All writers are made through one signature so that they fit in one table; the library lines
  // are of use to only one of them.
  std::unique_ptr<CLayoutNetlistWriter> (*make)(const CToolOutput* target, const char* path, const std::vector<std::string>* lines);
};

// Fits a writer that takes only target and path to the table's signature, by ignoring the library
// lines.
template <class Writer>
std::unique_ptr<CLayoutNetlistWriter> Make(const CToolOutput* target, const char* path, const std::vector<std::string>*) {
  return std::make_unique<Writer>(target, path);
}

std::unique_ptr<CLayoutNetlistWriter> MakeBoardEditorWriter(const CToolOutput* target, const char* path,
                                                            const std::vector<std::string>* lines) {
  return std::make_unique<CTrazelonNetlistWriter>(target, path, lines);
}

// The layout writers by target name, in the order of the target table.
const LayoutWriterChoice kLayoutWriters[] = {
    {"trazelon", MakeBoardEditorWriter},
    {"pads", Make<CPadsNetlistWriter>},
    {"pcad", Make<CPcadNetlistWriter>},
    {"protel", Make<CProtelNetlistWriter>},
    {"tango", Make<CTangoNetlistWriter>},
    {"cadstar", Make<CCadstarNetlistWriter>},
    {"edif", Make<CEdifNetlistWriter>},
    {"scicards", Make<CScicardsNetlistWriter>},
    {"vennor", Make<CVennorEdifNetlistWriter>},
};

}  // namespace

std::unique_ptr<CLayoutNetlistWriter> MakeLayoutNetlistWriter(const CToolOutput* target, const char* designPath,
                                                              const std::vector<std::string>* libraryLines) {
  // Null, here or after the loop, means that no layout writer belongs to the target, so the caller
  // has to test for it. Letter case in the name does not matter, and the caller owns the writer it
  // gets.
  if (!target || !target->name) return nullptr;
  for (const LayoutWriterChoice& choice : kLayoutWriters)
    if (strcasecmp(choice.name, target->name) == 0) return choice.make(target, designPath, libraryLines);
  return nullptr;
}
