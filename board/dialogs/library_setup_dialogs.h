// Where the board editor finds its libraries, as kept in the suite ini
// file: "Library Setup" ("DLGLIBSETUP") shows the package libraries ("PART
// LIBS", shared with the schematic editor), the footprint libraries
// ("TRAZELON FOOTPRINTS"), LIBPATH and the padstack library ("TRAZELON
// PADSTACKS" LIB1), and opens the two list editors: "Setup Package
// Libraries" ("DLGLIBLIST") over package library entries and "Files List"
// ("DLGFILESLIST") over footprint library file names. Nothing reaches the
// ini file before the set-up's OK.
#pragma once

#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"
#include "board/dialogs/string_list_dialog.h"
#include "board/model/library_lists.h"

class CCommandDialogs;

inline constexpr char kLibrarySetupTemplate[] = "DLGLIBSETUP";
inline constexpr char kPackageLibraryListTemplate[] = "DLGLIBLIST";
inline constexpr char kLibraryFilesListTemplate[] = "DLGFILESLIST";

// Package library entries are split by SplitLibraryEntry
// (board/model/library_lists.h), the loader's own reading, and the
// set-up's package list shows PackageLibraryOfEntry, the file that loads.

// Whether two entries name the same library with the same extensions
// (compared exactly after splitting).
bool SameLibraryEntry(const std::string& a, const std::string& b);
// The entry text of name with the extensions given (empty: not given):
// "name  [sym,pkg]", "name  [sym]", "name  [,pkg]", each piece in double
// quotes unless it begins with one; the name alone, as typed, without any.
std::string FormatLibraryEntry(const std::string& name, const std::string& symbol, const std::string& package);

// "Setup Package Libraries": edits entries; after OK, Entries() are the
// edited entries in list order.
class PackageLibraryListDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kNameId = 301;
  static constexpr int kSymbolId = 201;
  static constexpr int kSymbolExtId = 302;
  static constexpr int kPackageId = 202;
  static constexpr int kPackageExtId = 303;
  static constexpr int kAddId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kBrowseId = 504;
  static constexpr int kHelpId = 4183;
  // The file dialog's kind of package libraries and its title.
  static constexpr int kPackageLibraryKind = 17;
  static constexpr int kOpenTitle = 32259;

  // dialogs: where Browse runs the file dialog (none: Browse says so).
  PackageLibraryListDialog(std::vector<std::string> entries, CCommandDialogs* dialogs);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  void ShowEntry();
  // 1 and *entry built from the fields (empty for an empty name); 0 when a
  // library file named is not found (the warning shown).
  int BuildEntry(std::string* entry);
  void Add();
  void Change();
  void Delete();
  void Browse();
  // 0 lets OK close the dialog.
  int Validate();
  int Selected();
  std::string FieldText(int id);

  std::vector<std::string> m_entries;
  CCommandDialogs* m_dialogs;
};

// "Files List": the string list dialog over file names, with Browse (504)
// and a question on OK for a typed name not in the list.
class LibraryFilesListDialog : public StringListDialog {
 public:
  static constexpr int kBrowseId = 504;
  // "Add file name?"
  static constexpr unsigned kAskAddText = 31783;

  // texts: edited in place. kind and titleId: the file dialog Browse runs
  // (through dialogs; none: Browse says so).
  LibraryFilesListDialog(std::vector<std::string>* texts, int kind, int titleId, const std::string& label,
                         const std::string& caption, CCommandDialogs* dialogs);

  int OnButton(int id) override;
  // The string list dialog's check before OK is ConfirmPending here.
  int CheckAll() override { return ConfirmPending(); }
  // A typed name not in the list: "Add file name?" (Yes adds it and keeps
  // the dialog open, No lets OK go on, Cancel keeps it open). 0 lets OK
  // go on.
  int ConfirmPending();

 private:
  void Browse();
  int m_kind;
  int m_titleId;
  std::string m_caption;
  CCommandDialogs* m_dialogs;
};

class LibrarySetupDialog : public PCBDialog {
 public:
  static constexpr int kPackageListId = 401;
  static constexpr int kFootprintListId = 402;
  static constexpr int kLibraryPathId = 301;
  static constexpr int kPadstackId = 302;
  static constexpr int kSetupPackagesId = 501;
  static constexpr int kSetupFootprintsId = 502;
  static constexpr int kHelpId = 4182;
  // "Path is too long."
  static constexpr unsigned kPathTooLongText = 10458;
  // The footprint library file dialog's kind (".flb") and the list
  // editor's caption.
  static constexpr int kFootprintLibraryKind = 8;
  static constexpr unsigned kFootprintCaptionText = 31784;
  static constexpr unsigned kFootprintLabelText = 31785;

  // dialogs: where the list editors' Browse runs the file dialog.
  explicit LibrarySetupDialog(CCommandDialogs* dialogs = nullptr);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  bool PackagesChanged() const { return m_packagesChanged; }
  bool FootprintsChanged() const { return m_footprintsChanged; }

 private:
  void FillPackageList();
  void FillFootprintList();
  void SetupPackages();
  void SetupFootprints();
  int Accept();

  std::vector<std::string> m_packages;
  std::vector<std::string> m_footprints;
  // The padstack library as read when the dialog opened.
  std::string m_padstack;
  bool m_packagesRead = false;
  bool m_footprintsRead = false;
  bool m_packagesChanged = false;
  bool m_footprintsChanged = false;
  CCommandDialogs* m_dialogs;
};
