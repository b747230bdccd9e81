/*
 * Two dialogs that pick a symbol from a library, built on a shared chooser. FillEntries loads the
 * names of the source library, or of the target when there is no source, into both the list box
 * and m_sourceLines, so a list row is also an index into that array. Choosing a line copies its
 * text into the name boxes through OnLineChosen, and OK or a double click runs Accept, which reads
 * those boxes again and stores the names once its checks pass.
 */
#include "schematic/dialogs/copy_part_dialogs.h"

#include <strings.h>

#include <cstdio>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/choice_lists.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/netlist/bus_names.h"

namespace {

constexpr int kNewNameId = 301;
constexpr int kExistingNameId = 302;
constexpr int kListId = 401;

constexpr UINT kMsgPartNotFound = 3220;        // "Part not found"
constexpr UINT kMsgRepeatsInLibrary = 13013;   // "This symbol name or alias appears previously in this library"
constexpr UINT kMsgRepeatsInCurrent = 13014;   // "This symbol name or alias appears previously in the current library"
constexpr UINT kMsgPressOkToContinue = 23805;  // ".  Change new name or press OK in dialog to continue."
constexpr UINT kLibraryGroup = 23804;          // "Library: %s"
constexpr UINT kNewLibrary = 23835;            // "<new>"

// Room of the names and label texts, and of the typed text the list is
// searched for.
constexpr int kNameRoom = 100;
// Includes the closing zero, so the list is searched by at most 39 typed characters.
constexpr int kTypedRoom = 40;

// Takes the name off a list line: R  (AKO RES) gives R. Text without a space is returned whole,
// and text starting with one gives an empty name.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

// ---- the shared chooser ----

CLibraryEntryChooser::CLibraryEntryChooser(CLibraryFile* target, CLibraryFile* source)
    : m_target(target), m_source(source) {}

// Without a source library both pointers name the same array, which must be freed once only.
CLibraryEntryChooser::~CLibraryEntryChooser() {
  if (m_targetLines != m_sourceLines) FreeNamePairs(m_targetLines, m_targetCount);
  FreeNamePairs(m_sourceLines, m_sourceCount);
}

void CLibraryEntryChooser::FillEntries(int groupId) {
  CLibraryFile* shown = m_source ? m_source : m_target;
  FillSymbolNames(this, kListId, shown, &m_sourceLines, &m_sourceCount, 1);
  if (m_source) {
    // The target's names are loaded without a dialog, as they are needed just for the clash check
    // in Copy Part and not for display.
    FillSymbolNames(nullptr, 0, m_target, &m_targetLines, &m_targetCount, 0);
  } else {
    m_targetLines = m_sourceLines;
    m_targetCount = m_sourceCount;
  }
  std::string path = shown ? static_cast<const char*>(shown->GetPath()) : "";
  // A library without a path has not been saved under a name yet, so the caption shows the text
  // for a new one.
  if (path.empty()) path = DialogText(kNewLibrary);
  const std::string format = DialogText(kLibraryGroup);
  char caption[400];
  std::snprintf(caption, sizeof caption, format.c_str(), path.c_str());
  SetItemText(groupId, caption);
}

// Box 301 reports changes made from code as well; the flag stops OnCommand from treating them as
// typing and moving the list selection.
void CLibraryEntryChooser::SetName(int id, const std::string& text) {
  m_settingName = true;
  SetItemText(id, text.c_str());
  m_settingName = false;
}

// Compares first words in any letter case, so a derived entry is found by its bare name. The
// result is an index into m_sourceLines, or -1.
int CLibraryEntryChooser::FindSourceLine(const std::string& name) const {
  for (int i = 0; i < m_sourceCount; ++i)
    if (strcasecmp(FirstWord(m_sourceLines[i].name ? m_sourceLines[i].name : "").c_str(), name.c_str()) == 0)
      return i;
  return -1;
}

int CLibraryEntryChooser::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kNewNameId && !m_settingName) {
    char typed[kTypedRoom] = "";
    GetItemText(kNewNameId, typed, sizeof typed);
    const LRESULT row = typed[0] ? FindListString(kListId, typed, -1) : LB_ERR;
    // When nothing matches, the earlier selection stays where it was.
    if (row != LB_ERR) SetListCurSel(kListId, static_cast<int>(row));
    return 0;
  }
  if (id == kListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    const LRESULT row = GetListCurSel(kListId);
    // The row is used directly as an array index, so the list box has to keep the order of
    // m_sourceLines and must not sort.
    if (row != LB_ERR && row < m_sourceCount && m_sourceLines[row].name) OnLineChosen(m_sourceLines[row].name);
    // The line is put into the boxes before this, because Accept reads its names from them. The
    // result is set here since a double click does not pass through OnButton.
    if (code == LBN_DBLCLK && Accept()) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 0;
  }
  // Leaves without running Accept, so no names are stored; the caller can tell this from OK by the
  // result.
  if (id == kSelectLibraryId) {
    m_result = kSelectLibraryId;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return -1;
}

// ---- Copy Part ----

CCopyPartDlg::CCopyPartDlg(CLibraryFile* target, CLibraryFile* source, UINT titleId, UINT newLabelId,
                           UINT existingLabelId, UINT listLabelId)
    : CLibraryEntryChooser(target, source) {
  SetTemplate("DLGCPSYM");
  if (titleId) m_title = DialogText(titleId).substr(0, kNameRoom - 1);
  // An id of 0 leaves the text empty, and OnInitDialog then keeps the label of the template. The
  // three labels are controls 601 to 603.
  const UINT ids[3] = {newLabelId, existingLabelId, listLabelId};
  for (int i = 0; i < 3; ++i)
    if (ids[i]) m_labels[i] = DialogText(ids[i]).substr(0, kNameRoom - 1);
}

int CCopyPartDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  for (int i = 0; i < 3; ++i)
    if (!m_labels[i].empty()) SetItemText(601 + i, m_labels[i].c_str());
  FillEntries(604);
  SetName(kNewNameId, "");
  SetName(kExistingNameId, "");
  FocusItem(kNewNameId);
  return 1;
}

int CCopyPartDlg::OnButton(int id) {
  if (id == IDOK) return Accept();
  return 1;
}

// Both boxes get the bare name, so a copy keeps its name unless the user types another.
void CCopyPartDlg::OnLineChosen(const std::string& line) {
  const std::string name = FirstWord(line);
  SetName(kNewNameId, name);
  SetName(kExistingNameId, name);
}

// Checks the existing name first and the new one after it, reporting one problem at a time. The
// two result names are written only when all checks have passed, so a refused attempt leaves them
// unchanged.
int CCopyPartDlg::Accept() {
  char existing[kNameRoom] = "";
  GetItemText(kExistingNameId, existing, sizeof existing);
  const std::string name = FirstWord(existing);
  const int row = name.empty() ? -1 : FindSourceLine(name);
  if (row < 0) {
    MsgBoxWarningId(kMsgPartNotFound, nullptr);
    return 0;
  }
  if (m_sourceLines[row].flag) {
    MsgBoxWarningId(kMsgRepeatsInLibrary, nullptr);
    return 0;
  }
  char typed[kNameRoom] = "";
  GetItemText(kNewNameId, typed, sizeof typed);
  // The check returns 0 for an acceptable name, otherwise the id of the message to show.
  if (const int rc = CheckSymbolName(typed)) {
    MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    return 0;
  }
  // A name already in the target library is a warning, not a refusal: the first OK reports it and
  // keeps the dialog open, and the flag lets the next OK through.
  if (!m_clashReported) {
    for (int i = 0; i < m_targetCount; ++i) {
      if (strcasecmp(FirstWord(m_targetLines[i].name ? m_targetLines[i].name : "").c_str(), typed) != 0) continue;
      MsgBoxWarningId(kMsgRepeatsInCurrent, DialogText(kMsgPressOkToContinue).c_str());
      m_clashReported = true;
      return 0;
    }
  }
  m_existingName = name;
  m_newName = typed;
  return 1;
}

// ---- Get Symbol Graphics ----

CGetGraphicsDlg::CGetGraphicsDlg(CLibraryFile* target, CLibraryFile* source) : CLibraryEntryChooser(target, source) {
  SetTemplate("DLGMERGE");
}

int CGetGraphicsDlg::OnInitDialog() {
  FillEntries(601);
  SetName(kNewNameId, "");
  FocusItem(kNewNameId);
  return 1;
}

int CGetGraphicsDlg::OnButton(int id) {
  if (id == IDOK) return Accept();
  return 1;
}

// The whole line is kept, including any AKO part, because Accept compares complete lines here.
void CGetGraphicsDlg::OnLineChosen(const std::string& line) { SetName(kNewNameId, line); }

// Unlike Copy Part this matches the full line, so a derived symbol needs the text R  (AKO RES) and
// not just R. The stored name is then cut to its first word, R.
int CGetGraphicsDlg::Accept() {
  char typed[kNameRoom] = "";
  GetItemText(kNewNameId, typed, sizeof typed);
  for (int i = 0; i < m_sourceCount; ++i) {
    const char* line = m_sourceLines[i].name ? m_sourceLines[i].name : "";
    if (strcasecmp(line, typed) != 0) continue;
    if (m_sourceLines[i].flag) {
      MsgBoxWarningId(kMsgRepeatsInLibrary, nullptr);
      return 0;
    }
    m_chosenName = FirstWord(line);
    // A line without a usable name is reported as not found.
    if (m_chosenName.empty()) break;
    return 1;
  }
  MsgBoxWarningId(kMsgPartNotFound, nullptr);
  return 0;
}
