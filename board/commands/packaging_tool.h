// "&Packaging..." of the Library menu: opens or creates one package library
// (".plb"), keeps the schematic editor off its file while the "Edit Package
// Library" dialog runs on it, and saves it afterwards. The dialog's buttons
// run the operations below on the open library.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/package_library_dialog.h"

class CPackageLibrary;
struct CDialogRecord;

// The menu command's id.
inline constexpr unsigned kPackagingCommand = 32938;

class PackagingTool : public PCBTool, public PackageLibraryOperations {
 public:
  explicit PackagingTool(PCBToolHost* host) : PCBTool(host) {}
  // Deletes a library the command still owns.
  ~PackagingTool() override;

  // The command from its file dialog to the release of the file.
  void Execute() override;

  // The dialog's buttons. Edit, delete and export do nothing for an empty
  // name. Each shows its own errors and leaves the library as it was when
  // it fails.
  void EditPackage(const char* name) override;
  void DeletePackage(const char* name) override;
  void ExportPackage(const char* name) override;
  void NewPackage() override;
  void ImportPackage() override;
  void CopyPackage() override;
  CPackageLibrary* OpenPackageLibrary() override { return library; }

  // Edit Package of the component placement: the package name of the
  // package library at path, held for reading and writing while the
  // package definition dialog runs on a copy of it. OK stores the edit
  // under the name it ends with (replacing an entry of that name), drops
  // the old name's entry and writes the library. The hold is always given
  // back; the schematic editor lets go of the library first and is told
  // it changed after a write. 1 when the library was written.
  int EditLibraryPackage(const std::string& path, const std::string& name);

  // The library being edited, owned by the command while it runs.
  CPackageLibrary* library = nullptr;

 private:
  // The file dialog for kind with the title's text and mode: 1 with *path.
  int ChooseFile(int kind, int titleId, int mode, std::string* path);
  // Runs the dialog of record's template: its answer. Without the window's
  // dialogs that is reported ("Internal error - no viewport") and the
  // answer is 2, so the step ends.
  int RunDialog(const char* templateName, CDialogRecord* record);
  // The library's file name, for window titles.
  std::string LibraryFileName() const;

  std::string m_path;
  bool m_existed = false;
  bool m_readOnly = false;
};
