// The Analysis Setup hub, its digital form with the Advanced Setup dialog,
// and the Analysis Setup command that chooses between them.
#include "schematic/dialogs/analysis_setup_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "common/msgbox.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/shell/editor_settings.h"

namespace {

constexpr UINT kNestedDialogOpen = 13051;  // "Nested dialog must be closed before you can do this."
// The command a dialog's base hands OnButton while a nested dialog is open.
constexpr int kCommandWhileBusy = 4;

// The hub's rows: check box (0: none), button and analysis record, in the
// dialog's order.
struct HubRow {
  int check;
  int button;
  int record;
};
constexpr HubRow kHubRows[] = {
    {201, 501, CAnalysisSet::kAc},        {202, 502, CAnalysisSet::kLoadBias}, {203, 503, CAnalysisSet::kSaveBias},
    {204, 504, CAnalysisSet::kDc},        {205, 505, CAnalysisSet::kMonteCarlo}, {206, 506, CAnalysisSet::kOp},
    {0, 507, CAnalysisSet::kOptions},     {208, 508, CAnalysisSet::kStep},     {209, 509, CAnalysisSet::kSens},
    {210, 510, CAnalysisSet::kTemp},      {211, 511, CAnalysisSet::kTf},       {212, 512, CAnalysisSet::kTran},
    {0, 513, CAnalysisSet::kOptions},
};
constexpr int kBiasPointDetail = 506, kOptionsButton = 507, kDigitalSetupButton = 513;

// The digital set-up's controls and the options it sets (their names'
// string ids: valued option n at 31801 + 2n).
constexpr int kDuration = 301, kDurationLabel = 601;
constexpr int kSampleWindow = 302, kSampleWindowLabel = 603;
constexpr int kFirstTiming = 101, kTimingCount = 4;
constexpr int kFirstFlipFlop = 105, kFlipFlopCount = 3;
constexpr int kCapture = 201;
constexpr int kAdvanced = 501;
constexpr int kDigInitState = COptionsAnalysis::kFirstValueNameId + 2 * 8;
constexpr int kDigMnTyMx = COptionsAnalysis::kFirstValueNameId + 2 * 10;

// The Advanced Setup dialog's rows.
constexpr HubRow kAdvancedRows[] = {
    {201, 502, CAnalysisSet::kStep}, {202, 503, CAnalysisSet::kTemp}, {0, 501, CAnalysisSet::kOptions}};

CAnalysisSet* SetOf(CSchematic* design) { return design != nullptr ? design->analyses : nullptr; }

std::string IntText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace

CSchematic* AnalysisDesignOf(CEditWindow* window) {
  CPageEditContext* context = window != nullptr ? window->GetPageContext() : nullptr;
  CSchematic* design = context != nullptr ? context->shownSchematic : nullptr;
  return design != nullptr ? design->Top() : nullptr;
}

int AnalysisSetupCommand(CEditWindow* window) {
  CSchematic* design = AnalysisDesignOf(window);
  CAnalysisSet* set = SetOf(design);
  if (set == nullptr) return 0;
  HWND owner = window->hwnd;
  if (strcasecmp(g_simulator.m_value, "MIRTEL") != 0) {
    CAnalysisSetupDlg hub(window);
    return hub.Run(owner);
  }
  CDigitalAnalysisSetupDlg dialog(design, CDigitalAnalysisSetupDlg::Collect(*set));
  const int answer = dialog.Run(owner);
  if (answer == IDOK) CDigitalAnalysisSetupDlg::Store(dialog.GetValues(), design);
  return answer;
}

// ---- the hub ----

CAnalysisSetupDlg::CAnalysisSetupDlg(CEditWindow* window) : m_window(window), m_design(AnalysisDesignOf(window)) {
  SetTemplate("DLGSETUP");
}

int CAnalysisSetupDlg::OnInitDialog() {
  if (CAnalysisSet* set = SetOf(m_design))
    for (const HubRow& row : kHubRows)
      if (row.check != 0) CheckBox(row.check, set->IsEnabled(row.record));
  FocusItem(IDOK);
  return 0;
}

int CAnalysisSetupDlg::OnButton(int id) {
  if (id == kCommandWhileBusy) {
    MsgBoxWarningId(kNestedDialogOpen, nullptr);
    return 0;
  }
  if (id == IDOK) return 1;
  CAnalysisSet* set = SetOf(m_design);
  if (set == nullptr) return 0;
  for (const HubRow& row : kHubRows) {
    if (id == row.check) {
      set->SetEnabled(row.record, Checked(id));
      m_design->Touch();
      return 0;
    }
    if (id != row.button) continue;
    if (id == kBiasPointDetail) {
      set->SetEnabled(row.record, 1);
      CheckBox(row.check, 1);
      m_design->SetModified(1);
      return 0;
    }
    m_suppressed = 1;
    const int confirmed = id == kDigitalSetupButton ? set->EditDigital(row.record, m_hWnd) : set->Edit(row.record, m_hWnd);
    if (confirmed) {
      if (id != kOptionsButton && id != kDigitalSetupButton) {
        CheckBox(row.check, 1);
        set->SetEnabled(row.record, 1);
      }
      m_design->Touch();
    }
    m_suppressed = 0;
    return 0;
  }
  return 0;
}

// ---- the digital set-up ----

CDigitalSetupData CDigitalAnalysisSetupDlg::Collect(const CAnalysisSet& set) {
  CDigitalSetupData values;
  char text[kAnalysisTextSize] = "";
  if (set.IsEnabled(CAnalysisSet::kTran)) values.duration = set.GetTranFinalTime(text, sizeof text);
  values.timingMode = set.GetOptionValue(kDigMnTyMx, text, sizeof text);
  values.flipFlopInit = set.GetOptionValue(kDigInitState, text, sizeof text);
  values.capture = set.impl.capture;
  int enabled = 0;
  if (values.capture) {
    const char* window = set.GetImplSampleWindow(text, sizeof text, &enabled);
    values.sampleWindow = window != nullptr ? window : "";
  }
  return values;
}

void CDigitalAnalysisSetupDlg::Store(const CDigitalSetupData& values, CSchematic* design) {
  CAnalysisSet* set = SetOf(design);
  if (set == nullptr) return;
  set->SetEnabled(CAnalysisSet::kTran, 1);
  set->SetTranTimes(values.duration.c_str(), values.duration.c_str());
  set->PutOptionValue(kDigMnTyMx, values.timingMode.c_str());
  set->PutOptionValue(kDigInitState, values.flipFlopInit.c_str());
  set->SetImplCapture(values.sampleWindow.c_str(), values.capture);
  set->SetChanged(true);
  design->Touch();
}

CDigitalAnalysisSetupDlg::CDigitalAnalysisSetupDlg(CSchematic* design, const CDigitalSetupData& values)
    : m_design(design), m_values(values) {
  SetTemplate("DLGSETD");
}

int CDigitalAnalysisSetupDlg::OnInitDialog() {
  ShowText(kDuration, m_values.duration);
  const int timing = std::atoi(m_values.timingMode.c_str());
  SelectRadio(kFirstTiming, kTimingCount, timing <= 0 ? 1 : timing > kTimingCount ? kTimingCount : timing);
  CheckBox(kCapture, m_values.capture);
  ShowText(kSampleWindow, m_values.capture ? m_values.sampleWindow : "0");
  int flipFlop = std::atoi(m_values.flipFlopInit.c_str());
  flipFlop = flipFlop < 0 ? 0 : flipFlop > 2 ? 2 : flipFlop;
  SelectRadio(kFirstFlipFlop, kFlipFlopCount, flipFlop + 1);
  DisableItem(kDlgHelpButtonId);  // no help context
  SelectAllText(kDuration);
  FocusItem(kDuration);
  return 0;
}

int CDigitalAnalysisSetupDlg::OnButton(int id) {
  if (id == kCommandWhileBusy) {
    MsgBoxWarningId(kNestedDialogOpen, nullptr);
    return 0;
  }
  if (id == kAdvanced) {
    m_suppressed = 1;
    CDigitalAdvancedDlg advanced(m_design);
    advanced.DoModalOver(this);
    m_suppressed = 0;
    return 0;
  }
  if (id != IDOK) return 1;
  CDigitalSetupData read(m_values);
  read.duration = ReadText(kDuration);
  if (Require(kDuration, kDurationLabel)) return 0;
  if (const int timing = SelectedRadio(kFirstTiming, kTimingCount)) {
    const std::string text = IntText(timing);
    if (strcasecmp(text.c_str(), read.timingMode.c_str()) != 0) read.timingMode = text;
  }
  read.capture = Checked(kCapture);
  read.sampleWindow = ReadText(kSampleWindow);
  if (read.capture && Require(kSampleWindow, kSampleWindowLabel)) return 0;
  if (const int flipFlop = SelectedRadio(kFirstFlipFlop, kFlipFlopCount)) {
    const std::string text = IntText(flipFlop - 1);
    if (text != read.flipFlopInit) read.flipFlopInit = text;
  }
  m_values = read;
  return 1;
}

// ---- Advanced Setup ----

CDigitalAdvancedDlg::CDigitalAdvancedDlg(CSchematic* design) : m_design(design) { SetTemplate("DLGDADV"); }

int CDigitalAdvancedDlg::OnInitDialog() {
  if (CAnalysisSet* set = SetOf(m_design))
    for (const HubRow& row : kAdvancedRows)
      if (row.check != 0) CheckBox(row.check, set->IsEnabled(row.record));
  FocusItem(IDOK);
  return 0;
}

int CDigitalAdvancedDlg::OnButton(int id) {
  if (id == kCommandWhileBusy) {
    MsgBoxWarningId(kNestedDialogOpen, nullptr);
    return 0;
  }
  if (id == IDOK) return 1;
  CAnalysisSet* set = SetOf(m_design);
  if (set == nullptr) return 0;
  for (const HubRow& row : kAdvancedRows) {
    if (id == row.check) {
      set->SetEnabled(row.record, Checked(id));
      m_design->Touch();
      return 0;
    }
    if (id != row.button) continue;
    m_suppressed = 1;
    const int confirmed =
        row.record == CAnalysisSet::kStep ? set->EditDigital(row.record, m_hWnd) : set->Edit(row.record, m_hWnd);
    if (confirmed) m_design->Touch();
    m_suppressed = 0;
    return 0;
  }
  return 0;
}
