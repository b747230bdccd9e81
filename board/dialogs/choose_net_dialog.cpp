/*
 * Shows the candidate nets by name and moves the caller's cursor to the chosen one. OnInitDialog
 * sorts the nets and fills the list box in the same order, so m_line is both a list box line and a
 * position in the net list. OnCommand keeps m_line up to date, and OnButton passes it to the
 * cursor.
 */
#include "board/dialogs/choose_net_dialog.h"

#include <strings.h>

#include "board/model/item_iter.h"
#include "board/model/net.h"
#include "board/model/pcb_item.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

constexpr int kNetList = 401;
constexpr int kHelpContext = 4148;

// Never answers null: an item that is no net, or a net without a name, gives "", so the result can
// go straight to strcasecmp and the list box.
const char* NameOf(PCBItem* item) {
  auto* net = dynamic_cast<PCBNet*>(item);
  const char* name = net != nullptr ? net->GetNameText() : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace

ChooseNetDialog::ChooseNetDialog(ItemIter* nets, PCBItem* preselect) : m_nets(nets), m_preselect(preselect) {
  SetTemplate("DLGCNET");
  m_helpId = kHelpContext;
}

int ChooseNetDialog::OnInitDialog() {
  int count = 0;
  int wanted = -1;
  if (m_nets != nullptr && m_nets->GetList() != nullptr) {
    // Sorting has to come before the lines are added and counted; a later sort would make m_line
    // point at another net.
    m_nets->SortByName();
    const char* preselectName = m_preselect != nullptr ? NameOf(m_preselect) : nullptr;
    for (CPtrDListNode* n = m_nets->GetList()->GetHead(); n != nullptr; n = n->next, ++count) {
      auto* item = static_cast<PCBItem*>(n->data);
      const char* name = NameOf(item);
      AddListString(kNetList, name);
      if (wanted < 0 && preselectName != nullptr && strcasecmp(name, preselectName) == 0) wanted = count;
    }
  }
  // A preselected net that is not a candidate leaves the first line, as
  // when none was given.
  m_line = count == 0 ? -1 : (wanted >= 0 ? wanted : 0);
  // With GND, VCC and VDD listed and "vcc" preselected, m_line is 1; an unknown name gives 0. An
  // empty list gives -1 and selects nothing.
  if (m_line >= 0) SetListCurSel(kNetList, m_line);
  FocusItem(kNetList);
  return 0;
}

int ChooseNetDialog::OnButton(int id) {
  if (id == IDOK && m_nets != nullptr) m_nets->GoTo(m_line);
  return 1;
}

int ChooseNetDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kNetList) return -1;
  const int code = HIWORD(wParam);
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
    const int line = static_cast<int>(GetListCurSel(kNetList));
    // When no line is selected, the last remembered one stays.
    if (line >= 0) m_line = line;
  }
  if (code == LBN_DBLCLK && OnButton(IDOK) != 0) {
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
  }
  return 0;
}
