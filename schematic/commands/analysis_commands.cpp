// The Analysis menu's commands around a simulation: Simulate with its
// checks and questions, Run Zovad, the electrical rule check, Create
// Netlist and Create Subcircuit, the stimulus editor on the design's
// stimulus library, Examine Netlist and Output, and the switches of the
// bias values shown on the schematic. The netlisting and the
// starts of the simulator and the viewer are the application's design flow
// (schematic/flow/); these fix what is checked, asked and shown around it.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/numbers.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/strings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/dialogs/three_button_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/objects/display_map.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

// Result codes that the commands tell apart from plain failure. Simulate leaves the message viewer
// where it is for all three; OnCreateNetlist raises it for kWarningsOnly and then goes on as if
// the result were 0.
constexpr int kNetlistAborted = 2431;
constexpr int kWarningsOnly = 2453;
constexpr int kStartFailed = 2641;
// This text serves as a printf format with the port count as its one int argument, so a new
// wording must keep exactly one int conversion.
constexpr UINT kPortsWithoutStimulus = 2679;
constexpr UINT kLocalLabelsWarning = 2705;
constexpr UINT kProgramCaption = 29055;
constexpr UINT kRunTivak = 29199;
constexpr UINT kContinue = 23949;
constexpr UINT kCancel = 23950;
constexpr UINT kCreatingNetlist = 29020;
constexpr UINT kCreatingHierNetlist = 29080;
constexpr UINT kRunningErc = 29026;
constexpr UINT kErcComplete = 29027;
constexpr UINT kSaveBeforeNetlist = 29123;
constexpr UINT kSaveFirst = 29134;
constexpr UINT kSaveForStimuli = 29124;
constexpr UINT kStartingStimulusEditor = 29113;
constexpr UINT kCannotStartStimulusEditor = 2677;
constexpr UINT kStartingZovad = 29022;
constexpr UINT kStimulusExtension = 29310;  // ".stl"

CEditWindow* WindowOf(CPageEditContext* context) { return context ? context->window : nullptr; }

CSchematic* DesignOf(CPageEditContext* context) { return context ? context->shownSchematic : nullptr; }

// Null when there is no tool table or it has no SORVAN row; the netlist commands then return 0
// without doing anything.
const CToolInterface* BuiltInSimulator() {
  CToolInterfaceList* table = GetToolInterfaceList();
  return table ? table->FindByName("SORVAN") : nullptr;
}

// The message viewer of the design's root, or the program's own.
CMessageViewerClient* ViewerOf(CSchematic* design) {
  // The design may be null, which leads straight to the program's viewer. A nested design uses its
  // root's viewer, so the messages of a hierarchy meet in one place.
  CSchematic* root = design ? design->Top() : nullptr;
  if (root && root->diagRecord) return root->diagRecord;
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->GetViewerClient() : nullptr;
}

void ClearMessages(CSchematic* design) {
  if (CMessageViewerClient* viewer = ViewerOf(design)) viewer->Clear();
}

void MessagesToTop(CSchematic* design) {
  if (CMessageViewerClient* viewer = ViewerOf(design)) viewer->BringToTop();
}

// The logic simulator needs a transient run of a length: without one the
// short set-up dialog comes first. 0 to go on, 1 when it was cancelled.
int CheckDuration(CEditWindow* window, CSchematic* design) {
  // The comparison ignores case. With another simulator selected, the run length is not looked at.
  if (strcasecmp(g_simulator.m_value, "MIRTEL") != 0) return 0;
  CAnalysisSet* set = design->Top()->analyses;
  if (!set) return 0;
  char final[64] = "";
  double seconds = 0;
  // The order matters: the text is parsed only after it was fetched, and seconds is tested only
  // after parsing returned 0. A final time of "0" parses but gives no length, so it still leads to
  // the dialog.
  const bool usable = set->IsEnabled(CAnalysisSet::kTran) && set->GetTranFinalTime(final, sizeof final) &&
                      ParseEngNumber(final, &seconds) == 0 && seconds != 0;
  if (usable) return 0;
  // Without a window no dialog can be shown, and the check counts as cancelled. After OK the final
  // time is not read again.
  return window && AnalysisSetupCommand(window) == IDOK ? 0 : 1;
}

// Weekday, time and date in the form of the current C locale; in the "C" locale the time looks
// like 14:05:09.
std::string LocalTimeText() {
  char text[64] = "";
  const std::time_t now = static_cast<std::time_t>(KernelTime());
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%a %X %x", &local);
  return text;
}

// Writes the two comment lines of a new stimulus library: 0, or the file
// layer's code.
int CreateStimulusLibrary(const std::string& path) {
  // Opening with "wt" empties a file that is already there, so the caller must first make sure
  // that the path does not exist.
  CManagedFile file(CPathName(path.c_str()), "wt");
  if (file.m_state == MF_STATE_FAILED) return 805;
  const std::string name = static_cast<const char*>(PathGetFileName(path.c_str()));
  if (file.Printf("* \"%s\" written on %s\n", name.c_str(), LocalTimeText().c_str()) != 0 ||
      file.Printf("* by Schematic Editor, Version %d.%d\n", 8, 0) != 0)
    return 805;
  // Buffered text may reach the disk only on closing, so a failed close is reported like a failed
  // write.
  return file.Close() == 0 ? 0 : 805;
}

}  // namespace

// Returns 1 only when the run-length check or the save before netlisting stops the command. A
// refused question or a failed simulation still gives 0; what went wrong in the run is left to the
// message viewer. A null row selects the built-in simulator.
int CSchematicCommands::Simulate(CPageEditContext* context, const CToolInterface* row) {
  CSchematic* design = DesignOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  CEditWindow* window = WindowOf(context);
  if (!row) row = BuiltInSimulator();
  if (CheckDuration(window, design) != 0) return 1;
  if (app->SaveDesignForNetlist(window, design->Top(), design, 0) != 0) return 1;
  ClearMessages(design);
  CSchematic* root = design->Top();

  if (root->setupFlags & SETUP_NO_STIM_EXT_IF_PORT_WARNINGS) {
    const std::string library = DesignFilePath(root, DialogText(kStimulusExtension).c_str());
    CLaunchTools* tools = app->GetLaunchTools();
    // The count below reads the library file, so the stimulus editor is asked to write its state
    // first. Without launch tools the file is counted as it stands on disk.
    if (tools) tools->SaveStimulusFile(library.c_str());
    const int count = root->CountPortsWithoutStimulus(library.c_str(), 0);
    if (count > 0) {
      char question[512];
      std::snprintf(question, sizeof question, DialogText(kPortsWithoutStimulus).c_str(), count);
      CThreeButtonDlg ask(kProgramCaption, question, 1, kRunTivak, kContinue, kCancel);
      const int answer = ask.Run(window ? window->hwnd : nullptr);
      // The first button opens the stimulus editor in place of the simulation. The command ends
      // here, and the user starts the simulation again once the stimuli are made.
      if (answer == CThreeButtonDlg::kFirstButton) {
        RunStimulusEditor(context);
        return 0;
      }
      // Only the second button goes on to the simulation; any other answer, closing included, ends
      // the command quietly.
      if (answer != CThreeButtonDlg::kSecondButton) return 0;
    }
  }
  // The short circuit asks this question only when the set-up flag is on.
  if ((root->setupFlags & SETUP_CONNECT_VIA_LOCAL_LABELS) &&
      MsgBoxOkCancelId(kLocalLabelsWarning, 0, nullptr, 0) != MSGBOX_OK)
    return 0;

  const int result = app->RunSimulation(design, row);
  if (result != 0 && result != kNetlistAborted && result != kWarningsOnly && result != kStartFailed)
    MessagesToTop(design);
  // The design is saved after the run whatever its result was.
  app->SaveDesign(window, design, nullptr, 0);
  return 0;
}

int CSchematicCommands::OnSimulate(CPageEditContext* context) { return Simulate(context, nullptr); }

// Opens the waveform data in the viewer. A file name from the caller is taken as it is; otherwise
// the file is looked for among the design's results, with a question when two are present. Having
// no file to show is not an error and gives 0.
int CSchematicCommands::RunZovad(CPageEditContext* context, const char* dataFile) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return 0;
  std::string file = dataFile ? dataFile : "";
  int allSections = 0;
  if (!file.empty()) {
    const char* dot = std::strrchr(file.c_str(), '.');
    // Only the text after the last dot counts, and case matters: "run.old.cat" is a catalogue
    // whose sections are all opened, "run.cat.old" is not.
    allSections = dot && std::strcmp(dot, ".cat") == 0;
  } else {
    CSchematic* design = DesignOf(context);
    if (!design || !CDrevnaApp::DesignHasFileName(design)) return 0;
    CToolInterfaceList* table = GetToolInterfaceList();
    CSchematic* root = design->Top();
    // Chooses between the text and the binary data extension of a row. A root without an analysis
    // set uses the binary one.
    const int textFormat = root->analyses ? root->analyses->GetZovadTextFormat() : 0;
    CLaunchTools* tools = app->GetLaunchTools();
    const DWORD simulator = tools ? tools->GetTool(CLaunchTools::kSimulator) : 0;
    // A data file counts when it is there and the simulator is not writing it.
    auto candidate = [&](const char* rowName) -> std::string {
      const CToolInterface* row = table ? table->FindByName(rowName) : nullptr;
      if (!row) return std::string();
      const std::string path = DesignFilePath(design, textFormat ? row->textDataExt : row->dataExt);
      if (path.empty() || !CheckFileAccess(path.c_str(), 0)) return std::string();
      // The holder can be asked for only through a registered hub and matters only while a
      // simulator is running; otherwise an existing file is enough.
      if (HubRegistered() && simulator) {
        BOOL isFree = TRUE;
        DWORD holder = 0;
        IpcQueryFileHolder(path.c_str(), 2, &isFree, &holder);
        // A file held by some other program still counts. isFree starts as TRUE, so an answer that
        // leaves it untouched does not rule the file out.
        if (!isFree && holder == simulator) return std::string();
      }
      return path;
    };
    const std::string plain = candidate("SORVAN");
    const std::string extracted = candidate("SENDRIK");
    // The question comes only when both files are usable. Answer 2 joins them into one file and
    // sets allSections to 1; answers 0 and 1 open a single file with allSections 0.
    if (!plain.empty() && !extracted.empty()) {
      CRunZovadDlg ask;
      const int answer = ask.Run(WindowOf(context) ? WindowOf(context)->hwnd : nullptr);
      if (answer == IDCANCEL) return 0;
      // 0 with parasitics, 1 without, 2 both (the catalogue of the two).
      file = ask.m_value == 0 ? extracted : ask.m_value == 1 ? plain : app->ConcatenateDataFiles(root);
      allSections = ask.m_value == 2;
    } else {
      // With one file usable it is taken without asking; with neither, file stays empty and the
      // command stops just below.
      file = !plain.empty() ? plain : extracted;
    }
    if (file.empty()) return 0;
  }
  // With this switch on, the viewer is started through the launch tools and then told which file
  // to open; with it off, its command line is run on the file.
  if (g_windowsSorvan.m_value) {
    CLaunchTools* tools = app->GetLaunchTools();
    if (!tools) return 0;
    const int result = tools->Launch(g_viewerCmd.m_value, CLaunchTools::kViewer, kStartingZovad, nullptr);
    // The file is handed over only when the launch returned 0; otherwise the launch code goes back
    // to the caller.
    if (result == 0) tools->OpenDataFile(file.c_str(), allSections);
    return result;
  }
  // Here 1 means success, so it is turned round to the commands' convention of 0 for success.
  return RunCommandOnFile(g_viewerCmd.m_value, file.c_str()) == 1 ? 0 : 1;
}

int CSchematicCommands::OnRunProbe(CPageEditContext* context) { return RunZovad(context, nullptr); }

// The return value tells only whether the check could run: 1 when the design still has no file
// name after Save As, 0 otherwise, even when errors were found. Those are shown by the viewer.
int CSchematicCommands::OnElectricalRuleCheck(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  if (!design) return 0;
  if (!CDrevnaApp::DesignHasFileName(design)) {
    MsgBoxInfoId(kSaveFirst, 0, nullptr);
    // The name is tested again after Save As, so a return of 0 alone is not taken as proof that
    // the design now has a file.
    if (OnSaveAs(context) != 0 || !CDrevnaApp::DesignHasFileName(design)) return 1;
  }
  CToolOutput erc("erc");
  erc.kind = 3;
  ClearMessages(design);
  int result = 0;
  {
    // The braces end the wait object's life as soon as the check returns, before the outcome is
    // shown.
    CWaitShape wait;
    ShowMainPrompt(kRunningErc);
    result = design->CheckElectricalRules(&erc);
  }
  if (result != 0) {
    ClearMainPrompt();
    MessagesToTop(design);
  } else {
    ShowMainPrompt(kErcComplete);
  }
  erc.Free();
  return 0;
}

// Writes the netlist without simulating, then checks the PLD database and builds models for the
// FPGA blocks. rebuild and implementations are filled by the netlister and carry its findings to
// those two later steps.
int CSchematicCommands::OnCreateNetlist(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  const CToolInterface* row = BuiltInSimulator();
  if (!design || !app || !row) return 0;
  CEditWindow* window = WindowOf(context);
  if (app->SaveDesignForNetlist(window, design->Top(), design, 0) != 0) return 1;
  if (CheckDuration(window, design) != 0) return 1;
  ClearMessages(design);
  ShowMainPrompt(design->IsTopLevel() ? kCreatingNetlist : kCreatingHierNetlist);
  int rebuild = 0;
  CDesignUnitRequestList implementations;
  int result = app->RunNetlister(design, 0, row, &rebuild, &implementations);
  if (result != 0 && result != kNetlistAborted) MessagesToTop(design);
  // This must follow the viewer line above: 2453 first brings the warnings to the front and then
  // becomes 0, so the later steps still run.
  if (result == kWarningsOnly) result = 0;
  if (result == 0) {
    const int previous = app->pldCheckState;
    // The state belongs to the application, so the earlier value is put back directly after the
    // check, with no return in between.
    app->pldCheckState = 1;
    const int checked = app->CheckPldDatabase(design, rebuild);
    app->pldCheckState = previous;
    // Code 2638 is shown as a prompt and other codes in a box. Neither changes result nor stops
    // the model step.
    if (checked == 2638)
      ShowMainPrompt(29133);
    else if (checked != 0)
      MsgBoxWarningId(static_cast<UINT>(checked), nullptr);
    // The FPGA blocks the netlist calls get their simulation models; a
    // failure the model step has not reported itself (-1) stops here.
    if (!implementations.empty()) {
      // A result of -1 was already reported, so it gets no second box and the command carries on
      // to the save. Any other failure returns before that save.
      const int made = app->CreateFpgaModels(design, implementations);
      if (made != 0 && made != -1) {
        MsgBoxWarningId(static_cast<UINT>(made), nullptr);
        MessagesToTop(design);
        return 1;
      }
    }
  }
  app->SaveDesign(window, design, nullptr, 0);
  return result;
}

// Runs the same netlister as OnCreateNetlist, but with the last argument true and nothing
// collected for later steps: no run-length check, no PLD or FPGA work and no save afterwards. The
// netlister's code is returned unchanged, so a run with warnings only gives 2453.
int CSchematicCommands::OnCreateSubcircuit(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  if (!design) return 0;
  if (!CDrevnaApp::DesignHasFileName(design)) {
    MsgBoxInfoId(kSaveBeforeNetlist, 0, nullptr);
    if (OnSaveAs(context) != 0 || !CDrevnaApp::DesignHasFileName(design)) return 1;
  }
  const CToolInterface* row = BuiltInSimulator();
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!row || !app) return 0;
  ClearMessages(design);
  ShowMainPrompt(design->IsTopLevel() ? kCreatingNetlist : kCreatingHierNetlist);
  const int result = app->RunNetlister(design, 0, row, nullptr, nullptr, true);
  if (result != 0 && result != kNetlistAborted) MessagesToTop(design);
  return result;
}

// Brings up the stimulus editor on the design's library in a fixed order: file name, running
// editor, library file, its entry in the analysis set, then the missing stimuli. A failing step
// ends the command with a nonzero code, and the earlier steps are not undone.
int CSchematicCommands::RunStimulusEditor(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  CEditWindow* window = WindowOf(context);
  if (!CDrevnaApp::DesignHasFileName(design)) {
    if (MsgBoxOkCancelId(kSaveForStimuli, 0, nullptr, 0) != MSGBOX_OK) return 1;
    const int saved = app->SaveDesign(window, design, nullptr, 0);
    if (saved != 0) return saved;
  }
  CLaunchTools* tools = app->GetLaunchTools();
  if (!tools) return 1;
  // An editor that is already running is used again; Launch is called only when no tool is
  // registered.
  if (!tools->GetTool(CLaunchTools::kStimulusEditor) &&
      tools->Launch(g_tivakCmd.m_value, CLaunchTools::kStimulusEditor, kStartingStimulusEditor, nullptr) != 0)
    return 1;
  CSchematic* root = design->Top();
  const std::string library = DesignFilePath(design, DialogText(kStimulusExtension).c_str());
  // An existing library is the user's: it is never written here.
  if (!PathExists(library.c_str())) {
    const int created = CreateStimulusLibrary(library);
    if (created != 0) {
      MsgBoxWarningId(static_cast<UINT>(created), library.c_str());
      return 1;
    }
  }
  const std::string name = static_cast<const char*>(PathGetFileName(library.c_str()));
  // The bare file name is registered, not the path: for a library at work/amp.stl that is
  // "amp.stl". The set is marked changed only when AddLibraryFile reports an addition.
  if (root->analyses && root->analyses->AddLibraryFile(name.c_str(), 1)) root->analyses->SetChanged(true);
  if (!(root->setupFlags & SETUP_AUTOGEN_STIM_EXT_IF_PORTS)) {
    tools->OpenStimulusFile(library.c_str());
    return 0;
  }
  // The editor is asked for a stimulus of each top-level input port that
  // has none yet, counted against the library as the editor last saved it.
  tools->SaveStimulusFile(library.c_str());
  // With no port lacking a stimulus, opening the library is all that is left to do.
  if (root->CountPortsWithoutStimulus(library.c_str(), 0) == 0) {
    tools->OpenStimulusFile(library.c_str());
    return 0;
  }
  tools->SaveStimulusFile(library.c_str());
  ClearMessages(root);
  std::vector<CPortWithoutStimulus> ports;
  // A nonzero result means the list cannot be relied on, so nothing is sent to the editor and the
  // messages are brought forward.
  if (root->ListPortsWithoutStimulus(library.c_str(), &ports, 0) != 0) {
    MsgBoxWarningId(kCannotStartStimulusEditor, nullptr);
    MessagesToTop(root);
    return 1;
  }
  // The library is opened before the batch starts, so the editor has it loaded when the stimuli
  // arrive.
  tools->OpenStimulusFile(library.c_str());
  tools->BeginStimulusBatch();
  // The last argument is 1 for a port whose defined flag is off and 0 for one where it is on.
  for (const CPortWithoutStimulus& port : ports)
    tools->AddStimulus(port.name.c_str(), port.width, port.kind.c_str(), library.c_str(), port.defined ? 0 : 1);
  tools->EndStimulusBatch();
  return 0;
}

int CSchematicCommands::OnExamineNetlist(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  if (!design || !CDrevnaApp::DesignHasFileName(design)) return 0;
  return RunCommandOnFile(g_inkvaretCmd.m_value, DesignFilePath(design, ".net").c_str());
}

// The output file is looked up for the root, while OnExamineNetlist takes the netlist of the
// design shown, which may be a lower level.
int CSchematicCommands::OnExamineOutput(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  if (!design || !CDrevnaApp::DesignHasFileName(design->Top())) return 0;
  return RunCommandOnFile(g_inkvaretCmd.m_value, DesignFilePath(design->Top(), ".out").c_str());
}

// ---- bias values on the schematic ----

namespace {

// Shows the selected objects' values of the element when all are hidden,
// else hides them; a change marks the page modified.
int ToggleSelectedBias(CPageEditContext* context, bool voltages) {
  CSelection* selection = context ? context->GetSelection() : nullptr;
  CSchPage* page = context ? context->currentPage : nullptr;
  if (!selection || !page) return 0;
  const int changes = voltages ? selection->ShowHideSelectedVoltages(context->shownSchematic, page)
                               : selection->ShowHideSelectedCurrents(context->shownSchematic, page);
  // A selection with nothing to switch leaves the page unmodified.
  if (changes > 0) page->SetModified(0);
  return 0;
}

// Inverts the element's screen and print switches together, from what it
// shows now, and redraws every document.
int ToggleBiasElement(int element) {
  CDisplayMap& map = GetDisplayMap();
  // This is a copy, so the changes take effect only through SetItem below.
  CDisplayElement e = map.GetItem(element);
  // The screen state decides for both switches: an element shown on screen but not printed ends up
  // off in both.
  const int show = e.IsVisible() ? 0 : 1;
  e.m_display = show;
  e.m_print = show;
  e.m_stamp = static_cast<std::time_t>(KernelTime());
  map.SetItem(element, e);
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->UpdateAllDocuments();
  return 0;
}

}  // namespace

// These two change values of the selected objects and so the page; the two after them switch a
// whole display element and leave the page unmarked.
int CSchematicCommands::OnShowHideVoltages(CPageEditContext* context) { return ToggleSelectedBias(context, true); }
int CSchematicCommands::OnShowHideCurrents(CPageEditContext* context) { return ToggleSelectedBias(context, false); }
int CSchematicCommands::OnVoltageDisplay(CPageEditContext*) { return ToggleBiasElement(DE_SIM_VOLTAGES); }
int CSchematicCommands::OnCurrentDisplay(CPageEditContext*) { return ToggleBiasElement(DE_SIM_CURRENTS); }
