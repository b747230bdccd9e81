// The selection's membership: objects and records entering and leaving it,
// following newer versions after undo and redo, its extent, copies and
// grab handles; and what a record does with the item it designates.
#include "schematic/sheets/selection.h"

#include <strings.h>

#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kUnableToOpenFile = 2803;  // "Unable to open file"

// The owner's moved-image calls take the offset as a two-element array, x first.
int Delta(const CSchPoint& offset, int delta[2]) {
  delta[0] = offset.x;
  delta[1] = offset.y;
  return 0;
}

// A copy of a that is the owner's own (not shared with a symbol or design).
CAttribute* PrivateCopy(CAttribute* a) {
  CAttribute* copy = a->CloneAttribute();
  // The clone keeps its other flags; the bits of kSharedMask alone are cleared. A clone that fails
  // comes back as null, which MoveBy and Edit test before they touch the owner.
  if (copy) copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
  return copy;
}

// Null when there is no pin record or the record has no symbol pin; LookUp then treats the item as
// not found.
const char* SubItemName(const CPartPin* subItem) {
  return subItem && subItem->symbolPin ? subItem->symbolPin->GetName() : nullptr;
}

// A FILE or FILENAME value opens in the suite's text editor. The value
// comes from a design file: it is handed over as one argument, without a
// shell, and only when it names an existing regular file.
void OpenInTextEditor(const char* path) {
  if (!PathIsFile(path)) {
    MsgBoxWarningId(kUnableToOpenFile, path);
    return;
  }
  RunCommandOnFile(g_inkvaretCmd.m_value, path);
}

// The attribute name is compared without regard to case, so "file" and "FileName" count too. An
// attribute with a null or empty value does not, and goes through the ordinary edit, where a value
// can be entered.
bool NamesAFile(CAttribute* a) {
  const char* value = a->GetValue();
  return value && *value && (strcasecmp(a->GetName(), "FILE") == 0 || strcasecmp(a->GetName(), "FILENAME") == 0);
}

}  // namespace

// ---------------------------------------------------------------- CSelRecord

CSelRecord::CSelRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem)
    : attribute(attribute), subItem(subItem), owner(owner), ownerId(owner ? owner->GetId() : 0) {}

// The id is kept beside the pointer because the pointer designates one version of the owner, while
// FindOwner and Matches recognise any version by id. A null owner gives id 0.
CSelRecord::CSelRecord(CSchObject* owner, CSymbolPin* pin)
    : pin(pin), owner(owner), ownerId(owner ? owner->GetId() : 0) {}

// The order of the tests defines the kind of record here and in the other drawing methods: a
// symbol pin first, then an attribute in a pin record, then an attribute of the owner itself. A
// record whose items Retarget has cleared passes none of them, so it draws nothing.
void CSelRecord::Draw() {
  if (!owner) return;
  if (pin)
    owner->DrawBlockPin(pin);
  else if (subItem && attribute)
    owner->DrawPinAttribute(subItem, attribute, nullptr);
  else if (attribute)
    owner->DrawAttribute(attribute, nullptr);
}

void CSelRecord::Erase() {
  if (!owner) return;
  if (pin)
    owner->EraseBlockPin(pin);
  else if (subItem && attribute)
    owner->ErasePinAttribute(subItem, attribute);
  else if (attribute)
    owner->EraseAttribute(attribute);
}

void CSelRecord::Invalidate() {
  if (!owner) return;
  if (pin)
    owner->InvalidateBlockPin(pin, 0);
  else if (subItem && attribute)
    owner->InvalidatePinAttribute(subItem, attribute);
  else if (attribute)
    owner->InvalidateAttribute(attribute, nullptr);
}

void CSelRecord::DrawDragImage(const CSchPoint& offset) {
  if (!owner) return;
  int delta[2];
  Delta(offset, delta);
  if (pin)
    owner->DrawBlockPinMoved(delta, pin);
  else if (subItem && attribute)
    owner->DrawPinAttributeMoved(subItem, delta, attribute);
  else if (attribute)
    owner->DrawAttributeMoved(delta, attribute);
}

// CSelection also calls this with a zero offset, to take off the image that HighlightAll draws at
// the item's resting place.
void CSelRecord::EraseDragImage(const CSchPoint& offset) {
  if (!owner) return;
  int delta[2];
  Delta(offset, delta);
  if (pin)
    owner->EraseBlockPinMoved(delta, pin);
  else if (subItem && attribute)
    owner->ErasePinAttributeMoved(subItem, delta, attribute);
  else if (attribute)
    owner->EraseAttributeMoved(delta, attribute);
}

void CSelRecord::DrawLeader(int dx, int dy) {
  if (!owner || pin || !attribute) return;
  const int delta[2] = {dx, dy};
  if (subItem)
    owner->DrawPinAttributeLeader(subItem, delta, attribute, 0);
  else
    owner->DrawLeader(delta, attribute);
}

// For a pin's attribute one owner call does both jobs, told apart by its last argument: 0 in
// DrawLeader, 1 here. For the owner's own attribute the erasing is a separate call.
void CSelRecord::EraseLeader(int dx, int dy) {
  if (!owner || pin || !attribute) return;
  const int delta[2] = {dx, dy};
  if (subItem)
    owner->DrawPinAttributeLeader(subItem, delta, attribute, 1);
  else
    owner->DrawLeaderAlt(delta, attribute);
}

// The attribute and pin record are compared by pointer but the owner by id, so a record made on
// one version of an object still matches when the caller passes another version that holds the
// same attribute. A pin record never matches here, even when asked for a null attribute.
int CSelRecord::Matches(CSchObject* other, CAttribute* a, CPartPin* sub) const {
  return attribute == a && subItem == sub && !pin && other && other->GetId() == ownerId ? 1 : 0;
}

int CSelRecord::MatchesPin(CSchObject* other, CSymbolPin* p) const {
  return pin && pin == p && other && other->GetId() == ownerId ? 1 : 0;
}

// The private copy must be in place before the move, or an attribute shared with an earlier
// version would move there as well. When no copy can be made, nothing has been changed.
void CSelRecord::MoveBy(const CSchPoint& offset) {
  if (!attribute || !owner) return;
  CAttribute* copy = PrivateCopy(attribute);
  if (!copy) return;
  if (subItem) {
    owner->ReplacePinAttribute(subItem, attribute, copy);
    // The record follows the copy at once, since the attribute it designated is no longer the one
    // in the pin record.
    attribute = copy;
    owner->MovePinAttribute(subItem, copy, offset.x, offset.y);
    return;
  }
  // The attribute stays with the version it came from (an edit copy
  // shares it with the object it replaced).
  owner->ReplaceAttributeObject(attribute, copy);
  attribute = copy;
  // MoveAttribute may answer with another attribute object, which the record then follows; on null
  // it stays with the copy.
  if (CAttribute* moved = owner->MoveAttribute(copy, offset.x, offset.y)) attribute = moved;
}

int CSelRecord::Edit(CSchematic* design, CSchPage* page, int* deleted) {
  if (deleted) *deleted = 0;
  if (!owner) return 0;
  if (pin) {
    // A symbol pin is not edited while the design shows an instance view.
    if (design && design->instanceView) return 0;
    int cancelled = 0;
    const int changed = owner->EditBlockPin(pin, &cancelled);
    if (changed && page) page->SetModified(1);
    return changed ? 1 : 0;
  }
  if (!attribute) return 0;
  // This applies to the owner's own attributes; a pin's attribute named FILE is edited like any
  // other. The result 0 tells EditRecords that nothing changed, so it takes back the edit copy it
  // made for this record.
  if (!subItem && NamesAFile(attribute)) {
    OpenInTextEditor(attribute->GetValue());
    return 0;
  }
  // The edit works on a copy, so an edit that is given up leaves the designated attribute as it
  // was.
  CAttribute* copy = PrivateCopy(attribute);
  if (!copy) return 0;
  int gone = 0;
  // The copy is passed by address because the owner may put another attribute in its place. Which
  // of the three branches below runs decides who owns it afterwards.
  const int changed = subItem ? owner->EditPinAttribute(subItem, &copy, &gone, design, page, 0)
                              : owner->EditAttribute(&copy, &gone, design, page, 0);
  if (gone) {
    // The owner took the attribute and removed it: its leader goes too.
    if (deleted) *deleted = 1;
    EraseLeader(0, 0);
    if (subItem) owner->InvalidatePinAttribute(subItem, nullptr);
  } else if (changed && copy) {
    // The owner holds the edited copy from here on, so the record must designate it and must not
    // delete it.
    attribute = copy;
    if (subItem && page) page->SetModified(0);
  } else {
    // The owner did not take the copy, so it is still ours to destroy.
    delete copy;
  }
  return changed ? 1 : 0;
}

int CSelRecord::Delete(CSchPage* page) {
  // The item is erased while the owner still has it; after the removal the owner could no longer
  // draw over it.
  Erase();
  if (pin) {
    if (owner) {
      owner->DeleteBlockPin(pin, page);
      // The whole block is drawn afresh, not just the place of the pin.
      owner->Erase(nullptr);
      owner->Draw(nullptr);
    }
    return 0;
  }
  if (!attribute || !owner) return 0;
  // A net that loses its name may be merged with what it touches: the
  // nets it took in are ended with the edit, and kept for undo there; one
  // stamped at an earlier level stays with the history that holds it.
  CPtrDList affected;
  CAttribute* left = subItem ? owner->DeletePinAttribute(subItem, attribute, page, 0)
                             : owner->DeleteAttribute(attribute, page, &affected);
  for (CPtrDListNode* n = affected.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    // A net that was taken in joins the edit copies only if it is retired and does not belong to
    // an earlier level; without a page nothing is collected.
    if (page && !IsOfEarlierLevel(o, page) && (o->GetFlags() & SCHOBJ_RETIRED)) page->AddEditCopy(o);
  }
  // A wire segment (and a pin record) answers with the attribute it has
  // just taken out: only an attribute the owner still holds stays, to be
  // drawn again and to count as not deleted.
  CPtrDList* held = subItem ? subItem->attributes : owner->GetAttributes();
  // The returned pointer is not proof that the attribute stayed, so it is looked up in the list
  // that would hold it: the pin record's or the owner's.
  const bool stays = left && held && PtrListHolds(held, left);
  if (stays) {
    if (subItem)
      owner->DrawPinAttribute(subItem, left, nullptr);
    else
      owner->DrawAttribute(left, nullptr);
  }
  // If the owner holds a different attribute in place of the deleted one, that one is drawn again
  // but the answer is still 0: the attribute this record designated has gone.
  return stays && left == attribute ? 1 : 0;
}

CSchObject* CSelRecord::FindOwner(CSchPage* page) const { return page ? page->FindObjectById(ownerId) : nullptr; }

void CSelRecord::GetExtent(CSchRect* out) const {
  if (!out) return;
  *out = CSchRect();
  // The rectangle has been reset by now, so a record without an owner, or one whose items were
  // cleared, yields the default rectangle and not the caller's old values.
  if (!owner) return;
  CSymbol* symbol = owner->GetSymbol();
  // The origin is null for an owner without a symbol, and is passed on as null.
  const CSchPoint* origin = symbol ? symbol->GetOrigin() : nullptr;
  if (pin) {
    *out = pin->GetExtent(owner->GetPosition(), origin, owner->GetRotation(), owner->IsMirrored());
    return;
  }
  if (attribute) attribute->GetTextBox(owner->GetPosition(), origin, owner->GetRotation(), owner->IsMirrored(), out);
}

namespace {

// The items of other named like the record's: the pin record, the
// attribute in it (or in other), the symbol pin.
struct FoundItems {
  CPartPin* subItem = nullptr;
  CAttribute* attribute = nullptr;
  CSymbolPin* pin = nullptr;
  // Set for a symbol pin or an attribute. A pin record that was found but lacks the attribute does
  // not count, although subItem is then filled in; callers must test found before using the
  // pointers.
  bool found = false;
};

// The search goes by name because another version of the object may hold its own pins and
// attributes at other addresses. For a record of attribute VALUE on pin A, it looks for the pin
// record named A in other and then for VALUE in that record's list.
FoundItems LookUp(const CSelRecord& record, CSchObject* other) {
  FoundItems f;
  if (!other) return f;
  if (record.pin) {
    CSymbol* symbol = other->GetSymbol();
    f.pin = symbol ? symbol->FindPin(record.pin->GetName()) : nullptr;
    f.found = f.pin != nullptr;
    return f;
  }
  if (!record.attribute) return f;
  if (record.subItem) {
    const char* name = SubItemName(record.subItem);
    // FindPinRecord is not asked without a name, so a pin record that has lost its symbol pin is
    // never matched to some other pin.
    f.subItem = name ? static_cast<CPartPin*>(other->FindPinRecord(name)) : nullptr;
    if (f.subItem && f.subItem->attributes)
      f.attribute = FindAttrByName(f.subItem->attributes, record.attribute->GetName(), 0);
  } else if (other->GetAttributes()) {
    f.attribute = FindAttrByName(other->GetAttributes(), record.attribute->GetName(), 0);
  }
  f.found = f.attribute != nullptr;
  return f;
}

}  // namespace

// The caller owns the new record and must list it or delete it; this record is left unchanged.
// MoveAttributeRecords and Revalidate put the new one in the old one's list node and then delete
// the old one.
CSelRecord* CSelRecord::MakeFor(CSchObject* other) const {
  const FoundItems f = LookUp(*this, other);
  if (!f.found) return nullptr;
  if (f.pin) return new CSelRecord(other, f.pin);
  return new CSelRecord(other, f.attribute, f.subItem);
}

int CSelRecord::Retarget(CSchObject* other) {
  // The lookup reads the names from the current items, so it has to run before any of the pointers
  // are changed.
  const FoundItems f = LookUp(*this, other);
  owner = other;
  ownerId = other ? other->GetId() : 0;
  if (!f.found) {
    attribute = nullptr;
    subItem = nullptr;
    pin = nullptr;
    return 1;
  }
  attribute = f.attribute;
  subItem = f.subItem;
  pin = f.pin;
  return 0;
}

// Unlike MoveBy, this makes no copy: the caller passes an attribute it has already cloned, and the
// owner takes it over. With any of the three pointers missing nothing happens, and the replacement
// remains with the caller.
void CSelRecord::ReplaceAttribute(CAttribute* replacement) {
  if (!owner || !attribute || !replacement) return;
  if (subItem)
    owner->ReplacePinAttribute(subItem, attribute, replacement);
  else
    owner->ReplaceAttributeObject(attribute, replacement);
  attribute = replacement;
}

// ---------------------------------------------------------------- CSelection

CSelection::CSelection(ISelectionWindow* window) : window(window) {}

// The records and the handle set are destroyed; the listed objects are not deleted.
CSelection::~CSelection() {
  DropAll();
  delete handles;
}

// The handles are taken off the screen before their set is deleted, and the objects' states are
// reset while the list still names them, since DropAll empties it.
void CSelection::Clear() {
  HideHandles();
  delete handles;
  handles = nullptr;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) static_cast<CSchObject*>(n->data)->SetSelectionState(0);
  DropAll();
  reference = CSchPoint();
  offset = CSchPoint();
  boxShown = 0;
}

int CSelection::Add(CSchObject* object, int wholeNet) {
  if (!object) return 0;
  HideHandles();
  // The records are collected first because removing one unlinks and deletes it, which would pull
  // the node from under a walk of the list.
  std::vector<CSelRecord*> own;
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    // The id test also catches records made on another version of the same object.
    if (r->owner == object || r->ownerId == object->GetId()) own.push_back(r);
  }
  for (CSelRecord* r : own) {
    if (r->pin)
      RemovePinRecord(r->owner, r->pin);
    else
      RemoveAttributeRecord(r->owner, r->attribute, r->subItem);
  }
  // An object that is already listed keeps its place and is not listed twice, though its records
  // are dropped and the handles rebuilt all the same.
  if (!PtrListHolds(&objects, object)) {
    objects.AddTail(object);
    object->SetSelectionState(1);
    object->ShowHighlight(1);
  }
  // The cast gives null for an object without a net, and wholeNet then has no effect.
  auto* net = dynamic_cast<CNetObject*>(object->GetOwnerNet());
  if (wholeNet && net) {
    for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
      auto* s = static_cast<CSchObject*>(n->data);
      if (s->GetFlags() & SCHOBJ_RETIRED) continue;
      s->SetSelectionState(1);
      // The segment passed in is met again here as a member of its own net, so each one is checked
      // before it is appended.
      if (!PtrListHolds(&objects, s)) objects.AddTail(s);
    }
  }
  RebuildHandles();
  return 0;
}

int CSelection::Remove(CSchObject* object) {
  HideHandles();
  // State and drawing are touched only if the object was listed. The handles are rebuilt in either
  // case: taking one of two objects away leaves a single one, which then gets handles.
  if (object && PtrListRemove(&objects, object)) {
    object->SetSelectionState(0);
    object->Invalidate();
  }
  RebuildHandles();
  return 0;
}

int CSelection::AddAttributeRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem) {
  // An owner selected as a whole already covers its attributes, so no record is made for it.
  if (!owner || PtrListHolds(&objects, owner)) return 0;
  // An attribute shared by two objects is selected once: through the
  // first owner met.
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    if (r->owner == owner) break;
    if (attribute && r->attribute == attribute) return 0;
  }
  // The owner's leader is taken off, through the owner's first record,
  // before the new record comes last (the next highlight shows it from
  // the owner's last record). With a single earlier record that is the
  // leader the highlight drew.
  bool leaderErased = false;
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    r->EraseDragImage(CSchPoint());
    if (r->owner != owner) {
      r->Invalidate();
    } else if (!leaderErased) {
      r->EraseLeader(0, 0);
      leaderErased = true;
    }
  }
  auto* record = new CSelRecord(owner, attribute, subItem);
  records.AddTail(record);
  record->Invalidate();
  owner->Invalidate();
  return 0;
}

int CSelection::AddPinRecord(CSchObject* owner, CSymbolPin* pin) {
  if (!owner) return 0;
  records.AddTail(new CSelRecord(owner, pin));
  owner->Invalidate();
  return 0;
}

// Compared by pointer, not by id. The two remove methods call it after unlinking a record, so
// false means that the one removed was the owner's last.
bool CSelection::HasRecordOf(const CSchObject* owner) const {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next)
    if (static_cast<CSelRecord*>(n->data)->owner == owner) return true;
  return false;
}

// In a walk over the list one record per owner passes: for owners A, B, A these are the second and
// the third. Drawing and erasing a leader through this test therefore pick the same record as long
// as the list has not changed in between.
bool CSelection::IsLastOfOwner(const CPtrDListNode* node) {
  const CSchObject* owner = static_cast<const CSelRecord*>(node->data)->owner;
  for (const CPtrDListNode* n = node->next; n; n = n->next)
    if (static_cast<const CSelRecord*>(n->data)->owner == owner) return false;
  return true;
}

int CSelection::RemoveAttributeRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem) {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    if (!r->Matches(owner, attribute, subItem)) continue;
    // The record is unlinked before HasRecordOf is asked; otherwise it would find itself and the
    // leader would stay on the screen.
    PtrListRemove(&records, r);
    r->Invalidate();
    if (!HasRecordOf(r->owner)) r->EraseLeader(0, 0);
    r->EraseDragImage(CSchPoint());
    delete r;
    // The walk ends here because its node has gone with the record. One call removes one record.
    return 1;
  }
  return 0;
}

int CSelection::RemovePinRecord(CSchObject* owner, CSymbolPin* pin) {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) {
    auto* r = static_cast<CSelRecord*>(n->data);
    if (!r->MatchesPin(owner, pin)) continue;
    PtrListRemove(&records, r);
    r->EraseDragImage(CSchPoint());
    r->Invalidate();
    if (!HasRecordOf(r->owner)) r->EraseLeader(0, 0);
    delete r;
    return 1;
  }
  return 0;
}

// The record remains the selection's. The pointer goes stale once the record is removed, or
// replaced by Revalidate or one of the editing commands, so it should not be kept across them.
CSelRecord* CSelection::FindRecord(CSchObject* owner, CAttribute* attribute, CPartPin* subItem) {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next)
    if (static_cast<CSelRecord*>(n->data)->Matches(owner, attribute, subItem)) return static_cast<CSelRecord*>(n->data);
  return nullptr;
}

CSelRecord* CSelection::FindPinRecord(CSchObject* owner, CSymbolPin* pin) {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next)
    if (static_cast<CSelRecord*>(n->data)->MatchesPin(owner, pin)) return static_cast<CSelRecord*>(n->data);
  return nullptr;
}

namespace {

// Superseded by a newer version, or of a level the page has undone.
bool IsReplaced(const CSchObject* o, const CSchPage* page) {
  // With the page back at level 2, an object stamped 3 counts as replaced, while one stamped 2 is
  // judged by its flag alone.
  return (o->GetFlags() & SCHOBJ_SUPERSEDED) || o->GetEditStamp() > page->GetEditLevel();
}

}  // namespace

int CSelection::Revalidate(CSchPage* page) {
  if (!page) return 0;
  int changed = 0;
  for (CPtrDListNode* n = objects.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* o = static_cast<CSchObject*>(n->data);
    CSchObject* net = o->GetOwnerNet();
    // A segment can be current by its own flags while its net has been replaced; it is then looked
    // up again along with the net.
    if (IsReplaced(o, page) || (o->GetFlags() & SCHOBJ_RETIRED) || (net && net != o && IsReplaced(net, page))) {
      changed = 1;
      o->SetSelectionState(0);
      CSchObject* now = page->FindObjectById(o->GetId());
      // The entry is dropped if the id leads nowhere, back to the same object, to a snapshot, or
      // to an object already listed. The last case keeps an object from being listed twice.
      if (now && now != o && !(now->GetFlags() & SCHOBJ_SNAPSHOT) && !PtrListHolds(&objects, now)) {
        // The newer version takes over the list node, so the order of the selection is kept and
        // the walk can go on.
        n->data = now;
        now->SetSelectionState(1);
      } else {
        CPtrDListCursor cursor{n};
        objects.RemoveAt(cursor);
      }
    }
    n = next;
  }
  for (CPtrDListNode* n = records.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* r = static_cast<CSelRecord*>(n->data);
    // A retired owner goes as a retired object does, with its records.
    if (r->owner && (IsReplaced(r->owner, page) || (r->owner->GetFlags() & SCHOBJ_RETIRED))) {
      changed = 1;
      CSchObject* now = r->FindOwner(page);
      // The record moves to the same-named item of the newer owner. If that version lacks the
      // item, as after undoing the edit that added it, the record is dropped.
      CSelRecord* made = now && !(now->GetFlags() & SCHOBJ_SNAPSHOT) ? r->MakeFor(now) : nullptr;
      if (made) {
        n->data = made;
      } else {
        CPtrDListCursor cursor{n};
        records.RemoveAt(cursor);
      }
      // Deleted last, because MakeFor reads the names from it.
      delete r;
    }
    n = next;
  }
  return changed;
}

void CSelection::ComputeExtent() {
  extent = CSchRect();
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    CSchRect box;
    static_cast<CSchObject*>(n->data)->GetBounds(&box);
    box.Normalize();
    // The first box is taken as it is, so the default rectangle never enters the union. Records
    // add nothing to the extent.
    if (n == objects.GetHead())
      extent = box;
    else
      extent.Union(&box);
  }
  extent.Normalize();
}

int CSelection::GetSelectionExtent(CSchRect* out) {
  // A selection that holds nothing but records answers 0 too, and *out is left as it was.
  if (!out || objects.GetCount() == 0) return 0;
  ComputeExtent();
  *out = extent;
  return 1;
}

void CSelection::DropAll() {
  for (CPtrDListNode* n = records.GetHead(); n; n = n->next) delete static_cast<CSelRecord*>(n->data);
  records.RemoveAll();
  objects.RemoveAll();
}

// Objects in selection state 1 are cloned and appended to what other already lists. Records and
// handles are not copied, and a failed clone is skipped.
void CSelection::CopyInto(CSelection* other) {
  if (!other) return;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->GetSelectionState() != 1) continue;
    if (CSchObject* clone = o->Clone()) other->objects.AddTail(clone);
  }
  other->reference = reference;
  other->offset = offset;
  other->boxShown = boxShown;
  other->box = box;
}

void CSelection::AssignClones(CSelection* other) {
  if (!other) return;
  CSchObject* last = nullptr;
  for (CPtrDListNode* n = other->objects.GetHead(); n; n = n->next) {
    CSchObject* clone = static_cast<CSchObject*>(n->data)->Clone();
    if (!clone) continue;
    clone->SetSelectionState(1);
    objects.AddTail(clone);
    last = clone;
  }
  // This tests the selection's own flag, before it is overwritten below. Without a box, the
  // reference becomes the position of the last clone, or stays as it was if nothing was cloned;
  // with a box, it comes from other.
  if (boxShown == 0) {
    if (last) reference = *last->GetPosition();
  } else {
    reference = other->reference;
  }
  offset = other->offset;
  boxShown = other->boxShown;
  box = other->box;
}

void CSelection::HideHandles() {
  if (!handles) return;
  handles->EraseAll(0);
  // The emptied set stays allocated on purpose of its users: HighlightAll rebuilds handles only
  // where a set still exists.
  handles->Clear();
}

void CSelection::RebuildHandles() {
  // The old set is deleted without being erased from the screen, so Add and Remove call
  // HideHandles first.
  delete handles;
  handles = nullptr;
  if (objects.GetCount() != 1) return;
  auto* only = static_cast<CSchObject*>(objects.GetHead()->data);
  if (only->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) return;
  handles = new CHandleList(CSchPoint());
  CSchPoint* points = nullptr;
  int* codes = nullptr;
  const int count = only->GetShapeHandles(&points, &codes);
  if (count > 0) handles->AddHandles(points, codes, count);
  // The object hands both arrays over, so they are released here even when it reports no handles;
  // null pointers do no harm.
  delete[] points;
  delete[] codes;
  handles->DrawAll();
}

CHandle* CSelection::HandleAt(const CSchPoint& point) { return handles ? handles->FindAt(point) : nullptr; }

CHandleList* CSelection::FindHandleOwner(CPtrDList* list, const CSchPoint& point, int tolerance, CHandle** handle,
                                         CSchObject** object) {
  if (!list || !handles || handles->GetCount() == 0 || objects.GetCount() != 1) return nullptr;
  // Handles are made for the one selected object only.
  auto* owner = static_cast<CSchObject*>(objects.GetHead()->data);
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o != owner || !o->HitTest(&point, tolerance, nullptr, nullptr)) continue;
    if (object) *object = o;
    if (CHandle* found = handles->FindAt(point); found && handle) *handle = found;
    return handles;
  }
  return nullptr;
}

// Records are not tested: a point on a selected attribute text answers 0 unless the box or a
// selected object is hit as well.
int CSelection::HitTestSelection(const CSchPoint& point, int tolerance) {
  if (BoxContains(point)) return 1;
  for (CPtrDListNode* n = objects.GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->HitTest(&point, tolerance, nullptr, nullptr)) return 1;
  return 0;
}
