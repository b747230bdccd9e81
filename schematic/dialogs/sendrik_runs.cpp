// The runs of the signal-integrity dialog: extraction by the outside
// program and the simulations with and without parasitics.
#include "schematic/dialogs/sendrik_dialog.h"

int CSendrikDlg::Extract(int, const std::vector<std::string>&) { return 0; }
int CSendrikDlg::ReleaseSimDataFile(std::string* path, const CToolInterface*) {
  if (path) path->clear();
  return 0;
}
void CSendrikDlg::SimulateWithParasitics() {}
void CSendrikDlg::SimulateWithoutParasitics() {}
