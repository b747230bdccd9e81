// The waveform viewer set-up sheet and its three pages.
#include "schematic/shell/zovad_setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/helppropsheet.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"

namespace {

// The start-up page.
constexpr int kAutoRunFirst = 105;  // 105 after the simulation, 106 monitor, 107 not at all
// Index 1 of the group that starts at 105. Named on its own because it excludes the text format:
// the two pages disable each other's control.
constexpr int kMonitorButton = 106;
constexpr int kNoAutoRunButton = 107;
constexpr int kStartupFirst = 108;  // 108 .. 111
// The data collection page.
constexpr int kCollectionFirst = 101;  // 101 .. 104
// A check box outside the radio range; its state has a third value, -1, for when monitoring rules
// it out.
constexpr int kTextFormatBox = 201;
// The checkpoint page.
constexpr int kWindowFirst = 1078;  // 1078 .. 1080
// Index 1 of its group, so plot option 2. It can be chosen only while automatic loading is on.
constexpr int kSecondWindowButton = 1079;
constexpr int kThirdWindowButton = 1080;
constexpr int kAutoLoadBox = 1077;

constexpr UINT kSheetTitle = 61452;       // "Zovad Setup Options"
// These three strings are the section and key names in the suite ini file, not only display text:
// changing them in the resources would lose settings already saved.
constexpr UINT kCheckpointSection = 61453;  // "ZOVAD CHECKPOINT"
constexpr UINT kAutoLoadKey = 61454;      // "AutoLoad"
constexpr UINT kPlotOptionKey = 61455;    // "PlotOption"
// Characters without the terminating zero; the reading buffer is one larger.
constexpr int kCheckpointValueRoom = 80;
constexpr DWORD kSheetHelpId = 7427;

// The auto-run choices, the start-up choices, the collection choices.
constexpr int kRunAfter = 0, kMonitor = 1, kNoRun = 2;
// Positions of the buttons within their group, counted from the group's first id. They must follow
// the order of the controls in the dialog, because ExchangeRadio knows only positions.
constexpr int kAtMarkers = 0, kAll = 1, kAllButInternal = 2, kNone = 3;
// Also used to turn the start-up value round, since the buttons run opposite to the stored
// numbers.
constexpr int kStartupChoices = 4;

// Loads a string resource, cut to 255 characters; the buffer starts out empty, so a missing id
// gives an empty string.
std::string Text(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// A radio group of count buttons from firstId: the index of the checked one
// (-1 for none), or the button of value checked and the others cleared.
void ExchangeRadio(CDataExchange* dx, HWND dialog, int firstId, int count, int& value) {
  if (dx->m_bSaveAndValidate) {
    // Starts from none, so a group without a checked button gives -1. ZovadSetupCommand then keeps
    // the stored value for the collection, start-up and window groups.
    value = -1;
    for (int i = 0; i < count; ++i)
      if (IsDlgButtonChecked(dialog, firstId + i) == BST_CHECKED) value = i;
    return;
  }
  // Sets every button, not just the chosen one, as CheckDlgButton does not clear the others of the
  // group. A value outside the range leaves them all cleared.
  for (int i = 0; i < count; ++i) CheckDlgButton(dialog, firstId + i, i == value ? BST_CHECKED : BST_UNCHECKED);
}

// A check box with a third, disabled state (-1).
void ExchangeTriState(CDataExchange* dx, CButton& box, int& state) {
  if (dx->m_bSaveAndValidate) {
    // The disabled state is tested first: a disabled box reports -1 whatever its check mark says,
    // so the state survives a round trip through the dialog.
    state = !::IsWindowEnabled(box.m_hWnd) ? -1 : box.GetCheck() == BST_CHECKED ? 1 : 0;
    return;
  }
  box.SetCheck(state == 1 ? BST_CHECKED : BST_UNCHECKED);
  box.EnableWindow(state != -1);
}

// Does nothing useful unless the dialog's window exists, so callers reaching into another page
// test its m_hWnd first.
void EnableButton(HWND dialog, int id, bool enable) { ::EnableWindow(GetDlgItem(dialog, id), enable); }

bool Clicked(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

// The checkpoint settings, read once per run of the program.
struct CheckpointSettings {
  // These initial values are the same as those ReadZovadCheckpointOptions gives when the keys are
  // missing.
  int autoLoad = 0;    // 0 or 1
  int plotOption = 3;  // 1 .. 3
};

CheckpointSettings g_checkpoint;
bool g_checkpointRead = false;

// The only way to the cached settings: the first call reads the ini file, later ones return the
// same object. The reference lets SetZovadCheckpointOptions change the cache in place.
CheckpointSettings& Checkpoint() {
  if (!g_checkpointRead) {
    g_checkpointRead = true;
    ReadZovadCheckpointOptions(&g_checkpoint.autoLoad, &g_checkpoint.plotOption);
  }
  return g_checkpoint;
}

// The key's value as a decimal number (at most 80 characters read): 0 when
// it is missing or no number.
int ReadCheckpointNumber(const std::string& section, UINT key) {
  char value[kCheckpointValueRoom + 1] = "";
  CSettingRegistry::Get().GetSuiteIniString(section.c_str(), Text(key).c_str(), value, sizeof value, 0);
  // strtol stops at the first character that is no digit, so "2x" gives 2, while an empty or wordy
  // value gives 0. The caller does the range check.
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

// The sheet: help, no Apply.
class CZovadSetupSheet : public CHelpPropSheet {
 public:
  CZovadSetupSheet() : CHelpPropSheet(kSheetHelpId) { SetTitle(Text(kSheetTitle).c_str()); }
  BOOL OnInitDialog() override {
    const BOOL result = CHelpPropSheet::OnInitDialog();
    // Apply is hidden because the choices are compared and stored only after the sheet closes with
    // OK. The button exists only once the base class has set up the dialog, hence the order.
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::ShowWindow(apply, SW_HIDE);
    return result;
  }
};

}  // namespace

// Only drops the mark; the next use reads the ini file again and overwrites the cached values.
void ForgetZovadCheckpointOptions() { g_checkpointRead = false; }

// Either pointer may be null when the caller wants only the other value.
void GetZovadCheckpointOptions(int* autoLoad, int* plotOption) {
  const CheckpointSettings& settings = Checkpoint();
  if (autoLoad) *autoLoad = settings.autoLoad;
  if (plotOption) *plotOption = settings.plotOption;
}

// ---- the start-up page ----

IMPLEMENT_DYNCREATE(CPrbStrt, CPropertyPage)

BOOL CPrbStrt::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // The text format came in switched on, so monitoring is not on offer from the start; later
  // changes arrive through CPrbDColl::OnCommand.
  if (m_collection && m_collection->m_textFormat == 1) EnableButton(m_hWnd, kMonitorButton, false);
  return result;
}

void CPrbStrt::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeRadio(dx, m_hWnd, kAutoRunFirst, 3, m_autoRun);
  ExchangeRadio(dx, m_hWnd, kStartupFirst, kStartupChoices, m_startup);
}

BOOL CPrbStrt::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_collection) {
    // Leaving monitoring makes the text format available again, choosing it takes the format away.
    // The other page is told at once, whether or not it has been opened.
    if (Clicked(wParam, kAutoRunFirst) || Clicked(wParam, kNoAutoRunButton)) m_collection->SetTextFormatAllowed(true);
    if (Clicked(wParam, kMonitorButton)) m_collection->SetTextFormatAllowed(false);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the data collection page ----

IMPLEMENT_DYNCREATE(CPrbDColl, CPropertyPage)

BOOL CPrbDColl::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

void CPrbDColl::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The box must be attached to its control before ExchangeTriState uses its window.
  DDX_Control(dx, kTextFormatBox, m_textFormatBox);
  ExchangeRadio(dx, m_hWnd, kCollectionFirst, 4, m_collection);
  ExchangeTriState(dx, m_textFormatBox, m_textFormat);
}

// Updates the member even when the page has no window, so that -1 is in place when the page is
// first shown and the box comes up disabled. With a window the box is also cleared, which matches
// the 0 or -1 just stored.
void CPrbDColl::SetTextFormatAllowed(bool allowed) {
  if (!allowed) {
    m_textFormat = -1;
  } else if (m_hWnd) {
    m_textFormat = 0;
  }
  if (!m_hWnd) return;
  CheckDlgButton(m_hWnd, kTextFormatBox, BST_UNCHECKED);
  EnableButton(m_hWnd, kTextFormatBox, allowed);
}

BOOL CPrbDColl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (Clicked(wParam, kTextFormatBox)) {
    const bool checked = IsDlgButtonChecked(m_hWnd, kTextFormatBox) == BST_CHECKED;
    m_textFormat = checked ? 1 : 0;
    // The start-up page may have no window yet; its OnInitDialog then reads m_textFormat and
    // disables the button itself.
    if (m_startup && m_startup->m_hWnd) EnableButton(m_startup->m_hWnd, kMonitorButton, !checked);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the checkpoint page ----

IMPLEMENT_DYNCREATE(CPrbChkPt, CPropertyPage)

BOOL CPrbChkPt::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // The base class has to run first, as the exchange it triggers checks the button for m_window,
  // which may be the second one that this call takes away.
  if (m_autoLoad == 0) ApplyAutoLoad(false);
  return result;
}

void CPrbChkPt::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, kAutoLoadBox, m_autoLoadBox);
  ExchangeRadio(dx, m_hWnd, kWindowFirst, 3, m_window);
  ExchangeTriState(dx, m_autoLoadBox, m_autoLoad);
}

void CPrbChkPt::ApplyAutoLoad(bool loaded) {
  EnableButton(m_hWnd, kSecondWindowButton, loaded);
  if (loaded) return;
  // The second choice needs automatic loading, so it moves on to the third. A stored plot option 2
  // with loading off arrives as index 1, becomes 2 here and is saved as plot option 3 on OK.
  if (m_window == 1) {
    m_window = 2;
    CheckDlgButton(m_hWnd, kThirdWindowButton, BST_CHECKED);
  }
  CheckDlgButton(m_hWnd, kSecondWindowButton, BST_UNCHECKED);
}

BOOL CPrbChkPt::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Stored at the click, because ApplyAutoLoad reads m_window while the dialog is still open,
  // before any exchange has fetched it.
  for (int i = 0; i < 3; ++i)
    if (Clicked(wParam, kWindowFirst + i)) m_window = m_lastWindow = i;
  if (Clicked(wParam, kAutoLoadBox)) {
    const bool checked = IsDlgButtonChecked(m_hWnd, kAutoLoadBox) == BST_CHECKED;
    m_autoLoad = checked ? 1 : 0;
    ApplyAutoLoad(checked);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the command ----

int ZovadSetupCommand(CSchematic* design) {
  CSchematic* top = design ? design->Top() : nullptr;
  CAnalysisSet* set = top ? top->analyses : nullptr;
  if (!set) return 0;
  const int textFormat = set->GetZovadTextFormat() ? 1 : 0;
  const int kind = set->GetZovadCollection();
  const int allData = set->GetZovadAllData() ? 1 : 0;
  const int autoRun = set->GetZovadAutoRun() ? 1 : 0;
  const int startupShow = set->GetZovadStartupShow();
  const int autoUpdate = set->GetZovadAutoUpdate() ? 1 : 0;
  // A copy, not a reference, so that the comparison after the dialog is made against the values it
  // started from.
  const CheckpointSettings checkpoint = Checkpoint();

  CPrbStrt startup;
  CPrbDColl collection;
  CPrbChkPt checkpoints;
  // The pages point at each other so that a click on one can enable or disable a control on the
  // other; all three live on this stack frame until the sheet has closed.
  startup.m_collection = &collection;
  collection.m_startup = &startup;
  // The text format wins over automatic update when both are stored, because the two cannot go
  // together.
  const bool monitoring = autoUpdate && !textFormat;
  startup.m_autoRun = monitoring ? kMonitor : autoRun ? kRunAfter : kNoRun;
  collection.m_textFormat = monitoring ? -1 : textFormat;
  collection.m_collection = kind == 1 ? kAtMarkers : kind == 2 ? kNone : allData ? kAll : kAllButInternal;
  // The buttons run from the highest stored value to the lowest: 0 selects button 3 and 3 selects
  // button 0. A value outside 0 to 3 selects button 1, which stands for 2.
  startup.m_startup = startupShow >= 0 && startupShow < kStartupChoices ? kStartupChoices - 1 - startupShow : 1;
  checkpoints.m_autoLoad = checkpoint.autoLoad;
  checkpoints.m_window = checkpoints.m_lastWindow = checkpoint.plotOption - 1;

  CZovadSetupSheet sheet;
  sheet.AddPage(&startup);
  sheet.AddPage(&collection);
  sheet.AddPage(&checkpoints);
  if (sheet.DoModal() != IDOK) return 0;

  // The disabled state -1 counts as off, so a monitored set-up left alone compares equal to its
  // stored 0.
  const int newTextFormat = collection.m_textFormat == 1 ? 1 : 0;
  const int newAutoRun = startup.m_autoRun == kRunAfter ? 1 : 0;
  const int newAutoUpdate = startup.m_autoRun == kMonitor && !newTextFormat ? 1 : 0;
  // Kept as they were if no collection button is checked (-1).
  int newKind = kind, newAllData = allData;
  switch (collection.m_collection) {
    case kAtMarkers: newKind = 1; break;
    case kNone: newKind = 2; break;
    case kAll: newKind = 0, newAllData = 1; break;
    case kAllButInternal: newKind = 0, newAllData = 0; break;
    default: break;
  }
  const int newStartup = startup.m_startup >= 0 ? kStartupChoices - 1 - startup.m_startup : startupShow;
  // An OK without changes leaves the design's options alone instead of setting them to the same
  // values.
  if (newTextFormat != textFormat || newKind != kind || newAllData != allData || newAutoRun != autoRun ||
      newStartup != startupShow || newAutoUpdate != autoUpdate)
    set->SetZovadOptions(newTextFormat, newKind, newAllData, newAutoRun, newStartup, newAutoUpdate);

  const int chosenAutoLoad = checkpoints.m_autoLoad == 1 ? 1 : 0;
  const int chosenPlotOption = checkpoints.m_window >= 0 ? checkpoints.m_window + 1 : checkpoint.plotOption;
  if (chosenAutoLoad != checkpoint.autoLoad || chosenPlotOption != checkpoint.plotOption)
    SetZovadCheckpointOptions(chosenAutoLoad, chosenPlotOption);
  return 1;
}

// ---- the checkpoint options ----

void ReadZovadCheckpointOptions(int* autoLoad, int* plotOption) {
  const std::string section = Text(kCheckpointSection);
  const int load = ReadCheckpointNumber(section, kAutoLoadKey);
  const int plot = ReadCheckpointNumber(section, kPlotOptionKey);
  // Any number other than 0 counts as on; a plot option outside 1 to 3, or none at all, becomes 3.
  if (autoLoad) *autoLoad = load != 0 ? 1 : 0;
  if (plotOption) *plotOption = plot >= 1 && plot <= 3 ? plot : 3;
}

void SetZovadCheckpointOptions(int autoLoad, int plotOption) {
  // Going through Checkpoint() makes sure the first read is over; otherwise a later call would
  // read the file and replace the values set here. The numbers are stored as given, so the caller
  // keeps them in range.
  CheckpointSettings& settings = Checkpoint();
  settings.autoLoad = autoLoad;
  settings.plotOption = plotOption;
  CSettingRegistry& registry = CSettingRegistry::Get();
  const std::string section = Text(kCheckpointSection);
  char value[16];
  std::snprintf(value, sizeof value, "%d", autoLoad);
  registry.WriteSuiteIniString(section.c_str(), Text(kAutoLoadKey).c_str(), value, 0);
  std::snprintf(value, sizeof value, "%d", plotOption);
  registry.WriteSuiteIniString(section.c_str(), Text(kPlotOptionKey).c_str(), value, 0);
}
