// An item selection record of the drawing surface, printing and the
// clipboard: three item lists and an array of pointer pairs, whose roles
// are their users'. The set owns the items of its third list only: the
// first two borrow theirs.
#pragma once

#include "board/model/poly_item_iter.h"
#include "common/containers.h"

class PCBItemSet {
 public:
  // Three lists, each over its own new empty list, and an empty array.
  PCBItemSet();
  // Empties the first two lists (their items stay), deletes the items of
  // the third, frees the three lists and the array.
  ~PCBItemSet();
  PCBItemSet(const PCBItemSet&) = delete;
  PCBItemSet& operator=(const PCBItemSet&) = delete;

  // List 0, 1 or 2; null for any other index.
  PolyItemIter* List(int index) const;
  scalarArray* Array() const { return m_array; }

 private:
  PolyItemIter* m_lists[3];
  scalarArray* m_array;
};
