// The signal-integrity command, its working record and the main dialog.
#include "schematic/dialogs/sendrik_dialog.h"

void CSendrikDlgData::AssignCrosstalk(const CSendrikDlgData& other) {
  if (&other == this) return;
  maxConductors = other.maxConductors;
  maxSearchRadius = other.maxSearchRadius;
  minParallelLength = other.minParallelLength;
  crosstalkMode = other.crosstalkMode;
}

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

CSendrikDlg::CSendrikDlg(CSendrikDlgData* data, const std::vector<std::string>* extractSignals) : m_data(data) {
  SetTemplate("DLGSENDRIK");
  if (extractSignals) m_signals = *extractSignals;
}

int CSendrikDlg::OnInitDialog() { return CSchDialog::OnInitDialog(); }
int CSendrikDlg::OnCommand(int id, WPARAM wParam) { return CSchDialog::OnCommand(id, wParam); }

int CSendrikDlg::GetSignalList(std::vector<std::string>* out) const {
  out->clear();
  if (!m_data || !m_data->external || m_signals.empty()) return 0;
  *out = m_signals;
  return static_cast<int>(out->size());
}

bool SignalIntegrityCommand(CSchematic*) { return true; }
