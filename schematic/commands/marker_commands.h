// What the Markers menu's commands exchange with their one dialog: the
// library browser Mark Advanced opens to choose a marker symbol.
#pragma once

#include <string>

#include "common/command_dialogs.h"

// The library browser's template.
constexpr const char* kLibraryBrowserDialog = "DLGGETP";

struct CLibraryBrowserRecord : CDialogRecord {
  // In: the title's string-table id and the symbol to start at. Out: the
  // symbol chosen.
  int titleId = 0;
  std::string name;
};

// The dialogs the marker commands open (not owned; null: each dialog is
// answered Cancel). Answers the ones before.
CCommandDialogs* SetMarkerCommandDialogs(CCommandDialogs* dialogs);
