// The bias point, Monte Carlo or worst case and single-value analysis
// dialogs: save bias point, Monte Carlo, sensitivity, temperature, transfer
// function and bias point detail. (The load-bias file name is one of the
// generic one-line dialogs.)
#include <cstdlib>

#include "common/msgbox.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"

namespace {

constexpr UINT kNoValidFileName = 24603;  // "Please specify a valid file name"
constexpr UINT kBadRunCount = 13025;      // "Monte Carlo runs must be between 2 and 1000"
constexpr UINT kNoOutputVariables = 13036;

constexpr int kText = 301, kText2 = 302;

// Save bias point: the texts of controls 301 to 315 in record order, and
// the four check boxes 201 to 204.
constexpr int kSaveBiasTexts[] = {
    CSaveBiasAnalysis::kDcFile,   CSaveBiasAnalysis::kDcStep,    CSaveBiasAnalysis::kDcMcRun,
    CSaveBiasAnalysis::kDcTemp,   CSaveBiasAnalysis::kDcSweep1,  CSaveBiasAnalysis::kDcSweep2,
    CSaveBiasAnalysis::kOpFile,   CSaveBiasAnalysis::kOpStep,    CSaveBiasAnalysis::kOpMcRun,
    CSaveBiasAnalysis::kOpTemp,   CSaveBiasAnalysis::kTranFile,  CSaveBiasAnalysis::kTranStep,
    CSaveBiasAnalysis::kTranMcRun, CSaveBiasAnalysis::kTranTemp, CSaveBiasAnalysis::kTranTime};
constexpr int kDcFile = 301, kOpFile = 307, kTranFile = 311;
int* SaveBiasFlag(CSaveBiasAnalysis& v, int i) {
  int* flags[] = {&v.dcNoSubckt, &v.opNoSubckt, &v.tranNoSubckt, &v.tranRepeat};
  return flags[i];
}

// Monte Carlo: the radio groups (first button, count) in record order.
struct RadioGroup {
  int first;
  int count;
};
constexpr RadioGroup kAnalysisGroup{101, 2}, kTypeGroup{103, 3}, kFunctionGroup{106, 5}, kOutputGroup{111, 5},
    kVaryGroup{116, 3}, kDirectionGroup{119, 2};
constexpr int kWorstCase = 101, kMonteCarlo = 102;
constexpr int kHigh = 119, kLow = 120;
constexpr int kMcList = 201, kWcOutputAll = 202, kWcList = 203;
constexpr int kRuns = 301, kOutputVar = 302, kRiseFall = 305, kSeed = 306, kOutputValue = 307, kDevices = 309;
constexpr int kLabelOffset = 300;
constexpr int kKindWorstCase = 1, kKindMonteCarlo = 2;
constexpr int kFunctionMax = 2, kFunctionRise = 4, kFunctionFall = 5;
constexpr int kOutputFirst = 3;  // First, Every and Runs (3 to 5) name an output value

int* McRadioValue(CMonteCarloAnalysis& v, int group) {
  int* values[] = {&v.kind, &v.analysis, &v.function, &v.mcOutput, &v.wcVariation, &v.wcDirection};
  return values[group];
}
constexpr RadioGroup kMcGroups[] = {kAnalysisGroup, kTypeGroup, kFunctionGroup, kOutputGroup, kVaryGroup,
                                    kDirectionGroup};

}  // namespace

// ---- save bias point ----

CSaveBiasDlg::CSaveBiasDlg(const CSaveBiasAnalysis& values) : m_values(values) { SetTemplate("DLGBIAS"); }

int CSaveBiasDlg::OnInitDialog() {
  for (int i = 0; i < 4; ++i) CheckBox(201 + i, *SaveBiasFlag(m_values, i));
  for (int i = 0; i < 15; ++i) ShowText(kText + i, m_values.texts[kSaveBiasTexts[i]]);
  FocusItem(kDcFile);
  return 0;
}

int CSaveBiasDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  CSaveBiasAnalysis read(m_values);
  for (int i = 0; i < 4; ++i) *SaveBiasFlag(read, i) = Checked(201 + i);
  for (int i = 0; i < 15; ++i) read.texts[kSaveBiasTexts[i]] = ReadText(kText + i);
  if (ReadText(kDcFile).empty() && ReadText(kOpFile).empty() && ReadText(kTranFile).empty()) {
    MsgBoxWarning(DialogText(kNoValidFileName).c_str(), m_hWnd);
    return 0;
  }
  m_values = read;
  return 1;
}

// ---- Monte Carlo or worst case ----

CMonteCarloDlg::CMonteCarloDlg(const CMonteCarloAnalysis& values) : m_values(values) { SetTemplate("DLGMONTE"); }

// Which fields belong to the analysis selected: those of the worst case or
// those of Monte Carlo (the output value only with an output that names
// one). Nothing changes while neither is selected.
void CMonteCarloDlg::ApplyAnalysis() {
  const bool worst = Checked(kWorstCase) != 0;
  if (!worst && !Checked(kMonteCarlo)) return;
  EnableItems({kWcOutputAll, 116, 117, 118, kHigh, kLow, kDevices, kDevices + kLabelOffset, kWcList}, worst);
  EnableItems({kRuns, kRuns + kLabelOffset, kSeed, kSeed + kLabelOffset, 111, 112, 113, 114, 115, kMcList}, !worst);
  const bool namesValue = SelectedRadio(kOutputGroup.first, kOutputGroup.count) >= kOutputFirst;
  EnableItems({kOutputValue, kOutputValue + kLabelOffset}, !worst && namesValue);
}

// The rise/fall value follows RISE and FALL; in a worst case the direction
// follows the function (YMAX and MAX high, the others low) when asked.
void CMonteCarloDlg::ApplyFunction(bool moveDirection) {
  const int function = SelectedRadio(kFunctionGroup.first, kFunctionGroup.count);
  EnableItems({kRiseFall, kRiseFall + kLabelOffset}, function == kFunctionRise || function == kFunctionFall);
  if (moveDirection && function != 0 && Checked(kWorstCase))
    SelectRadio(kDirectionGroup.first, kDirectionGroup.count, function <= kFunctionMax ? 1 : 2);
}

int CMonteCarloDlg::OnInitDialog() {
  for (int g = 0; g < 6; ++g) SelectRadio(kMcGroups[g].first, kMcGroups[g].count, *McRadioValue(m_values, g));
  CheckBox(kMcList, m_values.mcList);
  CheckBox(kWcOutputAll, m_values.wcOutputAll);
  CheckBox(kWcList, m_values.wcList);
  for (int i = 0; i < CMonteCarloAnalysis::kTextCount; ++i)
    if (i != CMonteCarloAnalysis::kUnused) ShowText(kText + i, m_values.texts[i]);
  ApplyAnalysis();
  ApplyFunction(false);
  return 0;
}

int CMonteCarloDlg::OnButton(int id) {
  if (id == kWorstCase || id == kMonteCarlo) {
    ApplyAnalysis();
    ApplyFunction(true);
    return 0;
  }
  if (id >= kFunctionGroup.first && id < kFunctionGroup.first + kFunctionGroup.count) {
    ApplyFunction(true);
    return 0;
  }
  if (id >= kOutputGroup.first && id < kOutputGroup.first + kOutputGroup.count) {
    EnableItems({kOutputValue, kOutputValue + kLabelOffset}, id - kOutputGroup.first + 1 >= kOutputFirst);
    return 0;
  }
  if (id != IDOK) return 1;

  CMonteCarloAnalysis read(m_values);
  for (int g = 0; g < 6; ++g) {
    const int selected = SelectedRadio(kMcGroups[g].first, kMcGroups[g].count);
    *McRadioValue(read, g) = selected != 0 ? selected : kMcGroups[g].count;
  }
  read.mcList = Checked(kMcList);
  read.wcOutputAll = Checked(kWcOutputAll);
  read.wcList = Checked(kWcList);
  for (int i = 0; i < CMonteCarloAnalysis::kTextCount; ++i)
    if (i != CMonteCarloAnalysis::kUnused) read.texts[i] = ReadText(kText + i);

  bool valid = true;
  if (read.kind == kKindMonteCarlo) {
    const int runs = std::atoi(read.texts[CMonteCarloAnalysis::kRuns].c_str());
    if (runs < 2 || runs > 1000) {
      MsgBoxWarningId(kBadRunCount, nullptr);
      FocusItem(kRuns);
      valid = false;
    }
  }
  if (Require(kOutputVar, kOutputVar + kLabelOffset)) return 0;
  if (read.kind == kKindWorstCase) {
    if (!valid) return 0;
    m_values = read;
    return 1;
  }
  if ((read.function == kFunctionRise || read.function == kFunctionFall) &&
      Require(kRiseFall, kRiseFall + kLabelOffset))
    return 0;
  if (read.mcOutput >= kOutputFirst && Require(kOutputValue, kOutputValue + kLabelOffset)) return 0;
  if (!valid) return 0;
  m_values = read;
  return 1;
}

// ---- the single values ----

CSensitivityDlg::CSensitivityDlg(const CSensAnalysis& values) : m_values(values) { SetTemplate("DLGSENS"); }

int CSensitivityDlg::OnInitDialog() {
  ShowText(kText, m_values.outputVariables);
  FocusItem(kText);
  return 0;
}

int CSensitivityDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  const std::string text = ReadText(kText);
  if (m_values.enabled && text.empty()) {
    MsgBoxWarningId(kNoOutputVariables, nullptr);
    FocusItem(kText);
    return 0;
  }
  m_values.outputVariables = text;
  return 1;
}

CTemperatureDlg::CTemperatureDlg(const CTempAnalysis& values) : m_values(values) { SetTemplate("DLGTEMP"); }

int CTemperatureDlg::OnInitDialog() {
  ShowText(kText, m_values.temperatures);
  FocusItem(kText);
  return 0;
}

int CTemperatureDlg::OnButton(int id) {
  if (id == IDOK) m_values.temperatures = ReadText(kText);
  return 1;
}

CTransferFunctionDlg::CTransferFunctionDlg(const CTfAnalysis& values) : m_values(values) { SetTemplate("DLGTF"); }

int CTransferFunctionDlg::OnInitDialog() {
  ShowText(kText, m_values.outputVariable);
  ShowText(kText2, m_values.inputSource);
  FocusItem(kText);
  return 0;
}

int CTransferFunctionDlg::OnButton(int id) {
  if (id == IDOK) {
    m_values.outputVariable = ReadText(kText);
    m_values.inputSource = ReadText(kText2);
  }
  return 1;
}

CBiasPointDetailDlg::CBiasPointDetailDlg(const COpAnalysis& values) : m_values(values) { SetTemplate("DLGOP"); }
