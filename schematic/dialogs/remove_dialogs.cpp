// The removal of parts from a symbol library and of package definitions
// from a package library.
#include <cstring>
#include <strings.h>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "schematic/dialogs/choice_lists.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"

namespace {

constexpr int kLabelId = 601;
constexpr int kNameId = 301;
constexpr int kListId = 401;
constexpr int kNameRoom = 100;

constexpr UINT kPartNotFound = 3220;       // "Part not found"
constexpr UINT kAkoBasePart = 13027;       // "This is an AKO base part.  Press Delete in dialog to continue"
constexpr UINT kRemovePackageTitle = 24607;  // "Remove Package Definition"
constexpr UINT kPackageNameLabel = 24608;  // "Pkg Name:"

// The first word of text (at most kNameRoom - 1 characters).
std::string FirstWord(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  size_t n = std::strcspn(text, " \t");
  if (n > static_cast<size_t>(kNameRoom - 1)) n = kNameRoom - 1;
  return std::string(text, n);
}

}  // namespace

CRemoveEntryDlg::CRemoveEntryDlg(CLibraryFile* library) : m_library(library) { SetTemplate("DLGDEL"); }

CRemoveEntryDlg::~CRemoveEntryDlg() { FreeNamePairs(m_names, m_count); }

int CRemoveEntryDlg::OnInitDialog() {
  Refill(-1);
  SetItemText(kNameId, "");
  FocusItem(kNameId);
  return 0;
}

void CRemoveEntryDlg::Refill(int line) {
  FreeNamePairs(m_names, m_count);
  FillSymbolNames(this, kListId, m_library, &m_names, &m_count, 1);
  if (line < 0 || m_count == 0) return;
  if (line >= m_count) line = m_count - 1;
  SetListCurSel(kListId, line);
  SetItemText(kNameId, FirstWord(m_names[line].name).c_str());
}

int CRemoveEntryDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kListId) return -1;
  const WORD code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) {
    const int line = static_cast<int>(GetListCurSel(kListId));
    if (line >= 0 && line < m_count) {
      const std::string chosen = FirstWord(m_names[line].name);
      // Choosing another name asks twice again for a base.
      if (strcasecmp(chosen.c_str(), m_warnedBase.c_str()) != 0) m_warnedBase.clear();
      SetItemText(kNameId, chosen.c_str());
    }
  } else if (code == LBN_DBLCLK) {
    // Deletes like Delete, but the dialog stays open even when the library
    // is empty then.
    char typed[kNameRoom];
    DeleteNamed(GetItemText(kNameId, typed, sizeof typed));
  }
  return 0;
}

int CRemoveEntryDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char typed[kNameRoom];
  return DeleteNamed(GetItemText(kNameId, typed, sizeof typed));
}

int CRemoveEntryDlg::DeleteNamed(const std::string& typed) {
  const std::string name = FirstWord(typed.c_str());
  int line = -1;
  for (int i = 0; i < m_count && line < 0; ++i)
    if (!name.empty() && strcasecmp(FirstWord(m_names[i].name).c_str(), name.c_str()) == 0) line = i;
  CLibIndex* index = m_library->GetIndex();
  if (line < 0 || !index || !index->FindEntry(name.c_str())) {
    MsgBoxWarningId(kPartNotFound, line >= 0 ? name.c_str() : nullptr);
    return 0;
  }
  // A base of other entries goes only when Delete is pressed for it twice
  // in a row.
  if (m_library->HasDerivedEntry(name.c_str()) && strcasecmp(m_warnedBase.c_str(), name.c_str()) != 0) {
    m_warnedBase = name;
    MsgBoxWarningId(kAkoBasePart, nullptr);
    return 0;
  }
  m_warnedBase.clear();
  if (m_library->HasDerivedEntry(name.c_str())) DetachDerived(name.c_str());
  m_library->RemoveEntry(name.c_str());
  m_library->modified = 1;
  CLibIndexPos pos;
  if (!index->GetFirst(&pos)) {
    Refill(-1);
    return 1;
  }
  Refill(line);
  return 0;
}

// ---- the two libraries ----

CRemovePartDlg::CRemovePartDlg(CSymbolLibrary* library, CSymbol* current)
    : CRemoveEntryDlg(library), m_current(current) {}

void CRemovePartDlg::DetachDerived(const char* name) {
  if (m_current && strcasecmp(m_current->GetAkoName(), name) == 0) m_currentLostBase = true;
  static_cast<CSymbolLibrary*>(m_library)->RebindAko(name, nullptr);
}

CRemovePackageDlg::CRemovePackageDlg(CPackageLibrary* library, CPackageDef* current)
    : CRemoveEntryDlg(library), m_current(current) {}

int CRemovePackageDlg::OnInitDialog() {
  SetTitle(DialogText(kRemovePackageTitle).c_str());
  SetItemText(kLabelId, DialogText(kPackageNameLabel).c_str());
  return CRemoveEntryDlg::OnInitDialog();
}

void CRemovePackageDlg::DetachDerived(const char* name) {
  static_cast<CPackageLibrary*>(m_library)->RefreshDerived(name, nullptr);
}
