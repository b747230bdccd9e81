// The dialogs a hierarchical block runs: the block pin dialog and the
// implementation dialog.
//
// Only what the drawable objects call is declared here so far; the dialogs
// come with the editor's dialog code.
#pragma once

#include <string>

class CPtrDList;
class CSymbol;
class CSymbolPin;

// What the implementation dialog shows and answers: the implementation's
// name, its path in full and as given, the family and the view.
struct CImplementationRecord {
  std::string name;
  std::string fullPath;
  std::string givenPath;
  std::string family;
  std::string view;
};

// The block pin dialog ("DLGCHGP") on pin of symbol: the user may rename
// the pin and change its type. 1 OK, 501 the attributes button, another
// value cancel.
int RunBlockPinDialog(CSymbolPin* pin, CSymbol* symbol);
// The implementation dialog ("DLGBLKST"; "DLGBLKSTFPGA" when a view list
// is given and the program setting selects it) on record; views: null or a
// list of char* view names. 1 OK, 501 the second button (the
// implementation list), another value cancel.
int RunImplementationDialog(CImplementationRecord* record, CPtrDList* views);
