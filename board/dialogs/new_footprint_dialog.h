// The new footprint name dialog ("DLG_NEW_FP", "Enter New Footprint Name"):
// the name of a footprint to create and the footprint library that is to
// receive it. A library given by name alone lies in the library directory
// (LIBPATH's first directory) and is shown without it; "&Browse" picks a
// library file through the program's file dialog. OK takes the first word
// of each field, makes the library the first footprint library of the ini
// list and hands both back.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "common/pathname.h"

class CCommandDialogs;

class NewFootprintDialog : public PCBDialog {
 public:
  static constexpr int kNameId = 301;
  static constexpr int kLibraryId = 302;
  static constexpr int kBrowseId = 503;
  // The help topic F1 opens.
  static constexpr int kHelpId = 4198;
  // The file dialog's kind of footprint libraries (".flb") and its title
  // ("Open").
  static constexpr int kFootprintLibraryKind = 8;
  static constexpr int kOpenTitle = 32231;

  // name: the footprint name the field shows; library: a library name, a
  // full path (it holds a "\"), or empty (the field then opens empty).
  // dialogs: where "&Browse" runs the file dialog (none: the browse says
  // that no board window gives one).
  NewFootprintDialog(const std::string& name, const std::string& library, CCommandDialogs* dialogs);

  int OnInitDialog() override;
  int OnButton(int id) override;

  // After OK: the footprint name and the library's path.
  const std::string& FootprintName() const { return m_name; }
  const CPathName& LibraryPath() const { return m_libraryPath; }
  // LIBPATH's first directory with its separator; empty when LIBPATH names
  // none.
  const std::string& LibraryDirectory() const { return m_libraryDirectory; }

 private:
  // The path of a library name: the name itself when it holds a "\", else
  // the name in the library directory.
  CPathName PathOf(const std::string& library) const;
  // What the library field shows of path: the file name and extension when
  // it lies in the library directory (letter case aside), else the path.
  std::string Shown(const CPathName& path) const;
  void Browse();
  int Accept();

  std::string m_name;
  CPathName m_libraryPath;
  std::string m_libraryDirectory;
  CCommandDialogs* m_dialogs;
};
