/*
 * Keeps the pointer lists that string together attributes and other graphic items, and settles
 * which items may be destroyed through them. The front mark, itself an item pointer, splits a
 * list: AddFront and ShareAll set it, DeleteObject and DeleteObjects spare what lies up to it, and
 * PrivatizeShared puts copies of borrowed attributes behind it. The attribute lookups, drawing and
 * writing pass over items that are not attributes, while moving and rotating reach those too.
 * Reading appends each record at the tail and writing walks from the head, so the order is kept.
 */
#include "schematic/objects/attribute_list.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "common/managedfile.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/record_io.h"

namespace {

CGraphicItem* ItemOf(const CPtrDListNode* node) { return static_cast<CGraphicItem*>(node->data); }
CAttribute* AttrOf(const CPtrDListNode* node) { return dynamic_cast<CAttribute*>(ItemOf(node)); }

bool MaskAllows(const CAttribute* a, int mask) { return mask == 0 || (a->GetFilterBits() & mask) != 0; }

// Items that are not attributes count as having no flags, so IsShared is false for them and
// DeleteUnflagged treats them as unflagged.
std::uint32_t FlagsOf(CGraphicItem* item) {
  const CAttribute* a = dynamic_cast<CAttribute*>(item);
  return a ? a->GetAttrFlags() : 0;
}

// The whole mask must be set: with 0x18, an attribute carrying only 0x08 is not shared.
bool IsShared(CGraphicItem* item) { return (FlagsOf(item) & CAttribute::kSharedMask) == CAttribute::kSharedMask; }

bool IsPath(CGraphicItem* item) {
  CAttribute* a = dynamic_cast<CAttribute*>(item);
  return a && a->IsPathAttribute();
}

// The node that ends the front group, null when there is none.
CPtrDListNode* FrontNode(const CPtrDList* list) {
  // The mark is an item pointer, not a node, so its node has to be searched for; a mark that is
  // not found gives null, as no mark does.
  void* mark = list->GetFrontMark();
  if (!mark) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (n->data == mark) return n;
  return nullptr;
}

void RemoveNode(CPtrDList* list, CPtrDListNode* node) {
  CPtrDListCursor cursor{node};
  list->RemoveAt(cursor);
}

}  // namespace

// ---- finding ----

bool InFrontGroup(const CPtrDList* list, const void* item) {
  if (!list || !list->GetFrontMark()) return false;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    // The item is compared before the mark, so the mark itself belongs to the group: in A, B, C
    // with the mark on B, A and B answer true and C false.
    if (n->data == item) return true;
    if (n->data == list->GetFrontMark()) break;
  }
  return false;
}

CAttribute* FindAttrByName(CPtrDList* list, const char* name, int mask) {
  if (!list || !name) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* a = AttrOf(n);
    if (a && MaskAllows(a, mask) && strcasecmp(a->GetName(), name) == 0) return a;
  }
  return nullptr;
}

CAttribute* FindAttrById(CPtrDList* list, int index, int mask) {
  if (!list) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* a = AttrOf(n);
    // The index is compared only for well-known attributes; one known by its name alone is never
    // found here, whatever its index.
    if (a && (a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == index && MaskAllows(a, mask))
      return a;
  }
  return nullptr;
}

CAttribute* FindMatchingAttr(CPtrDList* list, CAttribute* a, int mask) {
  if (!a) return nullptr;
  if (a->GetAttrFlags() & CAttribute::kWellKnown) return FindAttrById(list, a->GetIndex(), mask);
  return FindAttrByName(list, a->GetName(), mask);
}

// Unlike GetAttrValueByName, this hands on an empty value as it is; null means that the attribute
// is absent or its value is null.
const char* GetAttrValueById(CPtrDList* list, int index) {
  CAttribute* a = FindAttrById(list, index, 0);
  return a ? a->GetValue() : nullptr;
}

const char* GetAttrValueByName(CPtrDList* list, const char* name, int mask) {
  CAttribute* a = FindAttrByName(list, name, mask);
  if (!a || !a->GetValue() || !*a->GetValue()) return nullptr;
  return a->GetValue();
}

int IndexOf(CPtrDList* list, const void* item) {
  if (!list) return -1;
  int i = 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next, ++i)
    if (n->data == item) return i;
  return -1;
}

CNamedEntry* FindNamedEntry(CPtrDList* list, const char* name) {
  if (!list || !name) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    // The cast is unchecked: the list must hold CNamedEntry records only, never the graphic items
    // that the other functions here expect.
    CNamedEntry* e = static_cast<CNamedEntry*>(n->data);
    if (e && e->name && strcasecmp(e->name, name) == 0) return e;
  }
  return nullptr;
}

const char* GetNamedValue(CPtrDList* list, const char* name) {
  CNamedEntry* e = FindNamedEntry(list, name);
  return e ? e->value : nullptr;
}

// ---- adding ----

void Append(CPtrDList* list, CGraphicItem* item) {
  if (list) list->AddTail(item);
}

void AddFront(CPtrDList* list, CGraphicItem* item) {
  if (!list) return;
  list->AddHead(item);
  // Only the first item added becomes the mark. Later ones go in ahead of it and so join the
  // group: adding A, then B, gives B, A with the mark still on A.
  if (!list->GetFrontMark()) list->SetFrontMark(item);
}

void AddObject(CPtrDList* list, CGraphicItem* item) {
  if (IsShared(item))
    AddFront(list, item);
  else
    Append(list, item);
}

int AddIfNew(CPtrDList* list, CAttribute* a) {
  if (!list || !a) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* b = AttrOf(n);
    // The first match decides. On 1 or 2 the list has not taken a, which stays with the caller.
    if (b && b->IsSameAttribute(a)) return b->HasSameValue(a) ? 1 : 2;
  }
  list->AddTail(a);
  return 0;
}

int ShareAll(CPtrDList* list, CPtrDList* from) {
  if (!from || !list) return 1;
  CGraphicItem* last = nullptr;
  // Backwards onto the head keeps their order.
  for (CPtrDListNode* n = from->GetTail(); n; n = n->prev) {
    CGraphicItem* item = ItemOf(n);
    if (CAttribute* a = dynamic_cast<CAttribute*>(item)) a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kTakenOver);
    list->AddHead(item);
    // The first item met is the tail of from and ends up deepest in the group, so it becomes the
    // mark: A, B, C are put in as C, B, A, stand as A, B, C again, and C is the mark.
    if (!last) last = item;
  }
  if (last) list->SetFrontMark(last);
  return 0;
}

int AppendAll(CPtrDList* list, CPtrDList* from) {
  if (!from || !list) return 1;
  for (CPtrDListNode* n = from->GetHead(); n; n = n->next) list->AddTail(n->data);
  list->SetFrontMark(from->GetFrontMark());
  return 0;
}

// ---- removing and deleting ----

void RemoveItem(CPtrDList* list, CGraphicItem* item) {
  CPtrDListNode* node = nullptr;
  if (list && list->Find(item, node)) RemoveNode(list, node);
}

void RemoveCurrent(CPtrDList* /*list*/, CPtrDListIter& iter) { iter.RemoveCurrent(); }

// Deletes the item without looking at the front group or the shared flags, so the caller must know
// that it is owned; DeleteObject makes that check itself. On 1 nothing was removed or deleted.
int DeleteItem(CPtrDList* list, CGraphicItem* item) {
  CPtrDListNode* node = nullptr;
  if (!list || !list->Find(item, node)) return 1;
  RemoveNode(list, node);
  delete item;
  return 0;
}

int DeleteAt(CPtrDList* list, int n) {
  // With three items n may be 0 to 2; this bound also keeps the walk below from running off the
  // end.
  if (!list || n < 0 || n >= list->GetCount()) return 1;
  CPtrDListNode* node = list->GetHead();
  for (int i = 0; i < n; ++i) node = node->next;
  CGraphicItem* item = ItemOf(node);
  RemoveNode(list, node);
  delete item;
  return 0;
}

void DeleteObject(CPtrDList* list, CGraphicItem* item) {
  if (!list) return;
  const CPtrDListNode* front = FrontNode(list);
  // From the tail: nodes met before the front node lie behind the group.
  bool behind = true;
  for (CPtrDListNode* n = list->GetTail(); n; n = n->prev) {
    // Tested before the item is compared, so the mark's own item already counts as part of the
    // group and is only unlinked. Without a front node, behind stays true for the whole walk.
    if (n == front) behind = false;
    if (n->data != item) continue;
    RemoveNode(list, n);
    if (behind && !IsPath(item) && !IsShared(item)) delete item;
    return;
  }
}

void DeleteUnflagged(CPtrDList* list, unsigned mask) {
  if (!list) return;
  CPtrDListCursor cursor{list->GetHead()};
  while (cursor.node) {
    CGraphicItem* item = ItemOf(cursor.node);
    // One shared bit is enough to keep an item; a mask of 0 matches nothing, so every item is
    // deleted.
    if ((FlagsOf(item) & mask) == 0) {
      // RemoveAt must leave the cursor on the following node, as the loop advances by itself only
      // when an item is kept.
      list->RemoveAt(cursor);
      delete item;
    } else {
      cursor.node = cursor.node->next;
    }
  }
}

void DeleteObjects(CPtrDList* list) {
  if (!list) return;
  const CPtrDListNode* front = FrontNode(list);
  for (CPtrDListNode* n = list->GetTail(); n && n != front; n = n->prev) {
    CGraphicItem* item = ItemOf(n);
    if (!IsPath(item) && !IsShared(item)) {
      // Cleared first, so that the node does not hold a dangling pointer while the item is
      // destroyed and until RemoveAll drops the nodes.
      n->data = nullptr;
      delete item;
    }
  }
  list->RemoveAll();
  list->SetFrontMark(nullptr);
}

void PrivatizeShared(CPtrDList* list) {
  if (!list) return;
  CPtrDListNode* front = FrontNode(list);
  // Without a front group there is nothing to copy; only the taken-over flag that ShareAll sets is
  // cleared.
  if (!front) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      if (CAttribute* a = AttrOf(n)) a->SetAttrFlags(a->GetAttrFlags() & ~CAttribute::kTakenOver);
    return;
  }
  // The group's items are collected first: copies go to the tail while the
  // group is dissolved.
  std::vector<CGraphicItem*> group;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    group.push_back(ItemOf(n));
    if (n == front) break;
  }
  // Removing a group item moves the mark back onto what stays of the group.
  for (CGraphicItem* item : group) {
    CAttribute* a = dynamic_cast<CAttribute*>(item);
    if (a) a->SetAttrFlags(a->GetAttrFlags() & ~CAttribute::kTakenOver);
    // These stay in the group uncopied: items that are not attributes, fully shared attributes and
    // path attributes.
    if (!a || IsShared(item) || a->IsPathAttribute()) continue;
    CAttribute* copy = a->CloneAttribute();
    if (!copy) break;
    RemoveItem(list, item);
    // At the tail the copy lies behind the group, so DeleteObjects later deletes it with the
    // list's own items.
    list->AddTail(copy);
  }
}

// ---- walking and drawing ----

int MoveAll(CPtrDList* list, const int offset[2]) {
  if (!list || !offset) return 0;
  const CSchPoint by(offset[0], offset[1]);
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) ItemOf(n)->Move(by);
  return 0;
}

int RotateAll(CPtrDList* list, const CSchPoint* centre) {
  if (!list || !centre) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) ItemOf(n)->Rotate(*centre, nullptr);
  return 0;
}

int FlipAll(CPtrDList* /*list*/, const CSchPoint* /*centre*/) { return 0; }

int DrawAll(CPtrDList* list, int mode) {
  const CSchPoint zero;
  // Drawn with a zero position, no origin, no rotation or mirroring, and no clip rectangle.
  return DrawAllPlaced(list, &zero, nullptr, 0, 0, nullptr, mode);
}

int DrawAllPlaced(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                  const CSchRect* clip, int mode) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (CAttribute* a = AttrOf(n)) a->Draw(pos, origin, rotation, mirror, clip, mode);
  return 0;
}

int InvalidateAll(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                  const CSchRect* region) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (CAttribute* a = AttrOf(n)) a->InvalidateText(pos, origin, rotation, mirror, region);
  return 0;
}

int ExtentAll(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
              CSchRect* out) {
  if (!out) return 0;
  *out = CSchRect();
  bool any = false;
  if (list) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* a = AttrOf(n);
      if (!a || !a->HasDisplayElement()) continue;
      CSchRect box;
      a->GetTextBox(pos, origin, rotation, mirror, &box);
      // The first box replaces the reset rectangle instead of being joined to it, so the default
      // corners cannot stretch the result. When no attribute has a display element, the answer is
      // 0 and out stays at its default.
      if (!any) {
        *out = box;
        out->Normalize();
      } else {
        out->Union(&box);
      }
      any = true;
    }
  }
  return any ? 1 : 0;
}

// ---- records ----

char* ReadAttributeRecords(CPtrDList* list, CManagedFile* reader, char* line, int size, int* err, unsigned flags) {
  // Null also ends the loop when no further line comes. As success leaves *err untouched, a caller
  // must clear it beforehand to tell the end of the input from a bad record.
  while (line && line[0] == 'a') {
    int code = 0;
    CAttribute* a = new CAttribute(line, &code);
    if (code != 0) {
      if (err) *err = code;
      delete a;
      // Attributes read before the bad record stay in the list.
      return nullptr;
    }
    if (list) list->AddTail(a);
    std::uint32_t f = a->GetAttrFlags() | flags;
    // Applies only when flags is exactly this one bit. A record holding 0x40 and read with 0x20
    // becomes 0x60 and ends as 0x20; with both bits passed, neither is cleared.
    if (flags == CAttribute::kUserValue) f &= ~CAttribute::kAnnotated;
    if (flags == CAttribute::kAnnotated) f &= ~CAttribute::kUserValue;
    a->SetAttrFlags(f);
    line = NextRecordLine(reader, line, size);
  }
  return line;
}

int WriteAttributes(CPtrDList* list, CManagedFile* file, unsigned skipMask) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* a = AttrOf(n);
    if (!a || a->IsPathAttribute() || (a->GetAttrFlags() & skipMask)) continue;
    const int code = a->Write(file);
    // Stops at the first failure; records written before it remain in the file.
    if (code) return code;
  }
  return 0;
}
