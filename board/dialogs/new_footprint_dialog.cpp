/*
 * Takes a footprint name and a library, and converts the library both ways: PathOf makes a path of
 * a typed name, Shown shortens a path in the library directory to its file name. Browse changes
 * only the field; the name and path members are replaced in Accept, which also puts the library
 * first in the ini list.
 */
#include "board/dialogs/new_footprint_dialog.h"

#include <strings.h>

#include "board/model/item_texts.h"
#include "board/model/library_order.h"
#include "board/model/no_board_window.h"
#include "board/model/token_reader.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/msgbox.h"
#include "schematic/libfiles/library_list.h"

namespace {

// "Cannot have an empty footprint name." (footprint_browser_dialog.kres)
constexpr unsigned kEmptyFootprintName = 31792;

// Room of a field's text.
constexpr int kFieldRoom = 1024;

// The first word of a field's text (words separated by blanks); empty
// when none.
std::string FirstWord(const char* text) {
  char word[kFieldRoom] = "";
  int position = 0;
  GetToken(word, sizeof word, text, &position);
  return word;
}

}  // namespace

NewFootprintDialog::NewFootprintDialog(const std::string& name, const std::string& library, CCommandDialogs* dialogs)
    : m_name(name), m_dialogs(dialogs) {
  SetTemplate("DLG_NEW_FP");
  m_helpId = kHelpId;
  const CString first = FirstLibraryDir();
  if (!first.IsEmpty()) {
    m_libraryDirectory = static_cast<const char*>(first);
    // PathOf joins directory and name by plain concatenation, so the separator must already be
    // there.
    if (m_libraryDirectory.back() != '\\') m_libraryDirectory += '\\';
  }
  // Comes after the directory is set, because PathOf reads it.
  m_libraryPath = PathOf(library);
}

CPathName NewFootprintDialog::PathOf(const std::string& library) const {
  CPathName path;
  // With the directory "C:\LIB\", "a.flb" becomes "C:\LIB\a.flb", while "D:\x\a.flb" is taken as
  // it stands.
  path = library.find('\\') != std::string::npos ? library.c_str() : (m_libraryDirectory + library).c_str();
  return path;
}

std::string NewFootprintDialog::Shown(const CPathName& path) const {
  const char* full = path.GetFullPath();
  const CString directory = PathGetDriveDir(full);
  // Without a library directory the full path is shown.
  if (!m_libraryDirectory.empty() && strcasecmp(directory, m_libraryDirectory.c_str()) == 0)
    return static_cast<const char*>(PathGetFileName(full));
  return full;
}

int NewFootprintDialog::OnInitDialog() {
  SetItemText(kNameId, m_name.c_str());
  SetItemText(kLibraryId, Shown(m_libraryPath).c_str());
  return 0;
}

int NewFootprintDialog::OnButton(int id) {
  if (id == IDOK) return Accept();
  if (id == kBrowseId) {
    Browse();
    // Browsing leaves the dialog open, so the chosen library can still be edited or replaced
    // before OK.
    return 0;
  }
  return 1;
}

void NewFootprintDialog::Browse() {
  ChangeToFirstLibraryDir();
  if (m_dialogs == nullptr) {
    ReportNoBoardWindow();
    return;
  }
  CFileChoiceRecord record;
  record.kind = kFootprintLibraryKind;
  record.titleId = kOpenTitle;
  record.mode = kFileChoiceExisting;
  // A cancelled choice or an empty path leaves the field as it was.
  if (m_dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != IDOK || record.path.empty()) return;
  CPathName chosen;
  chosen = record.path.c_str();
  SetItemText(kLibraryId, Shown(chosen).c_str());
}

int NewFootprintDialog::Accept() {
  char text[kFieldRoom] = "";
  const std::string name = FirstWord(GetItemText(kNameId, text, sizeof text) != nullptr ? text : "");
  if (name.empty()) {
    MsgBoxInfo(nullptr, StringTableText(kEmptyFootprintName, 128).c_str(), m_hWnd);
    return 0;
  }
  // The buffer still holds the footprint name; it is emptied so that this cannot pass for the
  // library.
  text[0] = '\0';
  const std::string library = FirstWord(GetItemText(kLibraryId, text, sizeof text) != nullptr ? text : "");
  if (library.empty()) {
    MsgBoxInfo(nullptr, "Cannot have an empty footprint library name.", m_hWnd);
    return 0;
  }
  // Both fields have passed their checks by now, so a refused OK leaves the earlier name and path
  // in place.
  m_name = name;
  m_libraryPath = PathOf(library);
  // The ini list names a library of the library directory by its file
  // name, so that the list follows LIBPATH.
  PutFootprintLibraryFirst(Shown(m_libraryPath).c_str());
  return 1;
}
