// Pointer lists and collections.
#include "common/ptrlist.h"

#include <cassert>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDefaultCapacity = 20;

}  // namespace

CPtrDList::CPtrDList() : m_lastIndex(-1), m_head(nullptr), m_tail(nullptr) {}

CPtrDList::~CPtrDList() { RemoveAll(); }

CPtrDListNode* CPtrDList::AddHead(void* data) {
  // The braces fill next, prev and data in that order, so the old head becomes the new node's
  // successor.
  CPtrDListNode* node = new CPtrDListNode{m_head, nullptr, data};
  if (m_head)
    m_head->prev = node;
  else
    m_tail = node;
  m_head = node;
  ++m_lastIndex;
  ++m_changes;
  return node;
}

CPtrDListNode* CPtrDList::AddTail(void* data) {
  CPtrDListNode* node = new CPtrDListNode{nullptr, m_tail, data};
  if (m_tail)
    m_tail->next = node;
  else
    m_head = node;
  m_tail = node;
  ++m_lastIndex;
  ++m_changes;
  return node;
}

void CPtrDList::InsertAfter(void* data, CPtrDListCursor& cursor) {
  CPtrDListNode* at = cursor.node;
  // AddTail handles the tail because m_tail must move too. Past this test, at->next cannot be
  // null.
  if (!at || at == m_tail) {
    cursor.node = AddTail(data);
    return;
  }
  CPtrDListNode* node = new CPtrDListNode{at->next, at, data};
  // The successor is relinked while at->next still names it. With these two lines swapped, the new
  // node would become its own predecessor.
  at->next->prev = node;
  at->next = node;
  ++m_lastIndex;
  ++m_changes;
  cursor.node = node;
}

void CPtrDList::InsertBefore(void* data, CPtrDListCursor& cursor) {
  CPtrDListNode* at = cursor.node;
  if (!at) {
    cursor.node = AddTail(data);
    return;
  }
  if (at == m_head) {
    cursor.node = AddHead(data);
    return;
  }
  CPtrDListNode* node = new CPtrDListNode{at, at->prev, data};
  at->prev->next = node;
  at->prev = node;
  ++m_lastIndex;
  ++m_changes;
  cursor.node = node;
}

int CPtrDList::AddIfAbsent(void* data, CPtrDListCursor& cursor) {
  CPtrDListNode* found = nullptr;
  if (Find(data, found))
    return 0;
  InsertAfter(data, cursor);
  return 1;
}

void CPtrDList::Unlink(CPtrDListNode* node) {
  // The mark is a data pointer, so it must move before the node is freed. In A, B, C with the mark
  // on B, removing B leaves it on A, and removing A next leaves null.
  if (m_frontMark && node->data == m_frontMark) m_frontMark = node->prev ? node->prev->data : nullptr;
  if (node->prev)
    node->prev->next = node->next;
  else
    m_head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    m_tail = node->prev;
  delete node;
  --m_lastIndex;
  ++m_changes;
  assert(m_lastIndex >= -1);
}

int CPtrDList::RemoveAt(CPtrDListCursor& cursor) {
  CPtrDListNode* node = cursor.node;
  if (!node)
    return 0;
  // Step on first: Unlink frees the node, and its next pointer is gone after that.
  cursor.node = node->next;
  Unlink(node);
  // Removing from three elements gives 1. Removing from two or from one gives 0, so use GetCount
  // to tell whether the list is empty.
  return m_lastIndex < 0 ? 0 : m_lastIndex;
}

int CPtrDList::Find(void* data, CPtrDListNode*& node) const {
  for (CPtrDListNode* n = m_head; n; n = n->next) {
    if (n->data == data) {
      node = n;
      return 1;
    }
  }
  return 0;
}

int CPtrDList::IndexOf(const CPtrDListCursor& cursor) const {
  if (!cursor.node)
    return -1;
  int index = 0;
  for (CPtrDListNode* n = m_head; n; n = n->next, ++index) {
    // Nodes are compared, not data, so a pointer held twice still gives each of its nodes its own
    // index.
    if (n == cursor.node)
      return index;
  }
  return -1;
}

void* CPtrDList::CursorNext(CPtrDListCursor& cursor) const {
  if (!cursor.node || !cursor.node->next)
    return nullptr;
  cursor.node = cursor.node->next;
  return cursor.node->data;
}

void* CPtrDList::CursorPrev(CPtrDListCursor& cursor) const {
  if (!cursor.node || !cursor.node->prev)
    return nullptr;
  cursor.node = cursor.node->prev;
  return cursor.node->data;
}

void CPtrDList::MoveToHead(CPtrDListCursor& cursor) {
  CPtrDListNode* node = cursor.node;
  if (!node || node == m_head)
    return;
  // node has a predecessor, so it is not the head and the list has two or
  // more nodes.
  node->prev->next = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    m_tail = node->prev;
  node->prev = nullptr;
  node->next = m_head;
  m_head->prev = node;
  m_head = node;
  ++m_changes;
}

int CPtrDList::RemoveAll() {
  CPtrDListNode* n = m_head;
  while (n) {
    CPtrDListNode* next = n->next;
    delete n;
    n = next;
  }
  m_head = m_tail = nullptr;
  m_lastIndex = -1;
  m_frontMark = nullptr;
  ++m_changes;
  return 0;
}

CPtrDListCursor* CPtrDList::NewCursor() const {
  return new CPtrDListCursor{m_head};
}

void CPtrDList::Sort(int (*compare)(const void*, const void*)) {
  // With fewer than two elements nothing is rebuilt: cursors stay valid and the change count
  // stands still.
  if (GetCount() < 2)
    return;
  std::vector<void*> items;
  items.reserve(static_cast<size_t>(GetCount()));
  for (CPtrDListNode* n = m_head; n; n = n->next)
    items.push_back(n->data);
  std::qsort(items.data(), items.size(), sizeof(void*), compare);
  // RemoveAll clears the mark, so it is carried across the rebuild. It names the same element
  // afterwards, wherever sorting has put that element.
  void* mark = m_frontMark;
  RemoveAll();
  m_frontMark = mark;
  // Each append counts as a change on top of the one from RemoveAll, so sorting three elements
  // raises the count by 4.
  for (void* data : items)
    AddTail(data);
}

void* CPtrDListIter::Next() {
  if (m_current)
    m_current = m_current->next;
  return m_current ? m_current->data : nullptr;
}

void* CPtrDListIter::RemoveCurrent() {
  if (!m_current) return nullptr;
  // A temporary cursor lets RemoveAt pick the successor. Since the iterator already stands there,
  // a removing loop goes on with this result; calling Next as well would skip an element.
  CPtrDListCursor cursor{m_current};
  m_list->RemoveAt(cursor);
  m_current = cursor.node;
  return m_current ? m_current->data : nullptr;
}

void* CPtrDListIter::Prev() {
  // After Next has run off the end the iterator is not positioned, so Prev then starts again from
  // the last node.
  m_current = m_current ? m_current->prev : m_list->GetTail();
  return m_current ? m_current->data : nullptr;
}

void* CPtrDListIter::GetAt(int n) {
  m_current = n < 0 ? nullptr : m_list->GetHead();
  // In a list of three, n = 2 reaches the last node and n = 3 steps off the end, which leaves the
  // iterator unpositioned.
  for (int i = 0; i < n && m_current; ++i)
    m_current = m_current->next;
  return m_current ? m_current->data : nullptr;
}

CPtrCollection::CPtrCollection(int capacity)
    : m_capacity(capacity == 0 ? kDefaultCapacity : capacity < 0 ? -1 : capacity),
      m_list(new CPtrDList),
      m_iter(new CPtrDListIter(*m_list)) {}

CPtrCollection::~CPtrCollection() {
  delete m_iter;
  delete m_list;
}

int CPtrCollection::Compare(void*, void*) { return 0; }

void CPtrCollection::Discard(void*) {}

void CPtrCollection::Add(void* element) {
  if (!element)
    return;
  m_list->AddTail(element);
  Trim();
}

void CPtrCollection::Trim() {
  // A capacity of -1 is the no-limit value set by the constructor. Otherwise the capacity is at
  // least 1, so a count above it guarantees a head node below.
  while (m_capacity != -1 && m_list->GetCount() > m_capacity) {
    CPtrDListCursor oldest{m_list->GetHead()};
    // Discard runs while the element is still linked, unlike in Clear, where it has already left
    // the list.
    Discard(oldest.node->data);
    m_list->RemoveAt(oldest);
  }
}

void* CPtrCollection::RemoveNewest() {
  CPtrDListCursor newest{m_list->GetTail()};
  if (!newest.node)
    return nullptr;
  void* element = newest.node->data;
  m_list->RemoveAt(newest);
  return element;
}

void* CPtrCollection::GetNth(int n) {
  if (n < 1)
    return nullptr;
  // Counting starts at the tail because Add appends: after adding A, B, C, n = 1 gives C, n = 3
  // gives A and n = 4 gives null.
  CPtrDListNode* node = m_list->GetTail();
  for (int i = 1; i < n && node; ++i)
    node = node->prev;
  return node ? node->data : nullptr;
}

void CPtrCollection::Clear() {
  // Null ends the loop, which works for elements stored by Add because Add refuses null.
  while (void* element = RemoveNewest())
    Discard(element);
}

void MoveNewItems(CPtrDList& target, CPtrDList& source) {
  for (CPtrDListNode* n = source.GetHead(); n; n = n->next) {
    CPtrDListNode* found = nullptr;
    // The search sees items appended earlier in this loop: target B with source A, B, A ends as B,
    // A.
    if (!target.Find(n->data, found))
      target.AddTail(n->data);
  }
  source.RemoveAll();
}

bool PtrListHolds(const CPtrDList* list, const void* item) {
  CPtrDListNode* node = nullptr;
  // Find takes a non-const pointer but just compares it, so the cast does not lead to a write.
  return list && list->Find(const_cast<void*>(item), node);
}

bool PtrListRemove(CPtrDList* list, const void* item) {
  CPtrDListNode* node = nullptr;
  if (!list || !list->Find(const_cast<void*>(item), node)) return false;
  CPtrDListCursor cursor{node};
  list->RemoveAt(cursor);
  return true;
}
