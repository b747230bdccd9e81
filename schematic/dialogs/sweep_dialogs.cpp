// The swept analyses' dialogs: AC sweep and noise, the DC sweep with its
// nested sweep, the parametric sweep and the digital parametric sweep.
#include "schematic/dialogs/analysis_dialogs.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"

namespace {

// Asked through ConfirmEmpty when the value-list scale is chosen and the list is empty; answering
// Yes lets OK go on with the empty list.
constexpr UINT kNoSweepValues = 13012;  // "You must specify at least one value to sweep"
// What the points of a sweep mean, by sweep type (linear, octave, decade).
constexpr UINT kTotalPoints = 23800, kPointsPerOctave = 23801, kPointsPerDecade = 23802;
// The step label of a linear sweep. This is a message number, while CSweepBlock::kIncrement
// further down is an index into the block's texts; the same goes for the bare kName, kStart and
// kEnd, which are control ids.
constexpr UINT kIncrement = 23888;

// AC sweep and noise.
constexpr int kAcFirstType = 101, kAcTypeCount = 3;
constexpr int kNoise = 201;
// Field and label ids run in step with CAcAnalysis's text indexes, so text i is edited in 301 + i
// and named by label 601 + i.
constexpr int kAcFirstText = 301, kAcFirstLabel = 601;

// The sweep dialogs.
constexpr int kFirstVariable = 101, kVariableCount = 5;
constexpr int kFirstScale = 106, kScaleCount = 4;
// The stored sweepType of a value list, equal to its button's offset from the first scale: 109 -
// 106 = 3.
constexpr int kValueListScale = 3;
constexpr int kNestedEnabled = 201;
constexpr int kSwitchButton = 501;
constexpr int kName = 301, kModelType = 302, kModelName = 303, kParamName = 304;
constexpr int kStart = 305, kEnd = 306, kStep = 307, kValues = 308;
constexpr int kLabelOffset = 300;  // label of field f: f + 300
constexpr int kLinear = 106, kValueList = 109;

}  // namespace

// ---- AC sweep and noise ----

CAcNoiseDlg::CAcNoiseDlg(const CAcAnalysis& values) : m_values(values) { SetTemplate("DLGACNOI"); }

// sweepType counts from 1 here, so 2 gives the points-per-octave label. A stored type outside 1 to
// 3 leaves the label as it is.
void CAcNoiseDlg::ShowPointsLabel(int sweepType) {
  static const UINT kLabels[] = {kTotalPoints, kPointsPerOctave, kPointsPerDecade};
  if (sweepType >= 1 && sweepType <= 3) SetItemText(kAcFirstLabel, DialogText(kLabels[sweepType - 1]).c_str());
}

int CAcNoiseDlg::OnInitDialog() {
  CheckBox(kNoise, m_values.noiseEnabled);
  SelectRadio(kAcFirstType, kAcTypeCount, m_values.sweepType);
  ShowPointsLabel(m_values.sweepType);
  for (int i = 0; i < CAcAnalysis::kTextCount; ++i) ShowText(kAcFirstText + i, m_values.texts[i]);
  const int selected = SelectedRadio(kAcFirstType, kAcTypeCount);
  // SelectedRadio counts from 1 and answers 0 for no selection: 2 puts the focus on button 102, 0
  // on the first text field.
  FocusItem(selected != 0 ? kAcFirstType + selected - 1 : kAcFirstText);
  return 0;
}

int CAcNoiseDlg::OnButton(int id) {
  if (id >= kAcFirstType && id < kAcFirstType + kAcTypeCount) {
    ShowPointsLabel(id - kAcFirstType + 1);
    return 0;
  }
  if (id != IDOK) return 1;
  // Everything is read into a copy and stored after the last check, so a refused OK followed by
  // Cancel leaves m_values untouched. Starting from m_values also keeps the old sweep type when no
  // button is selected.
  CAcAnalysis read(m_values);
  read.noiseEnabled = Checked(kNoise);
  if (const int selected = SelectedRadio(kAcFirstType, kAcTypeCount)) read.sweepType = selected;
  for (int i = 0; i < CAcAnalysis::kTextCount; ++i) read.texts[i] = ReadText(kAcFirstText + i);
  // The first field that fails ends the pass and 0 keeps the dialog open. The order of the list
  // decides which field the user is told about.
  for (int i : {CAcAnalysis::kPoints, CAcAnalysis::kStart, CAcAnalysis::kEnd})
    if (RequireNumber(kAcFirstText + i, kAcFirstLabel + i)) return 0;
  if (read.noiseEnabled)
    for (int i : {CAcAnalysis::kNoiseOutput, CAcAnalysis::kNoiseSource})
      if (Require(kAcFirstText + i, kAcFirstLabel + i)) return 0;
  m_values = read;
  return 1;
}

// ---- the sweep dialogs ----

CSweepDlg::CSweepDlg(const CSweepBlock& block, char kind) : m_block(block), m_kind(kind) {
  SetTemplate(kind == 'n' ? "DLGNEST" : kind == 'p' ? "DLGPARAM" : "DLGDC");
}

// Button 104 gives type 3, which turns the three model fields on and the name off. Type 1,
// temperature, needs neither group, so both go off. Validate demands the same fields, so a change
// here needs its match there.
void CSweepDlg::ApplyVariableType(int id) {
  const int type = id - kFirstVariable;  // 0 voltage source .. 4 global parameter
  const bool named = type == 0 || type == 2 || type == 4;
  const bool model = type == 3;
  EnableItems({kName, kName + kLabelOffset}, named);
  EnableItems({kModelType, kModelName, kParamName, kModelType + kLabelOffset, kModelName + kLabelOffset,
               kParamName + kLabelOffset},
              model);
}

void CSweepDlg::ApplyScale(int id) {
  const bool list = id == kValueList;
  EnableItems({kStart, kEnd, kStep, kStart + kLabelOffset, kEnd + kLabelOffset, kStep + kLabelOffset}, !list);
  EnableItems({kValues, kValues + kLabelOffset}, list);
  static const UINT kStepLabels[] = {kIncrement, kPointsPerOctave, kPointsPerDecade};
  // The guard also protects the index: the value list's button would give 3, past the end of the
  // three labels.
  if (!list) SetItemText(kStep + kLabelOffset, DialogText(kStepLabels[id - kFirstScale]).c_str());
}

int CSweepDlg::OnInitDialog() {
  // The block counts types from 0 and SelectRadio from 1. A stored type outside the table selects
  // no button, and then no Apply call changes which fields are enabled.
  SelectRadio(kFirstVariable, kVariableCount, m_block.variableType + 1);
  if (const int selected = SelectedRadio(kFirstVariable, kVariableCount))
    ApplyVariableType(kFirstVariable + selected - 1);
  SelectRadio(kFirstScale, kScaleCount, m_block.sweepType + 1);
  if (const int selected = SelectedRadio(kFirstScale, kScaleCount)) ApplyScale(kFirstScale + selected - 1);
  for (int i = 0; i < CSweepBlock::kTextCount; ++i) ShowText(kName + i, m_block.texts[i]);
  ShowText(kValues, m_block.valueList);
  if (m_kind == 'n') CheckBox(kNestedEnabled, m_block.enabled);
  return 0;
}

// Answers 1 when the input is refused and 0 once it has been stored in m_block, the reverse of
// what OnButton returns.
int CSweepDlg::Validate() {
  CSweepBlock read(m_block);
  if (const int selected = SelectedRadio(kFirstVariable, kVariableCount)) read.variableType = selected - 1;
  if (const int selected = SelectedRadio(kFirstScale, kScaleCount)) read.sweepType = selected - 1;
  // Disabled fields are read too, so texts typed for another variable type or scale are kept.
  for (int i = 0; i < CSweepBlock::kTextCount; ++i) read.texts[i] = ReadText(kName + i);
  read.valueList = ReadText(kValues);
  if (read.sweepType == kValueListScale && read.valueList.empty() && ConfirmEmpty(kValues, kNoSweepValues))
    return 1;
  if (m_kind == 'n') read.enabled = Checked(kNestedEnabled);
  switch (read.variableType) {
    case 0:
    case 2:
    case 4:
      if (Require(kName, kName + kLabelOffset)) return 1;
      break;
    case 3:
      for (int id : {kModelType, kModelName, kParamName})
        if (Require(id, id + kLabelOffset)) return 1;
      break;
    // Temperature (1) and stored types outside the table have nothing to name.
    default:
      break;
  }
  if (read.sweepType != kValueListScale)
    for (int id : {kStart, kEnd, kStep})
      if (RequireNumber(id, id + kLabelOffset)) return 1;
  m_block = read;
  return 0;
}

int CSweepDlg::OnButton(int id) {
  if (id >= kFirstVariable && id < kFirstVariable + kVariableCount) {
    ApplyVariableType(id);
    return 0;
  }
  if (id >= kFirstScale && id < kFirstScale + kScaleCount) {
    ApplyScale(id);
    return 0;
  }
  if (id == kSwitchButton && m_kind != 'p') {
    // Switching stores this dialog's values just as OK does, so invalid input keeps the user here.
    if (Validate()) return 0;
    // The result alone cannot tell a switch from a dialog that failed to open, since both are 0;
    // this flag can.
    m_switched = true;
    m_result = kAnalysisDialogSwitch;
    return -1;  // ends the dialog
  }
  if (id != IDOK) return 1;
  return Validate() ? 0 : 1;
}

// ---- the digital parametric sweep ----

CDigitalParamDlg::CDigitalParamDlg(const CSweepBlock& block) : m_block(block) { SetTemplate("DLGDPARA"); }

void CDigitalParamDlg::ApplyScale(bool valueList) {
  EnableItems({kStart, kEnd, kStep, kStart + kLabelOffset, kEnd + kLabelOffset, kStep + kLabelOffset}, !valueList);
  EnableItems({kValues, kValues + kLabelOffset}, valueList);
}

int CDigitalParamDlg::OnInitDialog() {
  ShowText(kName, m_block.texts[CSweepBlock::kName]);
  ShowText(kStart, m_block.texts[CSweepBlock::kStart]);
  ShowText(kEnd, m_block.texts[CSweepBlock::kEnd]);
  ShowText(kStep, m_block.texts[CSweepBlock::kIncrement]);
  ShowText(kValues, m_block.valueList);
  // Octave and decade have no button here, so any type but linear shows as a value list. OK then
  // stores 3: a block that held 1 comes back as 3 even if nothing was touched.
  const bool list = m_block.sweepType != 0;
  CheckBox(kLinear, !list);
  CheckBox(kValueList, list);
  ApplyScale(list);
  return 0;
}

int CDigitalParamDlg::OnButton(int id) {
  if (id == kLinear || id == kValueList) {
    ApplyScale(id == kValueList);
    return 0;
  }
  if (id != IDOK) return 1;
  // The copy carries over what this dialog does not show, such as the variable type and the model
  // texts.
  CSweepBlock read(m_block);
  read.sweepType = Checked(kLinear) ? 0 : kValueListScale;
  read.texts[CSweepBlock::kName] = ReadText(kName);
  read.texts[CSweepBlock::kStart] = ReadText(kStart);
  read.texts[CSweepBlock::kEnd] = ReadText(kEnd);
  read.texts[CSweepBlock::kIncrement] = ReadText(kStep);
  read.valueList = ReadText(kValues);
  if (read.sweepType == kValueListScale && read.valueList.empty() && ConfirmEmpty(kValues, kNoSweepValues))
    return 0;
  // The name is required for both scales, whatever variable type the block holds.
  if (Require(kName, kName + kLabelOffset)) return 0;
  if (read.sweepType == 0)
    for (int field : {kStart, kEnd, kStep})
      if (RequireNumber(field, field + kLabelOffset)) return 0;
  m_block = read;
  return 1;
}
