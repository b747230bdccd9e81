// An item's attribute list and the add-or-replace rule by which items take
// attributes into it.
#include "board/model/attribute_list.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "board/model/attribute_display.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"

namespace {

PCBAttribute* AttributeOf(CPtrDListNode* node) { return static_cast<PCBAttribute*>(node->data); }

bool HasSelectedDisplay(const PCBAttribute* attr) {
  PCBAttributeDisplayList* displays = attr->GetDisplays();
  return displays != nullptr && displays->AnySelected();
}

}  // namespace

PCBAttributeList::~PCBAttributeList() { DeleteAll(); }

PCBAttribute* PCBAttributeList::First() {
  m_cursor.node = m_items.GetHead();
  return Current();
}

PCBAttribute* PCBAttributeList::Next() {
  if (m_cursor.node != nullptr) m_cursor.node = m_cursor.node->next;
  return Current();
}

PCBAttribute* PCBAttributeList::Current() const {
  return m_cursor.node != nullptr ? AttributeOf(m_cursor.node) : nullptr;
}

void PCBAttributeList::Append(PCBAttribute* attr) {
  if (attr == nullptr) return;
  m_items.AddTail(attr);
  if (m_kept) {
    attr->MarkKept();
    NoteLookUpChange();
  }
}

PCBAttribute* PCBAttributeList::FindByKey(int key) const {
  if (key == 0) return nullptr;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->GetKey() == key) return AttributeOf(node);
  return nullptr;
}

PCBAttribute* PCBAttributeList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (strcasecmp(AttributeOf(node)->GetName(), name) == 0) return AttributeOf(node);
  return nullptr;
}

PCBAttribute* PCBAttributeList::FindLike(const PCBAttribute* attr) const {
  if (attr == nullptr) return nullptr;
  if (attr->GetKey() != 0) return FindByKey(attr->GetKey());
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    PCBAttribute* entry = AttributeOf(node);
    if (entry->GetKey() == 0 && strcasecmp(entry->GetName(), attr->GetName()) == 0) return entry;
  }
  return nullptr;
}

int PCBAttributeList::AddOrReplace(PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBAttribute* existing = FindLike(attr);
  // An entry offered again is already where it would go: a second node
  // would free it twice.
  if (existing == attr) return 1;
  bool replaced = existing != nullptr;
  if (replaced) {
    Remove(existing);
    delete existing;
  }
  if (!attr->Flag(PCB_MARK_TEST, PCB_MARK_ALWAYS_STORE)) {
    bool fromFile = attr->Flag(PCB_MARK_TEST, PCB_MARK_FROM_FILE) != 0;
    bool hasDisplays = attr->GetDisplays() != nullptr && attr->GetDisplays()->Count() > 0;
    if (attr->GetKey() != 0 && !hasDisplays && !replaced && !fromFile) return 0;
    if (attr->Flag(PCB_MARK_TEST, PCB_MARK_REMOVE)) return replaced ? 2 : 0;
    if (!fromFile) {
      bool keep = attr->Flag(PCB_MARK_TEST, PCB_MARK_KEEP_ON_REPLACE) ||
                  attr->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE);
      if (!(replaced && keep)) return replaced ? 2 : 0;
    }
  }
  Append(attr);
  return 1;
}

int PCBAttributeList::Remove(PCBAttribute* attr) {
  for (CPtrDListCursor at{m_items.GetHead()}; at.node != nullptr; at.node = at.node->next) {
    if (at.node->data != attr) continue;
    if (m_cursor.node == at.node) m_cursor.node = at.node->next;
    m_items.RemoveAt(at);
    if (m_kept) NoteLookUpChange();
    return 1;
  }
  return 0;
}

int PCBAttributeList::CopyAllTo(PCBAttributeList* target) const {
  if (target == nullptr) return -1;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    auto copy = std::make_unique<PCBAttribute>();
    if (AttributeOf(node)->CopyTo(copy.get()) != 0) return -1;
    target->Append(copy.release());
  }
  return 0;
}

PCBAttributeList* PCBAttributeList::CopyUnselected() const {
  auto list = std::make_unique<PCBAttributeList>();
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    if (HasSelectedDisplay(AttributeOf(node))) continue;
    auto copy = std::make_unique<PCBAttribute>();
    if (AttributeOf(node)->CopyTo(copy.get()) != 0) return nullptr;
    list->Append(copy.release());
  }
  return list.release();
}

int PCBAttributeList::AnySelected() const {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (HasSelectedDisplay(AttributeOf(node))) return 1;
  return 0;
}

void PCBAttributeList::DeleteAll() {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    delete AttributeOf(node);
  m_items.RemoveAll();
  m_cursor.node = nullptr;
  if (m_kept) NoteLookUpChange();
}

void PCBAttributeList::MarkKept() {
  m_kept = true;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) AttributeOf(node)->MarkKept();
  NoteLookUpChange();
}

int PCBAttributeList::WriteAll(PCBItemContext* ctx, CManagedFile* file) {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    int result = AttributeOf(node)->WriteLine(ctx, file);
    if (result != 0) return result;
  }
  return 0;
}

void AttributeIter::Attach(PCBAttributeList* list) {
  m_list = list;
  m_at = list != nullptr ? list->m_items.GetHead() : nullptr;
}

PCBAttribute* AttributeIter::First() {
  m_at = m_list != nullptr ? m_list->m_items.GetHead() : nullptr;
  return Current();
}

PCBAttribute* AttributeIter::Next() {
  if (m_at != nullptr) m_at = m_at->next;
  return Current();
}

PCBAttribute* AttributeIter::Last() {
  m_at = m_list != nullptr ? m_list->m_items.GetTail() : nullptr;
  return Current();
}

PCBAttribute* AttributeIter::Current() const { return m_at != nullptr ? AttributeOf(m_at) : nullptr; }

PCBAttribute* AttributeIter::At(int index) const {
  if (m_list == nullptr || index < 0) return nullptr;
  CPtrDListNode* node = m_list->m_items.GetHead();
  for (int i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node != nullptr ? AttributeOf(node) : nullptr;
}

int AttributeIter::Count() const { return m_list != nullptr ? m_list->Count() : 0; }

void AttributeIter::Append(PCBAttribute* attr) {
  if (m_list != nullptr) m_list->Append(attr);
}

void AttributeIter::DeleteAll() {
  if (m_list != nullptr) m_list->DeleteAll();
  m_at = nullptr;
}

int AttributeIter::HasName(const char* text) const {
  if (m_list == nullptr || text == nullptr) return 0;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (std::strcmp(AttributeOf(node)->GetName(), text) == 0) return 1;
  return 0;
}

int AttributeIter::Contains(const PCBAttribute* attr) const {
  return m_list != nullptr && m_list->FindLike(attr) != nullptr ? 1 : 0;
}

int AttributeIter::CopyAllTo(PCBAttributeList* other) const {
  return m_list != nullptr ? m_list->CopyAllTo(other) : -1;
}

int AttributeIter::Merge(PCBAttribute* attr) {
  if (m_list == nullptr || attr == nullptr) return 0;
  PCBAttribute* replaced = m_list->FindLike(attr);
  // The replaced entry's node goes with it; the walk must not stand on it.
  if (replaced != nullptr && replaced != attr && m_at != nullptr && AttributeOf(m_at) == replaced) m_at = m_at->next;
  return m_list->AddOrReplace(attr);
}

int TakeListedDisplays(PCBItem* item, PCBAttribute* attr) {
  if (item == nullptr || attr == nullptr || attr->GetDisplays() != nullptr) return 0;
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* own = nullptr;
  if (item->GetAttributeKeys(&keys, &count, &own) < 0 || own == nullptr) return 0;
  PCBAttribute* entry = own->FindLike(attr);
  if (entry == nullptr || entry->GetDisplays() == nullptr || entry->GetDisplays()->Count() == 0) return 0;
  attr->SetDisplays(entry->CopyDisplayList());
  return 1;
}
