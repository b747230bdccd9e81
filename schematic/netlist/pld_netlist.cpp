// The programmable-logic step: the EDIF file, the connectivity file and
// the device block of the synthesised logic.
#include "schematic/netlist/pld_netlist.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_output_file.h"
#include "schematic/netlist/netlist_run.h"

namespace {

// The step's general "errors were reported" result, equal to the one that the EDIF writer returns.
constexpr int kErrors = 2402;
constexpr int kCannotOpenFile = 2808;  // "Cannot open file: "
constexpr int kLogicOnAnalogGround = 2441;
constexpr int kPartOfNet = 2469;       // "  Part "
constexpr int kEdifExt = 29460;        // ".edf"
constexpr int kConnectivityExt = 29461;  // ".cnl"
constexpr int kPreviousExt = 29462;    // ".cnr"
constexpr int kSupplyNameRoom = 100;
constexpr int kSampleWindowRoom = 1024;
constexpr int kCompareLineRoom = 4096;

// The driver codes of a logic net that are errors, their messages and the
// pin type letters reported with them, in code order.
const struct {
  int code;
  int message;
  // Chooses which pins are listed under the message: a pin is named when its group's letter occurs
  // in this string. For code 5 the outputs and the 'b' pins are both listed, for code 4 the
  // outputs alone.
  const char* letters;
} kDriverErrors[] = {
    {3, 2473, "x"},   // "Pin of unknown ERC type encountered:"
    {4, 2470, "o"},   // "Multiple outputs driving the same net:"
    {5, 2471, "ob"},  // "Output(s) and tristate(s) mixed:"
    {6, 2472, "o"},   // "Output(s) and power supplies (HI or LO) mixed:"
};

// The buffer starts empty, so a text that is not loaded comes back as the empty string.
std::string LoadText(int id) {
  char text[256] = "";
  AppLoadText(static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The device block chooses its nodes by this test, and CheckPldConnectivity uses it to tell a tied
// output inside the logic from one on a net that leaves it.
bool IsInterfaceNet(const CNetlistNet& net) { return (net.flags & CNetlistNet::kLogicPin) && net.LeavesDevice(); }

// Gives a net without a name a visible placeholder, so the columns of the connectivity file and
// the node lines are not left blank.
std::string NodeName(const CNetlistNet& net) { return net.nodeName.empty() ? std::string("???") : net.nodeName; }

// An output file of the step: the netlist writers' file with its text
// writes noted.
struct StepFile : CNetlistOutputFile {
  void Put(const std::string& text) {
    // Does nothing while no stream is open, so callers need not test for that before each text.
    if (file && file->m_stream) Note(file->Printf("%s", text.c_str()));
  }
  // Flushes, closes and reports a failure: the file's error.
  int Finish() {
    Flush();
    // Closing can fail as well, for instance when buffered text no longer fits on the disk. Its
    // code is therefore noted before the failure is reported and returned.
    if (file) Note(file->Close());
    ReportWriteFailure();
    return error;
  }
};

// The members of part that lie on net, with their groups.
template <class Visit>
void ForPinsOnNet(CNetlistPart* part, const CNetlistNet* net, Visit visit) {
  // Nets are compared by address and not by name. A part with several pins on the net has visit
  // called once for each of them.
  for (auto& group : part->pinGroups)
    for (auto& member : group->members)
      if (member->connection && member->connection->net == net) visit(*group, *member);
}

std::string SignatureText(const CNetlistNet& net) {
  std::string text;
  // The texts a and b with the polarity LOW give "a,b,LOW".
  for (std::size_t i = 0; i < net.devicePinTexts.size(); ++i) {
    if (i) text += ',';
    text += net.devicePinTexts[i];
  }
  if (const char* polarity = net.FindAttribute("POLARITY")) {
    text += ',';
    text += polarity;
  }
  return text;
}

std::string Padded(const std::string& text) {
  char buffer[1024];
  // Pads on the right to at least eight columns; a longer text is not shortened to fit, so the
  // columns shift for it.
  std::snprintf(buffer, sizeof buffer, "%-8s", text.c_str());
  return buffer;
}

// The "@signatures" lines of the connectivity file.
std::string SignatureLines(const CNetlistNetList& nets) {
  std::string out;
  std::vector<const CNetlistNet*> high, low;
  std::size_t at = 0;
  for (CNetlistNet* net = nets.FirstLive(&at); net; net = nets.NextLive(&at)) {
    const bool logic = net->flags & CNetlistNet::kLogicPin;
    const bool leaves = net->LeavesDevice();
    // The same tests as in WritePldNets, so a net that the EDIF file merges into VCC or GND is
    // merged here into NPL_HI or NPL_LO. Nets without logic pins are listed too, under their own
    // names.
    if (logic && !leaves && (net->flags & CNetlistNet::kTiedHigh)) {
      high.push_back(net);
      continue;
    }
    if (logic && !leaves && (net->flags & CNetlistNet::kTiedLow)) {
      low.push_back(net);
      continue;
    }
    // The stars tell the kinds of net apart: a net named by a port gets two, a logic net that
    // merely leaves the logic gets one, any other none. N5 may thus appear as N5**, N5* or N5.
    const bool portNamed = net->flags & CNetlistNet::kOwnName;
    std::string name = NodeName(*net);
    if (portNamed) name += '*';
    if ((logic && leaves) || portNamed) name += '*';
    out += Padded(name) + " " + SignatureText(*net) + "\n";
  }
  const struct {
    const char* name;
    const std::vector<const CNetlistNet*>* kept;
  } supplies[] = {{"NPL_HI*", &high}, {"NPL_LO*", &low}};
  for (const auto& supply : supplies) {
    if (supply.kept->empty()) continue;
    out += Padded(supply.name) + " ";
    // The signatures of all nets tied to this level go on one line, joined by commas.
    for (std::size_t i = 0; i < supply.kept->size(); ++i) out += (i ? "," : "") + SignatureText(*(*supply.kept)[i]);
    out += "\n";
  }
  return out;
}

// The base name of a path with every character that is neither letter nor
// digit as '_'.
std::string DesignName(const std::string& path) {
  std::string name = static_cast<const char*>(PathGetBaseName(path.c_str()));
  // The result serves as an EDIF identifier, in which blanks and dashes are not allowed: the base
  // name my design-2 becomes my_design_2. The header, the design cell and the closing design
  // record all use it.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The device block of the synthesised logic into the netlist: 0 or the
// first write error.
int WriteDeviceBlock(CSchematic* design, const CNetlistNetList& nets, int interfaceNets, const std::string& designPath,
                     CManagedFile* netlist) {
  // Without a netlist file the block is left out, and that is no error.
  if (!netlist) return 0;
  const CAnalysisSet* analyses = design->Top()->analyses;
  char power[kSupplyNameRoom] = "", ground[kSupplyNameRoom] = "";
  // These values are written as they stand when the design has no analysis settings.
  char level[12] = "0", timing[12] = "0";
  char window[kSampleWindowRoom] = "";
  const char* testVector = nullptr;
  if (analyses) {
    analyses->GetImplSupplyNodes(power, sizeof power, ground, sizeof ground);
    analyses->GetImplLevels(level, timing);
    testVector = analyses->GetImplSampleWindow(window, sizeof window, nullptr);
  }
  std::string text = "\n\n** KAVRO device**\n";
  // An empty supply name falls back on the global digital supply nodes $G_DPWR and $G_DGND.
  text += "UPL KAVRO(" + std::to_string(interfaceNets) + ") " + (*power ? power : "$G_DPWR") + " " +
          (*ground ? ground : "$G_DGND") + "\n";
  std::vector<const CNetlistNet*> ports;
  std::size_t at = 0;
  // The nets are gathered once because the block lists them twice, first as nodes and then by
  // their EDIF names. The two lists belong together by position, so they must have the same order.
  for (CNetlistNet* net = nets.FirstLive(&at); net; net = nets.NextLive(&at))
    if (IsInterfaceNet(*net)) ports.push_back(net);
  for (const CNetlistNet* net : ports) {
    // A tied interface net is connected to the constant node instead of its own; tied high is
    // tested first. The second list still uses the net's own name.
    std::string node = net->flags & CNetlistNet::kTiedHigh  ? std::string("$D_HI")
                       : net->flags & CNetlistNet::kTiedLow ? std::string("$D_LO")
                                                            : NodeName(*net);
    // FixDeviceName works on a character array in place, so it gets a writable copy with its own
    // terminator.
    std::vector<char> buffer(node.begin(), node.end());
    buffer.push_back('\0');
    FixDeviceName(buffer.data());
    text += "+ " + std::string(buffer.data()) + "\n";
  }
  // The names pass through EdifName as the ports of the design cell do, so the device's pins and
  // the EDIF ports are spelled alike.
  for (const CNetlistNet* net : ports) text += "+ " + EdifName(NodeName(*net)) + "\n";
  text += "+ DATABASE = \"" + std::string(static_cast<const char*>(PathGetBaseName(designPath.c_str()))) + "\"\n";
  if (testVector) text += "+ TESTVECTOR = " + std::string(testVector) + "\n";
  text += "+ IO_LEVEL = " + std::string(level) + "\n";
  text += "+ MNTYMXDLY = " + std::string(timing) + "\n";
  // Written in pieces: a design with many interface nets makes a long text.
  constexpr std::size_t kPiece = 900;
  // A text of 2000 characters goes out as 900, 900 and 200. The first write error ends the block
  // and is returned.
  for (std::size_t from = 0; from < text.size(); from += kPiece)
    if (const int code = netlist->Printf("%s", text.substr(from, kPiece).c_str())) return code;
  return 0;
}

}  // namespace

void ApplyPortNamesToNets(CNetlistPortList* ports) {
  if (!ports) return;
  for (auto& port : *ports) {
    for (auto& member : port->pinGroup.members) {
      CNetlistNet* net = member->connection ? member->connection->net : nullptr;
      if (!net) continue;
      const std::string& name = member->name;
      // A tied net does not take a port's name, and neither does a name with a colon count. The
      // attributes further down are added in both cases.
      if (!(net->flags & (CNetlistNet::kTiedHigh | CNetlistNet::kTiedLow)) && name.find(':') == std::string::npos) {
        net->flags |= CNetlistNet::kOwnName;
        // The first port name stays, except that a name beginning with '$' replaces whatever is
        // there. With the ports IN, OUT and $G_CLK in this order the net ends up as $G_CLK. An
        // empty name is harmless to the index, which then reads the terminator.
        if (net->ownName.empty() || name[0] == '$') net->ownName = name;
      }
      if (port->attributes)
        for (const CNameValue& a : *port->attributes) net->AddAttribute(a.name.c_str(), a.value.c_str());
    }
  }
}

int CheckPldConnectivity(CNetlistNetList* nets) {
  if (!nets) return 0;
  int result = 0;
  std::size_t at = 0;
  for (CNetlistNet* net = nets->FirstLive(&at); net; net = nets->NextLive(&at)) {
    // The entries come from CollectPldParts, so this check finds nothing if it runs before the
    // parts are collected.
    if (net->partPins.empty()) continue;
    const int code = net->DriverCode();
    if (code == 6 && !IsInterfaceNet(*net)) continue;  // an output tied inside the logic
    for (const auto& error : kDriverErrors) {
      // The codes 0 to 2 are valid drivers, absent from the table, and pass through without a
      // report.
      if (error.code != code) continue;
      NetlistMessages().ReportId(error.message, nullptr, -1, -1, -1, nullptr, nullptr, 0);
      result = kErrors;
      std::vector<CNetlistPart*> seen;
      for (const CNetlistPartPinEntry& entry : net->partPins) {
        // A part has one entry for each of its pins on the net, while ForPinsOnNet visits all of
        // them at once. Without this list a part with two pins here would have both reported
        // twice.
        if (!entry.part || std::find(seen.begin(), seen.end(), entry.part) != seen.end()) continue;
        seen.push_back(entry.part);
        const char* refdes = entry.part->FindAttribute("REFDES");
        ForPinsOnNet(entry.part, net, [&](const CNetlistPinGroup& group, const CNetlistPin&) {
          if (!std::strchr(error.letters, group.ercLetter)) return;
          NetlistMessages().ReportId(kPartOfNet, refdes ? refdes : "", group.x, group.y, entry.part->page, nullptr,
                                     entry.part->identifier.c_str(), 0);
        });
      }
    }
  }
  bool onGround = false;
  at = 0;
  for (CNetlistNet* net = nets->FirstLive(&at); net; net = nets->NextLive(&at)) {
    // Node 0 is the analog ground; a logic pin on it is an error whatever its driver code.
    if (net->nodeName != "0") continue;
    for (const CNetlistPartPinEntry& entry : net->partPins) {
      if (!entry.part || !(entry.part->flags & CNetlistPart::kLogicPart)) continue;
      const char* refdes = entry.part->FindAttribute("REFDES");
      ForPinsOnNet(entry.part, net, [&](const CNetlistPinGroup& group, const CNetlistPin& pin) {
        // In contrast to the loop above, each entry reports its own pin, so parts are not
        // remembered and the name decides which of the part's pins is meant.
        if (strcasecmp(pin.name.c_str(), entry.pin.c_str()) != 0) return;
        const std::string text = NetlistText(kLogicOnAnalogGround, {refdes ? refdes : "", entry.pin.c_str()});
        NetlistMessages().Report(kLogicOnAnalogGround, text.c_str(), group.x, group.y, entry.part->page, nullptr,
                                 entry.part->identifier.c_str(), 0);
        onGround = true;
      });
    }
  }
  // Both passes run to the end before returning, so that one run shows driver faults and ground
  // faults together.
  return onGround ? kErrors : result;
}

int WritePartTypes(const CPldPartTypeList& types, CManagedFile* file) {
  if (!file) return 0;
  for (const auto& type : types) {
    // The key P22V10 with the references U1 and U2 gives "P22V10", two blanks of padding, one
    // separating blank and "U1,U2".
    std::string line = Padded(type->key);
    for (std::size_t i = 0; i < type->references.size(); ++i) line += (i ? "," : " ") + type->references[i];
    if (const int code = file->Printf("%s\n", line.c_str())) return code;
  }
  return 0;
}

// Returns 0 for equal and 1 for different, ignoring case, so a changed letter case alone does not
// count as a change.
int FilesDiffer(const char* pathA, const char* pathB) {
  CManagedFile a(CPathName(pathA ? pathA : ""), "rt");
  CManagedFile b(CPathName(pathB ? pathB : ""), "rt");
  std::vector<char> lineA(kCompareLineRoom), lineB(kCompareLineRoom);
  for (;;) {
    const char* gotA = a.ReadLine(lineA.data(), kCompareLineRoom);
    const char* gotB = b.ReadLine(lineB.data(), kCompareLineRoom);
    // Files are equal only when both end at the same read. If the first has three lines and the
    // second four, the fourth read finds text on one side alone and gives 1.
    if (!gotA) return gotB ? 1 : 0;
    if (!gotB || strcasecmp(gotA, gotB) != 0) return 1;
  }
}

int WritePldNetlist(CSchematic* design, CNetlistPartList* parts, CNetlistPortList* ports, CNetlistNetList* nets,
                    CManagedFile* netlistFile, int* changed) {
  // Leaves before anything is written, and the changed indicator keeps the value the caller gave
  // it.
  if (!design || !nets) return 0;
  int result = 0;
  auto merge = [&result](int step) { result = MergeNetlistResult(result, step); };

  // 1. The interface nets: the device's node count; each net gathers its
  // attributes (a conflict is warned of there and does not count here).
  int interfaceNets = 0;
  std::size_t at = 0;
  for (CNetlistNet* net = nets->FirstLive(&at); net; net = nets->NextLive(&at)) {
    if (IsInterfaceNet(*net)) ++interfaceNets;
    net->GatherAttributes();
  }

  // 2, 3. The file names; the previous connectivity file is kept aside.
  char path[1024] = "";
  StepFile edif, connectivity;
  // The three names are made in one shared buffer, so each has to be copied out before the next
  // call overwrites it.
  edif.path = design->MakePath(LoadText(kEdifExt).c_str(), path, sizeof path) ? path : "";
  connectivity.path = design->MakePath(LoadText(kConnectivityExt).c_str(), path, sizeof path) ? path : "";
  const std::string previous = design->MakePath(LoadText(kPreviousExt).c_str(), path, sizeof path) ? path : "";
  // Checked before a file is opened or moved, so a failure here leaves the files of the last run
  // as they were.
  if (edif.path.empty() || connectivity.path.empty() || previous.empty()) {
    NetlistMessages().ReportId(kCannotOpenFile, "<new>", -1, -1, 0, nullptr, nullptr, 0);
    return kCannotOpenFile;
  }
  bool moved = false;
  // The old file is kept only for a caller that asks about changes. MoveFile does not replace an
  // existing target, so a leftover from an earlier run is deleted first. The flag records whether
  // the move worked; restoring and comparing both depend on it.
  if (changed && PathIsFile(connectivity.path.c_str()) == 1) {
    PathDeleteFile(previous.c_str());
    moved = MoveFile(connectivity.path.c_str(), previous.c_str()) != 0;
  }

  // 4, 5. The EDIF file and the design's name in it.
  edif.Open();
  // The writer borrows the file, which belongs to edif, so its last record must be written before
  // edif.Finish closes it.
  CPldEdifWriter writer(edif.file.get());
  const std::string designPath = static_cast<const char*>(design->GetPathName().GetFullPath());
  const std::string designName = DesignName(designPath);

  // 6 - 8. The logic parts, the port names and the connectivity checks.
  std::vector<CNetlistPart*> logicParts;
  CPldPartTypeList types;
  std::vector<std::string> dslFiles;
  // Has to run first: it puts the logic marks and the pin entries on the nets, which the
  // connectivity check, the EDIF nets and the signature lines all rely on.
  result = writer.CollectPldParts(parts, &logicParts, &types, &dslFiles);
  ApplyPortNamesToNets(ports);
  merge(CheckPldConnectivity(nets));

  // 9. The EDIF file.
  writer.WriteHeader(designName.c_str());
  writer.WriteLibraryHead("KVLIB", "");
  merge(writer.WriteCells(types));
  // WriteLibraryHead left KVLIB open; this record closes it before the second library begins.
  writer.level = 1;
  writer.Record(")\n");
  writer.WriteLibraryHead("KVLDESIGN", "");
  const int designInterface = writer.WriteDesignInterface(*nets, designName.c_str());
  if (!result) result = designInterface;
  // The contents stand beside the interface in the design's view, which WriteDesignInterface left
  // open for them.
  writer.level = 4;
  writer.Record("(contents\n");
  writer.level = 5;
  writer.WriteInstances(logicParts);
  writer.WritePldNets(*nets);
  // Closes the contents at level 4, the view at 3, the cell at 2 and the library at 1.
  for (int level = 4; level >= 1; --level) {
    writer.level = level;
    writer.Record(")\n");
  }
  writer.level = 1;
  // Names the top cell of the file, so both the cell and the library must be spelled as they were
  // written above.
  writer.Record("(design &" + designName + " (cellRef &" + designName + " (libraryRef KVLDESIGN)))\n");
  writer.level = 0;
  writer.Record(")\n");
  // The writer keeps its own error code, because its records do not pass through StepFile::Put. It
  // must be handed over before Finish returns the file's result.
  edif.Note(writer.WriteError());
  const int edifFailure = edif.Finish();

  // 10. The connectivity file.
  if (connectivity.Open() == 0) {
    connectivity.Put("@dslfiles\n");
    // The list is sorted, as are the part types below. FilesDiffer compares line by line, so an
    // order that varied between runs would look like a change.
    for (const std::string& file : dslFiles) connectivity.Put(file + "\n");
    connectivity.Put("@signatures\n");
    connectivity.Put(SignatureLines(*nets));
    connectivity.Put("@parttypes\n");
    connectivity.Note(WritePartTypes(types, connectivity.file.get()));
  }
  const int connectivityFailure = connectivity.Finish();

  // A hand-off that did not reach its disk fails the step: no EDIF file
  // is left, and the previous connectivity file is put back.
  if (edifFailure || connectivityFailure) {
    PathDeleteFile(edif.path.c_str());
    PathDeleteFile(connectivity.path.c_str());
    if (moved) MoveFile(previous.c_str(), connectivity.path.c_str());
    if (changed) *changed = 1;
    return edifFailure ? edifFailure : connectivityFailure;
  }

  // 11. The device block.
  const int deviceBlock = WriteDeviceBlock(design, *nets, interfaceNets, designPath, netlistFile);

  // 12. The changed indicator.
  if (changed) {
    *changed = 1;
    // Without a kept file there is nothing to compare with, and the design counts as changed. The
    // kept file has served its purpose after the comparison and is removed.
    if (moved) {
      *changed = FilesDiffer(connectivity.path.c_str(), previous.c_str());
      PathDeleteFile(previous.c_str());
    }
  }
  // A write error of the device block is combined with the earlier result, so reported errors are
  // not simply overwritten by it.
  return deviceBlock ? MergeNetlistResult(result, deviceBlock) : result;
}
