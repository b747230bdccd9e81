// The records the package library commands exchange with their dialogs
// (common/command_dialogs.h): each names its dialog's template, carries what
// the dialog shows and gets back what the user chose.
#pragma once

#include <string>
#include <vector>

#include "board/commands/library_copy_record.h"
#include "board/commands/library_import_record.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"

class CPackageDef;
class CPackageLibrary;
class PackagingTool;

// "Edit Package Library": the library of tool, whose operations the
// dialog's buttons run (501 edit, 502 delete, 503 export, 504 new, 505
// import, 506 copy); 1 when it ends with OK.
struct CPackageLibraryEditRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGPKGEDIT";
  PackagingTool* tool = nullptr;
};

// "Package Definition" on package, with the window title and the library
// its AKO names are looked up in; 1 for OK, the package then edited.
struct CPackageDefinitionRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGPKG";
  CPackageDef* package = nullptr;
  std::string title;
  CPackageLibrary* library = nullptr;
};

// The message list: the messages the reading of the file at path reported.
struct CMessageListRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGMSGLIST";
  std::string path;
  std::vector<std::string> messages;
};
