// The signal selection dialogs of the signal-integrity link.
#include "schematic/dialogs/sendrik_dialog.h"

int CSendrikDlg::SelectSimSignals() { return 0; }
