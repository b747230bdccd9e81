// The schematic editor's about box ("DLGABOUTEV"): the window title, the
// program's name and its icon given by the caller, the version text of the
// template; OK closes it.
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"

class CAboutDlg : public CSchDialog {
 public:
  // iconName: the program's icon resource (it is shown only when it loads).
  CAboutDlg(const char* title, const char* programName, const char* iconName);
  int OnInitDialog() override;

 private:
  std::string m_title;
  std::string m_programName;
  std::string m_iconName;
};
