// The Bias Point Data Display Options command of the Analysis menu: the
// options dialog on the design's significant digits and the warning
// setting; after OK the settings and the design take the new values and the
// bias values shown on the design's loaded pages are rebuilt with the new
// digits.
#pragma once

class CSchematic;
class CBiasDisplayOptionsDlg;

// 0 after OK or Cancel; 1 without a design.
int BiasDisplayOptionsCommand(CSchematic* design);
// Takes the dialog's values after OK (the command's second half).
void ApplyBiasDisplayOptions(CSchematic* design, const CBiasDisplayOptionsDlg& dialog);
