// Walks over the object lists of nets, parts and pages that leave out what
// the current edit level does not show.
//
// A list that belongs to a page is filtered: an object is skipped when it is
// superseded by its edit copy (0x40) or stamped with an edit level above the
// page's current one. A list that belongs to no page (page null) is walked
// whole.
#pragma once

#include "common/ptrlist.h"

class CSchObject;
class CSchPage;

class CVisibleIter {
 public:
  CVisibleIter(CPtrDList* list, CSchPage* page) : m_list(list), m_page(page) {}

  // Whether object passes the filter of this walk.
  bool Passes(const CSchObject* object) const;
  // The first passing object from the head; null when none.
  CSchObject* FirstVisible();
  // Moves on and answers the next passing object; null at the end.
  CSchObject* NextVisible();
  // The object at the cursor when it passes, else the next that does.
  CSchObject* CurrentVisible();

 private:
  CPtrDList* m_list;
  CSchPage* m_page;
  CPtrDListNode* m_node = nullptr;
};
