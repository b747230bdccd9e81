// The runs of the signal-integrity dialog: extraction by the outside
// program and the simulations with and without parasitics.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
#include "platform/kernel/sync.h"
#include "schematic/app/app.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/sendrik_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/layout_translation.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {

constexpr char kSendrikProgram[] = "Sendrik";
constexpr char kSendrikRow[] = "SENDRIK";
constexpr char kSimulatorRow[] = "SORVAN";
constexpr int kQuitCommand = 12;            // asks the program to quit
constexpr std::int64_t kWaitSeconds = 20;   // for the program to quit, the viewer to let go
constexpr int kHolderMode = 3;
constexpr UINT kInvalidName = 13026;        // "Invalid name"
constexpr UINT kNoSignals = 13060;          // "Please specify one or more signals ..."
constexpr UINT kWillNotExit = 13061;        // "Sendrik will not exit - "
constexpr UINT kLongFileNames = 13078;      // "Sendrik does not support long file names."
constexpr UINT kUnloadQuestion = 29008;     // "Warning:  The current data file will be unloaded ..."
constexpr UINT kStartingSendrik = 29095;    // "Starting Sendrik..."
constexpr UINT kCannotUnload = 2617;        // "Unable to automatically unload the data file from Zovad."
constexpr char kCloseItFirst[] = "Please close it before beginning extraction";
constexpr char kCannotOpenOutput[] = "Cannot open Sendrik output file: %s";
constexpr char kCannotOpenInput[] = "Cannot open Sendrik input file: %s";
constexpr char kMayNotBeAccurate[] = "Simulation results may not be accurate. Continue anyway ?";
// Mils per metre, as the signal-integrity program counts them.
constexpr double kMilsPerMetre = 39371;
constexpr int kIniValueSize = 1024;
constexpr int kCoupledLengthSize = 100;
constexpr int kAttributeSize = 100;

ShortPathAnswer g_shortPath = nullptr;

const CToolInterface* Row(const char* name) {
  const CToolInterfaceList* table = GetToolInterfaceList();
  return table ? table->FindByName(name) : nullptr;
}

// The path itself when the system gives no short form (a file that does
// not exist yet).
std::string ShortPathOf(const char* path) {
  const std::string answer =
      g_shortPath ? g_shortPath(path) : static_cast<const char*>(CPathName(path).GetShortPath().GetFullPath());
  return answer.empty() ? path : answer;
}

// The long-name check: false (after warning 13078 with the path) when the
// program could not read the path.
bool IsShortForm(const std::string& path) {
  if (strcasecmp(ShortPathOf(path.c_str()).c_str(), path.c_str()) == 0) return true;
  MsgBoxWarningId(kLongFileNames, path.c_str());
  return false;
}

std::string WithExtension(const std::string& path, const char* extension) {
  CString text(path.c_str());
  PathChangeExt(text, extension);
  return static_cast<const char*>(text);
}

std::string IniValue(const char* section, const char* key, int size) {
  std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
  CSettingRegistry::Get().GetSuiteIniString(section, key, buffer.data(), size, 0);
  return buffer.data();
}

// Waits up to 20 seconds, peeking at (not taking) the program's own
// messages, until done answers true: false when the time ran out.
template <typename Done>
bool WaitBounded(Done done) {
  const std::int64_t started = KernelTime();
  for (;;) {
    MSG msg;
    PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    if (done()) return true;
    if (KernelTime() - started > kWaitSeconds) return false;
    Sleep(100);
  }
}

void WarnCannotOpen(const char* format, const std::string& path) {
  char text[1200];
  std::snprintf(text, sizeof text, format, path.c_str());
  MsgBoxWarningId(kInvalidName, text);
}

// The nets marked for the signal-integrity tool throughout the hierarchy.
void CollectMarkedNets(CSchematic* root, const CToolInterface* sendrik, std::vector<std::string>* nets) {
  CWaitShape wait;
  nets->clear();
  if (!root || !sendrik) return;
  CToolOutput target(sendrik->name.c_str());
  sendrik->FillTarget(&target);
  CPtrDList targets;
  targets.AddTail(&target);
  CZovadMarkerList markers;
  CollectToolMarkers(root, &markers, &targets, true, kSendrikRow);
  targets.RemoveAll();
  for (const auto& marker : markers) nets->push_back(marker->expression);
}

}  // namespace

ShortPathAnswer SetSendrikShortPathAnswer(ShortPathAnswer answer) {
  ShortPathAnswer previous = g_shortPath;
  g_shortPath = answer;
  return previous;
}

int CSendrikDlg::Extract(int signalCount, const std::vector<std::string>& signalNames) {
  CSendrikDlgData& data = *m_data;
  CSchematic* root = data.design ? data.design->Top() : nullptr;
  // 1. A running signal-integrity program is asked to quit first.
  if (const DWORD running = IpcFindProgram(kSendrikProgram)) {
    IpcNotify(kQuitCommand, "", HwndFromId(running));
    if (!WaitBounded([] { return IpcFindProgram(kSendrikProgram) == 0; })) {
      MsgBoxWarningId(kWillNotExit, kCloseItFirst);
      return 0;
    }
  }
  // 2. The error file of the last run goes, unless it is kept read-only.
  if (!data.errorFile.empty() && PathIsFile(data.errorFile.c_str()) && PathIsReadOnly(data.errorFile.c_str()) == 0)
    PathDeleteFile(data.errorFile.c_str());
  // 3. The program reads short names only.
  if (!IsShortForm(data.pcbFile)) return 0;
  // 4, 5. The viewer lets go of the data files the automatic runs rewrite.
  std::string dataFile;
  if (data.autoWithout && !ReleaseSimDataFile(&dataFile, nullptr)) return 0;
  const CToolInterface* sendrik = Row(kSendrikRow);
  if (data.autoWith && !ReleaseSimDataFile(&dataFile, sendrik)) return 0;
  // 6. The control file.
  const std::string control = data.external ? WithExtension(data.pcbFile, ".pdx") : DesignFilePath(root, ".pdx");
  if (!data.external && !IsShortForm(control)) return 0;
  // 7. The output file must be writable: it is emptied.
  {
    CManagedFile output(CPathName(data.tlineFile.c_str()), "wt");
    if (data.tlineFile.empty() || output.m_state == MF_STATE_FAILED) {
      WarnCannotOpen(kCannotOpenOutput, data.tlineFile);
      return 0;
    }
    output.Close();
  }
  // 8.
  CManagedFile file(CPathName(control.c_str()), "wt");
  if (control.empty() || file.m_state == MF_STATE_FAILED) {
    WarnCannotOpen(kCannotOpenInput, control);
    return 0;
  }
  CMessageViewerClient* viewer = root ? root->diagRecord : nullptr;
  if (viewer) {
    viewer->BringToTop();
    viewer->Clear();
  }
  // 9. Board, board stack and the translator's command.
  const CToolInterface* layout = Row(g_layoutFormat.m_value);
  const std::string format = layout && !layout->parExt.empty() ? layout->parExt : "IEI";
  const char* separator = layout && layout->refPinSep ? layout->refPinSep : ".";
  file.Printf(".ROUTED DATABASE\n%s\n", data.pcbFile.c_str());
  file.Printf(".BOARDSTACK\n%s\n", data.boardStack.c_str());
  file.Printf(".TRANSLATOR\n");
  const std::string translatorProgram = IniValue("KESTRAVA", "SENDTRANCMD", kIniValueSize);
  const std::string translator = translatorProgram.empty()
                                     ? "sendtran.exe /" + format + " -cr -inst\n"
                                     : translatorProgram + " -" + format + " -cr -inst";
  file.Printf("%s\n", translator.c_str());
  // 10.
  file.Printf(".OUTPUT_FILE\n%s\n", data.tlineFile.c_str());
  file.Printf(".MODE\n%s\n", data.external || data.crosstalkMode != 0 ? "LIST_NETS" : "VICTIM");
  // 11. The criteria in mils.
  bool failed = false;
  double criteria[2] = {0, 0};
  const std::string* lengths[2] = {&data.minParallelLength, &data.maxSearchRadius};
  for (int i = 0; i < 2; ++i) {
    double value = 0;
    const int code = ParseEngNumber(lengths[i]->c_str(), &value);
    if (code != 0) {
      SchDiagReporter().ReportId(static_cast<UINT>(code), 0, lengths[i]->c_str(), nullptr, -1, -1, -1, -1, -1,
                                 viewer, 0, nullptr);
      failed = true;
      value = 0;
    }
    criteria[i] = value * kMilsPerMetre;
  }
  int percent = 0;
  const std::string coupled = IniValue("SENDRIK", "MIN_COUPLED_LEN", kCoupledLengthSize);
  if (std::sscanf(coupled.empty() ? "0" : coupled.c_str(), "%d", &percent) != 1) percent = 0;
  file.Printf(".CRITERIA\n%g %g %g\n", criteria[0], criteria[1], percent * 0.01 * criteria[0]);
  file.Printf(".MAX_CONDS\n%d\n", data.maxConductors);
  // 12. The signals: those given, or the nets marked on the schematic.
  const std::vector<std::string>* signals = &signalNames;
  if (data.external || data.crosstalkMode == 2) {
    if (signalCount == 0) {
      MsgBoxWarningId(kNoSignals, nullptr);
      file.Close();
      return 0;
    }
  } else {
    if (data.markedNets.empty()) CollectMarkedNets(root, sendrik, &data.markedNets);
    if (data.markedNets.empty()) {
      MsgBoxWarningId(kNoSignals, nullptr);
      file.Close();
      return 0;
    }
    signals = &data.markedNets;
    signalCount = static_cast<int>(data.markedNets.size());
  }
  const int count = std::min(signalCount, static_cast<int>(signals->size()));
  std::vector<std::string> nets, pins;
  for (int i = 0; i < count; ++i) {
    const std::string& signal = (*signals)[static_cast<std::size_t>(i)];
    const std::size_t colon = signal.find(':');
    if (colon == std::string::npos)
      nets.push_back(signal);
    else
      pins.push_back(signal.substr(0, colon) + separator + signal.substr(colon + 1));
  }
  if (!nets.empty()) {
    file.Printf(".NET NAME\n");
    for (const std::string& net : nets) file.Printf("%s\n", net.c_str());
  }
  if (!pins.empty()) {
    file.Printf(".PIN NAME\n");
    for (const std::string& pin : pins) file.Printf("%s\n", pin.c_str());
  }
  // 13, 14. A criterion that is no number: the file stays, nothing starts.
  file.Close();
  if (failed) {
    CLocationListDlg(10, 'i').ShowMessageWindow(viewer);
    return 0;
  }
  // 15.
  const std::string program = IniValue("KESTRAVA", "SENDRIKCMD", kIniValueSize);
  const std::string command =
      program.empty() ? "sendrik.exe  " + control + " /FT /RC" : program + " " + control + " /FT /RC";
  // Only a program that runs can write the lines the flow waits for: a
  // start that failed (the launcher has said so) ends the extraction as
  // failed, and the dialog stays.
  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app ? app->GetLaunchTools() : nullptr;
  if (!tools) {
    MsgBoxWarningId(CLaunchTools::kCannotStart, (" " + command).c_str());
    return 0;
  }
  if (tools->Launch(command.c_str(), CLaunchTools::kSignalIntegrity, kStartingSendrik, nullptr) != 0) return 0;
  return 1;
}

int CSendrikDlg::ReleaseSimDataFile(std::string* path, const CToolInterface* row) {
  if (!row) row = Row(kSimulatorRow);
  const std::string dataFile = row ? DesignFilePath(m_data->design, row->dataExt) : "";
  if (path) *path = dataFile;
  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app ? app->GetLaunchTools() : nullptr;
  if (dataFile.empty() || !tools || !HubRegistered()) return 1;
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(dataFile.c_str(), kHolderMode, &isFree, &holder);
  if (isFree || holder == 0 || holder != tools->GetTool(CLaunchTools::kViewer)) return 1;
  if (MsgBoxOkCancelId(kUnloadQuestion, 0, m_hWnd, 0) != MSGBOX_OK) return 0;
  if (app->UnloadViewerData(dataFile.c_str()) != 0) {
    MsgBoxWarningId(kCannotUnload, nullptr);
    return 0;
  }
  return 1;
}

namespace {

// The two simulations differ in the interface they run and in what the
// external mode translates.
void Simulate(CSendrikDlg* dialog, CSendrikDlgData& data, bool withParasitics) {
  CSchematic* root = data.design ? data.design->Top() : nullptr;
  const CToolInterface* row = Row(withParasitics ? kSendrikRow : kSimulatorRow);
  if (!root || !row) return;
  if (withParasitics)
    if (CSendrikSettings* settings = root->extractionSettings)
      if (settings->mindelay != data.minDelay) settings->mindelay = data.minDelay;
  if (data.external) {
    const CToolInterface* layout = Row(g_layoutFormat.m_value);
    char family[kAttributeSize] = "";
    root->FindRootAttr(kSimulatorRow, family, sizeof family);
    const std::string tln = WithExtension(data.pcbFile, ".tln");
    const std::string netlist = WithExtension(data.pcbFile, withParasitics ? ".pnt" : ".net");
    int error = 0;
    int problems = 0;
    {
      CLayoutTranslation translation(data.pcbFile.c_str(), tln.c_str(), data.minDelay.c_str(), netlist.c_str(),
                                     layout, family, &error, root, withParasitics ? 0 : 1, nullptr);
      problems = translation.Run();
    }
    if (problems != 0) {
      CLocationListDlg(10, 'i').ShowMessageWindow(root->diagRecord);
      if (MsgBoxYesNoText(kMayNotBeAccurate, 0, dialog->m_hWnd, 0) == MSGBOX_NO) return;
    }
  }
  root->Touch();
  if (CDrevnaApp* app = CDrevnaApp::Get()) app->RunSimulation(root, row);
  if (withParasitics) root->Touch();
}

}  // namespace

void CSendrikDlg::SimulateWithParasitics() { Simulate(this, *m_data, true); }
void CSendrikDlg::SimulateWithoutParasitics() { Simulate(this, *m_data, false); }
