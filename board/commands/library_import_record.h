// The import dialog's record (common/command_dialogs.h), which the
// footprint editor's Import and the package library's Import both hand it.
#pragma once

#include <string>

#include "common/command_dialogs.h"

class CLibraryFile;

// "DLGIMPT": a file of the extension and the name of the entry it becomes
// in library, under the title and with the name's label (either empty
// keeps the dialog's own); 1 for OK with path (full) and name.
struct CLibraryImportRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGIMPT";
  CLibraryFile* library = nullptr;
  std::string extension;
  std::string title;
  std::string label;
  std::string path;
  std::string name;
};
