// What the Find, Replace and global attribute commands exchange with their
// dialogs ("Find", "Replace Part", "Global Edit Attributes").
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/view/page_edit_context.h"

constexpr const char* kFindDialog = "DLGSRCH";
constexpr const char* kReplaceDialog = "DLGREPL";
constexpr const char* kGlobalEditDialog = "DLGGBLED";

// In: the context's last request. Out (OK): the request to search with;
// the dialog checks that it holds at least one criterion, and sets changed
// when criteria were added, deleted or edited.
struct CFindRecord : CDialogRecord {
  CPageEditContext::FindRequest request;
  int changed = 0;
};

// In: the dialog's defaults, the number of selected objects and the
// symbol libraries the design sees (in search order; not owned). Out (OK):
// the choices. scope 0 the selected parts only, 1 the current page, 2 every
// page.
struct CReplaceRecord : CDialogRecord {
  int keepAttributeValues = 1;
  int scope = 1;
  std::string target;       // may hold the wildcards ? and *
  std::string replacement;
  int selectedCount = 0;
  CSymbolLibraryList libraries;
};

// In: one entry per changeable attribute name of the selection, with the
// value they share (blank where the objects differ). Out (OK): the values
// entered, each entry the user changed marked.
struct CGlobalEditRecord : CDialogRecord {
  struct Entry {
    std::string name;
    std::string value;
    int changed = 0;
  };
  std::vector<Entry> entries;
};

// The dialogs these commands open (not owned; null: each dialog is answered
// Cancel). Answers the ones before.
CCommandDialogs* SetFindCommandDialogs(CCommandDialogs* dialogs);
