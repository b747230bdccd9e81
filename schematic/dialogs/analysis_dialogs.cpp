// The analysis records' way to their dialogs, and the field checks and
// helpers the analysis dialogs share.
#include "schematic/dialogs/analysis_dialogs.h"

#include <cstring>
#include <vector>

#include "common/filecodes.h"
#include "common/numbers.h"
#include "schematic/dialogs/analysis_setup_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/netlist/bus_names.h"

namespace {

AnalysisDialogRunner g_runner = nullptr;

// A dialog of Dialog on a copy of the record's values (of Record); the
// values go back into the record for the answers that take them.
template <class Dialog, class Record>
int RunOnValues(CAnalysis* record, HWND owner) {
  auto* values = dynamic_cast<Record*>(record);
  if (values == nullptr) return IDCANCEL;
  Dialog dialog(*values);
  const int answer = dialog.Run(owner);
  if (answer == IDOK) *values = dialog.GetValues();
  return answer == IDOK ? IDOK : IDCANCEL;
}

// The sweep dialogs on one block of the record; the switch answer takes
// the block as OK does. A dialog that never opened answers Cancel.
int RunSweep(CSweepBlock* block, char kind, HWND owner) {
  CSweepDlg dialog(*block, kind);
  const int answer = dialog.Run(owner);
  if (answer == IDOK || dialog.Switched()) {
    *block = dialog.GetBlock();
    return answer == IDOK ? IDOK : kAnalysisDialogSwitch;
  }
  return IDCANCEL;
}

int RunLoadBias(CAnalysis* record, HWND owner) {
  auto* values = dynamic_cast<CLoadBiasAnalysis*>(record);
  if (values == nullptr) return IDCANCEL;
  CLoadBiasRecord shown;
  shown.enabled = values->enabled;
  std::strncpy(shown.fileName, values->fileName.c_str(), sizeof shown.fileName - 1);
  CLoadBiasDlg dialog(shown);
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  values->fileName = dialog.GetRecord().fileName;
  return IDOK;
}

int RunDcSweep(CAnalysis* record, HWND owner, bool nested) {
  auto* dc = dynamic_cast<CDcAnalysis*>(record);
  if (dc == nullptr) return IDCANCEL;
  return RunSweep(nested ? &dc->nested : &dc->primary, nested ? 'n' : 'd', owner);
}

int RunStep(CAnalysis* record, HWND owner, bool digital) {
  auto* step = dynamic_cast<CStepAnalysis*>(record);
  if (step == nullptr) return IDCANCEL;
  if (!digital) return RunSweep(&step->sweep, 'p', owner) == IDOK ? IDOK : IDCANCEL;
  CDigitalParamDlg dialog(step->sweep);
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  step->sweep = dialog.GetBlock();
  return IDOK;
}

}  // namespace

AnalysisDialogRunner SetAnalysisDialogRunner(AnalysisDialogRunner runner) {
  AnalysisDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

int RunAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) {
  if (g_runner != nullptr) return g_runner(templateName, record, second, owner);
  return RunBuiltInAnalysisDialog(templateName, record, second, owner);
}

int RunBuiltInAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) {
  if (templateName == nullptr || record == nullptr) return IDCANCEL;
  const std::string name = templateName;
  if (name == "DLGACNOI") return RunOnValues<CAcNoiseDlg, CAcAnalysis>(record, owner);
  if (name == "DLGDC") return RunDcSweep(record, owner, false);
  if (name == "DLGNEST") return RunDcSweep(record, owner, true);
  if (name == "DLGPARAM") return RunStep(record, owner, false);
  if (name == "DLGDPARA") return RunStep(record, owner, true);
  if (name == "DLGTRAN") return RunOnValues<CTransientDlg, CTranAnalysis>(record, owner);
  if (name == "DLGBIAS") return RunOnValues<CSaveBiasDlg, CSaveBiasAnalysis>(record, owner);
  if (name == "DLGEDIT1") return RunLoadBias(record, owner);
  if (name == "DLGMONTE") return RunOnValues<CMonteCarloDlg, CMonteCarloAnalysis>(record, owner);
  if (name == "DLGSENS") return RunOnValues<CSensitivityDlg, CSensAnalysis>(record, owner);
  if (name == "DLGTEMP") return RunOnValues<CTemperatureDlg, CTempAnalysis>(record, owner);
  if (name == "DLGTF") return RunOnValues<CTransferFunctionDlg, CTfAnalysis>(record, owner);
  if (name == "DLGOP") return RunOnValues<CBiasPointDetailDlg, COpAnalysis>(record, owner);
  // The options, digital options, viewer, library, implementation and FPGA
  // dialogs; any other template answers Cancel.
  return RunSimulationSetupDialog(templateName, record, second, owner) == IDOK ? IDOK : IDCANCEL;
}

// ---- the field helpers ----

void CAnalysisDialog::ShowText(int id, const std::string& text, int size) {
  LimitItemText(id, size - 1);
  SetItemText(id, text.substr(0, static_cast<size_t>(size - 1)).c_str());
}

std::string CAnalysisDialog::ReadText(int id, int size) {
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  GetItemText(id, buffer.data(), size);
  return buffer.data();
}

int CAnalysisDialog::Require(int id, int labelId) {
  if (!ReadText(id).empty()) return 0;
  WarnRequiredField(ReadText(labelId, 256).c_str(), m_hWnd);
  FocusItem(id);
  return 1;
}

int CAnalysisDialog::CheckNumber(int id) {
  const std::string text = ReadText(id);
  double value = 0.0;
  if (ParseEngNumber(text.c_str(), &value) == 0) return 0;
  if (!ConfirmLeaveDialog(TEXT_ERR_NUMBER_FORMAT, text.c_str(), m_hWnd)) return 0;
  FocusItem(id);
  return 1;
}

int CAnalysisDialog::ConfirmEmpty(int id, UINT message) {
  if (!ConfirmLeaveDialog(static_cast<int>(message), "", m_hWnd)) return 0;
  FocusItem(id);
  return 1;
}

void CAnalysisDialog::SelectRadio(int first, int count, int position) {
  for (int i = 0; i < count; ++i) CheckBox(first + i, i + 1 == position);
}

int CAnalysisDialog::SelectedRadio(int first, int count) {
  for (int i = 0; i < count; ++i)
    if (Checked(first + i)) return i + 1;
  return 0;
}

void CAnalysisDialog::EnableItems(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) enable ? EnableItem(id) : DisableItem(id);
}

void CAnalysisDialog::CheckBox(int id, int on) { on ? CheckItem(id) : UncheckItem(id); }
