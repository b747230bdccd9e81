// "Copy Package" (titled by the caller: "Copy Footprint Definition",
// "Copy Package Definition"): the names of the source library listed, the
// existing name to copy and the new name typed or taken from a line; OK
// hands both back, after asking before a name the destination holds is
// replaced. "Select Lib" ends the dialog for the caller to choose another
// source library.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class CLibraryFile;

// The answer of "Select Lib".
inline constexpr int kCopyDefinitionSelectLibrary = 501;

class CopyDefinitionDialog : public PCBDialog {
 public:
  // destination: the library copied into; source: the library copied from
  // (null: the destination); title: the window title; the texts of the
  // labels 601, 602 and 603 (null or empty keeps the template's).
  CopyDefinitionDialog(CLibraryFile* destination, CLibraryFile* source, const char* title, const char* newLabel,
                       const char* existingLabel, const char* listLabel);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // After OK: the name copied from and the name copied to.
  std::string existingName;
  std::string newName;

 private:
  CLibraryFile* Source() const { return m_source != nullptr ? m_source : m_destination; }

  CLibraryFile* m_destination;
  CLibraryFile* m_source;
  std::string m_title;
  std::string m_labels[3];
};
