// The choice of a design file and of one or more of its pages for the
// Copy Page command.
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

class CSchematic;

// The design to copy pages from (301, the active design to begin with;
// typing there picks the first file beginning with the text),
// the folders (401, a double click enters one) and design files (402, a
// choice lists its pages) of the folder shown in 601, and the pages of the
// chosen design (403, several may be chosen; the first one to begin with).
// The chosen design holds one use of the open-design list until it is
// handed out with GetResult or the dialog goes.
class CCopyPageDlg : public CSchDialog {
 public:
  explicit CCopyPageDlg(CSchematic* active);
  ~CCopyPageDlg() override;

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // The chosen design with its use (the caller releases it with
  // CSchematicList::Release), its page count and one flag per page (1:
  // chosen). The dialog forgets the design.
  void GetResult(CSchematic** design, int* pageCount, std::vector<int>* flags);

  // The design whose pages are listed (null when none is).
  CSchematic* Chosen() const { return m_chosen; }

 private:
  // The folder and design file lists of directory; a warning when they
  // cannot be shown.
  void FillLists(const std::string& directory);
  // Shows name in 301 without taking it as typed.
  void SetName(const std::string& name);
  // Lists the pages of the design file name: the active design's own file
  // takes one use more, any other is opened. A name that is empty or
  // begins with "*", and a file that cannot be used (after its warning),
  // leave the page list empty and OK disabled.
  void LoadPages(const std::string& name);
  // The page flags from the list's selection (while the dialog is up).
  void ReadFlags();
  void ReleaseChosen();

  CSchematic* m_active;
  CSchematic* m_chosen = nullptr;
  std::string m_listed;
  bool m_settingName = false;
  int m_pageCount = 0;
  std::vector<int> m_flags;
};
