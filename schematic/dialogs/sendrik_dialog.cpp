// The signal-integrity command, its working record and the main dialog.
#include "schematic/dialogs/sendrik_dialog.h"

#include <strings.h>

#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/layout_package_pins.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {

constexpr int kHelpContext = 53505;
constexpr UINT kUndefinedLayoutFormat = 2623;  // "Undefined layout format chosen: "
constexpr UINT kLayoutNetlistLabel = 23880;    // "PCB Layout Netlist: "
constexpr UINT kRoutedFileLabel = 23881;       // "Routed PCB Layout File: "
constexpr char kNone[] = "NONE";
// The records a design switches on and off: those before the
// programmable-logic set-up. The three set-ups from there on (logic,
// optimizer, FPGA) count as always on and would make every design look as
// if an analysis were enabled.
constexpr int kAnalysisCount = CAnalysisSet::kImpl;

// Controls of "DLGSENDRIK".
constexpr int kAutoWith = 201;
constexpr int kAutoWithout = 202;
constexpr int kSetupDone = 203;
constexpr int kAnalysisSet = 204;
constexpr int kCombineData = 205;
constexpr int kNative = 206;
constexpr int kExternal = 207;
constexpr int kExtract = 501;
constexpr int kSimulateWith = 502;
constexpr int kSimulateWithout = 503;
constexpr int kSendrikSetup = 504;
constexpr int kAnalysisSetup = 505;
constexpr int kSelectSignals = 506;
constexpr int kModeSetup = 507;
constexpr int kLayoutNetlistText = 601;
constexpr int kRoutedFileText = 602;
// Controls of "DLGSNDKMODSEL".
constexpr int kBySignalName = 201;
// These numbers repeat 201 and 202 of the main dialog, so each set may be used only with its own
// template.
constexpr int kByDevicePin = 202;


std::string FileNameOf(const std::string& path) {
  // The name is copied into the result before the temporary path object that holds it goes away.
  return static_cast<const char*>(PathGetFileName(path.c_str()));
}

bool AnyAnalysisEnabled(CSchematic* root) {
  if (!root || !root->analyses) return false;
  for (int i = 0; i < kAnalysisCount; ++i)
    if (root->analyses->IsEnabled(i)) return true;
  return false;
}

// The settings' crosstalk mode text as the record's number.
int CrosstalkModeOf(const std::string& text) {
  if (strcasecmp(text.c_str(), "victim") == 0) return 0;
  if (strcasecmp(text.c_str(), "list") == 0) return 1;
  // A text that is neither of the two, an empty one included, counts as 2, every signal.
  return 2;
}

const char* CrosstalkModeText(int mode) {
  switch (mode) {
    case 0:
      return "victim";
    case 1:
      return "list";
    default:
      return "all";
  }
}

bool DiffersNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) != 0; }

// The record of the command, filled from the settings and the design.
void FillRecord(CSendrikDlgData* data, CSchematic* root, const CSendrikSettings& settings,
                const CToolInterface* layout) {
  data->maxConductors = settings.maxcond;
  data->maxSearchRadius = settings.maxradius;
  data->minParallelLength = settings.minparlength;
  data->crosstalkMode = CrosstalkModeOf(settings.mode);
  data->minDelay = settings.mindelay;
  data->boardStack = settings.boardstack;
  data->design = root;
  data->external = settings.opmode;
  data->selectByPin = settings.sigselmode;
  data->autoWith = settings.autowith;
  data->autoWithout = settings.autowithout;
  data->combineData = settings.combinedata;
  // The saved choice is where the signal selection starts.
  data->coupled = settings.coupled;
  data->analysisSet = AnyAnalysisEnabled(root) ? 1 : 0;
  // A board file that cannot be reached is treated as none, and its set-up no longer counts as
  // done. OnInitDialog then switches extraction off. If the user still confirms without naming a
  // board, StoreRecord writes the empty name back to the settings.
  if (!settings.pcbfile.empty() && CheckFileAccess(settings.pcbfile.c_str(), 0)) {
    data->pcbFile = settings.pcbfile;
    data->setupDone = settings.sendriksetup;
  } else {
    data->pcbFile.clear();
    data->setupDone = 0;
  }
  const std::string netlist = DesignFilePath(root, layout->ext.c_str());
  // The netlist is named in the record only when it exists, so an empty name means there is none
  // to show.
  data->layoutNetlist = !netlist.empty() && CheckFileAccess(netlist.c_str(), 0) ? netlist : "";
  // In external mode the result files are named after the routed board, otherwise after the
  // design. A board amp.brd gives amp.tln and amp.err beside it. Without a board the external
  // names stay empty, because a bare extension would name a wrong file.
  if (data->external) {
    CString tln(data->pcbFile.c_str()), err(data->pcbFile.c_str());
    PathChangeExt(tln, ".tln");
    PathChangeExt(err, ".err");
    data->tlineFile = data->pcbFile.empty() ? "" : static_cast<const char*>(tln);
    data->errorFile = data->pcbFile.empty() ? "" : static_cast<const char*>(err);
  } else {
    data->tlineFile = DesignFilePath(root, ".tln");
    data->errorFile = DesignFilePath(root, ".err");
  }
}

// Every value the dialog changed goes back into the settings.
void StoreRecord(const CSendrikDlgData& data, CSendrikSettings* settings, CSendrikDlg* dialog) {
  // The settings are marked as changed after each confirmed run, even when no value differs.
  settings->SetChanged(true);
  settings->autowith = data.autoWith;
  settings->autowithout = data.autoWithout;
  settings->combinedata = data.combineData;
  settings->coupled = data.coupled;
  settings->sendriksetup = data.setupDone;
  // The text values are compared without regard to case, so one that differs only in case keeps
  // the spelling the settings had.
  if (DiffersNoCase(settings->mindelay, data.minDelay)) settings->mindelay = data.minDelay;
  if (DiffersNoCase(settings->boardstack, data.boardStack)) settings->boardstack = data.boardStack;
  // A mode text the dialog did not change is written back as it was read.
  if (CrosstalkModeOf(settings->mode) != data.crosstalkMode) settings->mode = CrosstalkModeText(data.crosstalkMode);
  settings->opmode = data.external;
  settings->sigselmode = data.selectByPin;
  settings->maxcond = data.maxConductors;
  if (DiffersNoCase(settings->maxradius, data.maxSearchRadius)) settings->maxradius = data.maxSearchRadius;
  if (DiffersNoCase(settings->minparlength, data.minParallelLength))
    settings->minparlength = data.minParallelLength;
  // No board stays no board (an empty name would resolve to the current
  // directory).
  if (DiffersNoCase(settings->pcbfile, data.pcbFile))
    settings->SetPcbFile(data.pcbFile.empty() ? CPathName() : CPathName(data.pcbFile.c_str()));
  // GetSignalList answers 0 in native mode, so the stored extraction list is then replaced by
  // none. A list survives only in external mode.
  std::vector<std::string> signals;
  const int count = dialog->GetSignalList(&signals);
  settings->SetExtractSignals(count > 0 ? &signals : nullptr);
}

}  // namespace

// Copies just the crosstalk values, so they can be taken over without touching the rest of a
// record. Assign builds on it.
void CSendrikDlgData::AssignCrosstalk(const CSendrikDlgData& other) {
  if (&other == this) return;
  maxConductors = other.maxConductors;
  maxSearchRadius = other.maxSearchRadius;
  minParallelLength = other.minParallelLength;
  crosstalkMode = other.crosstalkMode;
}

// This is not a full copy. The automatic-run choices, the combine and coupled choices, the set-up
// and analysis marks, the netlist name and the two result file names stay as they were in the
// target.
void CSendrikDlgData::Assign(const CSendrikDlgData& other) {
  if (&other == this) return;
  AssignCrosstalk(other);
  minDelay = other.minDelay;
  pcbFile = other.pcbFile;
  boardStack = other.boardStack;
  design = other.design;
  external = other.external;
  selectByPin = other.selectByPin;
  signalNames = other.signalNames;
  signalPins = other.signalPins;
}

// ---------------------------------------------------------------------------
// The main dialog

CSendrikDlg::CSendrikDlg(CSendrikDlgData* data, const std::vector<std::string>* extractSignals) : m_data(data) {
  SetTemplate("DLGSENDRIK");
  m_helpId = kHelpContext;
  // Cancel puts these three values back, since the dialog writes to the caller's record while it
  // is open. They are saved before the next step turns a nonzero combineData into 1, so Cancel
  // restores the exact value.
  m_savedAutoWith = data->autoWith;
  m_savedAutoWithout = data->autoWithout;
  m_savedCombineData = data->combineData;
  if (data->combineData) data->combineData = 1;
  // The list is copied, so clearing it in the dialog leaves the caller's list alone.
  if (extractSignals) m_signals = *extractSignals;
}

void CSendrikDlg::ShowCheck(int id, int on) {
  if (on)
    CheckItem(id);
  else
    UncheckItem(id);
}

// The check box for the automatic run and the button depend on the same condition, a nonempty
// signal choice, so they are switched together.
void CSendrikDlg::EnableSimulateWith(bool on) {
  for (int id : {kAutoWith, kSimulateWith}) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  }
}

int CSendrikDlg::OnInitDialog() {
  // The three flags start true and the checks below can only clear them, so their order does not
  // matter. With no board in native mode, for example, extraction and simulation with parasitics
  // go off, while simulation without them stays possible if an analysis is enabled.
  bool canExtract = true, canSimulateWith = true, canSimulateWithout = true;
  // The external mode is chosen in the set-up; here it is only shown.
  CheckItem(kNative);
  UncheckItem(kExternal);
  DisableItem(kExternal);
  DisableItem(kModeSetup);
  if (m_data->external == 0 && !m_data->layoutNetlist.empty())
    SetItemText(kLayoutNetlistText, (DialogText(kLayoutNetlistLabel) + FileNameOf(m_data->layoutNetlist)).c_str());
  else
    SetItemText(kLayoutNetlistText, (DialogText(kLayoutNetlistLabel) + kNone).c_str());
  if (!m_data->pcbFile.empty()) {
    SetItemText(kRoutedFileText, (DialogText(kRoutedFileLabel) + FileNameOf(m_data->pcbFile)).c_str());
  } else {
    SetItemText(kRoutedFileText, (DialogText(kRoutedFileLabel) + kNone).c_str());
    canExtract = canSimulateWith = false;
    if (m_data->external) canSimulateWithout = false;
  }
  if (m_data->setupDone)
    CheckItem(kSetupDone);
  else
    canExtract = canSimulateWith = false;
  if (m_data->analysisSet)
    CheckItem(kAnalysisSet);
  else
    canSimulateWith = canSimulateWithout = false;
  const CSendrikSettings* settings =
      m_data->design ? m_data->design->Top()->extractionSettings : nullptr;
  // This has to come before the flags are applied at the end. It may enable the button, and the
  // code below only disables it, so running it later could undo a missing board or result file.
  EnableSimulateWith(settings && !settings->SimulateSignals().empty());
  ShowCheck(kCombineData, m_data->combineData);
  ShowCheck(kAutoWith, m_data->autoWith);
  ShowCheck(kAutoWithout, m_data->autoWithout);
  const std::string& tln = m_data->tlineFile;
  // The line file must exist, hold something and be writable. An empty or read-only one rules out
  // simulating with it.
  if (tln.empty() || !PathIsFile(tln.c_str()) || PathGetFileSize(tln.c_str()) <= 0 ||
      PathIsReadOnly(tln.c_str()) != 0)
    canSimulateWith = false;
  if (canExtract) {
    FocusItem(kExtract);
    if (!canSimulateWith) {
      DisableItem(kSelectSignals);
      DisableItem(kSimulateWith);
    }
  } else {
    FocusItem(kSendrikSetup);
    DisableItem(kExtract);
    if (!canSimulateWith) DisableItem(kSimulateWith);
  }
  if (!canSimulateWithout) DisableItem(kSimulateWithout);
  // The focus was set here.
  return 0;
}

// The two automatic-run boxes have no case in OnCommand, so their state reaches the record only
// here. Each way of confirming the dialog has to call this before it closes.
void CSendrikDlg::ReadAutoChecks() {
  m_data->autoWith = IsItemChecked(kAutoWith) == BST_CHECKED ? 1 : 0;
  m_data->autoWithout = IsItemChecked(kAutoWithout) == BST_CHECKED ? 1 : 0;
}

int CSendrikDlg::OnButton(int id) {
  if (id == IDOK) {
    ReadAutoChecks();
    return 1;
  }
  return CSchDialog::OnButton(id);
}

void CSendrikDlg::ChooseMode(int external) {
  // The signal list is dropped only on a real change of mode. Clicking the mode already in force
  // keeps it.
  if (m_data->external != external) m_signals.clear();
  m_data->external = external;
  if (external) {
    // External mode sets crosstalk to every signal. Going back to native does not restore the
    // earlier mode, so the next extraction there reads all signals of the board.
    m_data->crosstalkMode = 2;
    EnableItem(kModeSetup);
    CheckItem(kExternal);
    UncheckItem(kNative);
    // Only the text changes. The netlist name stays in the record, so the native branch can show
    // it again.
    SetItemText(kLayoutNetlistText, (DialogText(kLayoutNetlistLabel) + kNone).c_str());
  } else {
    CheckItem(kNative);
    UncheckItem(kExternal);
    DisableItem(kModeSetup);
    if (!m_data->layoutNetlist.empty())
      SetItemText(kLayoutNetlistText, (DialogText(kLayoutNetlistLabel) + FileNameOf(m_data->layoutNetlist)).c_str());
  }
}

void CSendrikDlg::OnExtract() {
  ReadAutoChecks();
  // In this mode the list is rebuilt from the board at each extraction, and it is empty when the
  // layout format is unknown. In the other cases the list goes to Extract as it stands.
  if (!m_data->external && m_data->crosstalkMode == 2) {
    // Every signal of the routed board.
    m_signals.clear();
    const CToolInterfaceList* table = GetToolInterfaceList();
    const CToolInterface* layout = table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
    if (layout) ReadLayoutSignalNames(m_data->pcbFile.c_str(), layout, &m_signals);
  }
  // Any answer but 1 leaves the dialog open and the signals chosen for simulation untouched.
  if (Extract(static_cast<int>(m_signals.size()), m_signals) != 1) return;
  // The signals chosen for simulation are cleared after a new extraction. At the next opening the
  // controls for simulating with parasitics therefore start disabled until signals are selected
  // again.
  if (m_data->design)
    if (CSendrikSettings* settings = m_data->design->Top()->extractionSettings)
      settings->SetSimulateSignals(0, nullptr);
  // A finished extraction ends the dialog as OK does, so SignalIntegrityCommand stores the record.
  // The automatic-run boxes were read at the top for that reason.
  m_result = IDOK;
  EndDialog(m_hWnd, 1);
}

void CSendrikDlg::OnAnalysisSetup() {
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchematic* design = m_data->design;
  // Without an edit window for the design the set-up is not run, but the enabled state is still
  // read again below.
  if (CEditWindow* window = app && design ? app->FindEditWindow(design, nullptr) : nullptr)
    AnalysisSetupCommand(window);
  // The analyses are read from the design again, because the set-up changes them there and not in
  // this record.
  if (AnyAnalysisEnabled(design)) {
    m_data->analysisSet = 1;
    CheckItem(kAnalysisSet);
  } else {
    m_data->analysisSet = 0;
  }
  BringToFront();
}

void CSendrikDlg::OnSelectionMode() {
  CSendrikModeDlg mode(m_data->selectByPin);
  // Signals picked by name do not carry over to picking by pin, so the list is cleared, but only
  // when the choice was confirmed and differs.
  if (mode.Run(m_hWnd) == IDOK && mode.GetSelectByPin() != m_data->selectByPin) {
    m_signals.clear();
    m_data->selectByPin = mode.GetSelectByPin();
  }
  BringToFront();
}

int CSendrikDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  // An answer of -1 leaves the command to the default handling, and 1 means it was dealt with
  // here.
  if (code != BN_CLICKED) return -1;
  switch (id) {
    case IDCANCEL:
      // Cancel does not reach OnButton, so the saved values are restored here, and -1 then lets
      // the default handling close the dialog. Other changes stay in the record, which does no
      // harm because it is stored only after IDOK.
      m_data->autoWith = m_savedAutoWith;
      m_data->autoWithout = m_savedAutoWithout;
      m_data->combineData = m_savedCombineData;
      return -1;
    case kSetupDone:
      // This box and the next only report a state. A click is answered by drawing the box from the
      // record again, so the user cannot change it.
      ShowCheck(kSetupDone, m_data->setupDone);
      return 1;
    case kAnalysisSet:
      ShowCheck(kAnalysisSet, m_data->analysisSet);
      return 1;
    case kCombineData:
      // The record is switched first and the box follows it, so the two cannot drift apart.
      m_data->combineData = m_data->combineData ? 0 : 1;
      ShowCheck(kCombineData, m_data->combineData);
      return 1;
    case kNative:
      ChooseMode(0);
      return 1;
    case kExternal:
      ChooseMode(1);
      return 1;
    case kExtract:
      OnExtract();
      return 1;
    case kSimulateWith:
      SimulateWithParasitics();
      return 1;
    case kSimulateWithout:
      SimulateWithoutParasitics();
      return 1;
    case kSendrikSetup:
      RunSetup();
      return 1;
    case kAnalysisSetup:
      OnAnalysisSetup();
      return 1;
    case kSelectSignals:
      // Simulating with parasitics needs at least one selected signal, so an answer of 0 or less
      // switches its controls off.
      EnableSimulateWith(SelectSimSignals() >= 1);
      return 1;
    case kModeSetup:
      OnSelectionMode();
      return 1;
    default:
      return -1;
  }
}

// Answers the signals to keep for extraction. In native mode, or with none chosen, out is left
// empty and the answer is 0, even if the dialog still holds a list read from the board.
int CSendrikDlg::GetSignalList(std::vector<std::string>* out) const {
  out->clear();
  if (!m_data || !m_data->external || m_signals.empty()) return 0;
  *out = m_signals;
  return static_cast<int>(out->size());
}

// ---------------------------------------------------------------------------
// The net selection mode

CSendrikModeDlg::CSendrikModeDlg(int selectByPin) : m_selectByPin(selectByPin) { SetTemplate("DLGSNDKMODSEL"); }

void CSendrikModeDlg::Show() {
  if (m_selectByPin) {
    UncheckItem(kBySignalName);
    CheckItem(kByDevicePin);
  } else {
    CheckItem(kBySignalName);
    UncheckItem(kByDevicePin);
  }
}

int CSendrikModeDlg::OnInitDialog() {
  Show();
  return 1;
}

int CSendrikModeDlg::OnCommand(int id, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED || (id != kBySignalName && id != kByDevicePin)) return -1;
  // The choice is held in this dialog alone. OnSelectionMode takes it over only after IDOK, so
  // cancelling changes nothing.
  m_selectByPin = id == kByDevicePin ? 1 : 0;
  Show();
  return 1;
}

// ---------------------------------------------------------------------------
// The command

bool SignalIntegrityCommand(CSchematic* design) {
  // The settings, analyses and result files are taken from the top design, whichever design of the
  // hierarchy the command was given.
  CSchematic* root = design ? design->Top() : nullptr;
  // The view names an unnamed design (Save As) before it asks for the command.
  if (!root || PathGetFileName(root->GetPathName().GetFullPath()).IsEmpty()) return true;
  const CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* layout = table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
  CSendrikSettings* settings = root->extractionSettings;
  // A missing layout format and missing settings share one warning, which names the chosen format
  // in both cases.
  if (!layout || !settings) {
    MsgBoxWarningId(kUndefinedLayoutFormat, g_layoutFormat.m_value);
    return true;
  }
  // The dialog keeps a pointer to this record and writes to it while it runs, so the record has to
  // be declared before the dialog and outlive it.
  CSendrikDlgData data;
  FillRecord(&data, root, *settings, layout);
  std::vector<std::string> extractSignals;
  settings->GetExtractSignals(&extractSignals);
  CSendrikDlg dialog(&data, &extractSignals);
  CDrevnaApp* app = CDrevnaApp::Get();
  CEditWindow* window = app ? app->FindEditWindow(root, nullptr) : nullptr;
  // IDOK comes from the OK button or from a finished extraction. After any other answer the record
  // is dropped and the settings stay as the dialog left them.
  if (dialog.Run(window ? window->hwnd : nullptr) == IDOK) StoreRecord(data, settings, &dialog);
  return false;
}
