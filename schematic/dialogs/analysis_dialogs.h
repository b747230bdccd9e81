// The set-up dialogs the analysis records run.
//
// Only what the records call is declared here so far; the dialogs come with
// the editor's dialog code.
#pragma once

#include "platform/window/wintypes_ui.h"

class CAnalysis;

// Answers of an analysis dialog besides OK (1) and Cancel (2): the switch
// button of the DC sweep dialog pair ("DLGDC" to "DLGNEST" and back).
constexpr int kAnalysisDialogSwitch = 0;

// Runs the set-up dialog of the template on record, a copy the caller owns
// and takes back on OK; second is the implementation record that the
// digital set-up ("DLGDOPTS") edits together with the options, else null.
// 1 OK, kAnalysisDialogSwitch for the switch button, any other value cancel.
int RunAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner);
