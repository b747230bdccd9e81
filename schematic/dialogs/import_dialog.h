// The import of a part file under a part name: the schematic editor's
// symbols and packages, the board editor's footprints and packages.
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"

class CLibraryFile;

// "Import": a file of the default extension (".sym", ".pkg", ".fpd", ...)
// chosen from the file and folder lists or typed (a name with "*" or "?"
// lists that pattern), and the name the part gets in the open library.
class CImportDlg : public CSchDialog {
 public:
  // label replaces the part name's label and caption the dialog's caption
  // when given.
  CImportDlg(CLibraryFile* library, const char* defaultExtension, const char* label,
             const char* caption = nullptr);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the chosen file (full path) and the part name.
  const std::string& GetPathName() const { return m_path; }
  const std::string& GetPartName() const { return m_partName; }
  CLibraryFile* GetLibrary() const { return m_library; }

 private:
  // The typed name taken: the lists refreshed for its folder and pattern;
  // with a plain name and a part name, OK may close (1).
  int TakeName(bool ok);
  void Refresh(const std::string& directory, const std::string& name, const std::string& extension);

  CLibraryFile* m_library;
  std::string m_extension;
  std::string m_label;
  std::string m_caption;
  std::string m_pattern;
  std::string m_path;
  std::string m_partName;
};
