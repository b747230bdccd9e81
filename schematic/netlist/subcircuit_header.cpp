// The sections the simulation netlist writer calls at fixed points of its
// run: the ".SUBCKT" header of a subcircuit file, the ".EXTERNAL"
// declarations of the ports, the stimulus devices generated for a top
// design's interface ports, the models of blocks implemented in an FPGA and
// the optimizer parameter file.
#include <strings.h>

#include <cctype>
#include <set>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kOptParamAgain = 2448;
constexpr int kOptParamNotTop = 2449;
constexpr int kCannotOpenFile = 2808;
constexpr std::size_t kHeaderPiece = 924;  // a longer header goes out and continues on a "+ " line

// Generated stimuli are numbered for the whole program.
int g_stimulusCounter = 0;

// Orders names by strcasecmp, so a set built on it holds N1 and n1 as one entry, the first
// spelling staying.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// The direction of a port without an EXTERNAL value, by its ERC letter.
const char* DefaultDirection(char ercLetter) {
  // Only lower-case letters are matched; a letter not listed here counts as BIDIRECTIONAL.
  switch (ercLetter) {
    case 'c': case 'e': case 'h': case 'o': return "OUTPUT";
    case 'i': case 'p': return "INPUT";
    default: return "BIDIRECTIONAL";
  }
}

// Null for a pin without a connection and for a connection without a net, so callers test the
// result before they use it.
const CNetlistNet* NetOf(const CNetlistPin& pin) { return pin.connection ? pin.connection->net : nullptr; }

// The pointer refers to the net's own text and is good only while nodeName stays unchanged.
const char* NodeOf(const CNetlistNet& net) { return net.nodeName.empty() ? "???" : net.nodeName.c_str(); }

std::string HierPathText(const CHierPath& path) {
  CString text;
  path.Format(&text);
  return text.c_str();
}

}  // namespace

std::string SubcircuitName(const char* path) {
  std::string name = PathGetBaseName(path ? path : "").c_str();
  // The cast matters: isalnum is undefined for a negative char, which letters outside ASCII can
  // be.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

int PeekStimulusCounter() { return g_stimulusCounter; }

int CSimNetlistWriter::WriteSubcircuitHeader(CManagedFile* file, const char* name, const CNetlistPortList& ports) {
  std::string text = ".SUBCKT ";
  text += name ? name : "";
  text += ' ';
  int code = 0;
  for (const auto& port : ports) {
    if (port->kind != 'h') continue;
    for (const auto& member : port->pinGroup.members) {
      text += member->name;
      text += ' ';
      // The test comes after the append, so a name is never split between two pieces, though a
      // piece may run past the limit by the last name and its blank.
      if (text.size() > kHeaderPiece) {
        // A write error does not stop the loop; the first code is kept and returned at the end.
        if (const int c = WriteFoldedLine(file, text); c && !code) code = c;
        text = "+ ";
      }
    }
  }
  if (const int c = WriteFoldedLine(file, text); c && !code) code = c;
  if (const int c = file->Printf("\n"); c && !code) code = c;
  return code;
}

int CSimNetlistWriter::WriteExternalPorts(CManagedFile* file, const CNetlistPortList& ports) {
  std::set<std::string, NoCaseLess> written;
  for (const auto& port : ports) {
    const bool external = port->hasExternal && !port->external.empty();
    if (!external && port->kind != 'h') continue;
    // An EXTERNAL value is written as it stands and wins over the ERC letter; an empty one was
    // treated above as no value.
    const char* direction = external ? port->external.c_str() : DefaultDirection(port->pinGroup.ercLetter);
    for (const auto& member : port->pinGroup.members) {
      const CNetlistNet* net = NetOf(*member);
      // Members without a net, and nets tied high or low, get no declaration.
      if (!net || (net->flags & (CNetlistNet::kTiedHigh | CNetlistNet::kTiedLow))) continue;
      const char* node = NodeOf(*net);
      // The first port to reach a node decides its direction: if N1 comes under an INPUT port and
      // later under an OUTPUT port, only .EXTERNAL INPUT N1 is written.
      if (!written.insert(node).second) continue;
      if (const int code = file->Printf(".EXTERNAL %s %s\n", direction, node)) return code;
    }
  }
  return file->Printf("\n\n");
}

bool MakeStimulusLine(const CNetlistPort& port, std::string* text) {
  text->clear();
  if (port.kind != 'h' || !port.attributes) return false;
  const char* stimulus = FindByName(*port.attributes, "STIMULUS");
  if (!stimulus || !*stimulus) return false;
  if (port.pinGroup.ercLetter != 'i' && port.pinGroup.ercLetter != 'b') return false;
  const int number = g_stimulusCounter++;
  // With the counter at 3, members on nets A and B and the stimulus CLK, the finished line is
  // U_AUTO_STM_3, a tab, then STIM( 2, 0 ) $G_DPWR $G_DGND A B IO_STM STIMULUS=CLK.
  std::string line = "U_AUTO_STM_" + std::to_string(number) + "\tSTIM( " +
                     std::to_string(port.pinGroup.members.size()) + ", 0 ) $G_DPWR $G_DGND";
  for (const auto& member : port.pinGroup.members) {
    const CNetlistNet* net = NetOf(*member);
    // The line already announces the full member count, so a missing net drops the whole line
    // instead of leaving it one node short. *text is still empty here, as it is set only once the
    // line is complete.
    if (!net) return false;
    line += ' ';
    line += NodeOf(*net);
  }
  line += " IO_STM STIMULUS=";
  line += stimulus;
  *text = line;
  return true;
}

int CSimNetlistWriter::WriteGeneratedStimuli(CManagedFile* file, const CNetlistPortList& ports) {
  std::set<std::string, NoCaseLess> names;
  bool any = false;
  for (const auto& port : ports) {
    // Every port's line is built, so a duplicate name still takes its
    // number; only the first line of a name is written.
    std::string line;
    // The name is entered only after a line was made, so a port without a usable stimulus does not
    // block a later port of the same name.
    if (!MakeStimulusLine(*port, &line) || !names.insert(port->name).second) continue;
    // The heading waits for the first line, so a design without generated stimuli adds nothing to
    // the file.
    if (!any) {
      if (const int code = file->Printf("** AutoGenerated Stimuli from Hierarchical ports **\n")) return code;
      any = true;
    }
    if (const int code = WriteFoldedLine(file, line)) return code;
  }
  return any ? file->Printf("\n\n") : 0;
}

int CSimNetlistWriter::WriteImplementationModels(CSchematic* design, const CNetlistPartList& parts,
                                                 const CNetlistNetList& nets, CManagedFile* file,
                                                 CDesignUnitRequestList* requests) {
  const std::string designPath = design->GetPathName().GetFullPath().c_str();
  // A design that is itself implemented this way is covered by one request and one include line;
  // its parts are not looked at.
  if (IsXilinxName(design->GetImplName())) {
    if (!requests) return 0;
    char title[1024] = "";
    design->GetTitleText(title, sizeof title);
    requests->push_back({design->GetImplName(), designPath, title, HierPathText(design->hierPath)});
    CString base = PathRemoveExt(designPath.c_str());
    return file->Printf(".INC \"%s.sub\"\n", base.c_str());
  }
  int code = 0;
  // Keeps the first error while the loop goes on, so the requests of the remaining parts are still
  // collected after a failed write.
  auto note = [&code](int c) {
    if (c && !code) code = c;
  };
  for (const auto& part : parts) {
    // Both flags must be set; a part with just one of them is passed over.
    if (!(part->flags & CNetlistPart::kFpgaPart) || !(part->flags & CNetlistPart::kUnversionedImpl)) continue;
    CPathName schematicPath(part->schematicName.c_str());
    CString model = schematicPath.GetFullPath();
    PathChangeExt(model, ".sub");
    // The list may be null: then no request is made, but the call and the include line below are
    // written all the same.
    if (requests) {
      const char* impl = part->FindAttribute("IMPL");
      requests->push_back(
          {impl ? impl : "", schematicPath.GetFullPath().c_str(), part->identifier, HierPathText(part->path)});
    }
    std::string call;
    part->MakeSubcircuitCall(&call, &parts, &nets, SubcircuitName(model.c_str()).c_str());
    // Only the call is folded. The include line goes out through Printf, since folding could break
    // a path at a blank.
    note(WriteFoldedLine(file, call));
    note(file->Printf(".INC \"%s\"\n", model.c_str()));
  }
  return code;
}

int CSimNetlistWriter::WriteOptimizerParameters(CSchematic* design, CNetlistPart* part, CManagedFile* circuitFile) {
  int error = 0;
  if (m_optParamsWritten) error = kOptParamAgain;
  else if (!design->IsTopLevel()) error = kOptParamNotTop;
  if (error) {
    NetlistMessages().ReportId(error, nullptr, part->x, part->y, part->page, nullptr, part->identifier.c_str(), 0);
    return error;
  }
  // Set only after both checks, so in a design that is not the top level each OPTPARAM part is
  // reported with 2449 and never with 2448. It stays set when a later step fails, so a second part
  // is refused even then.
  m_optParamsWritten = true;
  char path[1024] = "";
  if (!design->MakePath(".par", path, sizeof path)) return 0;
  COptParamList list;
  design->CollectOptParams(dynamic_cast<CPartInstance*>(part->object), &list);
  const CAnalysisSet* analyses = design->Top()->analyses;
  const int code = COptParamList::WriteParamFile(path, list, analyses ? analyses->IsOptParamOn() : 0);
  // This one code is turned into message 2808 with the path; other file errors keep their own
  // number below.
  if (code == FILE_ERR_CANNOT_OPEN) {
    NetlistMessages().ReportId(kCannotOpenFile, path, part->x, part->y, part->page, nullptr,
                               part->identifier.c_str(), 0);
    return kCannotOpenFile;
  }
  if (code) {
    // A parameter file cut short would change the optimizer's starting
    // point without a word: none replaces the last one, and the run
    // reports why.
    std::string text = path;
    NetlistMessages().ReportId(code, text.c_str(), part->x, part->y, part->page, nullptr, part->identifier.c_str(),
                               0);
    return code;
  }
  // Reached only once the parameter file was written without error, so a failed one is never
  // included. The line holds the file name without its directory: for c:\work\amp.par it reads
  // .INC "amp.par".
  return circuitFile->Printf(".INC \"%s\"\n", PathGetFileName(path).c_str());
}
