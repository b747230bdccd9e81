// The Simulate road of the application object: from a design that the
// Simulate command has checked and saved to the simulator running its job.
// It decides whether the design must be netlisted again, runs the
// netlister with the circuit file held from the application manager, has
// the logic-synthesis tool check its database when the design holds
// programmable logic, offers to save the libraries other programs hold
// unsaved, unloads the viewer's data and starts the viewer (when the run
// is monitored) and the simulator, and hands the simulator its job text.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/flow/fpga_models.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/simulation_runner.h"

namespace {

constexpr UINT kCannotStartSimulation = 2603;
constexpr UINT kBeingSimulated = 2611;
constexpr UINT kAlreadyRunning = 2615;
constexpr UINT kCannotUnloadData = 2617;
constexpr UINT kCannotStartMirtel = 2642;
constexpr UINT kNetlistingAbortedPrompt = 29127;
constexpr UINT kKavroAbortedPrompt = 29133;
constexpr UINT kStartingSorvan = 29600;
constexpr UINT kStartingMirtel = 29601;
constexpr UINT kNetlistComplete = 29602;
constexpr UINT kCheckingKavro = 29603;
constexpr UINT kLibraryModified = 29604;  // "%s has been modified.  Save it?"
constexpr UINT kLibrarySaveTimeout = 29616;

// The application manager's modes: a file being written, a file asked
// about for its holder.
constexpr int kWriteMode = 2;
constexpr int kHolderMode = 3;
// How long the viewer has to let go of a data file, and another program to
// save a library, in seconds.
constexpr std::int64_t kUnloadSeconds = 20;
constexpr std::int64_t kLibrarySaveSeconds = 20;
// How often the state of a library being saved is asked for, and the steps
// in which the window messages are dispatched meanwhile, in milliseconds.
constexpr DWORD kLibrarySavePollMs = 1000;
constexpr DWORD kLibrarySaveStepMs = 50;

struct FindTitle {
  const char* title;
  bool found;
};

BOOL MatchTitle(HWND hwnd, LPARAM lParam) {
  auto* find = reinterpret_cast<FindTitle*>(lParam);
  char text[101] = "";
  GetWindowText(hwnd, text, sizeof text);
  if (strcasecmp(text, find->title) == 0) {
    find->found = true;
    return FALSE;
  }
  return TRUE;
}

// A top-level window titled so (first 100 characters, any case).
bool WindowTitled(const char* title) {
  FindTitle find{title, false};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

bool IsRow(const CToolInterface* row, const char* name) { return row && strcasecmp(row->name.c_str(), name) == 0; }

// Pumps the window messages that are waiting.
void DispatchPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

void ShowMainPrompt(unsigned id) {
  if (CDrevnaApp* app = CDrevnaApp::Get())
    if (CMainStatusBar* bar = app->GetStatusBar()) bar->SetPromptId(id);
}

void ClearMainPrompt() {
  if (CDrevnaApp* app = CDrevnaApp::Get())
    if (CMainStatusBar* bar = app->GetStatusBar()) bar->SetPrompt("");
}

bool HubRegistered() { return IpcOwnId() > 0; }

SimulatorChoice ChooseSimulator() {
  if (strcasecmp(g_simulator.m_value, "MIRTEL") == 0) return {g_mirtelCmd.m_value, true};
  if (strcasecmp(g_simulator.m_value, "SORVAN") == 0) return {g_sorvanCmd.m_value, false};
  return {g_sorvanAdCmd.m_value, false};
}

std::string DesignFilePath(CSchematic* design, const char* extension) {
  char path[1024] = "";
  if (!design || !extension || !design->MakePath(extension, path, sizeof path)) return std::string();
  return path;
}

SimulationJobFiles MakeJobFiles(CSchematic* design, const CToolInterface* row) {
  SimulationJobFiles files;
  if (!row) return files;
  files.circuit = DesignFilePath(design, row->ext.c_str());
  files.output = DesignFilePath(design, row->outputExt);
  files.data = DesignFilePath(design, row->dataExt);
  files.textData = DesignFilePath(design, row->textDataExt);
  files.edif = DesignFilePath(design, ".edf");
  return files;
}

std::string SimulationJobText(const SimulationJobFiles& files, int textFormat) {
  const std::string& data = textFormat ? files.textData : files.data;
  return "\"" + files.circuit + "\" \"" + files.output + "\" \"" + data + "\"";
}

int CDrevnaApp::StartSimulationJob(CSchematic* design, const CToolInterface* row) {
  CLaunchTools* tools = GetLaunchTools();
  if (!design || !row || !tools) return CLaunchTools::kCannotStart;
  CSchematic* root = design->Top();
  const CAnalysisSet* analyses = root->analyses;
  const SimulatorChoice simulator = ChooseSimulator();
  const int result = tools->Launch(simulator.command, CLaunchTools::kSimulator,
                                   simulator.logic ? kStartingMirtel : kStartingSorvan, nullptr);
  if (result != 0) return result;
  const SimulationJobFiles files = MakeJobFiles(design, row);
  const int textFormat = analyses ? analyses->GetZovadTextFormat() : 0;
  // The text data is written in place of the binary one: an old binary
  // file would be taken for this run's results.
  if (textFormat && !files.data.empty() && PathIsFile(files.data.c_str())) PathDeleteFile(files.data.c_str());
  tools->SendToSimulator(SimulationJobText(files, textFormat).c_str(), files.circuit.c_str());
  root->MarkSimulationStarted();
  RefreshDesignViews(root);
  return 0;
}

namespace {

// The link's simulations through the application in place.
class CApplicationSimulationRunner : public ISimulationRunner {
 public:
  int RunSimulation(CSchematic* design, const CToolInterface* row) override {
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->RunSimulation(design, row) : 1;
  }
};

}  // namespace

ISimulationRunner& CDrevnaApp::SimulationRunner() {
  static CApplicationSimulationRunner runner;
  return runner;
}

int CDrevnaApp::RunSimulation(CSchematic* design, const CToolInterface* row) {
  if (!design || !row) return 1;
  const SimulatorChoice simulator = ChooseSimulator();
  const bool hubbed = g_windowsSorvan.m_value != 0;
  if (!hubbed && WindowTitled(simulator.logic ? "MIRTEL" : "SORVAN1")) {
    MsgBoxWarningId(kAlreadyRunning, nullptr);
    return 0;
  }
  const SimulationJobFiles files = MakeJobFiles(design, row);
  if (hubbed && UnloadViewerData(files.data.c_str()) != 0) {
    MsgBoxWarningId(kCannotUnloadData, nullptr);
    return 0;
  }

  CToolOutput target(row->name.c_str());
  row->FillTarget(&target);
  std::vector<std::string> logicFiles;
  const bool logic = design->ReadLogicSources(&logicFiles) != 0;
  const bool netlist = !design->IsNetlistCurrent(&target) || !CheckFileAccess(files.circuit.c_str(), 0) ||
                       IsRow(row, "SENDRIK") || (logic && !CheckFileAccess(files.edif.c_str(), 0));
  int rebuild = 0;
  CDesignUnitRequestList implementations;
  if (netlist) {
    const int result = RunNetlister(design, 0, row, &rebuild, &implementations);
    if (result != 0 && result != 2453) {
      if (rebuild) {
        const std::string cnl = DesignFilePath(design, ".cnl");
        if (PathIsFile(cnl.c_str())) PathDeleteFile(cnl.c_str());
      }
      return result;
    }
  } else {
    const std::string par = DesignFilePath(design, ".par");
    if (!par.empty() && PathIsFile(par.c_str())) {
      // The circuit file includes the parameter file: one that could not
      // be written again (the last one stays as it was) ends the run with
      // the reason.
      if (const int written = design->WriteParamFile(&target)) {
        // The code's text (the file layer's, which the program's own tables
        // need not give), then the file ("Cannot open file: " ends in its
        // own blank).
        EnsureFileCodeTexts();
        MsgBoxWarningIdNamed(static_cast<UINT>(written), par.c_str());
        return 1;
      }
    }
    if (const int collected = CollectDesignImplementations(design, &implementations)) return collected;
  }
  // The FPGA implementations get their simulation models first.
  if (!implementations.empty()) {
    const int made = CreateFpgaModels(design, implementations);
    if (made != 0) {
      if (made != -1) MsgBoxWarningId(static_cast<UINT>(made), "");
      return 1;
    }
  }

  if (logic) {
    const int previous = pldCheckState;
    pldCheckState = 2;
    ShowMainPrompt(kCheckingKavro);
    int result = CheckPldDatabase(design, rebuild);
    if (result == 2638) {
      ShowMainPrompt(kKavroAbortedPrompt);
      result = 0;
    } else if (result != 0 && result != CLaunchTools::kCannotStart) {
      MsgBoxWarningId(static_cast<UINT>(result), nullptr);
    }
    pldCheckState = previous;
    return result;
  }

  OfferToSaveLibraries(design);
  int started = 0;
  if (!hubbed) {
    CWaitShape wait;
    started = RunCommandOnFile(simulator.command, files.circuit.c_str()) == 1 ? 0 : 1;
  } else {
    // A monitored run has the viewer up before the simulator writes; a
    // viewer that cannot start does not keep the simulator from running.
    CLaunchTools* tools = GetLaunchTools();
    const CAnalysisSet* analyses = design->Top()->analyses;
    if (tools && analyses && analyses->GetZovadAutoUpdate())
      tools->Launch(g_viewerCmd.m_value, CLaunchTools::kViewer, 29022, nullptr);
    started = StartSimulationJob(design, row);
  }
  if (started != 0 && started != CLaunchTools::kCannotStart)
    MsgBoxWarningId(simulator.logic ? kCannotStartMirtel : kCannotStartSimulation, nullptr);
  return 0;
}

int CDrevnaApp::RunNetlister(CSchematic* design, int layout, const CToolInterface* row, int* rebuild,
                             CDesignUnitRequestList* implementations, bool asSubcircuit) {
  if (!design || !row) return 1;
  int changed = 0;
  const std::string file = DesignFilePath(design, row->ext.c_str());
  if (HubRegistered()) {
    BOOL granted = TRUE;
    DWORD holder = 0;
    IpcRequestFile(file.c_str(), kWriteMode, &granted, &holder);
    if (!granted) {
      MsgBoxWarningId(kBeingSimulated, file.c_str());
      ClearMainPrompt();
      return 1;
    }
  }
  CToolOutput target(row->name.c_str());
  row->FillTarget(&target);
  // The logic simulator has no bias point: every netlist for it leaves the
  // analysis out.
  if (!layout && ChooseSimulator().logic && design->Top()->analyses)
    design->Top()->analyses->SetEnabled(CAnalysisSet::kOp, 0);
  const int result = asSubcircuit ? design->CreateSubcircuitNetlist(&target)
                                  : design->CreateNetlist(&target, nullptr, 2, &changed, implementations, false);
  if (result == 0)
    ShowMainPrompt(kNetlistComplete);
  else if (result == 2431)
    ShowMainPrompt(kNetlistingAbortedPrompt);
  else
    ClearMainPrompt();
  if (HubRegistered()) IpcReleaseFile(file.c_str(), kWriteMode);
  if (rebuild) *rebuild = changed;
  return result;
}

int CDrevnaApp::UnloadViewerData(const char* dataFile) {
  CLaunchTools* tools = GetLaunchTools();
  if (!dataFile || !*dataFile || !tools || !HubRegistered()) return 0;
  auto heldByViewer = [&] {
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(dataFile, kHolderMode, &isFree, &holder);
    return !isFree && holder != 0 && holder == tools->GetTool(CLaunchTools::kViewer);
  };
  if (!heldByViewer()) return 0;
  tools->CloseDataFile(dataFile);
  const std::int64_t started = KernelTime();
  for (;;) {
    MSG msg;
    PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    if (!heldByViewer()) return 0;
    if (KernelTime() - started > kUnloadSeconds) return kCannotUnloadData;
    Sleep(100);
  }
}

int CDrevnaApp::OfferToSaveLibraries(CSchematic* design) {
  CSchematic* root = design ? design->Top() : nullptr;
  if (!root || !root->analyses || !HubRegistered()) return 0;
  char previous[1024] = "";
  GetCurrentDirectory(sizeof previous, previous);
  const std::string directory = static_cast<const char*>(PathGetDriveDir(DesignFilePath(root, ".sch").c_str()));
  if (!directory.empty()) SetCurrentDirectory(directory.c_str());

  std::vector<std::string> files;
  root->analyses->CollectLibraryFiles(&files);
  CLaunchTools* tools = GetLaunchTools();
  for (const std::string& name : files) {
    CPathName found;
    if (!FindFileOnPath(".", GetLibrarySearchPath(), name.c_str(), nullptr, found)) continue;
    const std::string path = static_cast<const char*>(found.GetFullPath());
    int flags = 0;
    DWORD holder = 0;
    IpcQueryLock(path.c_str(), &flags, &holder);
    if (!(flags & 1)) continue;
    char question[1200];
    std::snprintf(question, sizeof question, DialogText(kLibraryModified).c_str(), path.c_str());
    const int answer = MsgBoxYesNoCancelText(question, 0, nullptr, 0);
    if (answer == MSGBOX_CANCEL) break;
    if (answer != MSGBOX_YES || !tools) continue;
    tools->SaveAsLib(path.c_str(), holder);
    // The other program saves at its own pace: its state is asked for every
    // second, and the window messages that come in between are dispatched
    // as they come, so that the editor stays alive. The wait is given up,
    // with a warning, after a while.
    const std::int64_t started = KernelTime();
    for (;;) {
      const DWORD begun = GetTickCount();
      do {
        DispatchPending();
        Sleep(kLibrarySaveStepMs);
      } while (GetTickCount() - begun < kLibrarySavePollMs);
      IpcQueryLock(path.c_str(), &flags, &holder);
      if (!(flags & 1)) break;
      if (KernelTime() - started > kLibrarySaveSeconds) {
        MsgBoxWarningId(kLibrarySaveTimeout, path.c_str());
        break;
      }
    }
  }
  if (*previous) SetCurrentDirectory(previous);
  return 0;
}
