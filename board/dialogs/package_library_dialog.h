// "Edit Package Library" ("DLGPKGEDIT"): the front panel of the package
// library command. It lists the packages of the command's open library,
// hands the chosen name to the command's operations (each makes its change
// at once) and prints the package definitions to a file or the printer. OK
// and Cancel only close it.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class CCommandDialogs;
class CPackageLibrary;

// What the package library command does for the dialog's buttons.
class PackageLibraryOperations {
 public:
  virtual ~PackageLibraryOperations() = default;
  // The open library (null: none).
  virtual CPackageLibrary* OpenPackageLibrary() = 0;
  virtual void EditPackage(const char* name) = 0;
  virtual void DeletePackage(const char* name) = 0;
  virtual void ExportPackage(const char* name) = 0;
  virtual void NewPackage() = 0;
  virtual void ImportPackage() = 0;
  virtual void CopyPackage() = 0;
};

class PackageLibraryDialog : public PCBDialog {
 public:
  static constexpr int kNameId = 301;
  static constexpr int kListId = 401;
  static constexpr int kEditId = 501;
  static constexpr int kDeleteId = 502;
  static constexpr int kExportId = 503;
  static constexpr int kNewId = 504;
  static constexpr int kImportId = 505;
  static constexpr int kCopyId = 506;
  static constexpr int kPrintId = 507;
  static constexpr int kEntireLibraryId = 201;
  static constexpr int kToFileId = 101;
  static constexpr int kToPrinterId = 102;
  static constexpr int kHelpId = 4150;
  // The file dialog of package definition listings (".pdf") and its title.
  static constexpr int kListingKind = 15;
  static constexpr int kSaveTitle = 32258;

  // dialogs: where Print to a file asks for the file (none: it says so).
  PackageLibraryDialog(PackageLibraryOperations* command, CCommandDialogs* dialogs);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  void FillList();
  void ShowSelected();
  std::string ChosenName();
  void PrintDefinitions();
  // Writes the header and the definitions to path: 0, or 1 after the
  // warning was shown.
  int WriteDefinitions(const std::string& path);
  int LineCount();

  PackageLibraryOperations* m_command;
  CCommandDialogs* m_dialogs;
  int m_selected = 0;
};
