// The view list dialogs and the symbol's implementation list editor.
#include "schematic/dialogs/view_list_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"

namespace {

constexpr UINT kNoName = 13031;           // "Please specify a name"
constexpr UINT kEqualSign = 24701;        // "Attribute names can not have equal signs (=) in them."
constexpr UINT kDslLabel = 24710;         // "Schematic or DSL File Name"
constexpr UINT kNoValue = 24711;          // "Please specify a Value"
constexpr UINT kBrowseFilter = 24712;     // "Schematic Files (*.sch)|*.sch|DSL Files (*.dsl)|..."
constexpr int kFieldRoom = 1024;
constexpr char kDefaultView[] = "DEFAULT";


// Whether the programmable-logic synthesis tool is configured.
bool SynthesisToolConfigured() {
  char text[32] = "";
  if (!CSettingRegistry::Get().GetSuiteIniString("KESTRAVA OPTIONS", "Kavro", text, sizeof text, 0)) return false;
  return strcasecmp(text, "on") == 0 || strcasecmp(text, "yes") == 0 || strcasecmp(text, "true") == 0 ||
         std::atoi(text) != 0;
}

// Copies of list's entries, each the list's own (local) entry.
void CopyEntries(const CPtrDList& from, CPtrDList* to) {
  for (CPtrDListNode* n = from.GetHead(); n; n = n->next) {
    CAttribute* copy = AttributeOf(n)->CloneAttribute();
    copy->SetAttrFlags(copy->GetAttrFlags() | CAttribute::kInstance);
    to->AddTail(copy);
  }
}

void DeleteEntries(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete AttributeOf(n);
  list->RemoveAll();
}

}  // namespace

CViewListDlg::CViewListDlg(CPtrDList* views, const char* title, int showOnly)
    : CAttributeListDlg(nullptr, nullptr, views, title, 0), m_showOnly(showOnly) {
  SetTemplate(showOnly ? "DLGSHVW" : "DLGEDVW");
  // Nothing can be stored from the show-only list: OK just closes it.
  m_selectOnly = showOnly;
}

int CViewListDlg::OnInitDialog() {
  if (!m_showOnly && SynthesisToolConfigured()) SetItemText(kValueLabel, DialogText(kDslLabel).c_str());
  const int result = CAttributeListDlg::OnInitDialog();
  if (m_showOnly) {
    DisableItem(kBrowse);
  } else if (m_lines == 0) {
    SetItemText(kNameEdit, kDefaultView);
    FocusItem(kValueEdit);
  }
  return result;
}

void CViewListDlg::ShowCurrent() {
  if (m_index >= m_lines) m_index = m_lines > 0 ? m_lines - 1 : 0;
  if (m_index < 0) m_index = 0;
  const std::string name = m_lines > 0 ? SelectedName() : std::string();
  m_current = name.empty() ? nullptr : FindAttrByName(m_list, name.c_str(), 0);
  if (!m_current) {
    DisableItem(kDelete);
    return;
  }
  SetItemText(kNameEdit, m_current->GetName());
  SetItemText(kValueEdit, m_current->GetValue() ? m_current->GetValue() : "");
  if (!m_showOnly) EnableItem(kDelete);
}

void CViewListDlg::SaveAttribute() {
  const std::string name = NameField();
  if (name.empty()) {
    MsgBoxWarning(DialogText(kNoName).c_str(), m_hWnd);
    return;
  }
  if (name.find('=') != std::string::npos) {
    MsgBoxWarning(DialogText(kEqualSign).c_str(), m_hWnd);
    return;
  }
  const std::string value = ValueField();
  if (value.empty()) {
    MsgBoxWarning(DialogText(kNoValue).c_str(), m_hWnd);
    return;
  }
  CAttribute* view = FindAttrByName(m_list, name.c_str(), 0);
  if (!view) {
    view = new CAttribute(name.c_str(), value.c_str());
    view->SetAttrFlags(view->GetAttrFlags() | CAttribute::kInstance);
    m_list->AddTail(view);
    m_current = view;
    FillList();
    m_index = m_lines > 0 ? m_lines - 1 : 0;
    Reselect();
  } else if (strcasecmp(value.c_str(), view->GetValue() ? view->GetValue() : "") != 0) {
    view->SetValue(value.c_str());
    view->SetAttrFlags(view->GetAttrFlags() & ~CAttribute::kSharedMask);
    m_current = view;
    UpdateLine(view);
    Reselect();
  }
  EnableItem(kDelete);
}

int CViewListDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kBrowse) {
    if (HIWORD(wParam) == BN_CLICKED && !m_showOnly) {
      ChooseFileInto(this, kValueEdit, "", ".dsl", kBrowseFilter);
      BringToFront();
    }
    return 1;
  }
  return CAttributeListDlg::OnCommand(id, wParam);
}

CSelectViewDlg::CSelectViewDlg(CPtrDList* entries, const char* title) : CViewListDlg(entries, title, 0) {
  SetTemplate("DLGSELVW");
  m_selectOnly = 1;
}

void CSelectViewDlg::ShowCurrent() {
  if (m_index >= m_lines) m_index = m_lines > 0 ? m_lines - 1 : 0;
  if (m_index < 0) m_index = 0;
  m_current = m_lines > 0 ? AttributeAt(m_list, m_index) : nullptr;
  const char* value = m_current && m_current->GetValue() ? m_current->GetValue() : "";
  if (m_current && std::strcmp(value, "*") != 0)
    EnableItem(IDOK);
  else
    DisableItem(IDOK);
}

int CSelectViewDlg::OnButton(int id) {
  if (id == IDOK || id == IDCANCEL) return 1;
  return CViewListDlg::OnButton(id);
}

int CSelectViewDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kList) {
    const int code = HIWORD(wParam);
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
      const LRESULT row = GetListCurSel(kList);
      m_index = row == LB_ERR ? 0 : static_cast<int>(row);
      ShowCurrent();
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(m_hWnd, IDOK))) EndWith(IDOK);
    }
    return 1;
  }
  if (id == IDOK || id == IDCANCEL) {
    if (OnButton(id)) EndWith(id);
    return 1;
  }
  return 1;
}

int ChooseViewDialog(const CPtrDList& views) {
  CPtrDList copies;
  CopyEntries(views, &copies);
  CSelectViewDlg dlg(&copies, nullptr);
  int chosen = -1;
  if (dlg.Run(nullptr) == IDOK && dlg.GetCurrent()) {
    int i = 0;
    for (CPtrDListNode* n = copies.GetHead(); n; n = n->next, ++i)
      if (n->data == dlg.GetCurrent()) chosen = i;
  }
  DeleteEntries(&copies);
  return chosen;
}

int RunSymbolViewsDialog(CSymbol* symbol, int flags, const char* title) {
  const bool readOnly = (flags & CSymbol::kDialogReadOnly) != 0;
  CPtrDList scratch;
  CopyEntries(*symbol->GetViews(), &scratch);
  CViewListDlg dlg(&scratch, title, readOnly ? 1 : 0);
  if (dlg.Run(nullptr) != IDOK || readOnly) {
    DeleteEntries(&scratch);
    return 1;
  }
  CPtrDList* views = symbol->GetViews();
  DeleteEntries(views);
  for (CPtrDListNode* n = scratch.GetHead(); n; n = n->next) views->AddTail(n->data);
  scratch.RemoveAll();
  return 0;
}
