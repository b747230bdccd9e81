/*
 * Shows the caller's nets as list lines, preselects those whose flag is set and writes the
 * selection back when OK is pressed. Line number, net position and flag index are one and the same
 * number, so the three must stay in step. Until OK the caller's flags are only read.
 */
#include "board/dialogs/select_nets_dialog.h"

#include "board/dialogs/list_selection.h"
#include "board/model/net.h"
#include "board/model/pcb_item_list.h"

namespace {

constexpr int kNetList = 401;
constexpr int kSelectAll = 501;
constexpr int kUnselectAll = 502;
constexpr std::int32_t kHelpContext = 4147;

}  // namespace

// m_hasTitle keeps a null title apart from an empty one, since both leave m_title empty.
SelectNetsDialog::SelectNetsDialog(PCBItemList* nets, std::int32_t* flags, const char* title)
    : m_nets(nets), m_flags(flags), m_title(title != nullptr ? title : ""), m_hasTitle(title != nullptr) {
  SetTemplate("DLGSELNET");
  m_helpId = kHelpContext;
}

int SelectNetsDialog::OnInitDialog() {
  if (m_hasTitle) SetTitle(m_title.c_str());
  int index = 0;
  if (m_nets != nullptr) {
    for (CPtrDListNode* n = m_nets->GetHead(); n != nullptr; n = n->next, ++index) {
      auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
      const char* name = net != nullptr ? net->GetNameText() : nullptr;
      // An item without a name, or one that is no PCBNet, still gets an empty line; skipping it
      // would shift the later nets off their flags.
      AddListString(kNetList, name != nullptr ? name : "");
      if (m_flags != nullptr && m_flags[index] != 0) SelectListItem(kNetList, index);
    }
  }
  FocusItem(kNetList);
  UpdateButtons();
  return 0;
}

int SelectNetsDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      if (m_flags != nullptr && m_nets != nullptr) {
        const int count = m_nets->GetCount();
        for (int i = 0; i < count; ++i) m_flags[i] = IsListItemSelected(kNetList, i) != 0 ? 1 : 0;
      }
      return 1;
    }
    case kSelectAll:
    case kUnselectAll:
      SetListSelAll(kNetList, id == kSelectAll ? TRUE : FALSE);
      UpdateButtons();
      return 0;
    case kNetList:
      UpdateButtons();
      return 0;
    default: return 0;
  }
}

void SelectNetsDialog::UpdateButtons() { UpdateSelectButtons(*this, kNetList, kSelectAll, kUnselectAll); }
