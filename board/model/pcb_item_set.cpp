/*
 * Builds three item lists and a pointer-pair array, hands the lists out by index, and deletes just
 * the third list's items on destruction.
 */
#include "board/model/pcb_item_set.h"

PCBItemSet::PCBItemSet()
    : m_lists{new PolyItemIter(), new PolyItemIter(), new PolyItemIter()}, m_array(new scalarArray()) {}

PCBItemSet::~PCBItemSet() {
  m_lists[0]->GetList()->RemoveAll();
  m_lists[1]->GetList()->RemoveAll();
  m_lists[2]->DeleteAll();
  for (PolyItemIter* list : m_lists) delete list;
  delete m_array;
}

PolyItemIter* PCBItemSet::List(int index) const { return index >= 0 && index < 3 ? m_lists[index] : nullptr; }
