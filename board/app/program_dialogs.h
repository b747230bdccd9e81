// The dialogs the board windows' commands open in the program: the file
// choice (Save As, Export Padstacks) through the board editor's file
// dialog, and the "Move Delta" dialog of Move Delta. Each board window's core is given them once the window exists.
#pragma once

#include "common/command_dialogs.h"

class CDocument;

class PCBProgramDialogs : public CCommandDialogs {
 public:
  // The file choice runs the file dialog over the main window. For a
  // dialog the program does not have the user is told, under the dialog's
  // caption, that it is not available in this version; then IDCANCEL.
  int RunDialog(const char* templateName, CDialogRecord* record) override;
};

// Gives every board or footprint view of document (may be null) the
// program's dialogs, then, for a window that had none yet, runs a board
// design's new-footprint check after the board read, which could not ask
// before; answers document.
CDocument* GiveBoardDialogs(CDocument* document);
