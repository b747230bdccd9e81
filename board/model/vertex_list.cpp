// The vertex list of a polygon.
#include "board/model/vertex_list.h"

#include <cmath>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/drag_outlines.h"
#include "board/model/pcb_item_list.h"

namespace {

// The sort passes pointers to the list's elements, and each element is itself a PCBPoint pointer,
// hence the double step. The answer comes from comparisons, since a difference such as 0.4 cut to
// an int would be 0 and make two points look equal.
int CompareByX(const void* a, const void* b) {
  const auto* p = *static_cast<const PCBPoint* const*>(a);
  const auto* q = *static_cast<const PCBPoint* const*>(b);
  return p->x < q->x ? -1 : (p->x > q->x ? 1 : 0);
}

int CompareByY(const void* a, const void* b) {
  const auto* p = *static_cast<const PCBPoint* const*>(a);
  const auto* q = *static_cast<const PCBPoint* const*>(b);
  return p->y < q->y ? -1 : (p->y > q->y ? 1 : 0);
}

}  // namespace

int PCBVertexList::AddUnique(PCBPoint* point) {
  if (point == nullptr) return -1;
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next) {
    const auto* vertex = static_cast<const PCBPoint*>(node->data);
    // Each axis is tested by itself and against every vertex, not just the last one. With (1, 1)
    // in the list, (1.0000005, 1) is refused and (1.000002, 1) is added.
    if (std::fabs(vertex->x - point->x) <= kPCBVertexTolerance && std::fabs(vertex->y - point->y) <= kPCBVertexTolerance)
      return -1;
  }
  m_list.AddTail(point);
  return 0;
}

void PCBVertexList::DeleteAll() {
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBPoint*>(node->data);
  // The emptying must follow the deletes, so that no node keeps a freed pointer and a second call,
  // such as the destructor's, finds nothing.
  m_list.RemoveAll();
}

// Sorting changes the order of the vertices themselves, and so the loop that ContainsPoint and
// MakeOutlineLines build from it.
void PCBVertexList::SortByX() { m_list.Sort(CompareByX); }
void PCBVertexList::SortByY() { m_list.Sort(CompareByY); }

int PCBVertexList::ContainsPoint(const PCBPoint* point) const {
  std::vector<PCBPoint> ring;
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
    ring.push_back(*static_cast<const PCBPoint*>(node->data));
  return PointInVertexRing(point, ring.data(), static_cast<int>(ring.size()));
}

const PCBPoint* PCBVertexList::GetAt(int n) const {
  if (n < 0) return nullptr;
  CPtrDListNode* node = m_list.GetHead();
  // An n at or past the count runs off the end of the list and gives null.
  for (int i = 0; node != nullptr && i < n; ++i) node = node->next;
  return node != nullptr ? static_cast<const PCBPoint*>(node->data) : nullptr;
}

int PCBVertexList::MakeOutlineLines(PCBItemList* list) const {
  const int count = GetCount();
  if (list == nullptr || count < 1) return 0;
  auto point = [](const CPtrDListNode* node) { return *static_cast<const PCBPoint*>(node->data); };
  CPtrDListNode* head = m_list.GetHead();
  if (count == 1) {
    list->AddTail(static_cast<PCBItem*>(new PCBPointMarker(point(head))));
    return 1;
  }
  int made = 0;
  CPtrDListNode* last = head;
  // last trails node by one and ends on the tail, where the closing line starts. Four vertices
  // give three lines here and a fourth below; two give one.
  for (CPtrDListNode* node = head->next; node != nullptr; last = node, node = node->next, ++made)
    list->AddTail(static_cast<PCBItem*>(new PCBFixedLine(point(last), point(node))));
  if (count >= 3) {
    list->AddTail(static_cast<PCBItem*>(new PCBFixedLine(point(last), point(head))));
    ++made;
  }
  return made;
}
