#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"

int PCBDesign::KeepMovableSelection(PCBCanvas* canvas, PCBItemList* selection, int* fixedCount) {
  int fixed = 0;
  if (selection == nullptr) {
    if (fixedCount != nullptr) *fixedCount = 0;
    return 0;
  }
  CPtrDListCursor cursor{selection->GetHead()};
  while (cursor.node != nullptr) {
    auto* item = static_cast<PCBItem*>(cursor.node->data);
    if (item != nullptr && item->IsFlag4()) {
      ++fixed;
      item->SetSelected(0);
      // Drawn again unmarked, so it no longer shows as selected.
      if (canvas != nullptr) canvas->DrawItem(item);
      selection->RemoveAt(cursor);
    } else {
      cursor.node = cursor.node->next;
    }
  }
  if (fixedCount != nullptr) *fixedCount = fixed;
  return selection->GetCount();
}
