// The set-up dialogs the analysis records run.
//
// The records reach their dialogs through RunAnalysisDialog by template
// name; the dialog classes are in analysis_setup_dialogs.h.
#pragma once

#include "platform/window/wintypes_ui.h"
#include "schematic/analysis/analysis_dialog_seam.h"  // kAnalysisDialogSwitch

class CAnalysis;

// Runs the set-up dialog of the template on record, a copy the caller owns
// and takes back on OK; second is the implementation record that the
// digital set-up ("DLGDOPTS") edits together with the options, else null.
// 1 OK, kAnalysisDialogSwitch for the switch button, any other value cancel
// (also for a template without a dialog, or one whose window could not be
// made).
int RunAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner);
// The same with the dialogs themselves, whatever runner is in place.
int RunBuiltInAnalysisDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner);

// Puts runner in the place of every analysis dialog (null: the dialogs
// again) and answers the runner before. The records' own tests answer the
// dialogs from a script this way.
using AnalysisDialogRunner = int (*)(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner);
AnalysisDialogRunner SetAnalysisDialogRunner(AnalysisDialogRunner runner);
