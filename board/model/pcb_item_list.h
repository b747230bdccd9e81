// A plain list of board item pointers (pins of a component, connections of
// a net, the scope of a selection): a CPtrDList whose elements are items.
// It owns its nodes, never the items; the cursors that walk and maintain
// such lists are separate.
#pragma once

#include "common/ptrlist.h"

class PCBItem;

class PCBItemList : public CPtrDList {
 public:
  // 1 when item is an element of the list.
  int Contains(const PCBItem* item) const {
    CPtrDListNode* node = nullptr;
    return Find(const_cast<PCBItem*>(item), node);
  }
};
