/*
 * Supplies the behaviour that drawing objects fall back on: position, attributes, hit testing,
 * linked edit copies and the neutral answers of operations an object kind does not support. The
 * attribute list has a front group, up to its front mark, of entries shared with another owner
 * such as the symbol; entries behind it belong to the object, and an edit swaps a front entry for
 * a private copy first. A second list keeps the attributes that path attributes have displaced,
 * until they are restored or the change is committed. During an edit a copy is linked to its
 * original, and releasing that link settles which of them owns the attributes both lists hold.
 * Changed attributes are invalidated at the old and at the new placement.
 */
#include "schematic/objects/sch_object.h"

#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/sheets/page.h"

namespace {

// Puts a displaced attribute back into the attribute list: one shared with
// another owner (a symbol's, or one taken over from another list) returns
// to the front group; one the object owns goes behind it, where the list
// still deletes it with the object.
void PutBack(CPtrDList* attributes, CAttribute* a) {
  if (a->GetAttrFlags() & (CAttribute::kSharedMask | CAttribute::kTakenOver))
    AddFront(attributes, a);
  else
    Append(attributes, a);
}

void SetPathAttributeInactive(CAttribute* a) { static_cast<CPathAttribute*>(a)->SetInactive(1); }

// Asks for a repaint of the box. Nothing happens without a current device or for an empty box. A
// box strictly inside the region is skipped, while one that only overlaps it is invalidated whole.
void RepaintBox(const CSchRect& box, const CSchRect* region) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || box.IsEmpty()) return;
  if (region && box.IsStrictlyInside(region)) return;
  device->Invalidate(&box, false);
}

}  // namespace

// Attributes of these elements are treated apart: DeleteAttribute hides them instead of taking
// them out, and ClearSimulationValues empties them.
bool IsSimulationValueElement(int element) { return element == 32 || element == 33; }

// A stamp below 1 marks an object outside the edit levels, so it never counts as earlier. On a
// page at level 2 an object stamped 1 is earlier, and one stamped 2 is not. A null object or page
// gives false.
bool IsOfEarlierLevel(const CSchObject* o, const CSchPage* page) {
  return o && page && o->GetEditStamp() >= 1 && o->GetEditStamp() < page->GetEditLevel();
}

CSchObject::CSchObject()
    : m_id(0), m_attributes(nullptr), m_replaced(nullptr), m_flags(0), m_link(nullptr), m_editStamp(0) {}

// The linked object is not owned and is left alone; the link only decides how the replaced
// attributes are disposed of. The helpers deal with the entries, so each list object has to be
// deleted after its entries.
CSchObject::~CSchObject() {
  if (m_replaced) {
    if (m_link)
      DeleteObjects(m_replaced);
    else
      DeleteUnflagged(m_replaced, CAttribute::kSharedMask);
    delete m_replaced;
  }
  if (m_attributes) {
    DeleteObjects(m_attributes);
    delete m_attributes;
  }
}

// The list is made on first use, so an object without attributes has a null list; that is why the
// other methods test it before walking it.
CPtrDList* CSchObject::EnsureAttributes() {
  if (!m_attributes) m_attributes = new CPtrDList;
  return m_attributes;
}

// Answers 1 for a null source, else 0. Attributes are shared with the source, not cloned, so both
// lists hold the same entries afterwards. A source without a list leaves the target's list as it
// was. The link and the edit stamp are not copied, because they describe the target's own place in
// an edit.
int CSchObject::CopyFrom(CSchPage*, const CSchObject* from) {
  if (!from) return 1;
  m_id = from->m_id;
  // The tests against this keep a copy onto itself from deleting the very entries it is about to
  // share.
  if (from != this) m_position = from->m_position;
  if (from->m_attributes && from != this) {
    if (m_attributes)
      DeleteObjects(m_attributes);
    else
      m_attributes = new CPtrDList;
    ShareAll(m_attributes, from->m_attributes);
  }
  if (from->m_replaced && from != this) {
    CPtrDList* list = new CPtrDList;
    ShareAll(list, from->m_replaced);
    if (m_replaced) {
      DeleteUnflagged(m_replaced, CAttribute::kSharedMask);
      delete m_replaced;
    }
    m_replaced = list;
  }
  m_flags = from->m_flags;
  return 0;
}

// Answers 1 only when there is a list and it does not hold old. The old attribute is taken out but
// not deleted, so it stays the caller's concern.
int CSchObject::ReplaceAttributeObject(CAttribute* old, CAttribute* replacement) {
  if (!m_attributes) return 0;
  if (!PtrListHolds(m_attributes, old)) return 1;
  RemoveItem(m_attributes, old);
  AddObject(m_attributes, replacement);
  return 0;
}

CAttribute* CSchObject::FindAttribute(const char* name) {
  return m_attributes ? FindAttrByName(m_attributes, name, 0) : nullptr;
}

CAttribute* CSchObject::FindReplacedAttribute(const char* name) {
  return m_replaced ? FindAttrByName(m_replaced, name, 0) : nullptr;
}

// Copy on write for attributes. One behind the front group is already the object's own and comes
// back unchanged; a shared one is cloned, and the clone takes its place at the tail. Callers must
// go on with the returned pointer, since the one they passed may no longer be in the list. Null
// means the clone failed.
CAttribute* CSchObject::PrivateCopyOf(CAttribute* a) {
  if (!m_attributes || !InFrontGroup(m_attributes, a)) return a;
  CAttribute* copy = a->CloneAttribute();
  if (!copy) return nullptr;
  // The copy is the instance's own from now on: written with it, deleted
  // with it.
  copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
  // The list is touched only once the clone exists, so a failed clone leaves it as it was. The
  // shared attribute is taken out and not deleted, because its other owner still uses it.
  RemoveItem(m_attributes, a);
  Append(m_attributes, copy);
  return copy;
}

// Sets the shown element and the name element to 0. The other properties are read first only to be
// handed back unchanged, as the setter takes all of them together.
void CSchObject::HideSimulationValue(CAttribute* a) {
  int shown, nameElement, size;
  char orient, hAlign, vAlign;
  a->GetDisplayProps(&shown, &nameElement, &orient, &hAlign, &vAlign, &size);
  a->SetDisplayProps(0, 0, orient, hAlign, vAlign, size);
}

// ---- virtual operations ----

const CSchPoint* CSchObject::AttributeOrigin() {
  // Attributes are placed relative to the symbol's origin. Objects without a symbol give null, and
  // the attribute calls receive that null as it stands.
  CSymbol* symbol = GetSymbol();
  return symbol ? symbol->GetOrigin() : nullptr;
}

CSchPoint* CSchObject::GetPosition() { return &m_position; }
void CSchObject::SetPosition(const CSchPoint& p) {
  // GetPosition hands out the address of the member itself, so a caller may pass that same point
  // back; then there is nothing to copy.
  if (&p != &m_position) m_position = p;
}
const char* CSchObject::GetDescription(char*, int) { return nullptr; }
void CSchObject::SetId(unsigned long id, CSchematic*) { m_id = id; }
int CSchObject::IsInShapeEditArea(const CSchPoint*) { return 0; }
int CSchObject::BeginShapeEdit() { return 0; }
int CSchObject::EndShapeEdit() { return 0; }
int CSchObject::GetShapeHandles(CSchPoint**, int**) { return 0; }
int CSchObject::HasShapeItem() { return 0; }
CGraphicItem* CSchObject::MakeShapeItem() { return nullptr; }
CGraphicItem* CSchObject::GetShapeItem() { return nullptr; }
int CSchObject::TrackShapeHandle(CSchPoint*, void*) { return 0; }
int CSchObject::SetShapeFromItem(CGraphicItem*, int) { return 0; }

// Only the position changes. Attributes follow without being touched, because their placement is
// worked out from m_position at each draw or hit test. From (100, 50) a delta of {10, -20} gives
// (110, 30).
int CSchObject::Move(const int delta[2]) {
  m_position.x += delta[0];
  m_position.y += delta[1];
  return 0;
}
// Goes through Move, so an object kind that overrides Move alone is moved correctly here as well.
int CSchObject::MoveOnPage(CSchPage*, const int delta[2], int) {
  Move(delta);
  return 0;
}
// The base permits rotating and flipping, but RotateAbout and FlipAbout do nothing here; a kind
// that really turns has to override those, and one that must not turn has to override these
// answers.
int CSchObject::CanRotate() { return 1; }
int CSchObject::CanFlip() { return 1; }
int CSchObject::CanRotateAbout(const CSchPoint*, const int*) { return 1; }
int CSchObject::CanFlipAbout(const CSchPoint*, const int*) { return 1; }
int CSchObject::RotateAbout(const CSchPoint*) { return 0; }
int CSchObject::FlipAbout(const CSchPoint*) { return 0; }
int CSchObject::GetRotation() { return 0; }
int CSchObject::IsMirrored() { return 0; }
CSchObject* CSchObject::IsInside(const CSchRect*, int) { return nullptr; }
CSchObject* CSchObject::HitTest(const CSchPoint*, int, int*, CPtrDList*) { return nullptr; }

// Drawing and erasing are the same call with the same placement and differ in the last argument, 1
// or 0. Erasing passes no clip rectangle.
int CSchObject::DrawAttribute(CAttribute* a, const CSchRect* clip) {
  return a->Draw(&m_position, AttributeOrigin(), GetRotation(), IsMirrored(), clip, 1);
}
int CSchObject::EraseAttribute(CAttribute* a) {
  return a->Draw(&m_position, AttributeOrigin(), GetRotation(), IsMirrored(), nullptr, 0);
}

// The text of an attribute shared with the symbol must not move for the symbol's other users, so
// the move is applied to the private copy.
CAttribute* CSchObject::MoveAttribute(CAttribute* a, int dx, int dy) {
  CAttribute* target = PrivateCopyOf(a);
  if (!target) return nullptr;
  target->MoveText(dx, dy, &m_position, AttributeOrigin(), GetRotation(), IsMirrored());
  return nullptr;
}

int CSchObject::GetAttributePosition(CAttribute* a, CSchPoint* out) {
  a->GetPlacedPosition(out, &m_position, AttributeOrigin(), GetRotation(), IsMirrored());
  return 0;
}

// The answer tells what became of a. The attribute itself comes back when it was only hidden or
// was not in the list, and null when it was taken out with nothing to replace it. When a path
// attribute goes, the attribute it had displaced returns to the list and is the answer. An
// attribute taken out is not deleted here.
CAttribute* CSchObject::DeleteAttribute(CAttribute* a, CSchPage*, CPtrDList*) {
  if (!m_attributes) return nullptr;
  if (IsSimulationValueElement(a->GetLastElement())) {
    HideSimulationValue(a);
    return a;
  }
  if (!PtrListHolds(m_attributes, a)) return a;
  RemoveItem(m_attributes, a);
  if (!a->IsPathAttribute() || !m_replaced) return nullptr;
  // Displaced attributes are matched by name, the same key ReplaceAttribute used when it moved
  // them aside.
  CAttribute* restored = FindAttrByName(m_replaced, a->GetName(), 0);
  if (restored) {
    RemoveItem(m_replaced, restored);
    PutBack(m_attributes, restored);
  }
  SetPathAttributeInactive(a);
  return restored;
}

// Draws at a shifted temporary position, so a drag can show the attribute elsewhere while the
// object stays where it is.
void CSchObject::DrawAttributeMoved(const int delta[2], CAttribute* a) {
  CSchPoint at(m_position.x + delta[0], m_position.y + delta[1]);
  a->Draw(&at, AttributeOrigin(), GetRotation(), IsMirrored(), nullptr, 1);
}
int CSchObject::EraseAttributeMoved(const int delta[2], CAttribute* a) {
  DrawAttributeMoved(delta, a);
  return 0;
}
void CSchObject::DrawDragOutline(int, int, int, int) {}
// Erasing is the outline call with its last argument set to 1, so a kind that overrides
// DrawDragOutline has to handle both cases there.
void CSchObject::EraseDragOutline(int dx, int dy, int mode) { DrawDragOutline(dx, dy, mode, 1); }
// The dialog works on a second list that shares the entries, so the object's own list stays
// unchanged if the dialog is not accepted. Answers 1 only when an edit was applied.
int CSchObject::EditAttributes(CSchematic* design, CSchPage* page, int) {
  if (!m_attributes) return 0;
  CPtrDList edited;
  ShareAll(&edited, m_attributes);
  char title[100];
  const char* description = GetDescription(title, sizeof title);
  int result = 0;
  if (GetAttributeDialogs()->EditAttributeList(this, page, &edited, description ? description : "") == 1) {
    // The old attributes are erased and invalidated before the new list is applied, since applying
    // it may destroy some of them and their boxes could not be found afterwards.
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      EraseAttribute(a);
      InvalidateAttribute(a, nullptr);
    }
    if (page) page->SetModified(0);
    if (design) design->SetModified(1);
    ApplyAttributeList(&edited, nullptr, page, design);
    Invalidate();
    result = 1;
  }
  // The list only lent its entries to the dialog.
  edited.RemoveAll();
  // The mark would otherwise still name an entry the emptied list no longer holds.
  edited.SetFrontMark(nullptr);
  return result;
}

// Answers 1 when the dialog was accepted. A missing attribute counts as cancelled; one that may
// not be changed gives a warning and 0 with cancelled left at 0. After an answer of 1 the caller
// must reread *a, which may point to another attribute or be null.
int CSchObject::EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int) {
  if (cancelled) *cancelled = 0;
  if (!a || !*a) {
    if (cancelled) *cancelled = 1;
    return 0;
  }
  if (!((*a)->GetAttrFlags() & CAttribute::kChangeable)) {
    MsgBoxWarningId(2893, (*a)->GetName());
    return 0;
  }
  CAttribute* edited = *a;
  if (GetAttributeDialogs()->EditSingleAttribute(&edited) != 1) return 0;
  // The dialog may hand back a new object. ApplyAttributeList then finds the old one by name and
  // puts the new one in its place.
  if (edited && edited != *a) *a = edited;
  // A nonzero answer with the attribute gone from the list: it was an
  // emptied one and was destroyed (parts answer 1 for a package change and
  // keep the attribute).
  if (ApplyAttributeList(nullptr, *a, page, design) && !(m_attributes && PtrListHolds(m_attributes, *a))) {
    *a = nullptr;
    // The answer is still 1, as the design did change; cancelled together with the null pointer
    // tells the caller that no attribute is left to work on.
    if (cancelled) *cancelled = 1;
  }
  if (page) page->SetModified(0);
  if (design) design->SetModified(1);
  return 1;
}

// Gives the value of a to the other entries that IsSameAttribute matches and whose value differs.
// Shared ones are replaced by private copies first, so the symbol keeps its value. Answers 1 when
// at least one entry changed.
int CSchObject::PropagateAttributeValue(CAttribute* a, int, int) {
  if (!m_attributes || !a) return 0;
  int changed = 0;
  CAttribute* firstCopy = nullptr;
  CPtrDListNode* node = m_attributes->GetHead();
  while (node) {
    CAttribute* other = static_cast<CAttribute*>(node->data);
    // The next node is fetched first because PrivateCopyOf may take the current one out of the
    // list.
    node = node->next;
    // Copies go to the tail, so meeting the first one means all the original entries have been
    // seen. With shared s1, s2 and own o3, the list becomes s2, o3, c1 and then o3, c1, c2; after
    // o3 the walk meets c1 and stops.
    if (other == firstCopy) break;
    if (other == a || !a->IsSameAttribute(other) || a->HasSameValue(other)) continue;
    // Invalidated before and after the change, because the new text may cover a different box.
    InvalidateAttribute(other, nullptr);
    CAttribute* target = PrivateCopyOf(other);
    if (!target) break;
    if (target != other && !firstCopy) firstCopy = target;
    target->SetValue(a->GetValue());
    InvalidateAttribute(target, nullptr);
    changed = 1;
  }
  return changed;
}

int CSchObject::CheckAttributeValue(CAttribute*, int, int* out) {
  if (out) *out = 0;
  return 0;
}

// Works in two ways: with list it makes the object's attributes match that list, without it it
// merges the single attribute one. Answers 1 only when one was emptied and destroyed, so the
// caller must not use one after that.
int CSchObject::ApplyAttributeList(CPtrDList* list, CAttribute* one, void*, CSchematic*) {
  if (!m_attributes) return 0;
  if (list) {
    // The old list keeps every former entry while the real one is rebuilt. Entries that are used
    // again are struck from it, and what remains at the end is disposed of.
    CPtrDList old;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) old.AddTail(n->data);
    old.SetFrontMark(m_attributes->GetFrontMark());
    std::vector<void*> oldFront;
    // Collects the entries up to and including the front mark; without a mark there is no front
    // group and the loop does not run.
    for (CPtrDListNode* n = old.GetHead(); n && old.GetFrontMark(); n = n->next) {
      oldFront.push_back(n->data);
      if (n->data == old.GetFrontMark()) break;
    }
    m_attributes->RemoveAll();
    m_attributes->SetFrontMark(nullptr);
    // Shared items go back in the order they had, so add them from the last.
    std::vector<CGraphicItem*> front;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CGraphicItem* item = static_cast<CGraphicItem*>(n->data);
      // The edited list's own front group is shared too: a symbol's
      // attribute the dialog brought back in place of a deleted one stays
      // the symbol's.
      bool wasFront = InFrontGroup(list, item);
      // An entry that was shared before the edit stays shared, even if the edited list no longer
      // has it in its front group.
      for (void* f : oldFront) wasFront = wasFront || f == item;
      if (wasFront) {
        front.push_back(item);
      } else {
        AddObject(m_attributes, item);
        RemoveItem(&old, item);
      }
    }
    // Each AddFront puts its item before the earlier ones, so C, B, A gives A, B, C.
    for (auto it = front.rbegin(); it != front.rend(); ++it) AddFront(m_attributes, *it);
    // Whatever is left of the old list and not used any more goes; shared
    // ones are kept by DeleteObjects.
    for (CGraphicItem* item : front) RemoveItem(&old, item);
    // With old entries S, P, Q and an edited list S, Q, only P is still here, and it is the one
    // the edit deleted.
    DeleteObjects(&old);
    return 0;
  }
  if (!one) return 0;
  // Emptying an instance attribute means giving up the object's own value: the symbol's attribute
  // of that name, if it has one, returns to the front group.
  if (one->GetValue()[0] == '\0' && (one->GetAttrFlags() & CAttribute::kInstance)) {
    RemoveItem(m_attributes, one);
    if (CSymbol* symbol = GetSymbol()) {
      if (CAttribute* own = symbol->FindAttributeNamedLike(one->GetName())) AddFront(m_attributes, own);
    }
    // Deleted last, since its name was needed to look up the symbol's attribute.
    delete one;
    return 1;
  }
  // One attribute per name is kept: a different object of the same name is replaced, and if one is
  // already the entry found, nothing has to be done.
  CAttribute* existing = FindAttrByName(m_attributes, one->GetName(), 0);
  if (existing && existing != one) {
    if (InFrontGroup(m_attributes, existing) || (existing->GetAttrFlags() & CAttribute::kSharedMask)) {
      // The new attribute overrides a shared one, so it becomes an instance attribute. This flag
      // is what lets a later emptying bring the symbol's attribute back.
      one->SetAttrFlags((one->GetAttrFlags() & ~CAttribute::kSharedMask) | CAttribute::kInstance);
    }
    DeleteObject(m_attributes, existing);
    Append(m_attributes, one);
  } else if (!existing) {
    Append(m_attributes, one);
  }
  return 0;
}

CAttribute* CSchObject::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int, int hit[7]) {
  return FindAttributeFrom(p, &m_position, owner, hit);
}

// Finds the best visible attribute under p as if the object stood at position. On an equal
// comparison the earlier entry wins, because a later one must compare below 0. The owner is set
// only on a find, but hit, which needs room for seven values, is filled either way.
CAttribute* CSchObject::FindAttributeFrom(const CSchPoint* p, const CSchPoint* position, CSchObject** owner,
                                          int hit[7]) {
  CHitInfo best;
  CAttribute* found = nullptr;
  if (m_attributes) {
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (!a->IsVisible()) continue;
      CHitInfo candidate;
      if (!a->HitTest(p, position, AttributeOrigin(), GetRotation(), IsMirrored(), &candidate)) continue;
      if (!found || a->CompareHits(candidate, best) < 0) {
        found = a;
        best = candidate;
      }
    }
  }
  if (hit) {
    hit[0] = best.callerData[0];
    hit[1] = best.callerData[1];
    hit[2] = best.callerData[2];
    hit[3] = best.hitDistance;
    hit[4] = best.edgeDistance;
    hit[5] = best.centreDistance;
    hit[6] = best.outlineDistance;
  }
  if (found && owner) *owner = this;
  return found;
}

void CSchObject::RecomputeAttributeExtents() {
  if (!m_attributes) return;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) static_cast<CAttribute*>(n->data)->UpdateExtent();
}

// Goes by the shown element, so a value that HideSimulationValue has hidden is passed over and
// keeps its text.
void CSchObject::ClearSimulationValues() {
  if (!m_attributes) return;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!IsSimulationValueElement(a->GetShownElement())) continue;
    a->SetAttrFlags(a->GetAttrFlags() & ~CAttribute::kTakenOver);
    a->SetValue("");
    // Cleared again so that the flag ends up off whatever setting the value does to it.
    a->SetAttrFlags(a->GetAttrFlags() & ~CAttribute::kTakenOver);
  }
}

// Shows or hides the attributes of one element by replacing them with altered clones, so shared
// attributes stay as they are for their other owner. Answers how many needed changing; those
// already in the wanted state are not counted.
int CSchObject::ShowAttributesOfElement(int element, int show, int, int) {
  if (!m_attributes) return 0;
  // Gathered first, because the replacing below changes the list that is being walked.
  std::vector<CAttribute*> hits;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    int shown = a->GetShownElement() != 0 ? 1 : 0;
    if (a->GetLastElement() == element && shown != (show ? 1 : 0)) hits.push_back(a);
  }
  for (CAttribute* a : hits) {
    CAttribute* copy = a->CloneAttribute();
    if (!copy) break;
    int s, nameElement, size;
    char orient, hAlign, vAlign;
    copy->GetDisplayProps(&s, &nameElement, &orient, &hAlign, &vAlign, &size);
    // The last element outlives hiding, which sets only the shown one to 0. An attribute with
    // shown 0 and last 5 is therefore shown again as 5.
    copy->SetDisplayProps(show ? a->GetLastElement() : 0, nameElement, orient, hAlign, vAlign, size);
    // Has to be asked while a is still in the list; afterwards its group can no longer be told.
    if (InFrontGroup(m_attributes, a))
      copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
    DeleteObject(m_attributes, a);
    AddObject(m_attributes, copy);
  }
  return static_cast<int>(hits.size());
}

// Adds this object's attributes to a state the caller starts at -1: 0 means all hidden, 1 all
// shown, 2 mixed. One shown and then one hidden take it from -1 to 1 to 2, where it stays. Because
// the state is carried in and out, one variable can serve several objects. The answer is the count
// for this object alone.
int CSchObject::QueryAttributesOfElement(int element, int* state) {
  if (!m_attributes) return 0;
  int count = 0;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->GetLastElement() != element) continue;
    ++count;
    int shown = a->GetShownElement() != 0 ? 1 : 0;
    if (*state == -1)
      *state = shown;
    else if (*state != shown)
      *state = 2;
  }
  return count;
}

int CSchObject::IsPortOrSegment() { return 0; }
CSchObject* CSchObject::EditLabel(CSchPage*, int, const char*, int*, int*) { return nullptr; }
int CSchObject::EditProperties(CSchematic* design, CSchPage* page, int*, int*) {
  return EditAttributes(design, page, 0);
}

// Each entry must name an attribute the object has, and its value is the wildcard pattern for that
// attribute's value. A null list matches any object that has an attribute list. Selected objects
// match only while the page's search includes them. A match is also added to report when one is
// given.
int CSchObject::AttributesMatch(CPtrDList* list, CPtrDList* report) {
  if (!m_attributes) return 0;
  if (GetSelectionState() == 1 && !CSchPage::GetSearchSelected()) return 0;
  if (list) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* entry = static_cast<CAttribute*>(n->data);
      // A PINNO entry is met by a pin of that name, which settles the match. The base HasPinNamed
      // answers 0, so objects without pins fall through to the attribute comparison.
      if (lstrcmpi(entry->GetName(), "PINNO") == 0 && HasPinNamed(entry->GetValue())) break;
      CAttribute* own = FindAttrByName(m_attributes, entry->GetName(), 0);
      if (!own || !WildcardMatch(entry->GetValue(), own->GetValue())) return 0;
    }
  }
  if (report) report->AddTail(this);
  return 1;
}

// Puts a in place of the attribute of the same name. A displaced ordinary attribute is kept for
// DeleteAttribute or RestoreReplaced to bring back. A displaced path attribute is only made
// inactive, so the replaced list holds no path attributes and always leads back to the ordinary
// one.
int CSchObject::ReplaceAttribute(CAttribute* a) {
  if (!m_replaced) m_replaced = new CPtrDList;
  EnsureAttributes();
  CAttribute* old = FindAttrByName(m_attributes, a->GetName(), 0);
  if (old) {
    RemoveItem(m_attributes, old);
    Append(m_attributes, a);
    if (old->IsPathAttribute())
      SetPathAttributeInactive(old);
    else
      m_replaced->AddHead(old);
  } else {
    Append(m_attributes, a);
  }
  return 0;
}

// Takes the path attributes out of the attribute list (each handed to
// takeOver first when given) and puts the replaced attributes back in front.
static void RestoreReplaced(CPtrDList* attributes, CPtrDList* replaced, CSchPage* takeOver) {
  if (!attributes) return;
  // Gathered first, as the loop that follows takes them out of the list.
  std::vector<CAttribute*> paths;
  for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (a->IsPathAttribute()) paths.push_back(a);
  }
  for (CAttribute* a : paths) {
    if (takeOver) {
      // Made inactive before the page receives it.
      SetPathAttributeInactive(a);
      takeOver->TakeOverPathAttribute(a);
    }
    RemoveItem(attributes, a);
  }
  if (!replaced) return;
  std::vector<CAttribute*> back;
  for (CPtrDListNode* n = replaced->GetHead(); n; n = n->next) back.push_back(static_cast<CAttribute*>(n->data));
  // Shared ones from the last so that they keep their order in front; own
  // ones in order at the tail.
  for (auto it = back.rbegin(); it != back.rend(); ++it)
    if ((*it)->GetAttrFlags() & (CAttribute::kSharedMask | CAttribute::kTakenOver)) PutBack(attributes, *it);
  for (CAttribute* a : back)
    if (!(a->GetAttrFlags() & (CAttribute::kSharedMask | CAttribute::kTakenOver))) PutBack(attributes, a);
  // The entries now stand in the attribute list, so this list is emptied without deleting them.
  replaced->RemoveAll();
  replaced->SetFrontMark(nullptr);
}

int CSchObject::RestoreReplacedAttributes() {
  RestoreReplaced(m_attributes, m_replaced, nullptr);
  return 0;
}

// Does the same as RestoreReplacedAttributes, except that the page takes over the path attributes,
// inactive, before they leave the list.
int CSchObject::MarkInstanceAttributes(CSchPage* page) {
  RestoreReplaced(m_attributes, m_replaced, page);
  return 0;
}

// The counterpart of restoring: the path attributes win. Each becomes an ordinary attribute of the
// object and the displaced ones are given up, so nothing can be restored afterwards.
int CSchObject::CommitReplacedAttributes() {
  if (m_attributes) {
    std::vector<CAttribute*> paths;
    // Walked from the tail, so the plain copies are appended in reverse: x, p1, p2 becomes x and
    // then the copies of p2 and p1.
    for (CPtrDListNode* n = m_attributes->GetTail(); n; n = n->prev) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (a->IsPathAttribute()) paths.push_back(a);
    }
    for (CAttribute* a : paths) {
      // Copying through the base class keeps only the CAttribute part, which is what turns a path
      // attribute into an ordinary one.
      CAttribute* plain = new CAttribute(*a);
      plain->SetAttrFlags(plain->GetAttrFlags() & ~CAttribute::kSharedMask);
      RemoveItem(m_attributes, a);
      Append(m_attributes, plain);
    }
  }
  // The displaced attributes the object owned go with the list; shared
  // ones stay with their owner.
  if (m_replaced) DeleteObjects(m_replaced);
  delete m_replaced;
  // The null pointer tells DeleteAttribute that there is nothing to restore and makes
  // ReplaceAttribute start a new list.
  m_replaced = nullptr;
  return 0;
}

int CSchObject::ReservedQueryA(int) { return 0; }
int CSchObject::GetPackageInfo(const char*, void*) { return 0; }
int CSchObject::Highlight(int, int) { return 0; }
// Falls back on Highlight, so a kind whose highlighting undoes itself when repeated needs to
// override only that one.
int CSchObject::Unhighlight(int dx, int dy) { return Highlight(dx, dy); }
int CSchObject::ShowHighlight(int on) { return on ? Highlight(0, 0) : Unhighlight(0, 0); }
int CSchObject::Draw(const CSchRect*) { return 0; }
int CSchObject::Erase(const CSchRect*) { return 0; }
int CSchObject::Invalidate() { return 0; }

// Uses the attribute's present value and placement, so a change needs one call before it for the
// old box and one after it for the new.
int CSchObject::InvalidateAttribute(CAttribute* a, const CSchRect* region) {
  CSchRect box;
  a->GetTextBox(&m_position, AttributeOrigin(), GetRotation(), IsMirrored(), &box);
  RepaintBox(box, region);
  return 0;
}

int CSchObject::InvalidateBlockPin(void*, int) { return 0; }
void CSchObject::DrawLeader(const int*, CAttribute*) {}
void CSchObject::DrawLeaderAlt(const int*, CAttribute*) {}
void CSchObject::DrawPinAttributeLeader(void*, const int*, CAttribute*, int) {}
int CSchObject::DrawConnections(const CSchRect*) { return 0; }
int CSchObject::EraseConnections(const CSchRect*) { return 0; }
int CSchObject::IsDegenerateAt(const CSchPoint*) { return 0; }
CPtrDList* CSchObject::GetConnectionList() { return nullptr; }
CPtrDList* CSchObject::GetConnectionList2() { return nullptr; }
int CSchObject::ReattachToPage(CSchPage*, int) { return 0; }
int CSchObject::ConnectAt(const CSchPoint*, int, int, void*, void*, CSchPage*) { return 0; }
int CSchObject::UpdateConnections(CJunction*, int, CSchPage*) { return 0; }
int CSchObject::AddConnection(void*) { return 0; }
int CSchObject::ReplaceJunction(CJunction*, CJunction*) { return 0; }
int CSchObject::CountBranchesAt(void*, const CSchPoint*) { return 0; }
int CSchObject::CollectConnected(CPtrDList*) { return 0; }
int CSchObject::AddToListOnce(CPtrDList*) { return 0; }
int CSchObject::WriteConnections(CManagedFile*, void*) { return 0; }
void CSchObject::GetPinPosition(CSchPoint*, void*) {}
CSchObject* CSchObject::GetOwnerNet2() { return nullptr; }
CSchObject* CSchObject::GetOwnerNet() { return nullptr; }
int CSchObject::CheckBlockPins(int, void*) { return 0; }
const char* CSchObject::GetPinName(int, int*) { return nullptr; }
int CSchObject::HasPinNamed(const char*) { return 0; }
const char* CSchObject::GetPinNetName(int) { return nullptr; }
CSymbol* CSchObject::GetSymbol() { return nullptr; }
CSchPage* CSchObject::GetOwnerPage() { return nullptr; }
void CSchObject::GetBounds(CSchRect*) {}

int CSchObject::CentreDistance(const CSchPoint* p) {
  CSchRect r;
  GetBounds(&r);
  // GetBounds may give the corners in either order, and the distance needs them ordered.
  r.Normalize();
  return r.CentreDistance(p);
}

// 0 for a point within the bounds, else the distance to the rectangle.
int CSchObject::BoundsDistance(const CSchPoint* p) {
  CSchRect r;
  GetBounds(&r);
  r.Normalize();
  if (CBox::Contains(r, *p)) return 0;
  return r.DistanceTo(p);
}

// The bounds stand in for the real outline here; a kind with a finer shape can override this
// without affecting the other two distances of the hit record.
int CSchObject::HitDistance(const CSchPoint* p) { return BoundsDistance(p); }

// Fills the three distances only. The priority, which CompareHitRecords looks at first, is left as
// it was.
void CSchObject::MakeHitRecord(SchHitRecord* out, const CSchPoint* p) {
  out->boundsDistance = BoundsDistance(p);
  out->centreDistance = CentreDistance(p);
  out->hitDistance = HitDistance(p);
}

// Negative when a is the better hit. Priority decides first, then the hit distance, then the
// bounds distance; the centre distance plays no part. With equal priorities, hit distances 5 and 3
// give 1, so b wins whatever the bounds distances are.
int CSchObject::CompareHitRecords(const SchHitRecord* a, const SchHitRecord* b) {
  // Compares instead of subtracting, since a difference of two 32-bit values could overflow.
  auto order = [](std::int32_t x, std::int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = order(a->priority, b->priority)) return c;
  if (int c = order(a->hitDistance, b->hitDistance)) return c;
  return order(a->boundsDistance, b->boundsDistance);
}

void CSchObject::GetExtent(CSchRect* out) { GetBounds(out); }

int CSchObject::GetStimulusSpec(char* dst, int dstLen, int*, char*, int) {
  // Leaves the caller an empty string to read even though there is no specification.
  if (dst && dstLen > 0) dst[0] = '\0';
  return 0;
}
int CSchObject::IsBlock() { return 0; }
int CSchObject::EditSymbolViews(CSchPage*) { return 0; }
int CSchObject::SetBlockImplementation(CSchPage*) { return 0; }
const char* CSchObject::GetImplementation(const char*) { return nullptr; }
int CSchObject::EditImplementation(CString*, CSchPage*, CPtrDList**, char*) { return 2871; }
int CSchObject::HasDefaultImplementation() { return 0; }
int CSchObject::FindPinAt(const CSchPoint*, int, CSchObject**, void**, int, int*, int*) { return 0; }
int CSchObject::EditBlockPin(void*, int*) { return 0; }
int CSchObject::AddBlockPinAt(int, int) { return 0; }
int CSchObject::DeleteBlockPin(void*, CSchPage*) { return 0; }
int CSchObject::ReservedQueryB(int) { return 0; }
int CSchObject::DrawBlockPin(void*) { return 0; }
int CSchObject::EraseBlockPin(void*) { return 0; }
int CSchObject::DrawBlockPinMoved(const int*, void*) { return 0; }
int CSchObject::EraseBlockPinMoved(const int*, void*) { return 0; }
int CSchObject::EditSymbolDialog() { return 0; }
int CSchObject::ReservedQueryC(int, int) { return 0; }
int CSchObject::MakeBlockSymbol(void**) { return 0; }
const char* CSchObject::GetInstancePath(void*, char*, int) { return nullptr; }
const void* CSchObject::GetNetlistName(void*, unsigned, int*) { return nullptr; }
int CSchObject::GetZovadExpression(void*, void*, void*, void*, void*, void*, void*, void*) { return 0; }
CSchObject* CSchObject::GetMarkerTarget(CSchPage*) { return nullptr; }
const char* CSchObject::SetMarkerNode(const char*) { return nullptr; }
int CSchObject::UpdateZovadVariable(CSchPage*, void*) { return 0; }
int CSchObject::SetMarkerPath(CSchPage*, const CHierPath*) { return 0; }
void CSchObject::CollectConnectionPoints(std::vector<SchConnectionPoint>*) {}
int CSchObject::WireQuery(int*, void*) { return 0; }
const char* CSchObject::GetPinDisplayName(int, char*, int) { return nullptr; }
int CSchObject::RebindSymbol(CSchematic*, CSchPage*, int) { return 0; }
int CSchObject::RelinkToEditCopies(CSchPage*) { return 0; }
int CSchObject::SupersedeLinked(CSchPage*) { return 0; }
// The link is a plain pointer that is not owned; it leads from an edit copy to the object it was
// made from.
int CSchObject::SetLink(CSchObject* source) {
  m_link = source;
  return 0;
}
int CSchObject::HasLink() { return m_link ? 1 : 0; }
CSchObject* CSchObject::GetLink() { return m_link; }
CSchObject* CSchObject::NewEditCopy(CSchPage*) { return nullptr; }
CSchObject* CSchObject::NewSnapshot(int) { return nullptr; }

// Gives the object to edit in place of this one, or null when the page supplies no copy. The page
// must not be null.
CSchObject* CSchObject::BeginEdit(CSchPage* page) {
  CSchObject* copy = page->GetEditCopy(this);
  if (!copy) return nullptr;
  // A stamp of 1 or more means the copy already takes part in an edit, so linking and listing it
  // again would be wrong. Only a fresh copy goes through the steps below.
  if (copy->m_editStamp >= 1) return copy;
  copy->SetLink(this);
  copy->AddToPageList(page);
  page->SetCurrentLevel(copy);
  // From here on the copy stands for this object; the flag makes CanCommit refuse the original.
  m_flags |= SCHOBJ_SUPERSEDED;
  page->TransferConnections(this, copy, 0);
  return copy;
}

CNetObject* CSchObject::GetFormerNet() { return nullptr; }
int CSchObject::IsSegmentOwned() { return 1; }

// Ends the tie to the linked object. Attributes that stand in the front group only because the
// linked object lent them are taken from the objects along the link chain and become this object's
// own, so that a single list is left to delete them.
int CSchObject::ReleaseLink() {
  if (m_attributes && m_attributes->GetFrontMark() && m_link) {
    std::vector<CAttribute*> takeOver;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      // Entries with a shared flag belong to someone outside the chain, such as the symbol, and
      // path attributes are handled apart; both stay where they are.
      if (!(a->GetAttrFlags() & CAttribute::kSharedMask) && !a->IsPathAttribute()) takeOver.push_back(a);
      if (n->data == m_attributes->GetFrontMark()) break;
    }
    for (CAttribute* a : takeOver) {
      bool found = false;
      // Follows the links from the nearest object outwards. It stops at the end of the chain, at
      // this object, or when a link leads back to the first one, so such a ring does not loop for
      // ever.
      for (CSchObject* o = m_link; o && o != this; o = o->m_link) {
        if (o->m_attributes && PtrListHolds(o->m_attributes, a)) {
          RemoveItem(o->m_attributes, a);
          found = true;
        }
        if (o->m_link == m_link) break;
      }
      if (found) {
        RemoveItem(m_attributes, a);
        // Appending moves the entry behind the front group, which marks it as owned. One found
        // nowhere along the chain keeps its place in front.
        Append(m_attributes, a);
      }
    }
  }
  // Has to come before the link is cleared, because the link is what tells that the replaced list
  // may hold borrowed entries.
  if (m_link && m_replaced) PrivatizeShared(m_replaced);
  m_link = nullptr;
  return 0;
}

int CSchObject::Disconnect(CSchPage*, int) { return 0; }
int CSchObject::Reconnect(CSchPage*) { return 0; }
int CSchObject::TakeOverConnections(CSchPage*, CSchObject*) { return 0; }
int CSchObject::DiscardEditCopy(CSchPage*) {
  m_flags |= SCHOBJ_COPY_DISCARDED;
  return 0;
}

// Adds a tracker for a selected object and ignores others. The bounds are a snapshot, so a later
// move of the object does not change them. The list receives the tracker as a heap object.
void CSchObject::AddToSelection(CPtrDList* selection, int) {
  if (!selection || GetSelectionState() != 1) return;
  SchObjectTracker* tracker = new SchObjectTracker;
  GetBounds(&tracker->bounds);
  tracker->object = this;
  tracker->selected = 1;
  if (tracker->flags & 1)
    selection->AddHead(tracker);
  else
    selection->AddTail(tracker);
}

void CSchObject::GetMarkerInfo(void*) {}
void CSchObject::SplitAt(void*, CSchPage*, CPtrDList*) {}
int CSchObject::SegmentQuery(void*) { return 0; }
int CSchObject::HandOverRoles(int) { return 0; }

// Marks the objects in the connection list, not this one. CanCommit refuses them while the flag is
// set. The base has no such list, so nothing happens there.
void CSchObject::MarkConnectionsDirty() {
  CPtrDList* list = GetConnectionList2();
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->m_flags |= SCHOBJ_CONNECTIONS_DIRTY;
}

// Checks that the object is in a consistent state to be committed: not superseded, retired or
// waiting for its connections, with at most one label attribute, and with a sound link.
int CSchObject::CanCommit(CSchPage*) {
  if (m_flags & (SCHOBJ_CONNECTIONS_DIRTY | SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED)) return 0;
  if (m_attributes) {
    int labels = 0;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      int index = -1;
      if (a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL) ++labels;
    }
    if (labels >= 2) return 0;
  }
  if (m_link == this) return 0;
  // Stamps must fall along the chain. A copy stamped 3 may link to a copy stamped 2, but not to
  // another stamped 3. A link without a link of its own is the start of the chain and is not
  // compared.
  if (m_link && m_link->m_link && m_link->m_editStamp >= m_editStamp) return 0;
  return 1;
}

void* CSchObject::GetPinRecord(int) { return nullptr; }
void* CSchObject::FindPinRecord(const char*) { return nullptr; }
void* CSchObject::GetPinRecord2(int) { return nullptr; }
void* CSchObject::FindPinRecord2(const char*) { return nullptr; }
int CSchObject::ReplacePinAttribute(void*, CAttribute*, CAttribute*) { return 0; }
CAttribute* CSchObject::DeletePinAttribute(void*, CAttribute*, CSchPage*, int) { return nullptr; }
int CSchObject::EditPinAttribute(void*, CAttribute**, int*, CSchematic*, CSchPage*, int) { return 0; }
void CSchObject::MovePinAttribute(void*, CAttribute*, int, int) {}
void CSchObject::GetPinAttributePosition(void*, CAttribute*, CSchPoint*) {}
void CSchObject::DrawPinAttribute(void*, CAttribute*, const CSchRect*) {}
void CSchObject::ErasePinAttribute(void*, CAttribute*) {}
void CSchObject::DrawPinAttributeMoved(void*, const int*, CAttribute*) {}
void CSchObject::ErasePinAttributeMoved(void*, const int*, CAttribute*) {}
void CSchObject::FindPinAttributeAt(void*, void*, int, int) {}
void CSchObject::PinAttributeQuery(void*, void*, int, int) {}
int CSchObject::InvalidatePinAttribute(void*, CAttribute*) { return 0; }
