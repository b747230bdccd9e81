// The logic-synthesis database check of a design with programmable-logic
// parts: the tool started and given the design's logic files, the wait for
// its answer under the progress dialog, the simulator started when the
// answer before a run is good, and the tool's own request to have the
// design's netlist checked.
#include <strings.h>

#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/resource_ids.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"

namespace {

// RunSimulation tests for this result as the plain number 2638 and turns it into a status prompt
// and 0, so the two values must change together.
constexpr int kCheckAborted = 2638;
constexpr int kNotLoaded = 2636;
constexpr int kUnknownTool = 2637;
constexpr int kNoLogicFiles = 2444;
constexpr UINT kKavroAbortedPrompt = 29133;
constexpr UINT kNetlistComplete = 29602;
constexpr UINT kCheckingKavro = 29603;
constexpr UINT kStartingKavro = 29609;
constexpr UINT kKavroUpToDate = 29610;
constexpr UINT kKavroErrors = 29611;
constexpr UINT kSyntaxGood = 29612;
constexpr UINT kSyntaxErrors = 29613;
constexpr UINT kCheckingNetlist = 29614;

std::string KavroCommand() { return std::string(g_kavroCmd.m_value) + " -min"; }

// Null for a null name, a missing list or a design that is not open; the callers treat these
// alike.
CSchematic* LoadedDesign(const char* file) {
  CSchematicList* list = GetSchematicList();
  return list && file ? list->FindByFileName(file) : nullptr;
}

const CToolInterface* SorvanRow() {
  CToolInterfaceList* table = GetToolInterfaceList();
  return table ? table->FindByName("SORVAN") : nullptr;
}

}  // namespace

// Returns 0 with nothing started when the design has no logic files. Otherwise 0 means only that
// the request went out and the wait ended: whether the database is good arrives through
// OnPldDatabaseReply, which runs while the loop below pumps messages. The caller therefore sets
// pldCheckState before calling and restores it afterwards. Without a progress dialog there is no
// wait.
int CDrevnaApp::CheckPldDatabase(CSchematic* design, int rebuild) {
  std::vector<std::string> files;
  if (!design || !design->ReadLogicSources(&files) || files.empty()) return 0;
  CLaunchTools* tools = GetLaunchTools();
  if (!tools) return CLaunchTools::kCannotStart;
  const int started = tools->Launch(KavroCommand().c_str(), CLaunchTools::kSynthesis, kStartingKavro, nullptr);
  if (started != 0) return started;
  const std::string designFile = DesignFilePath(design, ".sch");
  CWaitShape wait;
  CAbortDlg* progress = GetProgressDialog();
  if (progress) progress->Open(DialogText(kCheckingKavro).c_str(), -1, 0);
  tools->CompileAndMakeDatabase(files, designFile.c_str(), rebuild);
  int result = 0;
  if (progress) {
    // The reply closes the dialog (the dispatcher does, before it calls
    // OnPldDatabaseReply); the user may stop the wait with its button.
    int state = CAbortDlg::kRunning;
    while ((state = progress->PumpMessages()) == CAbortDlg::kRunning) Sleep(20);
    // The tool is told to stop with the same ".sch" path it was given for the request.
    if (state == CAbortDlg::kUserStopped) {
      tools->AbortSynthesis(designFile.c_str());
      result = kCheckAborted;
    }
    progress->Close();
  }
  return result;
}

// State 2 marks a check made ahead of a simulation, so a good status then starts the simulator
// instead of showing a prompt. The state is cleared first, so that a repeated reply does not start
// a second job.
int CDrevnaApp::OnPldDatabaseReply(const char* designFile, int status) {
  CSchematic* design = LoadedDesign(designFile);
  if (status == 0 && pldCheckState == 2) {
    pldCheckState = 0;
    if (!design) return 0;
    ClearMainPrompt();
    if (const CToolInterface* row = SorvanRow()) StartSimulationJob(design, row);
    return 0;
  }
  // Reached with a bad status, or with a good one when no simulation was waiting for it.
  pldCheckState = 0;
  if (CEditWindow* window = design ? FindEditWindow(design, nullptr) : nullptr)
    window->ShowPromptId(static_cast<int>(status == 0 ? kKavroUpToDate : kKavroErrors));
  return 0;
}

int CDrevnaApp::OnSyntaxCheckReply(const char*, int status) {
  if (CAbortDlg* progress = GetProgressDialog()) progress->Close();
  ShowMainPrompt(status == 0 ? kSyntaxGood : kSyntaxErrors);
  return 0;
}

// The tool's end matters only while a check is pending (1 or 2). Closing the dialog also ends the
// wait in CheckPldDatabase.
int CDrevnaApp::OnPldToolEnded() {
  if (pldCheckState != 1 && pldCheckState != 2) return 0;
  pldCheckState = 0;
  if (CAbortDlg* progress = GetProgressDialog()) progress->Close();
  ShowMainPrompt(kKavroAbortedPrompt);
  return 0;
}

// The caller's rebuild flag is written only once the netlist is known to be current or the
// netlister has run; earlier returns leave it untouched.
int CDrevnaApp::OnCheckNetlist(const char* designFile, const char* toolName, int* rebuild) {
  CSchematic* design = LoadedDesign(designFile);
  if (!design) return kNotLoaded;
  const char* tool = toolName ? toolName : "";
  // The name only selects the target for the currency test below; the netlist itself is made with
  // the SORVAN row for either tool.
  if (strcasecmp(tool, "SORVAN") != 0 && strcasecmp(tool, "KAVRO") != 0) return kUnknownTool;
  const CToolInterface* sorvan = SorvanRow();
  if (!sorvan) return kUnknownTool;
  CEditWindow* window = FindEditWindow(design, nullptr);
  if (window) window->ShowPromptId(static_cast<int>(kCheckingNetlist));
  const int previous = pldCheckState;
  // State 1 keeps a good reply from starting the simulator, while the tool's end still counts as
  // an aborted check. Each later return puts the previous state back.
  pldCheckState = 1;

  const std::string circuit = DesignFilePath(design, sorvan->ext.c_str());
  const std::string edif = DesignFilePath(design, ".edf");
  std::vector<std::string> logicFiles;
  const bool logic = design->ReadLogicSources(&logicFiles) != 0 && !logicFiles.empty();
  CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* named = table ? table->FindByName(tool) : nullptr;
  bool current = false;
  if (named) {
    CToolOutput target(named->name.c_str());
    named->FillTarget(&target);
    current = design->IsNetlistCurrent(&target);
  } else {
    // With no interface row for the named tool there is no target to compare, so a design without
    // unsaved changes counts as current.
    current = !design->NeedsSave();
  }
  // A netlist that is current by the design's account is still made again when its file is not
  // accessible: with logic files, a good circuit file but no ".edf" leads to a new run.
  current = current && CheckFileAccess(circuit.c_str(), 0) && (!logic || CheckFileAccess(edif.c_str(), 0));

  int result = 0;
  int changed = 0;
  if (!current) {
    if (DesignHasChanges(design) &&
        MsgBoxYesNoId(kDrevnaAllChangesSaved, 0, nullptr, 0) != MSGBOX_YES) {
      pldCheckState = previous;
      return 0;
    }
    result = SaveDesign(window, design, nullptr, 0);
    if (result != 0) {
      pldCheckState = previous;
      return result;
    }
    result = RunNetlister(design, 0, sorvan, &changed);
  }
  pldCheckState = previous;
  if (rebuild) *rebuild = changed;
  // 2453 is the warning that signal_integrity.cpp names kErcWarning; the netlist is usable in
  // spite of it. RunNetlister shows the completion prompt only for 0, so it is shown here for
  // both.
  if (result == 0 || result == 2453) {
    ShowMainPrompt(kNetlistComplete);
    if (logic) {
      CLaunchTools* tools = GetLaunchTools();
      // Unlike CheckPldDatabase, this neither opens the dialog nor waits, and a failed launch
      // leaves the result as it is.
      if (tools && tools->Launch(KavroCommand().c_str(), CLaunchTools::kSynthesis, 0, nullptr) == 0)
        tools->CompileAndMakeDatabase(logicFiles, DesignFilePath(design, ".sch").c_str(), changed);
    } else {
      // Replaces 0 or 2453, so a design without logic files reports 2444 even though its netlist
      // is complete.
      result = kNoLogicFiles;
    }
  }
  if (!current) SaveDesign(window, design, nullptr, 0);
  return result;
}
