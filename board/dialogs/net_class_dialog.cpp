/*
 * Edits a rule set's net classes in place through two lists: the nets, whose selection supplies
 * the members of a class, and the class names. Adding, changing or deleting alters the rule set
 * first and then refills the class list from it, so the list follows the rule set. Nothing is held
 * back for OK, so Cancel undoes nothing here.
 */
#include "board/dialogs/net_class_dialog.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_item_list.h"
#include "board/render/net_class_list.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"

namespace {

constexpr UINT kTextNoSpaces = 10770;     // "Spaces not allowed for this entry"
constexpr UINT kTextClassExists = 10771;  // "Class already exists"
// The class name field holds at most this many characters.
constexpr int kNameSize = 100;

}  // namespace

NetClassEditDialog::NetClassEditDialog(PCBNetRules* rules) : m_rules(rules) {
  SetTemplate(kNetClassEditTemplate);
  m_helpId = kHelpId;
}

int NetClassEditDialog::OnInitDialog() {
  // One less than the buffer that Add reads into, which leaves room for the terminating null.
  LimitItemText(kNameId, kNameSize - 1);
  if (m_rules != nullptr) {
    for (CPtrDListNode* n = m_rules->ExportNets().GetHead(); n != nullptr; n = n->next) {
      // The node's data is an untyped pointer, so it is taken as a PCBItem before the checked
      // cast. An item that is no net, or has no name, still gets a line, an empty one, which
      // CreateClass passes over.
      auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
      const char* name = net != nullptr ? net->GetNameText() : nullptr;
      AddListString(kNetsId, name != nullptr ? name : "");
    }
  }
  FillClasses();
  UpdateButtons();
  return 0;
}

int NetClassEditDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kClassesId) return CDlgBase::OnCommand(id, wParam);
  // The high word of wParam carries the notification code; other notifications of the class list
  // are dropped here.
  if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
  return 0;
}

int NetClassEditDialog::OnButton(int id) {
  std::string cls;
  switch (id) {
    case IDOK:
    case IDCANCEL: return 1;
    case kClassesId: ShowChosenClass(); return 0;
    case kSelectAllId:
    case kClearAllId:
      SetListSelAll(kNetsId, id == kSelectAllId ? TRUE : FALSE);
      UpdateButtons();
      return 0;
    case kNetsId: UpdateButtons(); return 0;
    case kAddId: {
      char typed[kNameSize] = "";
      GetItemText(kNameId, typed, sizeof typed);
      // The name ends at the first blank.
      typed[std::strcspn(typed, " ")] = '\0';
      // Text with a leading blank has been cut to nothing and is refused like an empty field,
      // while "A B" has become "A" and passes.
      if (typed[0] == '\0') {
        MsgBoxWarningId(kTextNoSpaces, nullptr);
        return 0;
      }
      if (m_rules != nullptr && m_rules->HasNetClass(typed) != 0) {
        MsgBoxWarningId(kTextClassExists, typed);
        return 0;
      }
      CreateClass(typed);
      FillClasses();
      return 0;
    }
    case kChangeId:
      if (m_rules == nullptr || !SelectedClass(&cls)) return 0;
      // A class is replaced rather than edited: the old one goes first, then one of the same name
      // is built from the nets selected now.
      m_rules->RemoveNetClass(cls.c_str());
      CreateClass(cls.c_str());
      FillClasses();
      return 0;
    case kDeleteId:
      if (m_rules == nullptr || !SelectedClass(&cls)) return 0;
      m_rules->RemoveNetClass(cls.c_str());
      FillClasses();
      return 0;
    default: return 0;
  }
}

void NetClassEditDialog::CreateClass(const char* name) {
  if (m_rules == nullptr) return;
  std::vector<std::string> nets;
  const int count = static_cast<int>(GetListCount(kNetsId));
  for (int i = 0; i < count; ++i) {
    if (IsListItemSelected(kNetsId, i) == 0) continue;
    std::string line = ListLineText(*this, kNetsId, i);
    if (!line.empty()) nets.push_back(std::move(line));
  }
  if (nets.empty()) return;
  auto netClass = std::make_unique<PCBNetClass>(name);
  for (const std::string& net : nets) netClass->AddNetName(net.c_str());
  // Ownership of the class passes to the rule set.
  m_rules->AddNetClass(std::move(netClass));
}

void NetClassEditDialog::FillClasses() {
  SendDlgItemMessage(m_hWnd, kClassesId, LB_RESETCONTENT, 0, 0);
  if (m_rules == nullptr) return;
  for (const auto& netClass : m_rules->NetClasses()) AddListString(kClassesId, netClass->GetName().c_str());
}

bool NetClassEditDialog::SelectedClass(std::string* name) {
  name->clear();
  const LRESULT line = GetListCurSel(kClassesId);
  // LB_ERR, the answer when no line is selected, is negative.
  if (line < 0) return false;
  *name = ListLineText(*this, kClassesId, static_cast<int>(line));
  return true;
}

void NetClassEditDialog::ShowChosenClass() {
  std::string cls;
  if (m_rules == nullptr || !SelectedClass(&cls)) return;
  for (const auto& netClass : m_rules->NetClasses()) {
    // Names are matched without regard to letter case, and the first match ends the search.
    if (strcasecmp(netClass->GetName().c_str(), cls.c_str()) != 0) continue;
    SelectNetClassInList(*netClass, kNetsId, m_hWnd);
    break;
  }
  UpdateButtons();
}

void NetClassEditDialog::UpdateButtons() { UpdateSelectButtons(*this, kNetsId, kSelectAllId, kClearAllId); }
