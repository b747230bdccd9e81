// The set-up dialogs the analysis records run on themselves, by template
// name ("DLGDC", "DLGNEST", "DLGDOPTS", "DLGPROBE", ...). The records are
// the model; the dialogs are the editor's (RunAnalysisDialog of
// schematic/dialogs/analysis_dialogs.h), installed with
// InstallEditorDialogs (schematic/dialogs/editor_dialogs_install.h) at
// drevna's start-up and in kstv-schtool's main; tests install doubles or
// script the real dialogs.
//
// Without an installed implementation a call writes "No editor is running:
// the <template name> dialog is not shown." to standard error
// (schematic/objects/editor_seams.h) and answers IDCANCEL (2): the record
// stays as it was.
#pragma once

#include "platform/window/wintypes_ui.h"

class CAnalysis;

// Answers of an analysis dialog besides OK (1) and Cancel (2): the switch
// button of the DC sweep dialog pair ("DLGDC" to "DLGNEST" and back).
constexpr int kAnalysisDialogSwitch = 0;

class IAnalysisDialogs {
 public:
  virtual ~IAnalysisDialogs() = default;
  // The set-up dialog of the template on record, a copy the caller owns
  // and takes back on OK; second is the implementation record that the
  // digital set-up ("DLGDOPTS") edits together with the options, else
  // null. 1 OK, kAnalysisDialogSwitch for the switch button, any other
  // value cancel.
  virtual int EditAnalysis(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) = 0;
};

// The answer without an editor: IDCANCEL and the "no editor" line.
class CNoAnalysisDialogs : public IAnalysisDialogs {
 public:
  int EditAnalysis(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) override;
};

// Installs dialogs (not owned; null: the default again) and answers the
// one installed before (null for the default).
IAnalysisDialogs* SetAnalysisDialogs(IAnalysisDialogs* dialogs);
// The installed dialogs, else the default: never null.
IAnalysisDialogs* GetAnalysisDialogs();
