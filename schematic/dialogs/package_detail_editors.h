// The small editors the package definition dialog opens for one aspect of a
// package: its gate types ("DLGGTYPE"), its package type entries
// ("DLGPACK1"), the pin numbers of one gate type in one entry ("DLGPACK2")
// or the shared pins of one entry ("DLGPACK3"), the pin swap groups of one
// gate type ("DLGPSWAP"), and the package classes with their package types
// ("DLGPACKT", whose class names are edited in "DLGSTRS").
//
// Each edits a working copy its caller hands it; the caller applies the
// copy after OK (the pin swap editor alone writes into the package, on OK).
// The list editors show their entries followed by one empty line that
// stands for a new entry; Change and Delete act on an entry only; names are
// unique without regard to case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_def.h"

// The list editors' buttons: Add, Change and Delete by their ids, OK
// through Accept, and the refusal of every command while a nested dialog
// runs.
class CNameListDlg : public CSchDialog {
 public:
  int OnButton(int id) override;

 protected:
  CNameListDlg(int addId, int changeId, int deleteId) : m_addId(addId), m_changeId(changeId), m_deleteId(deleteId) {}
  virtual void Add() = 0;
  virtual void Change() = 0;
  virtual void Delete() = 0;
  // OK: 1 closes the dialog, 0 keeps it open.
  virtual int Accept() { return 1; }
  // A button other than the three and OK.
  virtual void OnOtherButton(int /*id*/) {}
  // The selected line of a list of count entries and the empty line: the
  // entry, -1 for the empty line or none.
  int SelectedEntry(int listId, size_t count);
  // Where Add inserts: before the selected entry, at the end for the empty
  // line or none.
  int InsertPosition(int listId, size_t count);
  // Whether Add takes name: not empty and not listed in any case (else
  // after the warning).
  bool IsNewName(const std::string& name, const StringList& names);

 private:
  int m_addId, m_changeId, m_deleteId;
};

// The gate types of a package: three parallel arrays, a new line without an
// object (null).
class CGateTypesDlg : public CNameListDlg {
 public:
  CGateTypesDlg(std::vector<CGateType*>* objects, StringList* names, StringList* gateLists);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

  static constexpr int kName = 301, kGates = 302, kList = 401, kAdd = 501, kChange = 502, kDelete = 503;

 private:
  void FillList(int select);
  void ShowSelection();
  void EnableButtons();
  void Add() override;
  void Change() override;
  void Delete() override;
  int Accept() override;

  std::vector<CGateType*>* m_objects;
  StringList* m_names;
  StringList* m_gateLists;
};

// The package type entries of a package (names only): the names and the
// entries, a new line without an entry (null).
class CPackageTypesDlg : public CNameListDlg {
 public:
  CPackageTypesDlg(int gateTypeCount, StringList* names, std::vector<CPkgType*>* objects);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

  static constexpr int kName = 301, kList = 401, kConfigured = 402, kAdd = 501, kChange = 502, kDelete = 503;

 private:
  void FillList(int select);
  void EnableButtons();
  // The name field with every blank and tab taken out.
  std::string TypedName();
  // Each answers whether it took the name (false after its warning).
  bool AddName();
  bool ChangeName();
  void Add() override { AddName(); }
  void Change() override { ChangeName(); }
  void Delete() override;
  int Accept() override;

  int m_gateTypeCount;
  StringList* m_names;
  std::vector<CPkgType*>* m_objects;
};

// What the pin assignment editor works on: the pins of one gate type in one
// package type entry (or the entry's shared pins), the entry's name and the
// pin names of the symbol that shows the gate type, as hints.
struct CPinAssignRecord {
  std::vector<std::unique_ptr<CPackagePin>> pins;
  std::string pkgTypeName;  // at most 100 characters
  bool hasSymbolPins = false;
  StringList symbolPins;
};

// The pin numbers of a gate type ("DLGPACK2": with gateType) or the shared
// pins ("DLGPACK3": gateType null) as rows of pin name and number, grouped
// by gate. After OK the record's pins are rebuilt from the rows and, for a
// gate type, its name is the name field's.
class CPinAssignDlg : public CSchDialog {
 public:
  CPinAssignDlg(CPinAssignRecord* record, const CGateType* gateType, const char* title);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kPkgName = 301, kGate = 302, kPinName = 303, kPinNumber = 304, kRows = 401;
  static constexpr int kSave = 501, kDelete = 502;

 private:
  int GateCount() const;
  // The gate whose rows hold row.
  int GateOfRow(int row) const;
  // The rows of gate g: [first, end).
  int FirstRow(int g) const { return m_firstRows[static_cast<size_t>(g)]; }
  int EndRow(int g) const;
  std::string GateName(int g) const;
  std::string RowText(int row) const;
  void BuildRows();
  void FillList();
  void ShowRow(int row);
  // false when nothing was saved.
  bool SaveAssignment();
  void DeleteRow();
  bool AskToSaveCurrent();
  bool ConfirmDuplicates();
  void RebuildPins();

  CPinAssignRecord* m_record;
  const CGateType* m_gateType;
  std::string m_title;
  StringList m_rowNames;
  StringList m_rowNumbers;
  std::vector<int> m_firstRows;
};

// The pin swap groups of one gate type of a package, written into the
// package on OK.
class CPinSwapDlg : public CSchDialog {
 public:
  CPinSwapDlg(CPackageDef* package, const char* gateTypeName);
  int OnInitDialog() override;
  int OnButton(int id) override;

  static constexpr int kPackageName = 601, kGates = 602, kPins = 401, kSwaps = 402, kAssign = 501, kClear = 502;

 private:
  // The gate type's pins in the first package type entry, those already
  // in a swap group left out when asked.
  void FillPins(bool leaveOutSwapped);
  // false after the warning.
  bool Assign();
  void Clear();
  StringList Swaps();

  CPackageDef* m_package;
  std::string m_gateTypeName;
};

// A list of names with an object per name (here: the package classes, whose
// objects are the classes being configured; a new line has none). title
// and label replace the window title and the field's label.
class CStringListDlg : public CNameListDlg {
 public:
  CStringListDlg(std::vector<const CPackageClassEntry*>* objects, StringList* names, const char* title,
                 const char* label);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

  static constexpr int kLabel = 601, kName = 301, kList = 401, kAdd = 501, kChange = 502, kDelete = 503;

 private:
  void FillList(int select);
  void ShowLine(int row);
  void Add() override;
  void Change() override;
  void Delete() override;

  std::vector<const CPackageClassEntry*>* m_objects;
  StringList* m_names;
  std::string m_title;
  std::string m_label;
};

// The package classes and the package types of each class, edited in
// place; *changed is set when the class list itself was edited.
class CPackageClassesDlg : public CNameListDlg {
 public:
  CPackageClassesDlg(std::vector<CPackageClassEntry>* classes, bool* changed);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

  static constexpr int kClasses = 401, kTypes = 402, kName = 301;
  static constexpr int kEditClasses = 501, kAdd = 502, kChange = 503, kDelete = 504;

 private:
  CPackageClassEntry* SelectedClass();
  int SelectedType();
  void FillClasses();
  void FillTypes(int select);
  void EnableButtons();
  void EditClasses();
  void Add() override;
  void Change() override;
  void Delete() override;
  int Accept() override;
  void OnOtherButton(int id) override;

  std::vector<CPackageClassEntry>* m_classes;
  bool* m_changed;
  int m_class = 0;
};

// The dialog the package classes run for "Configure Package Types".
IPackageTypesDialog* GetPackageTypesDialog();
