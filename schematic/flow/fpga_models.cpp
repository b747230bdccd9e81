// FPGA simulation models: a subcircuit file (".sub") per FPGA
// implementation, made by the outside XNF translator from the XNF netlist
// the implementation's simulation choice names (a user file, the timing
// netlist "xnfba.xnf", the X-BLOX ".xtf" or, for the functional kind, the
// ".xff" that XNFMERGE makes first, its log scanned for errors); the
// design's FPGA netlist kept current; and the FPGA implementation
// schematic of a design found.
//
// XNFMERGE gets its three arguments quoted one by one (QuoteCommandArgument),
// so that paths with blanks or quotes reach it whole and unchanged.
#include "schematic/flow/fpga_models.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/netlist/xnf_netlist_writer.h"
#include "schematic/objects/hierarchy_path.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/tool_output.h"
#include "schematic/shell/editor_settings.h"

namespace {

constexpr int kAborted = 2667;             // the user stopped the progress dialog
constexpr int kEarlierFailure = 2402;      // a source missing, or a record after a failure
constexpr int kTranslationErrors = 2673;   // "Error(s) occured during XNF translation"
constexpr int kXnfOlder = 2674;            // "The XNF netlist is later than "
constexpr int kXnfMissing = 2675;          // "Cannot find XNF file "
constexpr int kNoXffFile = 2678;           // "Unable to generate XFF file "
constexpr int kMergeErrors = 2681;         // "There were %d errors in the XNFMERGE log file (%s)"
constexpr int kUnknownFamily = 2682;       // "This schematic specifies an unknown Xilinx Family "
constexpr int kNoXilinxRow = 2668;         // "XILINX is not one of the configured interfaces."
constexpr int kNoXilinxSubdesign = 2670;   // "This design does not contain any XILINX subdesigns. ..."
constexpr int kMergeNotStarted = 3100;     // "Unable to run XNFMERGE.EXE\n..."
constexpr int kRenetlistQuestion = 29470;   // "One or more XILINX schematics have changed.  Re-netlist?"
constexpr int kCannotStart = 2641;         // "Unable to start application"

// The progress texts.
constexpr int kCreatingModels = 29471;      // "Creating FPGA simulation models..."
constexpr int kCreatingModel = 29472;       // "Creating FPGA simulation model: '%s'"
constexpr int kFromUserFile = 29473;        // "Creating Xilinx simulation model from user-specified XNF file..."
constexpr int kTimingModel = 29474;         // "Creating Xilinx timing simulation model..."
constexpr int kFunctionalModel = 29475;     // "Creating Xilinx functional simulation model..."
constexpr int kGeneratingXff = 29476;       // "Generating XFF file with XNFMERGE...\n%s"

// The FPGA simulation-netlist kinds of the XILINX set-up.
constexpr int kFunctional = 1;
constexpr int kTiming = 2;
constexpr int kUserXnf = 3;
constexpr int kFunctionalXblox = 4;

// Polling of XNFMERGE and its log: every 100 ms for the process, every
// 0.2 s for the log, which counts as complete once it has a size, or after
// more than 25 equal readings; then half a second for the writer to let go.
constexpr DWORD kProcessPollMs = 100;
constexpr DWORD kLogPollMs = 200;
constexpr int kEqualReadings = 25;
constexpr DWORD kLogSettleMs = 500;
constexpr int kLogLineSize = 1024;

IFpgaTools* g_tools = nullptr;
CAbortDlg* g_progress = nullptr;  // the model run's progress dialog while it runs
bool g_translatorRunning = false;

// The hierarchy path a record's text names, as CHierPath::Format prints
// it: each block's name followed by its separator ('.' or '/').
void ReadHierPathText(const std::string& text, CHierPath* path) {
  std::string name;
  for (char c : text) {
    if (c != '.' && c != '/') {
      name += c;
      continue;
    }
    if (name.empty()) continue;
    path->Append(name.c_str());
    path->SetTopSeparator(c);
    name.clear();
  }
  if (!name.empty()) path->Append(name.c_str());
}

std::string Text(int id) {
  char text[512] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

std::string Format(int id, const std::string& argument) {
  char text[1400];
  std::snprintf(text, sizeof text, Text(id).c_str(), argument.c_str());
  return text;
}

std::string WithExtension(const std::string& path, const char* extension) {
  CString text(path.c_str());
  PathChangeExt(text, extension);
  return static_cast<const char*>(text);
}

// The report of a code with an argument to the design's message viewer.
void Report(int id, const std::string& argument, int warning) {
  SchDiagReporter().ReportId(static_cast<UINT>(id), 0, argument.c_str(), nullptr, -1, 0, 0, 0, 0, nullptr, warning,
                             nullptr);
}

// The subcircuit name: the model file's base name, every character that is
// not a letter or digit made '_'.
std::string SubcircuitName(const std::string& model) {
  std::string name = static_cast<const char*>(PathGetBaseName(model.c_str()));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// An argument as the command line carries it: in quotes only when it holds
// a blank, a tab or a quote (or is empty), so that a path with blanks
// reaches the program whole and a plain one reads as it stands.
std::string QuotedWhenNeeded(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return static_cast<const char*>(QuoteCommandArgument(argument.c_str()));
}

// The text editor's command (INKVARETCMD of the suite section).
std::string TextEditorCommand() {
  char value[1024] = "";
  CSettingRegistry::Get().GetSuiteIniString(Text(IDS_DREVNA_REGISTRY_KEY).c_str(),
                                            Text(IDS_DREVNA_TEXT_EDITOR_KEY).c_str(), value, sizeof value, 0);
  return value;
}

// The progress dialog's state after pumping; 1 once the user stopped.
int Pumped(CAbortDlg& progress) { return progress.PumpMessages(); }

}  // namespace

IFpgaTools* SetFpgaTools(IFpgaTools* tools) {
  IFpgaTools* previous = g_tools;
  g_tools = tools;
  return previous;
}

int CDrevnaApp::OnTranslatorDone() {
  if (g_progress) g_progress->Close();
  g_translatorRunning = false;
  return 0;
}

int CDrevnaApp::CreateFpgaModels(CSchematic* design, const CDesignUnitRequestList& list) {
  if (list.empty() || !design || !*design->GetPathName().GetFullPath()) return 0;
  const bool selfImplemented = design->HasValidImpl();
  const std::string designPath = static_cast<const char*>(design->GetPathName().GetFullPath());
  CAbortDlg progress(Text(kCreatingModels).c_str(), GetMainWindowHandle());
  progress.Open(Text(kCreatingModels).c_str(), -1, 0);
  g_progress = &progress;
  int result = 0;
  bool failed = false;
  for (const CDesignUnitRequest& record : list) {
    if (strcasecmp(record.implementation.c_str(), "XILINX") != 0 || record.path.empty()) continue;
    const std::string model = WithExtension(record.path, ".sub");
    const std::string directory = static_cast<const char*>(PathGetDriveDir(record.path.c_str()));
    const std::string base = static_cast<const char*>(PathGetBaseName(record.path.c_str()));
    if (progress.GetStopState() == CAbortDlg::kClosed) progress.Open(Text(kCreatingModels).c_str(), -1, 0);
    progress.SetMessage(Format(kCreatingModel, static_cast<const char*>(PathGetBaseName(model.c_str()))).c_str());

    std::string source = record.path;
    int kindMessage = kFromUserFile;
    if (IsSchematicFileName(record.path.c_str())) {
      CSchematic* implementation = nullptr;
      if (selfImplemented) {
        implementation = design;
        GetSchematicList()->AddRef(design);
      } else {
        // At the block's place in the hierarchy, as the record names it.
        CHierPath path;
        ReadHierPathText(record.hierPath, &path);
        if (GetSchematicList()->Open(record.path.c_str(), design, record.identifier.c_str(),
                                     record.hierPath.empty() ? nullptr : &path, &implementation, 1) != 0 ||
            !implementation) {
          if (implementation) GetSchematicList()->Release(&implementation, 0);
          continue;
        }
      }
      const CXilinxSetupData setup =
          implementation->analyses ? implementation->analyses->GetXilinxSetup() : CXilinxSetupData();
      int merged = 0;
      int errors = 0;
      std::string log;
      switch (setup.kind) {
        case kUserXnf:
          source = setup.xnfFile;
          break;
        case kTiming:
          source = directory + base + "\\xnfba.xnf";
          kindMessage = kTimingModel;
          break;
        case kFunctionalXblox:
          FindNewestFile((base + ".xtf").c_str(), directory.c_str(), &source);
          kindMessage = kFunctionalModel;
          break;
        default:
          source = directory + base + "\\" + base + ".xff";
          kindMessage = kFunctionalModel;
          merged = RunXnfMerge(design, implementation, (directory + base + "\\" + base + ".xnf").c_str(), &log,
                               &errors);
          break;
      }
      GetSchematicList()->Release(&implementation, 0);
      if (setup.kind != kUserXnf && setup.kind != kTiming && setup.kind != kFunctionalXblox &&
          (merged != 0 || errors > 0)) {
        Report(kNoXffFile, source, 1);
        MsgBoxWarningId(kNoXffFile, source.c_str());
        if (errors > 0) RunCommandOnFile(TextEditorCommand().c_str(), log.c_str());
        result = -1;
        break;
      }
    }
    if (progress.PumpMessages() == CAbortDlg::kUserStopped) {
      result = kAborted;
      break;
    }
    if (source.empty() || !PathIsFile(source.c_str())) {
      Report(kXnfMissing, source, 0);
      failed = true;
      result = kEarlierFailure;
      continue;
    }
    if (failed) {
      result = kEarlierFailure;
      continue;
    }
    if (PathGetFileTime(source.c_str(), 1) < PathGetFileTime(record.path.c_str(), 1)) Report(kXnfOlder, source, 1);
    const std::string subcircuit = SubcircuitName(model);
    SchDiagReporter().Info(static_cast<UINT>(kindMessage), nullptr, nullptr);

    std::string command = g_xnf2svCmd.m_value;
    if (selfImplemented) command += " -V ";
    // The paths in double quotes; a quote or a closing backslash inside one
    // is escaped, so that no path can end its argument early.
    command += " -x" + std::string(QuoteCommandArgument(source.c_str())) + " -s" + subcircuit + " -O" +
               std::string(QuoteCommandArgument(model.c_str())) + " -D" +
               std::string(QuoteCommandArgument(designPath.c_str()));
    // The last translator's end closed the dialog: it shows this one's.
    if (progress.GetStopState() == CAbortDlg::kClosed) progress.Open(Text(kCreatingModels).c_str(), -1, 0);
    progress.SetMessage(Text(kindMessage).c_str());
    g_translatorRunning = true;
    const int started = g_tools ? g_tools->StartTranslator(command.c_str()) : kCannotStart;
    if (started != 0) {
      g_translatorRunning = false;
      result = started;
      break;
    }
    int state = CAbortDlg::kRunning;
    while ((state = Pumped(progress)) == CAbortDlg::kRunning && g_translatorRunning) Sleep(kProcessPollMs);
    if (state == CAbortDlg::kUserStopped) {
      g_tools->AbortTranslator(record.path.c_str());
      result = kAborted;
      break;
    }
    if (g_tools->TranslatorExitCode() != 0) {
      result = kTranslationErrors;
      failed = true;
    }
  }
  progress.Close();
  g_progress = nullptr;
  g_translatorRunning = false;
  return result;
}

std::string XnfMergeCommand(const std::string& mergeCommand, const std::string& family, const std::string& xnf,
                            const std::string& xff) {
  const std::string familyArgument = "-p" + (family.size() > 2 ? family.substr(2) : "");
  return mergeCommand + " " + QuotedWhenNeeded(familyArgument) + " " + QuotedWhenNeeded(xnf) + " " +
         QuotedWhenNeeded(xff);
}

bool WaitForMergeLog(const std::string& log, CAbortDlg* progress) {
  long last = -2;
  int run = 0;  // readings in a row of the same size, this one included
  for (;;) {
    const long size = PathIsFile(log.c_str()) ? PathGetFileSize(log.c_str()) : -1;
    if (size > 0) return true;
    run = size == last ? run + 1 : 1;
    last = size;
    if (run > kEqualReadings) return true;
    if (progress && progress->PumpMessages() == CAbortDlg::kUserStopped) return false;
    Sleep(kLogPollMs);
  }
}

int CDrevnaApp::RunXnfMerge(CSchematic* design, CSchematic* implementation, const char* xnfFile, std::string* logOut,
                            int* errorsOut) {
  if (errorsOut) *errorsOut = 0;
  if (!GetActiveEditWindow() || !xnfFile || !*xnfFile) return -1;
  if (const int netlisted = NetlistForXilinx(implementation, 0, 0)) return netlisted;
  if (!design || !PathIsFile(xnfFile)) return -1;
  const CFpgaSettings& settings = ProgramFpgaSettings();
  if (settings.mergeCommand.empty()) return -1;

  const std::string xnf = xnfFile;
  const std::string xff = WithExtension(xnf, ".xff");
  const std::string log = WithExtension(xnf, ".mrg");
  if (logOut) *logOut = log;
  PathDeleteFile(xff.c_str());
  PathDeleteFile(log.c_str());
  const char* familyValue = implementation ? implementation->GetAttrValue("FAMILY") : nullptr;
  const std::string family = familyValue ? familyValue : "";
  if (!settings.IsFamilyConfigured(family.c_str())) {
    Report(kUnknownFamily, family, 0);
    return -1;
  }
  const std::string command = XnfMergeCommand(settings.mergeCommand, family, xnf, xff);

  // XNFMERGE runs in the XNF file's directory.
  char previousDirectory[1024] = "";
  GetCurrentDirectory(sizeof previousDirectory, previousDirectory);
  SetCurrentDirectory(static_cast<const char*>(PathGetDriveDir(xnf.c_str())));
  struct RestoreDirectory {
    const char* path;
    ~RestoreDirectory() { SetCurrentDirectory(path); }
  } restore{previousDirectory};
  // The model run's progress dialog when one runs (there is one per
  // program), else one of the merge's own.
  std::unique_ptr<CAbortDlg> own;
  if (!g_progress) {
    own = std::make_unique<CAbortDlg>(Text(kCreatingModels).c_str(), GetMainWindowHandle());
    own->Open("", -1, 0);
  }
  CAbortDlg& progress = g_progress ? *g_progress : *own;
  progress.SetMessage(Format(kGeneratingXff, command).c_str());
  STARTUPINFO startup{};
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    MsgBoxWarningId(kMergeNotStarted, nullptr);
    return -1;
  }
  DWORD exitCode = STILL_ACTIVE;
  bool aborted = false;
  while (GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == STILL_ACTIVE) {
    if (progress.PumpMessages() == CAbortDlg::kUserStopped) {
      aborted = true;
      break;
    }
    Sleep(kProcessPollMs);
  }
  CloseHandle(process.hProcess);
  if (aborted) return -1;

  if (!WaitForMergeLog(log, &progress)) return -1;
  Sleep(kLogSettleMs);

  int errors = 0;
  int code = 0;
  CManagedFile file{CPathName(log.c_str()), "rt", &code};
  if (code != 0) {
    errors = 1;
  } else {
    char line[kLogLineSize + 1];
    int error = 0;
    while (file.ReadLine(line, sizeof line, &error)) {
      if (strncasecmp(line, "ERROR", 5) == 0) ++errors;
    }
    if (error != 0) ++errors;
  }
  if (errors > 0) {
    char text[1400];
    std::snprintf(text, sizeof text, Text(kMergeErrors).c_str(), errors, log.c_str());
    SchDiagReporter().Report(kMergeErrors, text, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
  }
  if (errorsOut) *errorsOut = errors;
  return errors;
}

int CDrevnaApp::NetlistForXilinx(CSchematic* design, int force, int ask) {
  CToolInterfaceList* tools = GetToolInterfaceList();
  if (!design || !GetActiveEditWindow() || !tools) return 1;
  const CToolInterface* row = tools->FindByName("XILINX");
  if (!row) {
    MsgBoxWarningId(kNoXilinxRow, nullptr);
    return 1;
  }
  if (SaveDesignForNetlist(GetActiveEditWindow(), design->Top(), design, 0) != 0) return 1;
  if (!g_tools) return 1;
  // The design's own XNF file, where the writer puts it: in the folder
  // named after the design (the FPGA design's top), not after its parent.
  const std::string file = static_cast<const char*>(design->GetPathName().GetFullPath());
  const bool exists = PathIsFile(XnfFilePath(file, file, row->ext.c_str()).c_str()) != 0;
  if (force || !exists) return g_tools->WriteFpgaNetlist(design, row, 0);
  if (!g_tools->FpgaSchematicsChanged(design, row)) return 0;
  if (ask) {
    const int answer = MsgBoxYesNoCancelId(kRenetlistQuestion, 0, nullptr, 0);
    if (answer == MSGBOX_CANCEL) return 1;
    if (answer == MSGBOX_NO) return 0;
  }
  const int result = g_tools->WriteFpgaNetlist(design, row, 1);
  // The design was saved above: what it has to save now is the netlist's
  // new status, which the next run looks at.
  if (design->NeedsSave()) SaveDesign(GetActiveEditWindow(), design, nullptr, 0);
  return result;
}

int CDrevnaApp::FindXilinxSubdesign(CSchematic** out, CSchematic* design, int ask) {
  if (out) *out = nullptr;
  if (!out || !design) return 1;
  CSchematic* root = design->Top();
  if (root->HasValidImpl()) {
    GetSchematicList()->AddRef(root);
    *out = root;
    return 0;
  }
  // A design inside an implementation: the first implementation on its way
  // down from the root.
  if (design->HasValidImpl())
    if (CSchematic* found = FirstImplementationOnPath(root, design->hierPath)) {
      *out = found;
      return 0;
    }
  if (!ask) return 1;
  CPtrDList found;
  root->CollectImplementations(&found, 0);
  std::vector<std::string> paths;
  for (CPtrDListNode* n = found.GetHead(); n; n = n->next) {
    auto* entry = static_cast<CImplementationEntry*>(n->data);
    if (IsXilinxName(entry->name.c_str()))
      paths.push_back(static_cast<const char*>(entry->file.GetFullPath()));
  }
  CImplementationEntry::FreeList(&found);
  if (paths.empty()) {
    MsgBoxWarningId(kNoXilinxSubdesign, nullptr);
    return 1;
  }
  std::string chosen = paths.front();
  if (paths.size() > 1 && (!g_tools || g_tools->SelectXilinxDesign(paths, &chosen) == IDCANCEL)) return 1;
  CSchematic* opened = nullptr;
  const int code = GetSchematicList()->Open(chosen.c_str(), root, root->instancePath.c_str(), root->GetHierPath(),
                                            &opened, 1);
  if (code != 0 || !opened) {
    if (opened) GetSchematicList()->Release(&opened, 0);
    if (code != 0) MsgBoxWarningId(static_cast<UINT>(code), chosen.c_str());
    return 1;
  }
  *out = opened;
  return 0;
}

int CollectDesignImplementations(CSchematic* design, CDesignUnitRequestList* list) {
  if (!design || !list) return 0;
  auto pathText = [](const CHierPath& path) {
    CString text;
    path.Format(&text);
    return std::string(text.c_str());
  };
  if (design->HasValidImpl()) {
    char title[1024] = "";
    design->GetTitleText(title, sizeof title);
    list->push_back({design->GetImplName(), static_cast<const char*>(design->GetPathName().GetFullPath()), title,
                     pathText(design->hierPath)});
    return 0;
  }
  const CToolInterfaceList* tools = GetToolInterfaceList();
  if (!tools || !tools->FindByName("XILINX")) return 0;
  CPtrDList found;
  const int result = design->CollectImplementationsIfNetlisted("XILINX", &found);
  for (CPtrDListNode* n = found.GetHead(); n; n = n->next) {
    const auto* entry = static_cast<const CImplementationEntry*>(n->data);
    list->push_back({entry->name, static_cast<const char*>(entry->file.GetFullPath()), entry->occurrence,
                     pathText(entry->path)});
  }
  CImplementationEntry::FreeList(&found);
  return result;
}
