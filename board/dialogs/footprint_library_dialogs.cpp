/*
 * Two modal dialogs work on one footprint library through its index. Both fill their list box from
 * the index with the same helper and then act on the text in the name field, not on the selected
 * line, so a typed name works like a picked one. Export loads the named footprint and writes it to
 * the file named beside it. Remove takes the entry out of the index, refills the list and marks
 * the library modified without writing it to disk. A finished or refused action leaves the dialog
 * open for the next name.
 */
#include "board/dialogs/footprint_library_dialogs.h"

#include <strings.h>

#include <cstring>

#include "board/dialogs/list_selection.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

constexpr UINT kBadNameText = 31788;    // "Bad format for footprint name: "
constexpr UINT kSavingText = 31789;     // "saving..."
constexpr UINT kDoneText = 31790;       // "...done"
constexpr UINT kErrorText = 31791;      // "...error"
constexpr UINT kPartNotFound = 1043;    // "Part not found"
constexpr int kExportNameRoom = 1024;
constexpr int kRemoveNameRoom = 100;
constexpr int kDirectoryRoom = 300;

std::string Text(UINT id) {
  char text[256] = "";
  AppLoadText(id, text, sizeof text);
  return text;
}

// The footprint names of library in index order into list id of dialog.
void ListNames(HWND dialog, int id, CLibraryFile* library) {
  // Emptied before the null checks, so a missing library or index leaves an empty list rather than
  // old lines. Entries without a name are passed over, and LineOf has to skip the same ones for
  // its numbers to match.
  SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
  if (library == nullptr || library->GetIndex() == nullptr) return;
  CLibIndexPos pos;
  for (CLibEntry* entry = library->GetIndex()->GetFirst(&pos); entry != nullptr;
       entry = library->GetIndex()->GetNext(&pos))
    if (entry->name != nullptr)
      SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
}

// The text of a list line, or an empty string for a negative line or one the list doesn't have.
// Callers rely on this: an empty list or no selection gives an empty name field without a check of
// their own.
std::string LineText(HWND dialog, int id, int line) {
  char text[kExportNameRoom] = "";
  if (line < 0 || SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(line),
                                     reinterpret_cast<LPARAM>(text)) == LB_ERR)
    return "";
  return text;
}

// The list line of entry: its place among the live entries. The index's
// own slot number counts the slots of removed entries too, which would point
// past the footprint once one before it was removed.
int LineOf(CLibIndex* index, const CLibEntry* entry) {
  CLibIndexPos pos;
  int line = 0;
  // The count rises on named entries alone, the ones ListNames adds. For the entries A, one
  // without a name, and C, the line of C is 1, not 2.
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    if (e == entry) return line;
    if (e->name != nullptr) ++line;
  }
  return -1;
}

}  // namespace

// --- Export

FootprintExportDialog::FootprintExportDialog(CLibraryFile* library, PCBDesign* design)
    : m_library(library), m_design(design) {
  SetTemplate("DLGFPEXPT");
  m_helpId = kHelpId;
}

int FootprintExportDialog::OnInitDialog() {
  char directory[kDirectoryRoom] = "";
  GetCurrentDirectory(sizeof directory, directory);
  SetItemText(kDirectoryId, directory);
  ListNames(m_hWnd, kListId, m_library);
  SetItemText(kNameId, "");
  FocusItem(kNameId);
  return 1;
}

int FootprintExportDialog::OnCommand(int id, WPARAM wParam) {
  if (id == IDCANCEL) return -1;
  const int code = HIWORD(wParam);
  if (id == kListId && code == LBN_SELCHANGE) {
    // The name ends at the first blank of the line, the same cut Export makes on the name field,
    // so both look for the same footprint.
    const std::string name = TextBeforeFirstBlank(LineText(m_hWnd, kListId, static_cast<int>(GetListCurSel(kListId))).c_str());
    // Path separators in a footprint name would send the file to another directory, so they become
    // underscores in the proposed file name alone: A/B keeps its name for the lookup and proposes
    // A_B.fpd.
    std::string file = name;
    for (char& c : file)
      if (c == '/' || c == '\\') c = '_';
    SetItemText(kNameId, name.c_str());
    SetItemText(kFileId, (file + ".fpd").c_str());
    return 0;
  }
  // A double click and OK take the same path: Export reads the name and file fields, whatever line
  // is selected.
  if ((id == kListId && code == LBN_DBLCLK) || id == IDOK) Export();
  return 0;
}

int FootprintExportDialog::OnButton(int id) { return id == IDCANCEL ? 1 : 0; }

// Works in three stages, each ending in a warning and a return on failure: find and load the
// footprint, check the target path, write the file. The fields are cleared after a successful
// write alone, so a refused name or path is still there to correct.
void FootprintExportDialog::Export() {
  char text[kExportNameRoom] = "";
  if (GetItemText(kNameId, text, sizeof text) == nullptr) text[0] = '\0';
  const std::string name = TextBeforeFirstBlank(text);
  if (name.empty()) {
    MsgBoxWarningId(kBadNameText, "");
    return;
  }
  // An entry that isn't a footprint entry fails the cast and is reported as not found, like a name
  // missing from the index.
  auto* entry = m_library != nullptr && m_library->GetIndex() != nullptr
                    ? dynamic_cast<FPLibEntry*>(m_library->GetIndex()->FindEntry(name.c_str()))
                    : nullptr;
  PCBFootprint* footprint = nullptr;
  int code = entry != nullptr ? entry->LoadFootprint(m_design, name.c_str(), m_library, &footprint)
                              : static_cast<int>(kPartNotFound);
  // A load that reports success but hands back no footprint is turned into an error here, since
  // the pointer is used below without another check.
  if (code == 0 && footprint == nullptr) code = static_cast<int>(kPartNotFound);
  if (code != 0) {
    MsgBoxWarningId(static_cast<UINT>(code), name.c_str());
    return;
  }
  char path[kExportNameRoom] = "";
  if (GetItemText(kFileId, path, sizeof path) == nullptr) path[0] = '\0';
  CPathName target;
  target = path;
  // No file named, a path longer than the system takes, or a name its
  // volume refuses (with the check's own code).
  int pathCode = 0;
  if (path[0] == '\0') {
    pathCode = FILE_ERR_CANNOT_OPEN;
  } else if (target.GetFullPath().GetLength() > MAX_PATH) {
    pathCode = FILE_ERR_PATH_TOO_LONG;
  } else if (target.IsValidOnVolume(&pathCode) != 0) {
    pathCode = 0;
  }
  if (pathCode != 0) {
    MsgBoxWarningId(static_cast<UINT>(pathCode), path);
    return;
  }
  SetItemText(kProgressId, Text(kSavingText).c_str());
  code = footprint->SaveToLibrary(target.GetFullPath(), nullptr, 0, m_design);
  if (code != 0) {
    SetItemText(kProgressId, Text(kErrorText).c_str());
    MsgBoxWarningId(static_cast<UINT>(code), path);
    return;
  }
  SetItemText(kProgressId, Text(kDoneText).c_str());
  SetItemText(kNameId, "");
  SetItemText(kFileId, "");
}

// --- Remove

FootprintRemoveDialog::FootprintRemoveDialog(CLibraryFile* library) : m_library(library) {
  SetTemplate("DLGFPREM");
  m_helpId = kHelpId;
}

void FootprintRemoveDialog::FillList() { ListNames(m_hWnd, kListId, m_library); }

int FootprintRemoveDialog::OnInitDialog() {
  FillList();
  // The first name is proposed without selecting its line, so m_line stays -1 until a line is
  // clicked; Remove then finds the line from the name.
  SetItemText(kNameId, LineText(m_hWnd, kListId, 0).c_str());
  m_line = -1;
  return 1;
}

int FootprintRemoveDialog::OnCommand(int id, WPARAM wParam) {
  if (id == IDCANCEL) return -1;
  const int code = HIWORD(wParam);
  if (id == kListId && code == LBN_SELCHANGE) {
    m_line = static_cast<int>(GetListCurSel(kListId));
    SetItemText(kNameId, LineText(m_hWnd, kListId, m_line).c_str());
    return 0;
  }
  if ((id == kListId && code == LBN_DBLCLK) || id == IDOK) Remove();
  return 0;
}

int FootprintRemoveDialog::OnButton(int id) { return id == IDCANCEL ? 1 : 0; }

void FootprintRemoveDialog::Remove() {
  char text[kRemoveNameRoom] = "";
  if (GetItemText(kNameId, text, sizeof text) == nullptr || text[0] == '\0') return;
  if (m_library == nullptr || m_library->GetIndex() == nullptr) return;
  CLibIndex* index = m_library->GetIndex();
  CLibEntry* entry = index->FindEntry(text);
  if (entry == nullptr) return;
  // m_line can belong to another footprint when the name was typed or merely proposed, so it is
  // kept only if its text matches, ignoring case. LineOf must run before RemoveEntry, while the
  // entry is still in the index.
  if (strcasecmp(LineText(m_hWnd, kListId, m_line).c_str(), text) != 0) m_line = LineOf(index, entry);
  m_library->RemoveEntry(text);
  if (m_line == index->GetTotal()) --m_line;
  FillList();
  // Refilling the list has dropped its selection, so line and name are set again, ready for
  // another removal.
  SetListCurSel(kListId, m_line);
  SetItemText(kNameId, LineText(m_hWnd, kListId, m_line).c_str());
  FocusItem(kNameId);
  // Marked changed: the command saves the library when the dialog ends.
  m_library->state = CLibraryFile::kOwnBodies;
  m_library->modified = 1;
}
