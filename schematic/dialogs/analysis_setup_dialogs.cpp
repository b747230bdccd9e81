// The Analysis Setup hub, its digital form with the Advanced Setup dialog,
// and the Analysis Setup command that chooses between them.
#include "schematic/dialogs/analysis_setup_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "common/msgbox.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/shell/editor_settings.h"

namespace {


// The hub's rows in the dialog's order.
constexpr CAnalysisSwitch kHubRows[] = {
    {201, 501, CAnalysisSet::kAc},        {202, 502, CAnalysisSet::kLoadBias}, {203, 503, CAnalysisSet::kSaveBias},
    {204, 504, CAnalysisSet::kDc},        {205, 505, CAnalysisSet::kMonteCarlo}, {206, 506, CAnalysisSet::kOp},
    {0, 507, CAnalysisSet::kOptions},     {208, 508, CAnalysisSet::kStep},     {209, 509, CAnalysisSet::kSens},
    {210, 510, CAnalysisSet::kTemp},      {211, 511, CAnalysisSet::kTf},       {212, 512, CAnalysisSet::kTran},
    {0, 513, CAnalysisSet::kOptions},
};
constexpr int kBiasPointDetail = 506, kDigitalSetupButton = 513;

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
constexpr CAnalysisSwitch kAdvancedRows[] = {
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

// ---- the hub and Advanced Setup ----


CAnalysisSwitchesDlg::CAnalysisSwitchesDlg(CSchematic* design, const CAnalysisSwitch* rows, int count)
    : m_design(design), m_rows(rows), m_count(count) {}

int CAnalysisSwitchesDlg::OnInitDialog() {
  if (CAnalysisSet* set = SetOf(m_design))
    for (int i = 0; i < m_count; ++i)
      if (m_rows[i].check != 0) CheckBox(m_rows[i].check, set->IsEnabled(m_rows[i].record));
  FocusItem(IDOK);
  return 0;
}

int CAnalysisSwitchesDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 0;
  }
  if (id == IDOK) return 1;
  CAnalysisSet* set = SetOf(m_design);
  if (set == nullptr) return 0;
  for (int i = 0; i < m_count; ++i) {
    const CAnalysisSwitch& row = m_rows[i];
    if (id == row.check) {
      set->SetEnabled(row.record, Checked(id));
      m_design->Touch();
      return 0;
    }
    if (id == row.button) return OnRowButton(row, set);
  }
  return 0;
}

int CAnalysisSwitchesDlg::RunRecordDialog(CAnalysisSet* set, int record, bool digital) {
  m_suppressed = 1;
  const int confirmed = digital ? set->EditDigital(record, m_hWnd) : set->Edit(record, m_hWnd);
  m_suppressed = 0;
  return confirmed;
}

CAnalysisSetupDlg::CAnalysisSetupDlg(CEditWindow* window)
    : CAnalysisSwitchesDlg(AnalysisDesignOf(window), kHubRows, static_cast<int>(std::size(kHubRows))) {
  SetTemplate("DLGSETUP");
}

// Bias point detail is switched on without a dialog; the options and the
// digital set-up have no box; every other confirmed dialog switches its
// analysis on.
int CAnalysisSetupDlg::OnRowButton(const CAnalysisSwitch& row, CAnalysisSet* set) {
  if (row.button == kBiasPointDetail) {
    set->SetEnabled(row.record, 1);
    CheckBox(row.check, 1);
    m_design->SetModified(1);
    // SetModified leaves the file's modified mark alone: the set's own mark
    // is what makes the design ask to be saved with the analysis on.
    set->SetChanged(true);
    return 0;
  }
  if (!RunRecordDialog(set, row.record, row.button == kDigitalSetupButton)) return 0;
  if (row.check != 0) {
    CheckBox(row.check, 1);
    set->SetEnabled(row.record, 1);
  }
  m_design->Touch();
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
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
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

CDigitalAdvancedDlg::CDigitalAdvancedDlg(CSchematic* design)
    : CAnalysisSwitchesDlg(design, kAdvancedRows, static_cast<int>(std::size(kAdvancedRows))) {
  SetTemplate("DLGDADV");
}

// The parametric sweep opens in its digital form; no box is ticked here.
int CDigitalAdvancedDlg::OnRowButton(const CAnalysisSwitch& row, CAnalysisSet* set) {
  if (RunRecordDialog(set, row.record, row.record == CAnalysisSet::kStep)) m_design->Touch();
  return 0;
}
