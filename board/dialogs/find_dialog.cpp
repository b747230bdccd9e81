/*
 * Edits a list of name and value criteria and two flags through pointers to the caller's copies.
 * List lines follow the order of the criteria, so m_selected is the index by which Selected finds
 * one, and changes to the list end in a refill that keeps the two in step. Two strings that
 * outlive the dialog carry the field texts to the next one. At OK the typed pair becomes the last
 * criterion and is also kept in those strings; the next constructor takes that criterion off
 * again, so its text can be edited without clashing with itself.
 */
#include "board/dialogs/find_dialog.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_attribute.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"

namespace {

constexpr UINT kTextNoName = 27571;         // "No attribute name specified"
constexpr UINT kTextNoValue = 27572;        // "No attribute value specified"
constexpr UINT kTextAttribute = 27573;      // "attribute"
constexpr UINT kTextAlreadyExists = 27574;  // "already exists"

// The criterion of exactly that name (case included), null when none.
PCBAttribute* Named(PCBAttributeList* list, const std::string& name) {
  AttributeIter walk(list);
  for (PCBAttribute* a = walk.First(); a != nullptr; a = walk.Next())
    if (name == a->GetName()) return a;
  return nullptr;
}

}  // namespace

std::string& FindPendingName() {
  // One string serves the whole run and is handed out by reference, so assigning to the call's
  // result changes what the next dialog sees.
  static std::string text;
  return text;
}

std::string& FindPendingValue() {
  static std::string text;
  return text;
}

FindDialog::FindDialog(PCBAttributeList* criteria, int* selectAll, int* clearSelection)
    : m_criteria(criteria), m_selectAll(selectAll), m_clearSelection(clearSelection) {
  SetTemplate("FIND");
  m_helpId = kHelpId;
  const std::string& name = FindPendingName();
  const std::string& value = FindPendingValue();
  if (m_criteria == nullptr || (name.empty() && value.empty())) return;
  AttributeIter walk(m_criteria);
  PCBAttribute* last = walk.Last();
  // ReadFields upper-cases the name while the pending text stays as typed, so case must be
  // ignored: "color" with "Red" was stored as "COLOR" with "Red". Were the criterion left in the
  // list, the next OK would refuse its name as already there.
  if (last != nullptr && strcasecmp(last->GetName(), name.c_str()) == 0 &&
      strcasecmp(last->GetValue(), value.c_str()) == 0) {
    m_criteria->Remove(last);
    delete last;
  }
}

int FindDialog::OnInitDialog() {
  // kTextSize counts the terminating zero, so 99 characters can be typed for the 100-byte buffers
  // that read the fields.
  LimitItemText(kNameId, kTextSize - 1);
  LimitItemText(kValueId, kTextSize - 1);
  const int stops[] = {84, 96};
  SetListTabStops(kListId, 2, stops);
  FillList();
  ShowStates();
  SetListCurSel(kListId, -1);
  SetItemText(kNameId, FindPendingName().c_str());
  SetItemText(kValueId, FindPendingValue().c_str());
  FocusItem(kNameId);
  return 0;
}

void FindDialog::FillList() {
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  // The old index could name a different criterion after the refill. ShowStates has to run
  // afterwards to disable Change and Delete.
  m_selected = -1;
  if (m_criteria == nullptr) return;
  AttributeIter walk(m_criteria);
  for (PCBAttribute* a = walk.First(); a != nullptr; a = walk.Next()) {
    std::string line(a->GetName());
    // The cut to 18 characters is for display only; a criterion is found by its line number, not
    // by this text.
    if (line.size() > 18) line.resize(18);
    line += "\t=\t";
    line += a->GetValue();
    AddListString(kListId, line.c_str());
  }
}

void FindDialog::ShowStates() {
  if (m_selected >= 0) {
    EnableItem(kChangeId);
    EnableItem(kDeleteId);
  } else {
    DisableItem(kChangeId);
    DisableItem(kDeleteId);
  }
  const bool all = m_selectAll != nullptr && *m_selectAll != 0;
  CheckItem(all ? kSelectAllId : kSelectNextId);
  UncheckItem(all ? kSelectNextId : kSelectAllId);
  if (m_clearSelection != nullptr && *m_clearSelection != 0) CheckItem(kClearSelectionId);
  else UncheckItem(kClearSelectionId);
}

void FindDialog::Reset() {
  FillList();
  FindPendingName().clear();
  FindPendingValue().clear();
  SetItemText(kNameId, "");
  SetItemText(kValueId, "");
}

PCBAttribute* FindDialog::Selected() const {
  if (m_selected < 0 || m_criteria == nullptr) return nullptr;
  AttributeIter walk(m_criteria);
  return walk.At(m_selected);
}

bool FindDialog::ReadFields(std::string* name, std::string* value) {
  char typed[kTextSize] = "";
  GetItemText(kNameId, typed, sizeof typed);
  if (typed[0] == '\0') {
    MsgBoxWarningId(kTextNoName, nullptr);
    return false;
  }
  // toupper is undefined for negative values other than EOF, so each character passes through
  // unsigned char first.
  for (char* c = typed; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  *name = typed;
  // An empty value is let through here; both callers test for it themselves.
  GetItemText(kValueId, typed, sizeof typed);
  *value = typed;
  return true;
}

bool FindDialog::AddFromFields() {
  std::string name, value;
  if (!ReadFields(&name, &value)) return false;
  // All refusals come before the criterion is created, so none of them has anything to free. The
  // name is already upper-cased, which makes the exact comparison catch "color" against a stored
  // "COLOR".
  if (Named(m_criteria, name) != nullptr) {
    const std::string text =
        StringTableText(kTextAttribute, 256) + " \"" + name + "\" " + StringTableText(kTextAlreadyExists, 256);
    MsgBoxWarning(text.c_str(), m_hWnd);
    return false;
  }
  if (value.empty()) {
    MsgBoxWarningId(kTextNoValue, nullptr);
    return false;
  }
  const int key = KeyByName(name.c_str());
  auto* criterion = new PCBAttribute(key);
  // Key 0 means the name has no key of its own, so the criterion has to carry it as text.
  if (key == 0) criterion->SetName(name.c_str());
  criterion->Flag(1, 1);
  criterion->SetValue(value.c_str());
  AttributeIter(m_criteria).Append(criterion);
  Reset();
  return true;
}

int FindDialog::OnCommand(int id, WPARAM wParam) {
  if (id == kListId) {
    if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
    return 0;
  }
  if (id == kNameId || id == kValueId) {
    if (!m_accepted) (id == kNameId ? FindPendingName() : FindPendingValue()).clear();
    return 0;
  }
  return CDlgBase::OnCommand(id, wParam);
}

int FindDialog::OnButton(int id) {
  int answer = 0;
  switch (id) {
    case kListId: {
      const LRESULT line = GetListCurSel(kListId);
      m_selected = line >= 0 ? static_cast<int>(line) : -1;
      if (PCBAttribute* a = Selected()) {
        SetItemText(kNameId, a->GetName());
        SetItemText(kValueId, a->GetValue());
      }
      FindPendingName().clear();
      FindPendingValue().clear();
      break;
    }
    case kAddId:
      if (m_criteria != nullptr) AddFromFields();
      break;
    case kChangeId: {
      PCBAttribute* chosen = Selected();
      std::string name, value;
      if (chosen == nullptr || !ReadFields(&name, &value)) break;
      // This must be refused before the old criterion is removed. Otherwise it would be gone by
      // the time AddFromFields turned down the new one.
      if (value.empty()) {
        MsgBoxWarningId(kTextNoValue, nullptr);
        break;
      }
      if (Named(m_criteria, name) != nullptr) {
        chosen->Flag(1, 2);
        chosen->SetValue(value.c_str());
        Reset();
      } else {
        // The new name is a criterion of its own in the old one's place
        // at the end of the list.
        m_criteria->Remove(chosen);
        delete chosen;
        m_selected = -1;
        if (!AddFromFields()) Reset();
      }
      break;
    }
    case kDeleteId:
      if (PCBAttribute* chosen = Selected()) {
        m_criteria->Remove(chosen);
        delete chosen;
        Reset();
      }
      break;
    case kSelectAllId:
    case kSelectNextId:
      if (m_selectAll != nullptr) *m_selectAll = id == kSelectAllId ? 1 : 0;
      break;
    case kClearSelectionId:
      if (m_clearSelection != nullptr) *m_clearSelection = IsItemChecked(kClearSelectionId) ? 1 : 0;
      break;
    case IDOK: {
      // The texts are copied before AddFromFields, whose Reset empties the fields and the pending
      // texts on success. After a refusal the copies become the pending texts and the dialog stays
      // open. Two empty fields skip the adding and are accepted.
      char name[kTextSize] = "", value[kTextSize] = "";
      GetItemText(kNameId, name, sizeof name);
      GetItemText(kValueId, value, sizeof value);
      if ((name[0] != '\0' || value[0] != '\0') && m_criteria != nullptr && !AddFromFields()) {
        FindPendingName() = name;
        FindPendingValue() = value;
        answer = 0;
        break;
      }
      m_accepted = true;
      FindPendingName() = name;
      FindPendingValue() = value;
      return 1;
    }
    case IDCANCEL: return 1;
    default: break;
  }
  // The cases that leave the dialog open end here, because they may have changed the selected line
  // or a flag.
  ShowStates();
  return answer;
}
