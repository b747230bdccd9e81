// The transient analysis dialog with the Fourier analysis that rides on it.
#include "schematic/dialogs/analysis_setup_dialogs.h"

namespace {

constexpr char kTemplate[] = "DLGTRAN";
constexpr int kDetailedBias = 201, kSkipInitial = 202, kFourier = 203;
constexpr int kFirstText = 301;  // print step .. harmonics: 301 to 306, labels 601 to 606
constexpr int kFirstLabel = 601;
constexpr int kVariables = 307, kVariablesLabel = 607;

}  // namespace

CTransientDlg::CTransientDlg(const CTranAnalysis& values) : m_values(values) { SetTemplate(kTemplate); }

int CTransientDlg::OnInitDialog() {
  CheckBox(kDetailedBias, m_values.biasDetail);
  CheckBox(kSkipInitial, m_values.skipBiasPoint);
  CheckBox(kFourier, m_values.fourierEnabled);
  for (int i = 0; i < CTranAnalysis::kTextCount; ++i) ShowText(kFirstText + i, m_values.texts[i]);
  ShowText(kVariables, m_values.fourierVariables, kFourierVariablesSize);
  FocusItem(kFirstText);
  return 0;
}

int CTransientDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  CTranAnalysis read(m_values);
  read.biasDetail = Checked(kDetailedBias);
  read.skipBiasPoint = Checked(kSkipInitial);
  read.fourierEnabled = Checked(kFourier);
  for (int i = 0; i < CTranAnalysis::kTextCount; ++i) read.texts[i] = ReadText(kFirstText + i);
  read.fourierVariables = ReadText(kVariables, kFourierVariablesSize);

  const int printStep = kFirstText + CTranAnalysis::kPrintStep;
  const int finalTime = kFirstText + CTranAnalysis::kFinalTime;
  if (Require(printStep, kFirstLabel + CTranAnalysis::kPrintStep)) return 0;
  if (Require(finalTime, kFirstLabel + CTranAnalysis::kFinalTime)) return 0;
  if (read.fourierEnabled) {
    if (Require(kFirstText + CTranAnalysis::kFourierCenter, kFirstLabel + CTranAnalysis::kFourierCenter)) return 0;
    if (Require(kVariables, kVariablesLabel)) return 0;
  }
  for (int i = 0; i < CTranAnalysis::kTextCount; ++i)
    if (!read.texts[i].empty() && CheckNumber(kFirstText + i)) return 0;
  m_values = read;
  return 1;
}
