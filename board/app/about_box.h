// The board editor's About box ("DLGABOUT"): the caption and the
// program's name the caller gives, the version and the build number, and
// the program's icon; OK closes it.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class PCBAboutBox : public PCBDialog {
 public:
  // The caption and the name are kept to their first 100 characters; the
  // icon (may be null) is the program's shared one.
  PCBAboutBox(const char* caption, const char* programName, HICON icon);
  int OnInitDialog() override;

  static constexpr int kTextSize = 101;
  const std::string& Caption() const { return m_caption; }
  const std::string& ProgramName() const { return m_programName; }

 private:
  std::string m_caption;
  std::string m_programName;
  HICON m_icon;
};

// The About command: the box with the caption (string 27493) and the
// program's name (27484) of the string table and the icon "PCBIcon", shown
// modally over owner (null: the program's main window).
void RunAboutBox(HWND owner);
