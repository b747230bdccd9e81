// The grid value list: owned doubles in a pointer list.
#include "board/model/grid_value_list.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "common/ptrlist.h"

namespace {

// Two grid values are the same when they differ by less than this (inches).
constexpr double kSameGridValue = 1e-6;

// An empty position (a null node) answers null, so the cursor methods need no check of their own.
double* ValueOf(CPtrDListNode* node) { return node ? static_cast<double*>(node->data) : nullptr; }

}  // namespace

GridValueList& GridValueList::Attach(CPtrDList* list) {
  m_list = list;
  m_cursor = list ? list->GetHead() : nullptr;
  return *this;
}

double* GridValueList::First() {
  m_cursor = m_list ? m_list->GetHead() : nullptr;
  return ValueOf(m_cursor);
}

double* GridValueList::Last() {
  m_cursor = m_list ? m_list->GetTail() : nullptr;
  return ValueOf(m_cursor);
}

// A cursor that has run past the end stays null: further calls answer null until First, Last,
// Attach or Append sets it again.
double* GridValueList::Next() {
  if (!m_cursor) return nullptr;
  m_cursor = m_cursor->next;
  return ValueOf(m_cursor);
}

double* GridValueList::Current() const { return ValueOf(m_cursor); }

// The list reports the index of its last node, so three values give 2 + 1.
int GridValueList::Count() const { return m_list ? m_list->GetLastIndex() + 1 : 0; }

void GridValueList::Append(double value) {
  if (!m_list) return;
  CPtrDListCursor cursor{m_list->GetTail()};
  m_list->InsertAfter(new double(value), cursor);
  m_cursor = cursor.node;
}

void GridValueList::Clear() {
  if (!m_list) return;
  // The values are separate allocations and are deleted while the nodes can still be walked. Just
  // this view's cursor is reset: another view of the same list needs First or Last before it is
  // read again.
  for (CPtrDListNode* n = m_list->GetHead(); n; n = n->next) delete ValueOf(n);
  m_list->RemoveAll();
  m_cursor = nullptr;
}

void GridValueList::Sort() {
  if (!m_list) return;
  // The nodes are gathered by position because the gap steps need indexed access. With 5 values
  // the gaps are 2, then 1. A cursor keeps its node, which may hold another value afterwards.
  std::vector<CPtrDListNode*> nodes;
  for (CPtrDListNode* n = m_list->GetHead(); n; n = n->next) nodes.push_back(n);
  const int count = m_list->GetLastIndex() + 1;
  // Shell sort over positions; only the values move between the nodes.
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        CPtrDListNode* a = nodes[static_cast<std::size_t>(j)];
        CPtrDListNode* b = nodes[static_cast<std::size_t>(j + gap)];
        // A value that is not greater than its partner stops the walk, as the values further down
        // the same gap chain are already in order.
        if (!(*ValueOf(a) > *ValueOf(b))) break;
        std::swap(a->data, b->data);
      }
    }
  }
}

int GridValueList::IndexOf(double value) const {
  if (!m_list) return -1;
  int position = 0;
  for (CPtrDListNode* n = m_list->GetHead(); n; n = n->next, ++position)
    if (DiffBeyondTolerance(*ValueOf(n), value, kSameGridValue) == 0.0) return position;
  return -1;
}

CPtrDListNode* GridValueList::NodeAt(int position) const {
  if (!m_list || position < 0) return nullptr;
  CPtrDListNode* n = m_list->GetHead();
  for (int i = 0; n && i < position; ++i) n = n->next;
  return n;
}

// The comparison is exact, unlike IndexOf: values 1e-9 apart make the lists differ. Two unbound
// views, or an unbound and an empty one, count as equal.
int GridValueList::Compare(const GridValueList& other) const {
  CPtrDListNode* a = m_list ? m_list->GetHead() : nullptr;
  CPtrDListNode* b = other.m_list ? other.m_list->GetHead() : nullptr;
  for (; a && b; a = a->next, b = b->next)
    if (*ValueOf(a) != *ValueOf(b)) return -1;
  return a == nullptr && b == nullptr ? 0 : -1;
}

void GridValueList::CopyTo(GridValueList& other) const {
  if (!m_list) return;
  // Counted first, so that copying a list onto itself doubles it once.
  const int count = Count();
  CPtrDListNode* n = m_list->GetHead();
  for (int i = 0; i < count && n; ++i, n = n->next) other.Append(*ValueOf(n));
}
