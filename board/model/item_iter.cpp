// The item list cursors.
#include "board/model/item_iter.h"

#include <strings.h>

#include <string>
#include <cstddef>
#include <utility>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_list.h"
#include "common/ptrlist.h"

namespace {

// Null comes back both for no node and for a node holding no item, so loops that must reach the
// end test the node or the cursor instead.
PCBItem* ItemOf(CPtrDListNode* node) { return node ? static_cast<PCBItem*>(node->data) : nullptr; }

// The element read as a net: the value of its NETNAME attribute; false when
// it has none.
bool NetName(PCBItem* item, std::string* name) {
  if (!item) return false;
  PCBAttribute attr(PCBKey::NETNAME);
  const char* text = nullptr;
  if (item->GetAttributeValue(&attr, &text) != 1 || !attr.HasValue()) return false;
  *name = text ? text : "";
  return true;
}

}  // namespace

// ---- ItemIter ----

ItemIter& ItemIter::Attach(CPtrDList* list) {
  m_list = list;
  m_cursor = list ? list->GetHead() : nullptr;
  return *this;
}

void ItemIter::SortByName() {
  if (!m_list) return;
  std::vector<CPtrDListNode*> nodes;
  // Positions become indexable this way, which the gap steps need; the node order itself stays
  // fixed for the whole sort.
  for (CPtrDListNode* n = m_list->GetHead(); n; n = n->next) nodes.push_back(n);
  const int count = m_list->GetLastIndex() + 1;
  auto nameAt = [&](int position) {
    std::string name;
    NetName(ItemOf(nodes[static_cast<std::size_t>(position)]), &name);
    return name;
  };
  // The gap halves down to 1, for ten elements 5, 2, 1; the last pass is a plain insertion sort
  // that settles the order.
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        CPtrDListNode* a = nodes[static_cast<std::size_t>(j)];
        CPtrDListNode* b = nodes[static_cast<std::size_t>(j + gap)];
        m_cursor = a;
        // The elements below j in this gap chain are already in order, so the first pair that fits
        // ends the inner loop.
        if (strcasecmp(nameAt(j).c_str(), nameAt(j + gap).c_str()) <= 0) break;
        // Swapping data leaves nodes valid, and nameAt sees the moved item at once since it looks
        // the name up on each call.
        std::swap(a->data, b->data);
      }
    }
  }
}

PCBItem* ItemIter::FindByName(const char* text) {
  if (!text || !m_list) return nullptr;
  for (CPtrDListNode* n = m_list->GetHead(); n; n = n->next) {
    std::string name;
    // An empty text can match a net whose name is empty, but not an element without the attribute.
    if (NetName(ItemOf(n), &name) && strcasecmp(name.c_str(), text) == 0) {
      m_cursor = n;
      return ItemOf(n);
    }
  }
  m_cursor = nullptr;
  return nullptr;
}

PCBItem* ItemIter::GoTo(int index) {
  m_cursor = nullptr;
  if (!m_list || index < 0) return nullptr;
  CPtrDListNode* n = m_list->GetHead();
  for (int i = 0; n && i < index; ++i) n = n->next;
  m_cursor = n;
  return ItemOf(n);
}

int ItemIter::CollectPadstacks(PCBItemList* list) {
  int result = 0;
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next)
    if (PCBItem* item = ItemOf(n)) result |= item->CollectPadstacks(list);
  return result;
}

int ItemIter::AddConnectionsTo(std::int32_t componentId, PCBItemList* list) {
  int added = 0;
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next)
    if (PCBItem* item = ItemOf(n)) added += item->AddConnectionsTo(componentId, list);
  return added;
}

void ItemIter::MoveConnectionEnds(PolyItemIter* pins) {
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next)
    if (PCBItem* item = ItemOf(n))
      if (PCBNet* net = item->GetNet()) net->MoveConnectionEnds(pins);
}

void ItemIter::RebuildRatsForPins(PCBItemContext* ctx, PolyItemIter* pins) {
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next)
    if (PCBItem* item = ItemOf(n))
      if (PCBNet* net = item->GetNet()) net->RebuildRatsForPins(ctx, pins);
}

// ---- GraphicIter ----

GraphicIter& GraphicIter::Attach(CPtrDList* list) {
  m_list = list;
  m_cursor = list ? list->GetHead() : nullptr;
  return *this;
}

PCBItem* GraphicIter::First() {
  m_cursor = m_list ? m_list->GetHead() : nullptr;
  return ItemOf(m_cursor);
}

PCBItem* GraphicIter::Last() {
  m_cursor = m_list ? m_list->GetTail() : nullptr;
  return ItemOf(m_cursor);
}

PCBItem* GraphicIter::Next() {
  if (!m_cursor) return nullptr;
  m_cursor = m_cursor->next;
  return ItemOf(m_cursor);
}

void GraphicIter::Append(PCBItem* item) {
  if (!m_list) return;
  // Last moves the cursor to the tail from wherever it was, or to null in an empty list, and that
  // becomes the insertion point.
  Last();
  CPtrDListCursor cursor{m_cursor};
  m_list->InsertAfter(item, cursor);
  m_cursor = cursor.node;
}

int GraphicIter::GetCount() const { return m_list ? m_list->GetLastIndex() + 1 : 0; }

void GraphicIter::DeleteAll() {
  // The loop tests m_cursor rather than item so that a null element does not cut it short.
  // Deleting an item leaves its node in place, so Next can still follow it; the nodes go
  // afterwards in RemoveAll.
  for (PCBItem* item = First(); m_cursor; item = Next()) delete item;
  RemoveAll();
}

void GraphicIter::RemoveAll() {
  // The cursor must be dropped together with the nodes, or Next would follow a freed one.
  if (m_list) m_list->RemoveAll();
  m_cursor = nullptr;
}

int GraphicIter::WriteAll(PCBItemContext* ctx, CManagedFile* file) {
  int result = 0;
  // Next runs before the result is tested, so after a failure the cursor stands one past the item
  // that failed.
  for (PCBItem* item = First(); m_cursor && result == 0; item = Next())
    if (item) result = item->WriteRecord(ctx, file);
  return result;
}
