// The simulation netlist writer: the circuit file the simulator is started
// with (title, includes, analysis statements, output requests), the netlist
// (or subcircuit) file with the device lines and the alias file that maps
// netlist names back to schematic names. All three are rewritten by every
// run; a run that cannot write one of them leaves none behind.
#include "schematic/netlist/sim_netlist_writer.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/timestamp.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_output_file.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/pld_netlist.h"
#include "schematic/objects/tool_output.h"
#include "schematic/signal_integrity/parasitic_models.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {

constexpr int kCannotOpenFile = 2808;   // "Cannot open file: "
constexpr int kNoSimulationModel = 2525;
constexpr int kModelWithoutTemplate = 2502;
constexpr int kTemplateUndefined = 2531;
constexpr int kLogicConnectivityExt = 29461;  // ".cnl"
constexpr int kErcErrors = 2402;              // "ERC:"
constexpr int kNoLineFile = 2651;             // "Transmission line file (.tln) missing"
constexpr int kProcessingParasitics = 2969;   // "Processing Parasitics..."
constexpr int kSameLayoutName = 2458;  // "In Sendrik external mode, schematic and layout file names ..."
constexpr int kLayoutAliasLine = 100;  // a line of the layout's alias file and its terminator

constexpr int kFoldColumn = 78;       // a word that would pass this column starts a "+ " line
constexpr int kTemplateRoom = 4096;   // the template stage's output
constexpr int kIniLineRoom = 1024;    // a LINEn value and its terminator

constexpr char kVersionText[] = "Version 8.0 - July 1997";
constexpr char kNetlistSection[] = "NETLIST";  // under the program's own section

// Device texts that begin with one of these are statements of the circuit
// file, not devices.
bool IsCircuitStatement(const std::string& device) {
  return device.empty() || std::strchr(".@?~#&", device[0]) != nullptr;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '{'; }

std::string LoadText(int id) {
  char text[256] = "";
  AppLoadText(static_cast<UINT>(id), text, sizeof text);
  return text;
}

using OutputFile = CNetlistOutputFile;

// The location of a part's messages.
void WarnAtPart(const CNetlistPart& part, int id) {
  const char* refdes = part.FindAttribute("REFDES");
  const std::string text = NetlistText(id, {refdes ? refdes : ""});
  NetlistMessages().Warn(id, text.c_str(), part.x, part.y, part.page, nullptr, part.identifier.c_str());
}

bool ValueIs(const char* value, const char* word) { return value && strcasecmp(value, word) == 0; }

// The three files of a write.
struct OutputFiles {
  OutputFile circuit, netlist, alias;
  std::array<OutputFile*, 3> All() { return {&circuit, &netlist, &alias}; }
  // Each is written to a temporary beside it: a write that fails deletes
  // every temporary, so that no partial set is left for a simulator and the
  // files of the last good run stay as they were.
  void DiscardAll() {
    for (OutputFile* f : All()) f->Discard();
  }
  ~OutputFiles() { DiscardAll(); }
};

// What the part loop found that later steps need.
struct PartLoop {
  bool logicBlockNeeded = false;
  bool modelsNeeded = false;
};

// The device lines, part statements and alias entries of the flat part
// list, in part order; the first code of a template stage into *result.
PartLoop WritePartLines(CSimNetlistWriter& writer, CSchematic* design, CNetlistPartList* parts,
                        CNetlistNetList* nets, OutputFiles& files, CAliasTable* aliases, bool flatNames,
                        int* result) {
  auto take = [result](int code) {
    if (code && !*result) *result = code;
  };
  OutputFile& circuit = files.circuit;
  OutputFile& netlist = files.netlist;
  OutputFile& alias = files.alias;
  PartLoop found;
  const int partCount = parts ? static_cast<int>(parts->size()) : 0;
  int shownPercent = -1;  // the dialog is redrawn only when its figure changes
  for (int index = 0; index < partCount; ++index) {
    CNetlistPart* part = (*parts)[static_cast<std::size_t>(index)].get();
    CAbortDlg* progress = NetlistProgress();
    if (progress && 100 * index / partCount != shownPercent) progress->SetPercent(shownPercent = 100 * index / partCount);
    const bool primitive = part->flags & CNetlistPart::kPrimitive;
    const bool fpga = part->flags & CNetlistPart::kFpgaPart;
    const bool logic = part->flags & CNetlistPart::kLogicPart;
    if (primitive && !fpga) {
      if (logic) {
        found.logicBlockNeeded = true;
      } else {
        const char* templ = part->FindAttribute("TEMPLATE");
        const char* model = part->FindAttribute("MODEL");
        if (ValueIs(model, "*NOMODEL*")) {
          WarnAtPart(*part, kNoSimulationModel);
        } else if (templ) {
          char expanded[kTemplateRoom];
          bool inQuotes = false;
          take(part->ExpandTemplate(templ, expanded, sizeof expanded, nullptr, &inQuotes));
          std::string device, entry;
          take(part->ResolvePins(expanded, &device, &entry, parts, nets));
          if (IsCircuitStatement(device)) {
            circuit.Note(circuit->Printf("%s\n", device.c_str()));
          } else {
            netlist.Note(WriteFoldedLine(netlist.get(), device));
            alias.Note(WriteFoldedLine(alias.get(), entry));
            aliases->AddLines(entry.c_str());
          }
        } else if (ValueIs(part->FindAttribute("part"), "OPTPARAM")) {
          // 2448 and 2449 are reported and leave the result; a parameter
          // file that could not be written fails the run.
          const int code = writer.WriteOptimizerParameters(design, part, circuit.get());
          if (code != 2448 && code != 2449) take(code);
        } else if (!ValueIs(model, "*IGNORE*")) {
          WarnAtPart(*part, model ? kModelWithoutTemplate : kTemplateUndefined);
        }
      }
    }
    const bool blankTemplate = part->HasAttribute("TEMPLATE") && !part->FindAttribute("TEMPLATE");
    if (fpga || !primitive || (primitive && logic && part->HasAttribute("TEMPLATE")) || (primitive && blankTemplate)) {
      std::string entry;
      take(part->MakeAliasEntry(&entry, flatNames));
      alias.Note(WriteFoldedLine(alias.get(), entry));
      aliases->AddLines(entry.c_str());
      if (!primitive && logic) found.logicBlockNeeded = true;
      if (!primitive && fpga) found.modelsNeeded = true;
    }
  }
  return found;
}

// The analysis statements, the operating point request, the ini lines and
// the includes of the netlist and (unless no data is collected) the alias
// file: the analysis set's code.
int WriteCircuitBody(OutputFiles& files, CAnalysisSet* analyses, CAliasTable* aliases, bool writeOp) {
  OutputFile& circuit = files.circuit;
  int result = 0;
  circuit.Note(circuit->Printf("\n** Analysis setup **\n"));
  if (analyses) result = analyses->WriteStatements(circuit.get(), aliases, CNetlistMessages::GetReporter());
  if (writeOp) circuit.Note(circuit->Printf(".OP\n"));
  circuit.Note(circuit->Printf("\n\n"));
  circuit.Note(circuit->Printf("* From [TORNVIK NETLIST] section of kstv.ini:\n"));
  for (int n = 1;; ++n) {
    char value[kIniLineRoom] = "";
    const std::string key = "LINE" + std::to_string(n);
    if (!CSettingRegistry::Get().GetSuiteIniString(kNetlistSection, key.c_str(), value, sizeof value, 1)) break;
    circuit.Note(circuit->Printf("%s\n", value));
  }
  circuit.Note(circuit->Printf("\n"));
  circuit.Note(circuit->Printf(".INC \"%s\"\n", PathGetFileName(files.netlist.path.c_str()).c_str()));
  const int collection = analyses ? analyses->GetZovadCollection() : 0;
  if (collection != 2)
    circuit.Note(circuit->Printf(".INC \"%s\"\n", PathGetFileName(files.alias.path.c_str()).c_str()));
  return result;
}

// In the external mode the board's own translated netlist stands in for the
// line models: the layout path with another extension.
std::string LayoutFile(const CSendrikSettings& settings, const char* extension) {
  CString path(settings.pcbfile.c_str());
  PathChangeExt(path, extension);
  return path.c_str();
}

bool SameFileIgnoringExtension(const char* a, const char* b) {
  return strcasecmp(PathRemoveExt(a).c_str(), PathRemoveExt(b).c_str()) == 0;
}

bool StartsWithWord(const char* line, const char* prefix) {
  return strncasecmp(line, prefix, std::strlen(prefix)) == 0;
}

// Copies the alias lines of the layout's alias file (between its
// ".ALIASES" and ".ENDALIASES" lines) into the design's alias file: 0, or
// 2808 when the layout's file cannot be read.
int CopyLayoutAliases(const std::string& layoutAliases, OutputFile& alias) {
  if (layoutAliases.empty() || !PathIsFile(layoutAliases.c_str())) return kCannotOpenFile;
  CManagedFile file(CPathName(layoutAliases.c_str()), "rt");
  if (file.m_state == MF_STATE_FAILED) return kCannotOpenFile;
  char line[kLayoutAliasLine];
  bool inside = false;
  while (file.ReadLine(line, sizeof line)) {
    if (!inside) {
      inside = StartsWithWord(line, ".ALIASES");
      continue;
    }
    if (StartsWithWord(line, ".ENDALIASES")) break;
    alias.Note(alias->Printf("%s\n", line));
  }
  file.Close();
  return 0;
}

}  // namespace

CSimNetlistWriter::CSimNetlistWriter(const CToolOutput* t, const char* layout)
    : CNetlistWriter(t), layoutName(layout ? layout : "") {}

CSimNetlistWriter::~CSimNetlistWriter() = default;

int WriteFoldedLine(CManagedFile* file, const std::string& text) {
  if (!file || text.empty()) return 0;
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 2);
  int count = 0;  // characters written since the last line break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      out += c;
      count = 0;
      continue;
    }
    if (IsSeparator(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && !IsSeparator(text[end]) && text[end] != '\n') ++end;
      const int word = static_cast<int>(end - (i + 1));
      if (count + word > kFoldColumn) {
        out += "\n+ ";
        count = 0;
      }
    }
    out += c;
    ++count;
  }
  if (out.back() != '\n') out += '\n';
  // Written in pieces so that a long device text never meets a limit of the
  // formatted-output path.
  constexpr std::size_t kPiece = 900;
  for (std::size_t at = 0; at < out.size(); at += kPiece) {
    const int code = file->Printf("%s", out.substr(at, kPiece).c_str());
    if (code) return code;
  }
  return 0;
}

int CSimNetlistWriter::Write(CSchematic* design, bool asSubcircuit, CNetlistPartList* parts,
                             CNetlistPortList* ports, CNetlistNetList* nets, CZovadMarkerList* markers,
                             bool writeOp, std::vector<CNetlistPin*>* pinFixups, int* changedIndicator,
                             CDesignUnitRequestList* modelRequests) {
  if (!design || !target) return 0;
  m_optParamsWritten = false;
  CSchematic* top = design->IsTopLevel() ? design : design->GetParent();
  CAnalysisSet* analyses = top->Top()->analyses;
  if (!top->aliasTable) top->aliasTable = new CAliasTable;
  CAliasTable* aliases = top->aliasTable;
  const int kind = target->kind;

  // 1. The alias table starts empty; the three files are made.
  aliases->Clear();
  const char* circuitExt = target->EXT ? target->EXT : ".cir";
  const char* netlistExt = asSubcircuit ? ".sub" : (target->outputExt[0] ? target->outputExt[0] : ".net");
  const char* aliasExt = target->outputExt[1] ? target->outputExt[1] : ".als";
  char path[1024] = "";
  OutputFiles files;
  OutputFile& circuit = files.circuit;
  OutputFile& netlist = files.netlist;
  OutputFile& alias = files.alias;
  circuit.path = design->MakePath(circuitExt, path, sizeof path) ? path : "";
  netlist.path = design->MakePath(netlistExt, path, sizeof path) ? path : "";
  alias.path = design->MakePath(aliasExt, path, sizeof path) ? path : "";
  if (circuit.path.empty() || netlist.path.empty() || alias.path.empty()) {
    NetlistMessages().ReportId(kCannotOpenFile, "<new>", -1, -1, 0, nullptr, nullptr, 0);
    return kCannotOpenFile;
  }
  int openFailure = 0;
  for (OutputFile* f : files.All())
    if (const int code = f->OpenReplacement(); code && !openFailure) openFailure = code;
  if (openFailure) {
    files.DiscardAll();
    return openFailure;
  }

  int result = 0;
  auto take = [&result](int code) {
    if (code && !result) result = code;
  };
  const std::string designPath = design->GetPathName().GetFullPath().c_str();
  const bool flatNames = IsXilinxName(design->GetImplName());
  const CZovadSetup* zovad = analyses ? &analyses->zovad : nullptr;

  // 2. Circuit-file head.
  circuit.Note(circuit->Printf(kind == 2 ? "* %s - with Parasitics\n\n" : "* %s\n\n", designPath.c_str()));
  circuit.Note(circuit->Printf("* Tornvik %s\n", kVersionText));
  // The date text ends with its own line break.
  circuit.Note(circuit->Printf("* %s\n\n", CurrentTimeText()));

  // 3. The line models of the routed board (simulation with parasitics in
  // native mode) go into a side file that ends the netlist. A run whose
  // models cannot be made fails rather than simulating without them.
  const CSendrikSettings* extraction = top->Top()->extractionSettings;
  const bool external = extraction && extraction->opmode == 1;
  const bool withLayout = external && !extraction->pcbfile.empty();
  // The design's own output files would overwrite the translated board's.
  if (withLayout && SameFileIgnoringExtension(extraction->pcbfile.c_str(), designPath.c_str())) {
    NetlistMessages().ReportId(kSameLayoutName, nullptr, -1, -1, -1, nullptr, nullptr, 0);
    take(kSameLayoutName);
  }
  const bool withLineModels = kind == 2 && !external;
  std::string modelPath;
  if (withLineModels) {
    if (CAbortDlg* progress = NetlistProgress()) progress->SetMessage(LoadText(kProcessingParasitics).c_str());
    modelPath = design->MakePath(".ptp", path, sizeof path) ? path : "";
    std::vector<CTlineSelectEntry> selection;
    if (extraction)
      for (const CSendrikSettings::SimulateSignal& s : extraction->SimulateSignals())
        selection.push_back(CTlineSelectEntry{s.name, s.selected});
    const std::string threshold = !layoutName.empty() ? layoutName : extraction ? extraction->mindelay : "";
    const int models = WriteParasiticModels(design, target, static_cast<int>(selection.size()),
                                            selection.empty() ? nullptr : selection.data(), parts, nets,
                                            threshold.c_str(), modelPath.c_str());
    if (models == -1) {
      char tln[1024] = "";
      NetlistMessages().ReportId(kNoLineFile, design->MakePath(".tln", tln, sizeof tln) ? tln : "", -1, -1, -1,
                                 nullptr, nullptr, 0);
    }
    if (models) result = MergeNetlistResult(result, kErcErrors);
  } else if (kind == 2 && external) {
    if (CAbortDlg* progress = NetlistProgress()) progress->SetMessage(LoadText(kProcessingParasitics).c_str());
    circuit.Note(circuit->Printf(".INC \"%s\"\n", LayoutFile(*extraction, ".pnt").c_str()));
  } else if (kind == 1 && withLayout) {
    circuit.Note(circuit->Printf(".INC \"%s\"\n\n", LayoutFile(*extraction, ".net").c_str()));
  }

  // 4. Netlist head.
  const std::string subcircuitName = SubcircuitName(designPath.c_str());
  if (asSubcircuit) {
    netlist.Note(netlist->Printf("* Tornvik Subcircuit *\n\n"));
    if (ports) netlist.Note(WriteSubcircuitHeader(netlist.get(), subcircuitName.c_str(), *ports));
  } else {
    netlist.Note(netlist->Printf("* Tornvik Netlist *\n\n"));
  }

  // 5. Alias head.
  alias.Note(alias->Printf("* Tornvik Aliases *\n\n"));
  alias.Note(alias->Printf(zovad && zovad->textFormat ? ".ALIASES/CSDF\n" : ".ALIASES\n"));
  if (external) take(CopyLayoutAliases(withLayout ? LayoutFile(*extraction, kind == 2 ? ".pas" : ".als") : "", alias));

  // 6. External ports and, for a top design, the generated stimuli.
  if (!asSubcircuit && ports) {
    netlist.Note(WriteExternalPorts(netlist.get(), *ports));
    if (design->IsTopLevel()) netlist.Note(WriteGeneratedStimuli(netlist.get(), *ports));
  }

  // 7. The part loop.
  const PartLoop loop = WritePartLines(*this, design, parts, nets, files, aliases, flatNames, &result);

  // 8. The programmable-logic step; without programmable logic the
  // design's old connectivity file goes.
  if (loop.logicBlockNeeded) {
    result = MergeNetlistResult(result, WritePldNetlist(design, parts, ports, nets, netlist.get(), changedIndicator));
  } else {
    char cnl[1024] = "";
    if (design->MakePath(LoadText(kLogicConnectivityExt).c_str(), cnl, sizeof cnl) && PathIsFile(cnl))
      PathDeleteFile(cnl);
  }

  // 9. Implementation models.
  if (loop.modelsNeeded) {  // only an FPGA part of the list asks for them
    static const CNetlistNetList kNoNets;
    result = MergeNetlistResult(
        result, WriteImplementationModels(design, *parts, nets ? *nets : kNoNets, netlist.get(), modelRequests));
  }

  // 10. The net alias lines.
  if (nets) {
    std::size_t at = 0;
    for (CNetlistNet* net = nets->FirstLive(&at); net; net = nets->NextLive(&at))
      alias.Note(net->WriteAliasLines(alias.get(), aliases, flatNames));
  }

  // 11. Circuit-file body.
  take(WriteCircuitBody(files, analyses, aliases, writeOp));
  const int collection = zovad ? zovad->collection : 0;

  // 12. Pin fixups.
  if (pinFixups && !pinFixups->empty()) {
    netlist.Note(netlist->Printf("\n** Floating/unmodeled pin fixups **\n"));
    int& counter = NetlistRunState().fixupCounter;
    counter = 0;
    for (CNetlistPin* pin : *pinFixups)
      if (pin && pin->connection && pin->connection->net)
        netlist.Note(pin->connection->net->WriteFixupLine(netlist.get(), &counter));
    netlist.Note(netlist->Printf("\n\n"));
  }

  // 13. The zovad request.
  circuit.Note(circuit->Printf("\n\n"));
  if (collection == 1) {
    if (markers) circuit.Note(WriteZovadLines(*markers, design, circuit.get()));
  } else if (collection == 0 && zovad && zovad->allData) {
    circuit.Note(circuit->Printf(zovad->textFormat ? ".zovad/CSDF\n" : ".zovad\n"));
  }

  // 14, 15. The ends.
  alias.Note(alias->Printf(".ENDALIASES\n\n"));
  circuit.Note(circuit->Printf("\n\n.END\n"));
  if (asSubcircuit) netlist.Note(netlist->Printf("\n.ENDS    %s\n\n", subcircuitName.c_str()));

  // 16. The line models end the netlist; their side file goes.
  if (withLineModels) {
    netlist.Note(AppendParasitics(netlist.get(), modelPath.c_str()));
    if (!modelPath.empty() && PathIsFile(modelPath.c_str())) PathDeleteFile(modelPath.c_str());
  }

  // 17. Close; a file that did not reach its disk takes the others along,
  // and only a complete set replaces the old one.
  int writeFailure = 0;
  for (OutputFile* f : files.All()) {
    if (f->Flush() && !writeFailure) writeFailure = f->error;
  }
  if (writeFailure) {
    for (OutputFile* f : files.All()) f->ReportWriteFailure();
    files.DiscardAll();
    return writeFailure;
  }
  // Every file is closed before any replaces its old one, so that only a
  // rename can still fail once the first file has taken its place; a set
  // left half new would pair a new circuit file with old netlists, so the
  // new files already in place go with it.
  for (OutputFile* f : files.All()) f->Note(f->file->Close());
  for (OutputFile* f : files.All()) {
    if (f->error && !writeFailure) writeFailure = f->error;
  }
  if (writeFailure) {
    for (OutputFile* f : files.All()) f->ReportWriteFailure();
    files.DiscardAll();
    return writeFailure;
  }
  for (std::size_t i = 0; i < files.All().size(); ++i) {
    if (files.All()[i]->Commit() == 0) continue;
    writeFailure = files.All()[i]->error;
    for (std::size_t j = 0; j < i; ++j) PathDeleteFile(files.All()[j]->path.c_str());
    files.DiscardAll();
    return writeFailure;
  }
  return result;
}
