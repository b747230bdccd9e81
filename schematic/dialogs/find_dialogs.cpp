// Find, Where, the selection list, the location list and Global Edit
// Attributes (see find_dialogs.h).
#include "schematic/dialogs/find_dialogs.h"

#include <cstring>
#include <strings.h>

#include <vector>

#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "schematic/commands/find_commands.h"
#include "schematic/dialogs/view_list_dialogs.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"

namespace {

// Controls of the Find dialog.
constexpr int kFindName = 301;
constexpr int kFindValue = 302;
constexpr int kFindList = 402;
constexpr int kFindClearSelection = 201;
constexpr int kFindSelectAll = 101;
constexpr int kFindSelectNext = 102;
constexpr int kFindCurrentPage = 103;
constexpr int kFindAllPages = 104;
constexpr int kFindAddCriterion = 501;
constexpr int kFindDeleteAll = 502;
// The room a typed value is read into.
constexpr int kFindValueRoom = 1024;

constexpr UINT kSpecifyName = 13031;    // "Please specify a name"
constexpr UINT kEnterCriteria = 13032;  // "Please enter search criteria or press CANCEL"

// Controls of the selection list.
constexpr int kSelectPrompt = 1201;
constexpr int kSelectList = 401;

// Controls of Global Edit Attributes.
constexpr int kGlobalName = 301;
constexpr int kGlobalValue = 302;
constexpr int kGlobalBrowse = 501;
constexpr UINT kSelectAttributeTitle = 13066;  // "Select Attribute"

std::string CriterionLine(const std::pair<std::string, std::string>& criterion) {
  return criterion.first + "=" + criterion.second;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// ---- Find ----

CFindDlg::CFindDlg(const CAttributeSet* previous) {
  SetTemplate("DLGSRCH");
  if (previous) m_set = *previous;
}

std::string CFindDlg::Field(int id) {
  std::vector<char> text(kFindValueRoom, '\0');
  GetItemText(id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

int CFindDlg::OnInitDialog() {
  if (!m_set.criteria.empty()) {
    m_edited = m_set.criteria.back();
    m_set.criteria.pop_back();
    m_editing = true;
  }
  for (const auto& criterion : m_set.criteria) AddListString(kFindList, CriterionLine(criterion).c_str());
  LimitItemText(kFindName, kFindNameRoom);
  SetItemText(kFindName, m_editing ? m_edited.first.c_str() : "");
  SetItemText(kFindValue, m_editing ? m_edited.second.c_str() : "");
  if (m_set.clearSelection) CheckItem(kFindClearSelection);
  CheckItem(m_set.selectAll ? kFindSelectAll : kFindSelectNext);
  if (m_set.allPages) {
    CheckItem(kFindAllPages);
    ForceSelectAll();
  } else {
    CheckItem(kFindCurrentPage);
  }
  FocusItem(kFindName);
  return 0;
}

void CFindDlg::ForceSelectAll() {
  CheckItem(kFindSelectAll);
  UncheckItem(kFindSelectNext);
  DisableItem(kFindSelectAll);
  DisableItem(kFindSelectNext);
}

void CFindDlg::AddCriterion() {
  const std::string name = Field(kFindName);
  if (name.empty()) {
    MsgBoxWarningOwnedId(kSpecifyName, m_hWnd);
    FocusItem(kFindName);
    return;
  }
  const std::pair<std::string, std::string> criterion{name, Field(kFindValue)};
  m_editing = false;
  m_set.Add(criterion.first, criterion.second);
  AddListString(kFindList, CriterionLine(criterion).c_str());
  SetItemText(kFindName, "");
  SetItemText(kFindValue, "");
  FocusItem(kFindName);
  m_changed = true;
}

void CFindDlg::DeleteAllCriteria() {
  m_set.Clear();
  m_editing = false;
  SendDlgItemMessage(m_hWnd, kFindList, LB_RESETCONTENT, 0, 0);
  SetItemText(kFindName, "");
  SetItemText(kFindValue, "");
  m_changed = true;
}

int CFindDlg::Accept() {
  m_set.clearSelection = IsItemChecked(kFindClearSelection) == BST_CHECKED;
  m_set.selectAll = IsItemChecked(kFindSelectAll) == BST_CHECKED;
  m_set.allPages = IsItemChecked(kFindAllPages) == BST_CHECKED;
  const std::string name = Field(kFindName);
  const std::string value = Field(kFindValue);
  if (!name.empty()) {
    // The fields are the last criterion as typed; only a criterion that
    // differs from the one shown (case aside) restarts the search.
    m_set.Add(name, value);
    if (!m_editing || !SameIgnoringCase(name, m_edited.first) || !SameIgnoringCase(value, m_edited.second))
      m_changed = true;
    m_editing = false;
    return 1;
  }
  if (!value.empty()) {
    MsgBoxWarningOwnedId(kSpecifyName, m_hWnd);
    FocusItem(kFindName);
    return 0;
  }
  if (m_set.criteria.empty()) {
    MsgBoxWarningOwnedId(kEnterCriteria, m_hWnd);
    FocusItem(kFindName);
    return 0;
  }
  // The fields were emptied: the criterion they showed is gone.
  if (m_editing) m_changed = true;
  m_editing = false;
  return 1;
}

int CFindDlg::OnButton(int id) {
  switch (id) {
    case IDOK:
      return Accept();
    case kFindCurrentPage:
      EnableItem(kFindSelectAll);
      EnableItem(kFindSelectNext);
      return 1;
    case kFindAllPages:
      ForceSelectAll();
      return 1;
    case kFindAddCriterion:
      AddCriterion();
      return 1;
    case kFindDeleteAll:
      DeleteAllCriteria();
      return 1;
    default:
      return 1;
  }
}

// ---- Where ----

CWhereDlg::CWhereDlg(std::string design, std::string path, std::vector<std::string> levels)
    : m_design(std::move(design)), m_path(std::move(path)), m_levels(std::move(levels)) {
  SetTemplate("DLGWHERE");
}

int CWhereDlg::OnInitDialog() {
  SetItemText(301, m_design.c_str());
  SetItemText(302, m_path.c_str());
  for (const std::string& level : m_levels) AddListString(401, level.c_str());
  FocusItem(IDOK);
  return 0;
}

// ---- the selection list ----

CSelectListDlg::CSelectListDlg(UINT promptId, UINT titleId, std::vector<std::string> texts)
    : m_promptId(promptId), m_titleId(titleId), m_texts(std::move(texts)) {
  SetTemplate("DLGSELECTLIST");
}

int CSelectListDlg::OnInitDialog() {
  SetItemText(kSelectPrompt, m_promptId ? DialogText(m_promptId).c_str() : "");
  SetTitle(m_titleId ? DialogText(m_titleId).c_str() : "");
  for (const std::string& text : m_texts) AddListStringWiden(kSelectList, text.c_str(), &m_longest);
  UpdateOk();
  return 1;
}

void CSelectListDlg::UpdateOk() {
  if (GetListSelCount(kSelectList) > 0) {
    EnableItem(IDOK);
  } else {
    DisableItem(IDOK);
  }
}

void CSelectListDlg::CollectSelection() {
  m_selected.clear();
  const int count = static_cast<int>(GetListCount(kSelectList));
  for (int i = 0; i < count; ++i)
    if (IsListItemSelected(kSelectList, i) > 0 && i < static_cast<int>(m_texts.size())) m_selected.push_back(m_texts[i]);
}

int CSelectListDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kSelectList) return -1;
  const WORD code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) {
    UpdateOk();
  } else if (code == LBN_DBLCLK && GetListSelCount(kSelectList) > 0) {
    CollectSelection();
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
  }
  return 1;
}

int CSelectListDlg::OnButton(int id) {
  if (id == IDOK) {
    if (GetListSelCount(kSelectList) <= 0) return 0;
    CollectSelection();
  }
  return 1;
}

// ---- the location list ----

int CLocationListDlg::ShowMessageWindow(CMessageViewerClient* client) {
  if (client) client->BringToTop();
  return 0;
}

// ---- Global Edit Attributes ----

CGlobalAttributeDlg::CGlobalAttributeDlg(CGlobalEditRecord* list) : m_list(list) { SetTemplate("DLGGBLED"); }

int CGlobalAttributeDlg::OnInitDialog() {
  LimitItemText(kGlobalName, kNameRoom - 1);
  LimitItemText(kGlobalValue, kValueRoom - 1);
  FocusItem(kGlobalName);
  return 0;
}

// The pairs of the selection to pick from, each a name/value entry of the
// selection list dialog.
void CGlobalAttributeDlg::Browse() {
  CPtrDList pairs;
  for (const CGlobalEditRecord::Entry& entry : m_list ? m_list->entries : std::vector<CGlobalEditRecord::Entry>{})
    pairs.AddTail(new CAttribute(entry.name.c_str(), entry.value.c_str()));
  CSelectViewDlg pick(&pairs, DialogText(kSelectAttributeTitle).c_str());
  m_suppressed = 1;
  const int answer = pick.DoModalOver(this);
  m_suppressed = 0;
  if (answer == IDOK && pick.GetCurrent()) {
    CAttribute* chosen = pick.GetCurrent();
    SetItemText(kGlobalName, chosen->GetName());
    SetItemText(kGlobalValue, chosen->GetValue() ? chosen->GetValue() : "");
    FocusItem(kGlobalValue);
  }
  for (CPtrDListNode* n = pairs.GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  pairs.RemoveAll();
}

int CGlobalAttributeDlg::OnButton(int id) {
  if (id == kGlobalBrowse) {
    Browse();
    return 1;
  }
  if (id == IDOK) {
    char name[kNameRoom] = "";
    char value[kValueRoom] = "";
    m_name = GetItemText(kGlobalName, name, sizeof name);
    m_value = GetItemText(kGlobalValue, value, sizeof value);
  }
  return 1;
}

void CGlobalAttributeDlg::AddResult(CGlobalEditRecord* list) const {
  if (!list || m_name.empty()) return;
  for (CGlobalEditRecord::Entry& entry : list->entries) {
    if (SameIgnoringCase(entry.name, m_name)) {
      entry.value = m_value;
      entry.changed = 1;
      return;
    }
  }
  list->entries.push_back({m_name, m_value, 1});
}

// ---- Replace Part ----

namespace {

constexpr int kReplaceTarget = 301;
constexpr int kReplaceTargetLabel = 601;
constexpr int kReplaceWith = 302;
constexpr int kReplaceKeep = 201;
constexpr int kReplaceSelected = 101;
constexpr int kReplacePage = 102;
constexpr int kReplaceAllPages = 103;

constexpr UINT kNameTheTarget = 13053;  // "You must enter the name of the part to replace"
constexpr UINT kPartNotFound = 3220;    // "Part not found"

// The symbol kinds a replacement keeps, by type letter, and the refusal
// when only one of the two symbols is of the kind.
struct SymbolKindRow {
  const char* letters;
  UINT refusal;
};
constexpr SymbolKindRow kSymbolKinds[] = {
    {"gho", 13054},       // "Port symbols must be replaced by another port symbol"
    {"cdimnprs", 13055},  // "Part symbols must be replaced by another part symbol"
    {"abk", 13056},       // "Annotation symbols must be replaced by another annotation symbol"
    {"vj", 13065},        // "Viewpoint symbols must be replaced by another viewpoint symbol"
    {"e", 13069},         // "Marker symbols must be replaced by another marker symbol"
};

bool OfKind(const SymbolKindRow& row, char letter) { return letter && std::strchr(row.letters, letter); }

bool HasWildcard(const char* name) { return std::strpbrk(name, "?*") != nullptr; }

}  // namespace

UINT CReplacePartDlg::KindRefusal(char target, char replacement) {
  for (const SymbolKindRow& row : kSymbolKinds)
    if (OfKind(row, target) != OfKind(row, replacement)) return row.refusal;
  return 0;
}

CReplacePartDlg::CReplacePartDlg(CReplaceRecord* record, int selection) : m_record(record), m_selection(selection) {
  SetTemplate("DLGREPL");
}

void CReplacePartDlg::EnableTarget(bool enable) {
  if (enable) {
    EnableItem(kReplaceTarget);
    EnableItem(kReplaceTargetLabel);
  } else {
    DisableItem(kReplaceTarget);
    DisableItem(kReplaceTargetLabel);
  }
}

int CReplacePartDlg::OnInitDialog() {
  LimitItemText(kReplaceTarget, kNameRoom - 1);
  LimitItemText(kReplaceWith, kNameRoom - 1);
  if (m_record->keepAttributeValues) CheckItem(kReplaceKeep);
  SetItemText(kReplaceTarget, m_record->target.c_str());
  SetItemText(kReplaceWith, m_record->replacement.c_str());
  if (m_selection) {
    m_record->scope = 0;
    EnableTarget(false);
    CheckItem(kReplaceSelected);
    FocusItem(kReplaceWith);
  } else {
    DisableItem(kReplaceSelected);
    CheckItem(m_record->scope == 2 ? kReplaceAllPages : kReplacePage);
    FocusItem(kReplaceTarget);
  }
  return 0;
}

int CReplacePartDlg::Accept() {
  char target[kNameRoom] = "";
  char replacement[kNameRoom] = "";
  m_record->keepAttributeValues = IsItemChecked(kReplaceKeep) == BST_CHECKED;
  m_record->scope = IsItemChecked(kReplaceSelected) == BST_CHECKED ? 0
                    : IsItemChecked(kReplacePage) == BST_CHECKED   ? 1
                                                                   : 2;
  m_record->target = GetItemText(kReplaceTarget, target, sizeof target);
  m_record->replacement = GetItemText(kReplaceWith, replacement, sizeof replacement);
  CLibraryList* libraries = &m_record->libraries;
  CSymbol* targetSymbol = nullptr;
  CLibEntry* targetEntry = nullptr;
  if (m_record->scope != 0) {
    if (!*target) {
      MsgBoxWarningOwnedId(kNameTheTarget, m_hWnd);
      FocusItem(kReplaceTarget);
      return 0;
    }
    targetEntry = FindLibraryEntry(libraries, target, 0, &targetSymbol, nullptr);
  }
  CSymbol* replacementSymbol = nullptr;
  CLibEntry* replacementEntry = FindLibraryEntry(libraries, replacement, 0, &replacementSymbol, nullptr);
  if (!replacementEntry && !HasWildcard(replacement)) {
    MsgBoxWarningId(kPartNotFound, replacement);
    FocusItem(kReplaceWith);
    return 0;
  }
  // Kinds are compared only when both symbols are known.
  if (targetEntry && targetSymbol && replacementEntry && replacementSymbol) {
    const UINT refusal = KindRefusal(targetSymbol->GetType(), replacementSymbol->GetType());
    if (refusal) {
      MsgBoxWarningOwnedId(refusal, m_hWnd);
      return 0;
    }
  }
  return 1;
}

int CReplacePartDlg::OnButton(int id) {
  switch (id) {
    case IDOK:
      return Accept();
    case kReplaceSelected:
      EnableTarget(false);
      return 1;
    case kReplacePage:
    case kReplaceAllPages:
      EnableTarget(true);
      return 1;
    default:
      return 1;
  }
}

// ---- the program's dialogs of the Find commands ----

namespace {

class CFindCommandDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (strcasecmp(templateName, kFindDialog) == 0) {
      auto* find = dynamic_cast<CFindRecord*>(record);
      if (!find) return IDCANCEL;
      CFindDlg dialog(&find->request);
      if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
      find->request = dialog.GetCriteria();
      find->changed = dialog.CriteriaChanged() ? 1 : 0;
      return IDOK;
    }
    if (strcasecmp(templateName, kReplaceDialog) == 0) {
      auto* replace = dynamic_cast<CReplaceRecord*>(record);
      if (!replace) return IDCANCEL;
      CReplacePartDlg dialog(replace, replace->selectedCount > 0);
      return dialog.Run(nullptr) == IDOK ? IDOK : IDCANCEL;
    }
    if (strcasecmp(templateName, kGlobalEditDialog) == 0) {
      auto* global = dynamic_cast<CGlobalEditRecord*>(record);
      if (!global) return IDCANCEL;
      CGlobalAttributeDlg dialog(global);
      if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
      dialog.AddResult(global);
      return IDOK;
    }
    return IDCANCEL;
  }
};

}  // namespace

CCommandDialogs* GetFindDialogs() {
  static CFindCommandDialogs dialogs;
  return &dialogs;
}
