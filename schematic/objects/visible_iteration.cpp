/*
 * Moves a cursor along a pointer list and stops at objects that pass the page's filter; both
 * FirstVisible and NextVisible end in CurrentVisible, which does the skipping.
 */
#include "schematic/objects/visible_iteration.h"

#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"

bool CVisibleIter::Passes(const CSchObject* object) const {
  if (!m_page) return true;
  if (object->GetFlags() & SCHOBJ_SUPERSEDED) return false;
  // At edit level 2, stamps up to 2 pass and 3 is skipped.
  return object->GetEditStamp() <= m_page->GetEditLevel();
}

CSchObject* CVisibleIter::FirstVisible() {
  m_node = m_list ? m_list->GetHead() : nullptr;
  return CurrentVisible();
}

CSchObject* CVisibleIter::NextVisible() {
  if (!m_node) return nullptr;
  m_node = m_node->next;
  return CurrentVisible();
}

CSchObject* CVisibleIter::CurrentVisible() {
  for (; m_node; m_node = m_node->next) {
    CSchObject* o = static_cast<CSchObject*>(m_node->data);
    if (Passes(o)) return o;
  }
  return nullptr;
}
