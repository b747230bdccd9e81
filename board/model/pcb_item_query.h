// The item lists of a find or selection command: the matching items and two
// scratch lists, each with its own cursor. The autorouter's export lists
// are one too (nets, components, shapes). The lists own no item.
#pragma once

#include "board/model/pcb_item_list.h"

class PCBItemQuery {
 public:
  // Which list: the matches (the exported nets), the first scratch list
  // (the exported components) and the second (the exported shapes).
  enum Which { kMatches = 0, kFirstScratch = 1, kSecondScratch = 2, kListCount = 3 };

  PCBItemQuery() = default;
  ~PCBItemQuery() { Clear(); }
  PCBItemQuery(const PCBItemQuery&) = delete;
  PCBItemQuery& operator=(const PCBItemQuery&) = delete;

  PCBItemList& List(Which which) { return m_lists[which]; }
  const PCBItemList& List(Which which) const { return m_lists[which]; }
  CPtrDListCursor& Cursor(Which which) { return m_cursors[which]; }
  // The three lists in the order above (what an item files itself into).
  PCBItemList* Lists() { return m_lists; }
  // Empties the three lists and parks their cursors.
  void Clear() {
    for (int i = 0; i < kListCount; ++i) {
      m_lists[i].RemoveAll();
      m_cursors[i].node = nullptr;
    }
  }

 private:
  PCBItemList m_lists[kListCount];
  CPtrDListCursor m_cursors[kListCount];
};
