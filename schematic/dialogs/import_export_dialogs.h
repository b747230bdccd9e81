// The export of library entries into files of their own, and the choices of what the drawing export writes: pages of the design (or only
// the selected area), symbols of the library (or only the current symbol)
// with the contents written for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "schematic/dialogs/import_dialog.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/select_page_dialog.h"

class CLibraryFile;
class CPackageLibrary;
class CSymbolLibrary;

// The selection both choices keep: a flag per list line and the "only" box
// (201), which excludes every line. OK (1) is enabled while one of them is
// chosen.
class CExportSelection {
 public:
  // The list (401) holds count lines; with onlyChecked the box starts
  // checked, else the first line is chosen.
  void Open(CSchDialog* dlg, int count, bool onlyChecked);
  // The list's, the box's and Select All's (501) commands: true when
  // handled.
  bool OnCommand(CSchDialog* dlg, int id, int code);
  // Takes the box's state before the dialog closes.
  void Close(CSchDialog* dlg);

  int Only() const { return m_only; }
  const std::vector<std::int32_t>& Flags() const { return m_flags; }

 private:
  void SetOnly(CSchDialog* dlg, bool on);
  void ReadFlags(CSchDialog* dlg);

  std::vector<std::int32_t> m_flags;
  int m_only = 0;
};

// "Schematics Export": the pages of design, or the selected area when the
// caller has one.
class CSchExportDlg : public CSelectPageDlg {
 public:
  CSchExportDlg(CSchematic* design, int currentPage, int selectedArea);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // The "Selected Area Only" box as OK left it.
  int GetOnly() const { return m_selection.Only(); }
  // One flag per page, page 1 first.
  void GetSelection(std::vector<std::int32_t>* flags) const { *flags = m_selection.Flags(); }

 private:
  int m_selectedArea;
  CExportSelection m_selection;
};

// What the symbol export writes of each symbol: four flags in this order.
struct CSymExportContents {
  std::int32_t image = 1;
  std::int32_t data = 1;
  std::int32_t attributes = 1;
  std::int32_t pinData = 1;
};

// "Symbols Export": the symbols of library, or the current symbol only, and
// the contents (stored into the caller's record on OK).
class CSymExportDlg : public CSchDialog {
 public:
  CSymExportDlg(CLibraryFile* library, CSymExportContents* contents);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  int GetOnly() const { return m_selection.Only(); }
  void GetSelection(std::vector<std::int32_t>* flags) const { *flags = m_selection.Flags(); }

 private:
  CLibraryFile* m_library;
  CSymExportContents* m_contents;
  CExportSelection m_selection;
};

// "Export Parts" and its package twin: the part choice of the open
// library's entries in a template of its own, where OK writes the entry
// chosen or typed to a file, as often as the user likes; "Close" ends the
// dialog (2). Each export shows its progress in 601.
class CExportEntriesDlg : public CGetPartDlg {
 public:
  CExportEntriesDlg(CLibraryFile* library, const char* title, std::size_t nameRoom, const char* extension);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 protected:
  // Loads the entry of name: 0, or a failure (after which 3201 is shown
  // with ReadFailureText).
  virtual int Load(const std::string& name) = 0;
  // Writes the loaded entry of name to path: 0 or a message id.
  virtual int Write(const std::string& name, const std::string& path) = 0;
  virtual const char* ReadFailureText() const = 0;

 private:
  void Export();

  std::size_t m_nameRoom;
  std::string m_extension;
};

class CExportPartsDlg : public CExportEntriesDlg {
 public:
  explicit CExportPartsDlg(CSymbolLibrary* library);

 private:
  int Load(const std::string& name) override;
  int Write(const std::string& name, const std::string& path) override;
  const char* ReadFailureText() const override;
  CSymbolLibrary* m_symbols;
};

class CExportPackagesDlg : public CExportEntriesDlg {
 public:
  // titleId: the dialog's title (0 keeps the template's).
  CExportPackagesDlg(CPackageLibrary* library, UINT titleId);
  int OnInitDialog() override;

 private:
  int Load(const std::string& name) override;
  int Write(const std::string& name, const std::string& path) override;
  const char* ReadFailureText() const override;
  CPackageLibrary* m_packages;
};
