// The dialogs a placed part and a hierarchical block run on themselves, and
// a symbol's pin and implementation list editors: the reference designator
// and optimizer parameter dialogs of a part, Set Up Block and Change Pin of
// a block, Edit Pin ERC and Edit/Show Views of a symbol. The parts and
// symbols are the model; the dialogs are the editor's
// (schematic/dialogs/part_dialogs.h, block_dialogs.h, pin_dialogs.h,
// view_list_dialogs.h), installed with InstallEditorDialogs
// (schematic/dialogs/editor_dialogs_install.h) at drevna's start-up and in
// kstv-schtool's main; tests install doubles.
//
// Without an installed implementation each call writes "No editor is
// running: the <caption> dialog is not shown." to standard error
// (schematic/objects/editor_seams.h) and answers as the cancelled dialog
// does: IDCANCEL (2) for the first four, 0 (nothing changed) for the pin
// list and 1 (nothing changed) for the implementation list; records,
// pins and lists are left untouched.
#pragma once

#include <string>
#include <vector>

class CPartInstance;
class CPtrDList;
class CSchematic;
class CSchPage;
class CSymbol;
class CSymbolPin;

// What the reference designator dialog shows and answers: the package
// reference, gate and package type (the gate type is shown only).
struct CRefDesRecord {
  std::string packageReference;
  std::string gate;
  std::string packageType;
  std::string gateType;
  // Why the package could not list the gates (a string-table id; 0 when it
  // could or the part has no package): the dialog says so as it opens.
  int gateListError = 0;
};

// What the implementation dialog shows and answers: the implementation's
// file name, the path of the design that holds the block in full and as
// given (the dialog does not use the second), the device family and the
// view (the dialog's target).
struct CImplementationRecord {
  std::string name;
  std::string fullPath;
  std::string givenPath;
  std::string family;
  std::string view;
};

class IPartDialogs {
 public:
  virtual ~IPartDialogs() = default;
  // The reference designator dialog on record, offering gates (the
  // package's gates of the gate type) and types (its package types). 1 OK,
  // another value cancel.
  virtual int EditRefDes(CRefDesRecord* record, const std::vector<std::string>& gates,
                         const std::vector<std::string>& types) = 0;
  // The optimizer parameter dialog on part; *changed tells whether the
  // part's parameters were written back. 1 OK, another value cancel.
  virtual int EditOptParams(CPartInstance* part, CSchematic* design, CSchPage* page, int* changed) = 0;
  // Set Up Block on record (views: the view names offered while
  // descending, else null). 1 OK (record holds the answer), 501 ended with
  // the dialog's second button, 2 Cancel (record untouched).
  virtual int EditImplementation(CImplementationRecord* record, CPtrDList* views) = 0;
  // Change Pin on pin of symbol, the block's own symbol; the pin is changed
  // in place on OK. 1 OK, 2 Cancel.
  virtual int EditBlockPin(CSymbolPin* pin, CSymbol* symbol) = 0;
  // The pin list (pin ERC) editor of symbol: nonzero when something was
  // changed. flags CSymbol::kDialogReadOnly shows the list only.
  virtual int EditSymbolPins(CSymbol* symbol, int flags, const char* title) = 0;
  // The implementation list editor of symbol: 0 when something was
  // changed (flags as above).
  virtual int EditSymbolImplementations(CSymbol* symbol, int flags, const char* title) = 0;
};

// The answers without an editor (see the head of the file).
class CNoPartDialogs : public IPartDialogs {
 public:
  int EditRefDes(CRefDesRecord* record, const std::vector<std::string>& gates,
                 const std::vector<std::string>& types) override;
  int EditOptParams(CPartInstance* part, CSchematic* design, CSchPage* page, int* changed) override;
  int EditImplementation(CImplementationRecord* record, CPtrDList* views) override;
  int EditBlockPin(CSymbolPin* pin, CSymbol* symbol) override;
  int EditSymbolPins(CSymbol* symbol, int flags, const char* title) override;
  int EditSymbolImplementations(CSymbol* symbol, int flags, const char* title) override;
};

// Installs dialogs (not owned; null: the default again) and answers the
// one installed before (null for the default).
IPartDialogs* SetPartDialogs(IPartDialogs* dialogs);
// The installed dialogs, else the default: never null.
IPartDialogs* GetPartDialogs();
