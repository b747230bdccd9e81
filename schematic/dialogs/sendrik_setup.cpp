// The signal-integrity set-up and crosstalk dialogs and the signal control
// file.
#include "schematic/dialogs/sendrik_dialog.h"

void CSendrikDlg::RunSetup() {}
int CSendrikDlg::WriteSignalControlFile(const char*) { return 0; }
