// An item's attribute list and the add-or-replace rule by which items take
// attributes into it.
#include "board/model/attribute_list.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "board/model/attribute_display.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

namespace {

PCBAttribute* AttributeOf(CPtrDListNode* node) { return static_cast<PCBAttribute*>(node->data); }

// An attribute counts as selected through its displays alone: without a display list the answer is
// false, so CopyUnselected copies it.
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

// There is no look for duplicates here: the same pointer appended twice would be deleted twice by
// DeleteAll. Offers that may meet an entry of the same key go through AddOrReplace.
void PCBAttributeList::Append(PCBAttribute* attr) {
  if (attr == nullptr) return;
  m_items.AddTail(attr);
  // On a kept list a late arrival gets the mark that MarkKept gave the entries present at the
  // time, and the look-ups are told of it; on other lists neither happens.
  if (m_kept) {
    attr->MarkKept();
    NoteLookUpChange();
  }
}

PCBAttribute* PCBAttributeList::FindByKey(int key) const {
  // User attributes carry key 0, so a search for it would answer the first user attribute,
  // whatever its name.
  if (key == 0) return nullptr;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->GetKey() == key) return AttributeOf(node);
  return nullptr;
}

// Compares the names of keyed entries too, so a built-in attribute can be found by name here,
// whereas FindLike compares names only among entries with key 0. The first match in list order
// wins.
PCBAttribute* PCBAttributeList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    if (strcasecmp(AttributeOf(node)->GetName(), name) == 0) return AttributeOf(node);
  return nullptr;
}

PCBAttribute* PCBAttributeList::FindLike(const PCBAttribute* attr) const {
  if (attr == nullptr) return nullptr;
  // A keyed attribute is matched by number and its name is not looked at. With key 0 the name
  // decides, and the key test on the entry below keeps a user attribute from matching a built-in
  // one that carries the same name.
  if (attr->GetKey() != 0) return FindByKey(attr->GetKey());
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    PCBAttribute* entry = AttributeOf(node);
    if (entry->GetKey() == 0 && strcasecmp(entry->GetName(), attr->GetName()) == 0) return entry;
  }
  return nullptr;
}

// Works in two stages: the matching entry is taken out and deleted, whatever becomes of attr, and
// then the marks decide whether attr goes in. So an answer of 2 means that the list has changed
// although attr is still the caller's to free.
int PCBAttributeList::AddOrReplace(PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBAttribute* existing = FindLike(attr);
  // An entry offered again is already where it would go: a second node
  // would free it twice.
  if (existing == attr) return 1;
  bool replaced = existing != nullptr;
  if (replaced) {
    // Remove comes before delete, so that the list's cursor moves off the entry and no node is
    // left pointing at freed memory.
    Remove(existing);
    delete existing;
  }
  // An attribute marked PCB_MARK_ALWAYS_STORE skips the tests in this block and is appended, even
  // with PCB_MARK_REMOVE set.
  if (!attr->Flag(PCB_MARK_TEST, PCB_MARK_ALWAYS_STORE)) {
    bool fromFile = attr->Flag(PCB_MARK_TEST, PCB_MARK_FROM_FILE) != 0;
    bool hasDisplays = attr->GetDisplays() != nullptr && attr->GetDisplays()->Count() > 0;
    if (attr->GetKey() != 0 && !hasDisplays && !replaced && !fromFile) return 0;
    // A removal is an ordinary offer with this mark: the deletion above has done the work, and the
    // answer tells whether there was an entry to delete. This also holds for attributes from a
    // file, because the file mark is tested later.
    if (attr->Flag(PCB_MARK_TEST, PCB_MARK_REMOVE)) return replaced ? 2 : 0;
    if (!fromFile) {
      bool keep = attr->Flag(PCB_MARK_TEST, PCB_MARK_KEEP_ON_REPLACE) ||
                  attr->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE);
      // Without the file mark an attribute goes in only in place of an entry just deleted, and
      // only with one of the two marks. For example, a marked attribute of key 76 is appended when
      // key 76 was listed (1), but answers 0 when it was not; unmarked, it answers 2 in the first
      // case.
      if (!(replaced && keep)) return replaced ? 2 : 0;
    }
  }
  Append(attr);
  return 1;
}

int PCBAttributeList::Remove(PCBAttribute* attr) {
  for (CPtrDListCursor at{m_items.GetHead()}; at.node != nullptr; at.node = at.node->next) {
    if (at.node->data != attr) continue;
    // A walk in progress moves on to the follower, so after removing the current attribute the
    // caller continues with Current; Next would pass over one. With A, B, C and the cursor on B,
    // removing B leaves it on C.
    if (m_cursor.node == at.node) m_cursor.node = at.node->next;
    m_items.RemoveAt(at);
    if (m_kept) NoteLookUpChange();
    return 1;
  }
  return 0;
}

// Copies go in through the target's Append, so a kept target marks them and tells the look-ups.
// The target must be another list: copies appended to the list being walked would be reached and
// copied in turn.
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
    // On a failed copy the unique_ptr drops the new list, whose destructor deletes the copies made
    // so far: the caller gets all or nothing.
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

// Nodes are separate from attributes, so node->next can still be read after the attribute is
// deleted. RemoveAll must follow at once, because until then the nodes point at freed attributes.
// An AttributeIter on this list keeps its old position and has to start again with First.
void PCBAttributeList::DeleteAll() {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    delete AttributeOf(node);
  m_items.RemoveAll();
  m_cursor.node = nullptr;
  if (m_kept) NoteLookUpChange();
}

// Entries already present are marked here and later ones by Append. Nothing in this class turns
// m_kept off again, so from now on Append, Remove and DeleteAll report their changes.
void PCBAttributeList::MarkKept() {
  m_kept = true;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) AttributeOf(node)->MarkKept();
  NoteLookUpChange();
}

int PCBAttributeList::WriteAll(PCBItemContext* ctx, CManagedFile* file) {
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next) {
    int result = AttributeOf(node)->WriteRecord(ctx, file);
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
  if (m_list == nullptr || attr == nullptr) return;
  m_list->Append(attr);
  m_at = m_list->m_items.GetTail();
}

void AttributeIter::DeleteAll() {
  if (m_list != nullptr) m_list->DeleteAll();
  // The nodes are gone, so the position is cleared as well; otherwise Current would read a freed
  // node.
  m_at = nullptr;
}

// The comparison is exact, unlike PCBAttributeList::HasName: with an entry named "Width", asking
// for "WIDTH" answers 0 here and 1 there.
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
  // AddOrReplace deletes the matching entry even when it does not store attr, so the position had
  // to move before this call. If it stood on the last entry it is now null and stays so, although
  // a stored attr becomes the new tail.
  return m_list->AddOrReplace(attr);
}

int TakeListedDisplays(PCBItem* item, PCBAttribute* attr) {
  // An attribute that has a display list of its own, even an empty one, is left as it is.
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

PCBAttributeList* AttributeIter::CopyTransformed(const PCBPlacement* transform, int flag) const {
  if (m_list == nullptr) return nullptr;
  auto list = std::make_unique<PCBAttributeList>();
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next) {
    PCBAttribute* attr = AttributeOf(node);
    PCBItem* copy = nullptr;
    // Only selected attributes go through Duplicate, which is given the transform; the others are
    // copied with CopyTo. Both kinds keep their place in the order.
    if (attr->IsSelected()) {
      if (attr->Duplicate(flag, transform, &copy) != 0) copy = nullptr;
    } else {
      auto same = std::make_unique<PCBAttribute>();
      if (attr->CopyTo(same.get()) == 0) copy = same.release();
    }
    if (copy == nullptr) return nullptr;
    list->Append(static_cast<PCBAttribute*>(copy));
  }
  return list.release();
}

// The answer can be the iterator's own list, so a caller must compare it with List() before
// deleting it: only a different pointer is a new list that the caller owns. With shared false it
// is always the same list.
PCBAttributeList* AttributeIter::Resolve(bool shared) const {
  if (m_list == nullptr) return nullptr;
  bool changes = false;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr && !changes; node = node->next)
    changes = shared && AttributeOf(node)->GetDisplays() != nullptr;
  if (!changes) return m_list;
  // Every attribute of the new list is its own: the resolved ones are new,
  // the others are copied, so that no attribute has two owning lists.
  auto list = std::make_unique<PCBAttributeList>();
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next) {
    PCBAttribute* attr = AttributeOf(node);
    PCBAttribute* resolved = attr->UnshareDisplays(shared);
    if (resolved == nullptr) return nullptr;
    if (resolved == attr) {
      auto copy = std::make_unique<PCBAttribute>();
      if (attr->CopyTo(copy.get()) != 0) return nullptr;
      resolved = copy.release();
    }
    list->Append(resolved);
  }
  return list.release();
}

int AttributeIter::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (m_list == nullptr) return 0;
  // A null filter passes nothing (and would clear the displays' pickable
  // marks), so only a real filter is counted first.
  if (filter != nullptr && CountPassing(ctx, filter) == 0) return 0;
  int drawn = 0;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->DrawLit(ctx, filter) != 0) drawn = 1;
  return drawn;
}

int AttributeIter::Redraw(PCBItemContext* ctx) {
  if (m_list == nullptr) return 0;
  int drawn = 0;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->Redraw(ctx) != 0) drawn = 1;
  return drawn;
}

void AttributeIter::AddExtent(PCBItemContext* ctx) {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->AddExtent(ctx);
}

int AttributeIter::PickNearest(PCBItemContext* ctx, PCBPoint* point) {
  if (m_list == nullptr || ctx == nullptr || point == nullptr) return 0;
  // Each attribute is measured from the point first asked for, not from the best so far, which is
  // why *point is written only after the loop. Asked at (0, 0), points at (3, 4) and (0, 2) are
  // offered at distances 5 and 2; if both offers are taken in that order, (0, 2) is written.
  const PCBPoint asked = *point;
  PCBPoint best = asked;
  int improved = 0;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next) {
    PCBAttribute* attr = AttributeOf(node);
    // An attribute without a selected display leaves the point where it
    // is, which would count as a hit at no distance.
    if (!attr->IsSelected()) continue;
    PCBPoint at = asked;
    attr->NearestPoint(0, &at);
    if (ctx->OfferHit(attr, std::hypot(at.x - asked.x, at.y - asked.y))) {
      best = at;
      improved = 1;
    }
  }
  if (improved) *point = best;
  return improved;
}

double AttributeIter::Distance(PCBItemContext* ctx, const PCBPoint* point) {
  double best = kPCBNoDistance;
  if (m_list == nullptr) return best;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next) {
    const double distance = AttributeOf(node)->DistanceToPoint(ctx, point);
    if (distance < best) best = distance;
  }
  return best;
}

int AttributeIter::CountPicked(const PCBPickFilter* filter, const PCBRect* rect) {
  int count = 0;
  if (m_list == nullptr) return count;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->PickInRect(filter, rect) != 0) ++count;
  return count;
}

int AttributeIter::CountPassing(PCBItemContext* ctx, const PCBPickFilter* filter) {
  int count = 0;
  if (m_list == nullptr) return count;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->PassesFilterIn(ctx, filter) != 0) ++count;
  return count;
}

int AttributeIter::CountStillSelected(PCBItemContext* ctx) {
  int count = 0;
  if (m_list == nullptr) return count;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (AttributeOf(node)->DeselectIfCurrent(ctx) != 0) ++count;
  return count;
}

void AttributeIter::AddShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->AddShapes(0, list, transform);
}

void AttributeIter::AddSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->AddSelectedShapes(0, list, transform);
}

void AttributeIter::SetSelected(int on) {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->SetSelected(on);
}

void AttributeIter::ClearPicked() {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->ClearPicked();
}

void AttributeIter::SelectPicked(PCBItemContext* ctx) {
  if (m_list == nullptr) return;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    AttributeOf(node)->SelectPicked(ctx);
}

int AttributeIter::AnySelected() const { return m_list != nullptr ? m_list->AnySelected() : 0; }

int AttributeIter::SumCheckRules(PCBItemContext* ctx, PCBItemExtent* record) {
  int sum = 0;
  if (m_list == nullptr) return sum;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    sum += AttributeOf(node)->CheckRulesIn(ctx, record);
  return sum;
}

// Without a list there is nothing to write, which counts as success, whereas CopyAllTo answers -1
// in that case.
int AttributeIter::WriteRecords(PCBItemContext* ctx, CManagedFile* file) {
  return m_list != nullptr ? m_list->WriteAll(ctx, file) : 0;
}

int AttributeIter::WriteDisplayOutputs(int mode, CManagedFile* file, PCBItemContext* ctx) {
  if (m_list == nullptr) return 0;
  for (CPtrDListNode* node = m_list->m_items.GetHead(); node != nullptr; node = node->next)
    if (int result = AttributeOf(node)->WriteDisplayOutputs(mode, file, ctx)) return result;
  return 0;
}
