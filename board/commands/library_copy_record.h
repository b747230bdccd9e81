// The copy dialog's record (common/command_dialogs.h), which the footprint
// editor's Copy and the package library's Copy both hand it.
#pragma once

#include <string>

#include "common/command_dialogs.h"

class CLibraryFile;

// "DLGCPSYM": a new name in destination for an entry of source (the
// destination when null), listed by the dialog, under the title and with
// the two names' labels (empty keeps the dialog's own); 1 for OK with both
// names, 501 for "Select Lib", 2 for Cancel.
struct CLibraryCopyRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCPSYM";
  static constexpr int kSelectLibrary = 501;
  std::string title;
  std::string newLabel;
  std::string existingLabel;
  CLibraryFile* destination = nullptr;
  CLibraryFile* source = nullptr;
  std::string newName;
  std::string existingName;
};
