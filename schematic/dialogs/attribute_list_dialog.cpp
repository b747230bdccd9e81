// The object attribute editor over its working list.
#include "schematic/dialogs/attribute_list_dialog.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "schematic/app/app.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/dialogs/attribute_dialogs.h"
#include "schematic/dialogs/attribute_display_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

// Lets the user edit the attributes of a placed object in a working list the caller supplies.
// FillList merges that list with the attributes of the object's symbol into list box rows, and
// ShowCurrent goes back from row m_index to m_current by the name in the row's text. Saving,
// changing the display and deleting swap entries of the working list and then bring rows, index
// and fields into line. Attributes in the front group of the list are shared, so they are unlinked
// but not freed. The two settings carry the filter switches from one dialog to the next.
CBoolSetting g_attrShowSystem("attrshowsystem", 1, nullptr, 0);
CBoolSetting g_attrShowNonChange("attrshownonchange", 1, nullptr, 0);

namespace {

constexpr int kNameRoom = 100;    // the name kept from a list line
constexpr int kFieldRoom = 1024;  // what the fields are read with
// Room for a whole row: marker and gap 5, name 1023, equal sign 1, value 1023 and terminator 1
// make 2053.
constexpr int kLineRoom = 2200;

constexpr UINT kSaveCaption = 23849;                // "Save"
constexpr UINT kNoName = 13031;                     // "Please specify a name"
constexpr UINT kSaveQuestion = 24700;               // "Save changes to current attribute?"
constexpr UINT kEqualSign = 24701;                  // "Attribute names can not have equal signs (=) in them."
constexpr UINT kSystemHidden = 24702;               // "Warning: this is a system attribute and display ..."
constexpr UINT kNotChangeable = 24703;              // "This attribute is not changeable from the schematic editor"
constexpr UINT kNoAddInInstance = 24704;            // "Attribute may be not added while editing an instance"
constexpr UINT kOnlyAnnotatedChange = 24705;        // "Only annotated attributes may be changed while ..."
constexpr UINT kOnlyAnnotatedDelete = 24706;        // "Only annotated attributes may be deleted while ..."

CAttribute* AttrAt(CPtrDListNode* n) { return AttributeOf(n); }
bool IsChangeable(const CAttribute* a) { return (a->GetAttrFlags() & CAttribute::kChangeable) != 0; }
bool IsSystem(const CAttribute* a) { return (a->GetAttrFlags() & CAttribute::kWellKnown) != 0; }
bool IsLocal(const CAttribute* a) { return (a->GetAttrFlags() & CAttribute::kInstance) != 0; }
const char* ValueOf(const CAttribute* a) { return a && a->GetValue() ? a->GetValue() : ""; }

void Warn(UINT id, HWND owner) { MsgBoxWarning(DialogText(id).c_str(), owner); }

// An edited attribute is the object's own: no longer shared with a
// symbol.
void MakeLocal(CAttribute* a) {
  // The mask is cleared before kInstance is added, so the flag holds even if the mask covers it.
  a->SetAttrFlags((a->GetAttrFlags() & ~CAttribute::kSharedMask) | CAttribute::kInstance);
}

}  // namespace

CAttribute* AttributeOf(CPtrDListNode* node) { return node ? static_cast<CAttribute*>(node->data) : nullptr; }

CAttribute* AttributeAt(CPtrDList* list, int index) {
  CPtrDListNode* n = list ? list->GetHead() : nullptr;
  for (int i = 0; n && i < index; ++i) n = n->next;
  return AttributeOf(n);
}

CAttributeListDlg::CAttributeListDlg(CSchObject* owner, CSchPage* page, CPtrDList* list, const char* title,
                                     int filtered)
    : m_list(list),
      m_owner(owner),
      m_page(page),
      m_nameBuffer(new char[kNameRoom]()),
      m_title(title ? title : ""),
      m_showSystem(g_attrShowSystem.m_value),
      m_showNonChangeable(g_attrShowNonChange.m_value),
      m_filtered(filtered) {
  SetTemplate("DLGEDAT");
}

CAttributeListDlg::~CAttributeListDlg() { delete[] m_nameBuffer; }

bool CAttributeListDlg::IsListed(CAttribute* a) const {
  if (!m_filtered) return true;
  return (m_showSystem || !IsSystem(a)) && (m_showNonChangeable || IsChangeable(a));
}

char* CAttributeListDlg::FormatLine(CAttribute* a, char* buffer, int size) {
  char marker[3] = "";
  int k = 0;
  if (a->IsPathAttribute()) marker[k++] = 'a';
  if (!IsChangeable(a)) marker[k++] = '*';
  marker[k] = '\0';
  // A path attribute that is not changeable reads "a*   REF=U1", a plain one "     REF=U1".
  // SelectedName depends on this form: a blank before the name and the first equal sign after it.
  std::snprintf(buffer, static_cast<size_t>(size), "%-3s  %s=%s", marker, a->GetName(), ValueOf(a));
  return buffer;
}

void CAttributeListDlg::FillList() {
  CWaitShape wait;
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  m_lines = 0;
  char line[kLineRoom];
  auto add = [&](CAttribute* a) {
    if (!IsListed(a)) return;
    AddListString(kList, FormatLine(a, line, sizeof line));
    ++m_lines;
  };
  CSymbol* symbol = m_owner ? m_owner->GetSymbol() : nullptr;
  CPtrDList* symbolAttrs = symbol ? symbol->GetAttributes() : nullptr;
  std::vector<CAttribute*> placed;
  if (symbolAttrs) {
    for (CPtrDListNode* n = symbolAttrs->GetHead(); n; n = n->next) {
      // The object's own attribute takes the place of the symbol's. With symbol attributes A and B
      // and own attributes B and C the rows are A, own B, C, so a row number is no index into
      // m_list.
      CAttribute* own = FindMatchingAttr(m_list, AttrAt(n), 0);
      if (own) placed.push_back(own);
      add(own ? own : AttrAt(n));
    }
  }
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next) {
    CAttribute* a = AttrAt(n);
    bool done = false;
    for (CAttribute* p : placed) done = done || p == a;
    if (!done && !(symbolAttrs && FindMatchingAttr(symbolAttrs, a, 0))) add(a);
  }
}

std::string CAttributeListDlg::SelectedName() {
  char line[kLineRoom] = "";
  // The name is cut from the row at m_index: the text up to the first equal sign, then from the
  // last blank before it. "a*   REF=U 1" gives "REF", whatever the value holds. An m_index without
  // a row gives an empty name.
  if (GetListText(kList, line, m_index) == LB_ERR) return "";
  char* equal = std::strchr(line, '=');
  if (!equal) return "";
  *equal = '\0';
  char* start = std::strrchr(line, ' ');
  start = start ? start + 1 : line;
  std::snprintf(m_nameBuffer, kNameRoom, "%s", start);
  return m_nameBuffer;
}

std::string CAttributeListDlg::NameField() {
  char text[kFieldRoom] = "";
  GetItemText(NameControl(), text, sizeof text);
  if (char* blank = std::strchr(text, ' ')) *blank = '\0';
  return text;
}

std::string CAttributeListDlg::ValueField() {
  char text[kFieldRoom] = "";
  GetItemText(ValueControl(), text, sizeof text);
  return text;
}

void CAttributeListDlg::Reselect() {
  if (m_lines > 0) SetListCurSel(kList, m_index);
}

void CAttributeListDlg::EndWith(int id) {
  m_result = id;
  EndDialog(m_hWnd, 1);
}

bool CAttributeListDlg::InInstanceContext() const { return m_page && m_page->IsInstanceView(); }

std::string CAttributeListDlg::InstancePath() {
  char path[kFieldRoom] = "";
  const char* got = m_owner ? m_owner->GetInstancePath(m_page, path, sizeof path) : nullptr;
  // An empty path tells SaveAttribute that no annotation can be made here.
  return got ? got : "";
}

void CAttributeListDlg::WarnSystemHidden(CAttribute* a) {
  if (m_filtered && !m_showSystem && IsSystem(a)) Warn(kSystemHidden, m_hWnd);
}

int CAttributeListDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  if (m_filtered) {
    if (m_showNonChangeable) CheckItem(kShowNonChangeable);
    if (m_showSystem) CheckItem(kShowSystem);
  } else {
    HideItem(kShowNonChangeable);
    HideItem(kShowSystem);
    m_current = AttributeAt(m_list, m_index);
  }
  // No object offers a list of attribute names: the name is typed.
  m_nameTyped = 1;
  ShowItem(kNameEdit);
  HideItem(kNameCombo);
  FillList();
  Reselect();
  ShowCurrent();
  FocusItem(kList);
  return 0;
}

void CAttributeListDlg::ShowCurrent() {
  if (m_lines == 0) {
    m_index = 0;
    m_current = nullptr;
  } else {
    // Rows may have gone since m_index was set: with 3 rows left, 5 becomes 2.
    if (m_index >= m_lines) m_index = m_lines - 1;
    if (m_index < 0) m_index = 0;
    const std::string name = SelectedName();
    // A row that comes from the symbol and has no entry in m_list finds nothing here; the fields
    // are then emptied and both buttons disabled.
    m_current = name.empty() ? nullptr : FindAttrByName(m_list, name.c_str(), 0);
  }
  if (!m_current) {
    DisableItem(kChangeDisplay);
    DisableItem(kDelete);
    SetItemText(NameControl(), "");
    SetItemText(ValueControl(), "");
    return;
  }
  if (IsChangeable(m_current))
    EnableItem(kChangeDisplay);
  else
    DisableItem(kChangeDisplay);
  std::vector<std::string> choices;
  // Only part instances offer choices. With some, the value is picked in the combo box; with none,
  // it is typed in the edit field.
  if (auto* part = dynamic_cast<CPartInstance*>(m_owner)) part->GetAttributeChoices(m_current->GetName(), &choices);
  SetItemText(NameControl(), m_current->GetName());
  m_valueTyped = choices.empty() ? 1 : 0;
  if (m_valueTyped) {
    HideItem(kValueCombo);
    ShowItem(kValueEdit);
  } else {
    HideItem(kValueEdit);
    ShowItem(kValueCombo);
    SendDlgItemMessage(m_hWnd, kValueCombo, CB_RESETCONTENT, 0, 0);
    for (const std::string& c : choices) AddComboString(kValueCombo, c.c_str());
  }
  SetItemText(ValueControl(), ValueOf(m_current));
  if (IsLocal(m_current))
    EnableItem(kDelete);
  else
    DisableItem(kDelete);
}

bool CAttributeListDlg::HasPendingEdit() {
  char text[kNameRoom] = "";
  GetItemText(NameControl(), text, sizeof text);
  if (!*text) return false;
  CAttribute* named = FindAttrByName(m_list, text, 0);
  // An unknown name other than the current one's is a new attribute waiting to be saved, even with
  // an empty value. A listed one counts only if it is changeable, since SaveAttribute would refuse
  // it otherwise.
  if (!named) return !(m_current && strcasecmp(text, m_current->GetName()) == 0);
  // A value typed for an attribute already listed is an edit too, the
  // current one's included: OK would otherwise lose it without a word.
  return IsChangeable(named) && ValueField() != ValueOf(named);
}

bool CAttributeListDlg::SettlePendingEdit() {
  if (!HasPendingEdit()) return true;
  const int answer = MsgBoxYesNoCancelId(kSaveQuestion, kSaveCaption, m_hWnd, 0);
  if (answer == MSGBOX_YES) {
    SaveAttribute();
    return true;
  }
  if (answer == MSGBOX_NO) return true;
  // Cancel is the one answer that gives false; the caller then has to leave dialog and selection
  // as they were.
  BringToFront();
  return false;
}

void CAttributeListDlg::Unlink(CAttribute* a, bool destroy) {
  // Asked before the mark and the list change, because the answer depends on both.
  const bool shared = InFrontGroup(m_list, a);
  // The front mark names an entry, so it may not stay on one that leaves. It moves to the entry
  // before: with the mark on S2 in S1, S2, X, unlinking S2 moves it to S1; for the head it becomes
  // null.
  if (m_list->GetFrontMark() == a) {
    CPtrDListNode* n = m_list->GetHead();
    void* before = nullptr;
    for (; n && n->data != a; n = n->next) before = n->data;
    m_list->SetFrontMark(before);
  }
  RemoveItem(m_list, a);
  if (destroy && !shared) delete a;
}

void CAttributeListDlg::Replace(CAttribute* old, CAttribute* fresh) {
  // old may be freed here, so callers must take what they need from it first and then point
  // m_current at fresh.
  Unlink(old, true);
  Append(m_list, fresh);
}

void CAttributeListDlg::UpdateLine(CAttribute* a) {
  char line[kLineRoom];
  for (int i = 0; i < m_lines; ++i) {
    const int kept = m_index;
    // SelectedName reads the row at m_index, so the index is lent to it for the call and put back
    // at once.
    m_index = i;
    const std::string name = SelectedName();
    m_index = kept;
    if (strcasecmp(name.c_str(), a->GetName()) != 0) continue;
    DeleteListString(kList, i);
    // For the last row, i now equals the count of rows left, so the new line is appended. m_lines
    // stays right, as one row went and one came.
    if (i >= m_lines - 1)
      AddListString(kList, FormatLine(a, line, sizeof line));
    else
      InsertListString(kList, FormatLine(a, line, sizeof line), i);
    return;
  }
  FillList();
}

void CAttributeListDlg::SaveAttribute() {
  const std::string name = NameField();
  if (name.empty()) {
    Warn(kNoName, m_hWnd);
    return;
  }
  if (name.find('=') != std::string::npos) {
    Warn(kEqualSign, m_hWnd);
    return;
  }
  const std::string value = ValueField();
  CAttribute* existing = FindAttrByName(m_list, name.c_str(), 0);
  if (!existing) {
    CAttribute* fresh = nullptr;
    // In an instance view a new attribute has to be a path attribute tied to that instance's path;
    // without a path nothing is added.
    if (InInstanceContext()) {
      const std::string path = InstancePath();
      if (path.empty()) {
        Warn(kNoAddInInstance, m_hWnd);
        return;
      }
      fresh = new CPathAttribute(path.c_str(), name.c_str(), value.c_str());
    } else {
      // A name outside the well-known table is shown in element 13 with
      // that element's font, as the constructor makes it.
      fresh = new CAttribute(name.c_str(), value.c_str());
    }
    WarnSystemHidden(fresh);
    fresh->SetAttrFlags(fresh->GetAttrFlags() | CAttribute::kInstance);
    Append(m_list, fresh);
    m_current = fresh;
    FillList();
    m_index = m_lines > 0 ? m_lines - 1 : 0;
    EnableItem(kChangeDisplay);
    EnableItem(kDelete);
  } else if (!IsChangeable(existing)) {
    Warn(kNotChangeable, m_hWnd);
  } else if (value != ValueOf(existing)) {
    CAttribute* fresh = nullptr;
    // Outside an instance view, or for an existing annotation, a clone is enough. Otherwise the
    // change becomes an annotation on the instance path that takes over the text properties.
    if (!InInstanceContext() || existing->IsPathAttribute()) {
      fresh = existing->CloneAttribute();
    } else {
      const std::string path = InstancePath();
      if (path.empty()) {
        Warn(kOnlyAnnotatedChange, m_hWnd);
        return;
      }
      fresh = new CPathAttribute(path.c_str(), existing->GetName(), ValueOf(existing));
      fresh->CopyTextProps(existing);
    }
    // Changes are made on the copy, so after a refusal by the owner it is simply deleted and the
    // listed attribute is untouched.
    MakeLocal(fresh);
    fresh->SetValue(value.c_str());
    int status = 0;
    const int message = m_owner ? m_owner->CheckAttributeValue(fresh, 0, &status) : 0;
    if (status) {
      CDrevnaApp* app = CDrevnaApp::Get();
      if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPromptId(static_cast<UINT>(status));
    }
    if (message) {
      // With a prompt as well the change is refused all the same.
      if (!status) Warn(static_cast<UINT>(message), m_hWnd);
      delete fresh;
    } else {
      fresh->SetAttrFlags(fresh->GetAttrFlags() | CAttribute::kUserValue);
      Replace(existing, fresh);
      m_current = fresh;
      UpdateLine(fresh);
    }
  }
  Reselect();
  FocusItem(kList);
}

UINT CAttributeListDlg::DeleteAttribute() {
  if (!m_current || !IsLocal(m_current)) return 0;
  if (InInstanceContext() && !m_current->IsPathAttribute()) return kOnlyAnnotatedDelete;
  // Asked first, since clearing m_current and changing the list could change the answer.
  const bool pending = HasPendingEdit();
  CAttribute* gone = m_current;
  m_current = nullptr;
  const bool shared = InFrontGroup(m_list, gone);
  // Not freed yet: its name, its kind and its address are still needed below. shared is noted
  // beforehand for the same reason as in Unlink.
  Unlink(gone, false);
  const std::string name = gone->GetName();
  // What the object carried before the change comes back: its own
  // attribute under a deleted annotation, else its symbol's.
  CAttribute* restored = nullptr;
  if (gone->IsPathAttribute() && m_owner) {
    // The replaced attributes are searched before the object's present ones, and annotations are
    // passed over, so the plain attribute under the annotation is found.
    for (CPtrDList* from : {m_owner->GetReplacedAttributes(), m_owner->GetAttributes()}) {
      for (CPtrDListNode* n = from ? from->GetHead() : nullptr; n && !restored; n = n->next) {
        CAttribute* a = AttrAt(n);
        if (a != gone && !a->IsPathAttribute() && strcasecmp(a->GetName(), name.c_str()) == 0) restored = a;
      }
      if (restored) break;
    }
    if (restored) {
      restored = restored->CloneAttribute();
      m_list->AddHead(restored);
    }
  }
  if (!restored) {
    CSymbol* symbol = m_owner ? m_owner->GetSymbol() : nullptr;
    restored = symbol ? symbol->FindAttributeNamedLike(name.c_str()) : nullptr;
    // The symbol's attribute is not cloned. AddFront puts it among the shared entries, which
    // Unlink does not free.
    if (restored) AddFront(m_list, restored);
  }
  FillList();
  // If the last row went with nothing to replace it, the index steps back: with index 2 and 2 rows
  // left it becomes 1.
  if (!restored && m_index >= m_lines && m_index > 0) --m_index;
  if (!shared) delete gone;
  // A pending edit stays in the fields, so typed text survives the deletion.
  if (!pending) {
    SetItemText(NameControl(), "");
    SetItemText(ValueControl(), "");
    ShowCurrent();
  }
  Reselect();
  return 0;
}

void CAttributeListDlg::ChangeDisplay() {
  if (!m_current) return;
  if (!IsChangeable(m_current)) {
    Warn(kNotChangeable, m_hWnd);
    return;
  }
  // The dialog edits a clone, so Cancel just drops it and the listed attribute stays as it was.
  CAttribute* copy = m_current->CloneAttribute();
  CChangeAttributeDlg dlg(copy, m_owner, m_page, 0);
  // While this is set, OnButton refuses OK and Cancel of this dialog, which would otherwise close
  // under the nested one.
  m_suppressed = 1;
  const int answer = dlg.DoModalOver(this);
  m_suppressed = 0;
  if (answer == IDOK) {
    // Compared before Replace, which may free m_current.
    if (std::strcmp(ValueOf(copy), ValueOf(m_current)) != 0)
      copy->SetAttrFlags(copy->GetAttrFlags() | CAttribute::kUserValue);
    MakeLocal(copy);
    Replace(m_current, copy);
    m_current = copy;
    WarnSystemHidden(copy);
    FillList();
    ShowCurrent();
    copy->UpdateExtent();
  } else {
    delete copy;
  }
  BringToFront();
}

int CAttributeListDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // The dialog closes only if OnButton agrees; 0 means a question was cancelled or a nested
      // dialog is open.
      if (OnButton(id)) EndWith(id);
      return 1;
    case kList:
      if (code == LBN_SELCHANGE) {
        OnButton(kList);
      } else if (code == LBN_DBLCLK) {
        FocusItem(ValueControl());
      }
      return 1;
    case kShowNonChangeable:
    case kShowSystem:
      if (code == BN_CLICKED) OnButton(id);
      return 1;
    case kSave:
    case kChangeDisplay:
    case kDelete:
      if (code == BN_CLICKED && OnButton(id) == -1) EndWith(id);
      return 1;
    default:
      return 1;
  }
}

int CAttributeListDlg::OnButton(int id) {
  switch (id) {
    case IDOK:
      if (m_suppressed) {
        WarnNestedDialogOpen(this);
        return 0;
      }
      if (m_selectOnly) return 1;
      return SettlePendingEdit() ? 1 : 0;
    case IDCANCEL:
      if (m_suppressed) {
        WarnNestedDialogOpen(this);
        return 0;
      }
      return 1;
    case kShowNonChangeable:
    case kShowSystem: {
      const int checked = IsItemChecked(id) == BST_CHECKED ? 1 : 0;
      int& filter = id == kShowSystem ? m_showSystem : m_showNonChangeable;
      if (checked == filter) return 1;
      // Asked before the rows change. ShowCurrent would overwrite the fields, so it is left out
      // while an edit is pending.
      const bool pending = HasPendingEdit();
      filter = checked;
      FillList();
      if (m_index >= m_lines) m_index = m_lines > 0 ? m_lines - 1 : 0;
      if (!pending) ShowCurrent();
      Reselect();
      CBoolSetting& setting = id == kShowSystem ? g_attrShowSystem : g_attrShowNonChange;
      setting.m_value = checked;
      setting.m_changed ^= 1;
      return 1;
    }
    case kList: {
      // Read before the pending edit is settled, since saving calls Reselect and would move the
      // selection off the row just clicked.
      const LRESULT row = GetListCurSel(kList);
      if (!SettlePendingEdit()) {
        // After Cancel the highlight returns to the row the fields belong to.
        Reselect();
        return 1;
      }
      m_index = row == LB_ERR ? 0 : static_cast<int>(row);
      if (!m_filtered) m_current = AttributeAt(m_list, m_index);
      ShowCurrent();
      return 1;
    }
    case kSave:
      SaveAttribute();
      return 1;
    case kChangeDisplay:
      if (SettlePendingEdit()) ChangeDisplay();
      return 1;
    case kDelete:
      if (const UINT message = DeleteAttribute()) Warn(message, m_hWnd);
      return 1;
    default:
      return 1;
  }
}

int RunAttributeEditDialog(CSchObject* object, CSchPage* page, CPtrDList* list, const char* title) {
  if (!list) return IDCANCEL;
  // list is changed while the dialog runs and Cancel does not undo that, so the caller has to
  // decide by the result whether to use it.
  CAttributeListDlg dlg(object, page, list, title, 1);
  return dlg.Run(nullptr) == IDOK ? IDOK : IDCANCEL;
}
