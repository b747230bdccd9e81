// The placeholder item's flagged bit.
#include "board/model/placeholder_item.h"

int PCBPlaceholderItem::SetFlagged() {
  m_state |= PCB_FLAGGED;
  return 1;
}

int PCBPlaceholderItem::ClearFlagged() {
  m_state &= ~static_cast<std::uint32_t>(PCB_FLAGGED);
  return 0;
}
