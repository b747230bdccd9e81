/*
 * Decides which entries of a page list the current edit level shows, and walks past the hidden
 * ones. IsVisible holds the one rule, and the cursor walks, the count, the commit check and
 * CObjFilterIter ask it, so a change there reaches them all. Nodes store untyped pointers that are
 * read back as CSchObject, so nothing else may go on such a list.
 */
#include "schematic/sheets/page_lists.h"

#include <strings.h>

#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"

CPageObjList::~CPageObjList() = default;

bool CPageObjList::IsVisible(const CSchObject* object, bool skipVariants) const {
  if (!m_owner) return true;
  const std::uint32_t flags = object->GetFlags();
  if (flags & SCHOBJ_SUPERSEDED) return false;
  if (skipVariants && (flags & SCHOBJ_SNAPSHOT)) return false;
  // Equality counts as shown: at edit level 4 an object stamped 4 is seen and one stamped 5 is
  // not.
  return object->GetEditStamp() <= m_owner->GetEditLevel();
}

CSchObject* CPageObjList::FirstVisible(CPtrDListNode** cursor) const {
  *cursor = GetHead();
  for (; *cursor; *cursor = (*cursor)->next) {
    CSchObject* o = static_cast<CSchObject*>((*cursor)->data);
    if (IsVisible(o, true)) return o;
  }
  return nullptr;
}

CSchObject* CPageObjList::NextVisible(CPtrDListNode** cursor) const {
  if (!*cursor) return nullptr;
  for (*cursor = (*cursor)->next; *cursor; *cursor = (*cursor)->next) {
    CSchObject* o = static_cast<CSchObject*>((*cursor)->data);
    if (IsVisible(o, true)) return o;
  }
  return nullptr;
}

int CPageObjList::CountVisible() const {
  if (!m_owner) return GetCount();
  int n = 0;
  for (CPtrDListNode* node = GetHead(); node; node = node->next)
    if (IsVisible(static_cast<CSchObject*>(node->data), true)) ++n;
  return n;
}

int CPageObjList::AllAgree(int) {
  // Every object answers its own validity test against the owner page.
  for (CPtrDListNode* node = GetHead(); node; node = node->next) {
    CSchObject* o = static_cast<CSchObject*>(node->data);
    // Hidden versions are not asked, and an answer other than exactly 1 fails the whole list.
    if (IsVisible(o, true) && o->CanCommit(m_owner) != 1) return 0;
  }
  for (CPtrDListNode* a = GetHead(); a; a = a->next)
    for (CPtrDListNode* b = a->next; b; b = b->next)
      if (a->data == b->data) return 0;
  return 1;
}

CObjFilterIter::CObjFilterIter(CPageObjList* list, int skipVariants)
    : m_list(list), m_skipVariants(skipVariants != 0) {}

// Tests the cursor's own node first, so Next must step before calling it or it would answer the
// same object again.
CSchObject* CObjFilterIter::Forward() {
  for (; m_node; m_node = m_node->next) {
    CSchObject* o = static_cast<CSchObject*>(m_node->data);
    if (m_list->IsVisible(o, m_skipVariants)) return o;
  }
  return nullptr;
}

CSchObject* CObjFilterIter::Backward() {
  for (; m_node; m_node = m_node->prev) {
    CSchObject* o = static_cast<CSchObject*>(m_node->data);
    if (m_list->IsVisible(o, m_skipVariants)) return o;
  }
  return nullptr;
}

CSchObject* CObjFilterIter::First() {
  m_node = m_list ? m_list->GetHead() : nullptr;
  return Forward();
}

CSchObject* CObjFilterIter::Last() {
  m_node = m_list ? m_list->GetTail() : nullptr;
  return Backward();
}

CSchObject* CObjFilterIter::Current() { return Forward(); }

CSchObject* CObjFilterIter::Next() {
  // Once a walk has run off either end the cursor is null, and only First or Last starts it again.
  if (!m_node) return nullptr;
  m_node = m_node->next;
  return Forward();
}

CSchObject* CObjFilterIter::Prev() {
  if (!m_node) return nullptr;
  m_node = m_node->prev;
  return Backward();
}

CSchObject* FindNamedObject(CPageObjList* list, const char* name) {
  if (!list || !name) return nullptr;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    int found = 0;
    const char* own = o->GetPinName(-1, &found);
    if (own && strcasecmp(own, name) == 0) return o;
  }
  return nullptr;
}
