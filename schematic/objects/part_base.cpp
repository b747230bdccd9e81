// The pinned symbol instance: pin table, junction container and the
// connection rules that parts, ports, blocks and markers share.
#include "schematic/objects/part_base.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
// Flags a designator gets when annotation assigns it: marked assigned, no
// longer shared or typed in.
CAttribute* MarkAssigned(CAttribute* a) {
  a->SetAttrFlags((a->GetAttrFlags() | CAttribute::kAnnotated) & ~(CAttribute::kSharedMask | CAttribute::kUserValue));
  return a;
}

// The end of j that names object itself; null when neither does.
CJunctionEnd* EndOf(CJunction* j, const CSchObject* object) {
  // End 0 is tried first, so a junction with both ends on the same object yields end 0.
  if (j->End(0).object == object) return &j->End(0);
  if (j->End(1).object == object) return &j->End(1);
  return nullptr;
}

}  // namespace

// ---- construction ----

CPartBase::CPartBase(const char* symbolName, CSymbol* symbol)
    : CSymbolInstance(symbolName, symbol), m_junctions(new CJunctionList), m_pins(nullptr) {
  // The table has to exist first, because UpdatePinPositions writes the placed coordinates into
  // its records.
  RebuildPinTable();
  UpdatePinPositions();
}

CPartBase::CPartBase(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y,
                     unsigned long id)
    : CSymbolInstance(symbolName, symbol, orientation, x, y, id), m_junctions(new CJunctionList), m_pins(nullptr) {
  RebuildPinTable();
  UpdatePinPositions();
}

CPartBase::~CPartBase() {
  // The part owns its pin table and its junction container; both are created by this class and
  // released here.
  delete m_pins;
  delete m_junctions;
}

// Throws the old records away and starts again from the symbol, so coordinates and attribute
// changes held in them are lost. The new records have no page position until UpdatePinPositions
// runs. Without a symbol, or with a symbol that has no pins, m_pins stays null, which is why the
// other methods test it or loop over GetPinCount.
void CPartBase::RebuildPinTable() {
  delete m_pins;
  m_pins = nullptr;
  if (!m_symbol || m_symbol->GetPinCount() <= 0) return;
  m_pins = new CPartPinTable(m_symbol->GetPinCount());
  for (int i = 0; i < m_pins->GetCount(); ++i) (*m_pins)[i].SetFromSymbolPin(m_symbol->GetPin(i));
}

// Takes j off the page and deletes it only when its edit stamp is below 1. A junction with a stamp
// of 1 or more stays allocated, and the page keeps its record of the removal. Callers must treat j
// as gone after this call, and must fetch anything they need from it beforehand.
void CPartBase::DisposeJunction(CSchPage* page, CJunction* j) {
  if (page) {
    page->RemoveJunction(j);
    if (j->GetEditStamp() >= 1) return;
    // The page has to drop its record of the removed junction before the delete below, or it would
    // keep a dangling pointer.
    page->ForgetRemoved(j);
  } else if (j->GetEditStamp() >= 1) {
    return;
  }
  delete j;
}

// Counts table records, not symbol pins, and gives 0 when there is no table. Loops bounded by it
// can therefore index *m_pins without a null test.
int CPartBase::GetPinCount() const { return m_pins ? m_pins->GetCount() : 0; }

namespace {
bool IsHiddenPin(CSymbol* symbol, int i) {
  int hidden = 0;
  symbol->GetPinInfo(i, &hidden, nullptr);
  return hidden != 0;
}
}  // namespace

// ---- pins ----

int CPartBase::AddJunctionForPin(CJunction* j, const char* pinName) {
  // The junction is added only once a pin of that name is found, ignoring case, and the first
  // match wins. The result is the pin's index; -1 means that the list was left alone.
  if (!j || !pinName || !m_symbol) return -1;
  for (int i = 0; i < m_symbol->GetPinCount(); ++i) {
    if (lstrcmpi(m_symbol->GetPin(i)->GetName(), pinName) != 0) continue;
    m_junctions->list.AddTail(j);
    return i;
  }
  return -1;
}

int CPartBase::AddJunction(CJunction* j) {
  m_junctions->list.AddTail(j);
  return 0;
}

// The match is on exact page coordinates as last cached by UpdatePinPositions. A hidden pin is
// passed over even when it lies on the point, so a visible pin at the same place can still be
// found. On a miss index is left untouched.
CPartPin* CPartBase::FindPinAt(const CSchPoint& point, int* index) {
  if (!m_symbol || !m_pins) return nullptr;
  for (int i = 0; i < m_pins->GetCount(); ++i) {
    CPartPin& record = (*m_pins)[i];
    if (record.x != point.x || record.y != point.y || IsHiddenPin(m_symbol, i)) continue;
    if (index) *index = i;
    return &record;
  }
  return nullptr;
}

// Refreshes the page coordinates cached in the pin records and places the pin attributes to match.
// It has to run after a change of position, rotation, mirror or symbol, since hit tests and
// connection code compare against these cached values.
void CPartBase::UpdatePinPositions() {
  if (!m_symbol) return;
  // A part that had no table so far gets one here, as soon as its symbol has pins.
  if (!m_pins && m_symbol->GetPinCount() > 0) RebuildPinTable();
  if (!m_pins) return;
  for (int i = 0; i < m_pins->GetCount(); ++i) {
    CSchPoint p;
    m_symbol->GetPinPosition(i, &p, m_position.x, m_position.y, m_mirror, m_rotation);
    (*m_pins)[i].x = p.x;
    (*m_pins)[i].y = p.y;
    (*m_pins)[i].PlaceAttributes(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
  }
}

void CPartBase::UpdatePinAttribute(int pin, CAttribute* attr) {
  // The range check is made against this part's own table; the linked copies are checked again
  // below, as their tables may be shorter.
  if (!m_symbol || !m_pins || !attr || pin < 0 || pin >= m_pins->GetCount()) return;
  (*m_pins)[pin].UpdateAttribute(attr, &m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
  // The links are expected to lead back to this part. The limit of 1000 steps ends the walk if
  // they form a loop that does not include it.
  int guard = 0;
  for (CSchObject* o = GetLink(); o && o != this && guard < 1000; o = o->GetLink(), ++guard) {
    CPartBase* copy = dynamic_cast<CPartBase*>(o);
    if (!copy || !copy->m_pins || pin >= copy->m_pins->GetCount()) continue;
    CPartPin& record = (*copy->m_pins)[pin];
    // A linked copy is updated only if its pin already has an attribute on the same shown element,
    // and it is placed with that copy's own position, rotation and mirror.
    if (record.HasAttributeOnElement(attr->GetShownElement()))
      record.UpdateAttribute(attr, &copy->m_position, m_symbol->GetOrigin(), copy->m_rotation, copy->m_mirror);
  }
}

const char* CPartBase::GetRefDes() { return GetAttrValueById(m_attributes, CAttribute::WK_REFDES); }
const char* CPartBase::GetDefaultRefDes() {
  return m_symbol ? GetAttrValueById(m_symbol->GetAttributes(), CAttribute::WK_REFDES) : nullptr;
}

// A failure of the base copy is returned before pins or junctions are touched. After that the old
// table is replaced and records are copied up to the shorter of the two counts: with 8 symbol pins
// here and 6 records in other, records 6 and 7 stay as newly constructed.
int CPartBase::CopyFrom(CSchPage* page, const CPartBase& other) {
  if (!page) return 1;
  const int result = CSymbolInstance::CopyFrom(page, &other);
  if (result) return result;
  delete m_pins;
  m_pins = nullptr;
  if (other.m_pins && m_symbol && m_symbol->GetPinCount() > 0) {
    m_pins = new CPartPinTable(m_symbol->GetPinCount());
    for (int i = 0; i < m_pins->GetCount() && i < other.m_pins->GetCount(); ++i)
      (*m_pins)[i] = (*other.m_pins)[i];
  }
  // Only the junction pointers are appended, not clones, so both parts list the same junction
  // objects. The ends of those junctions are not changed here.
  CVisibleIter walk(&other.m_junctions->list, other.m_junctions->page);
  for (CSchObject* j = walk.FirstVisible(); j; j = walk.NextVisible()) m_junctions->list.AddTail(j);
  return result;
}

// The copy and the count cover different sets: visible junctions are appended to container, while
// the result counts distinct entries of the whole list. A list of A, B, A gives 2. A null
// container makes this a pure count.
int CPartBase::CopyJunctionsTo(CJunctionList* container) {
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* j = walk.FirstVisible(); j; j = walk.NextVisible())
    if (container) container->list.AddTail(j);
  int distinct = 0;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    bool seen = false;
    for (CPtrDListNode* m = m_junctions->list.GetHead(); m != n; m = m->next)
      if (m->data == n->data) seen = true;
    if (!seen) ++distinct;
  }
  return distinct;
}

// Far ends are compared by id and not by address, so another object carrying the same id counts as
// the same one. The junction must also lie exactly at p.
bool CPartBase::HasJunctionTo(CSchObject* other, const CSchPoint& p) {
  if (!other) return false;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    CSchObject* far = j->FindOtherEnd(this);
    if (far && far->GetId() == other->GetId() && *j->GetPosition() == p) return true;
  }
  return false;
}

// The result is never below 1. Ends on this pin with 1 and 4 entries give 4; a pin without
// junctions gives 1.
int CPartBase::GetPinSignalCount(int pin) {
  int widest = 1;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CJunctionEnd* end = EndOf(static_cast<CJunction*>(n->data), this);
    if (end && end->FirstPin() == pin && end->Count() > widest) widest = end->Count();
  }
  return widest;
}

// Breaks the connections in container and tells the objects at the far ends. The distinct
// junctions are gathered first, because the loop below changes the very list that the iterator
// walks.
void CPartBase::DetachJunctions(CSchPage* page, CJunctionList* container) {
  if (!container) return;
  CVisibleIter walk(&container->list, container->page);
  std::vector<CJunction*> junctions;
  for (CSchObject* o = walk.FirstVisible(); o; o = walk.NextVisible()) {
    CJunction* j = static_cast<CJunction*>(o);
    bool seen = false;
    for (CJunction* k : junctions) seen = seen || k == j;
    if (!seen) junctions.push_back(j);
  }
  if (junctions.empty()) return;
  CJunction* first = junctions.front();
  // Looked up now and kept, because it is needed for the final update after the other junctions
  // have been disposed of.
  CSchObject* firstFar = first->FindOtherEnd(this);
  for (CJunction* j : junctions) {
    j->Erase(nullptr);
    // The same junction may be listed more than once; every entry has to go before it is deleted.
    while (PtrListRemove(&container->list, j)) {
    }
    // The first junction is left to the end, so that its far object renormalises once, after the
    // others are gone.
    if (j == first) continue;
    CSchObject* far = j->FindOtherEnd(this);
    // The far object is told while j still exists; deleting j first would leave a dead pointer in
    // that object's list.
    if (far && far != this) far->UpdateConnections(j, 0, page);
    DisposeJunction(page, j);
  }
  if (firstFar && firstFar != this) firstFar->UpdateConnections(first, 1, page);
  DisposeJunction(page, first);
}

// ---- the root's table ----

void CPartBase::SetId(unsigned long id, CSchematic* design) {
  // The id is set in any case; the rest concerns the designator. Without an annotation context,
  // without a REFDES attribute, or with a value typed in by the user, the designator stays as it
  // is.
  m_id = id;
  AnnotationContext* context = design ? design->GetAnnotationContext() : nullptr;
  if (!context) return;
  CAttribute* refdes = FindAttrById(m_attributes, CAttribute::WK_REFDES, 0);
  if (!refdes || (refdes->GetAttrFlags() & CAttribute::kUserValue)) return;
  // A shared designator supplies the starting text itself; otherwise numbering starts from the
  // symbol's default, not from the value this part carries now.
  const char* from = (refdes->GetAttrFlags() & CAttribute::kSharedMask) ? refdes->GetValue() : GetDefaultRefDes();
  std::string next;
  context->NextUnusedDesignator(from ? from : "", next);
  // The clone is made before the old attribute is removed, and if cloning fails the old one stays
  // in the list.
  CAttribute* copy = refdes->CloneAttribute();
  if (!copy) return;
  DeleteObject(m_attributes, refdes);
  copy->SetValue(next.c_str());
  Append(m_attributes, MarkAssigned(copy));
}

// The position changes first because both the pin coordinates and the bounds are worked out from
// it. A zero delta is useful too: ChangeSymbol passes one to refresh pins and box after a swap.
int CPartBase::Move(const int delta[2]) {
  m_position.x += delta[0];
  m_position.y += delta[1];
  UpdatePinPositions();
  RecomputeBounds();
  return 0;
}

int CPartBase::MoveOnPage(CSchPage* page, const int delta[2], int) {
  const int state = GetSelectionState();
  // In selection states 2 and 3 the part stays put, and 0 is returned just as after a real move.
  if (state == 2 || state == 3) return 0;
  // Junctions keep their own positions and do not follow the part. They are broken before the
  // move, since CanCommit refuses a part whose pin is no longer at its junction's position.
  if (m_junctions->list.GetHead()) DetachJunctions(page, m_junctions);
  Move(delta);
  return 0;
}

// The base class turns the placement; the cached pin coordinates are stale until they are
// recomputed from it. FlipAbout follows the same order.
int CPartBase::RotateAbout(const CSchPoint* centre) {
  const int result = CSymbolInstance::RotateAbout(centre);
  UpdatePinPositions();
  return result;
}

int CPartBase::FlipAbout(const CSchPoint* centre) {
  const int result = CSymbolInstance::FlipAbout(centre);
  UpdatePinPositions();
  return result;
}

CAttribute* CPartBase::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) {
  int words[7];
  CAttribute* best = CSymbolInstance::FindAttributeAt(p, owner, mode, words);
  CHitInfo bestHit = HitInfoFromWords(words);
  if (m_symbol) {
    for (int i = 0; i < GetPinCount(); ++i) {
      int pinWords[7];
      CAttribute* found =
          (*m_pins)[i].FindAttributeAt(p, &m_position, m_symbol->GetOrigin(), m_rotation, m_mirror, pinWords);
      if (!found) continue;
      const CHitInfo pinHit = HitInfoFromWords(pinWords);
      // A pin's attribute replaces the current best only when it compares strictly lower. On a tie
      // the instance's own attribute beats a pin's, and a lower pin index beats a higher one.
      if (best && found->CompareHits(pinHit, bestHit) >= 0) continue;
      best = found;
      bestHit = pinHit;
    }
  }
  if (hit) HitInfoToWords(bestHit, hit);
  if (best && owner) *owner = this;
  return best;
}

void CPartBase::RecomputeAttributeExtents() {
  CSymbolInstance::RecomputeAttributeExtents();
  for (int i = 0; i < GetPinCount(); ++i) (*m_pins)[i].RecomputeExtents();
}

// The base class is called for this part alone, while the pins are cleared on every part reached
// through the links. Linked objects that are not parts are stepped over, and the 1000 limit stops
// a walk that does not come back here.
void CPartBase::ClearSimulationValues() {
  CSymbolInstance::ClearSimulationValues();
  int guard = 0;
  for (CSchObject* o = this; o && guard < 1000; ++guard) {
    CPartBase* part = dynamic_cast<CPartBase*>(o);
    for (int i = 0; part && i < part->GetPinCount(); ++i) (*part->m_pins)[i].ClearSimulationValues();
    o = o->GetLink();
    if (o == this) break;
  }
}

int CPartBase::ShowAttributesOfElement(int element, int show, int a, int b) {
  int count = CSymbolInstance::ShowAttributesOfElement(element, show, a, b);
  for (int i = 0; i < GetPinCount(); ++i) count += (*m_pins)[i].ShowAttributesOfElement(element, show, a, b);
  return count;
}

int CPartBase::QueryAttributesOfElement(int element, int* state) {
  int count = CSymbolInstance::QueryAttributesOfElement(element, state);
  for (int i = 0; i < GetPinCount(); ++i) count += (*m_pins)[i].QueryAttributesOfElement(element, state);
  return count;
}

int CPartBase::IsPortOrSegment() { return 0; }

// Does nothing without a current output device. The part's extent is grown by 3 before it is
// invalidated, and the pins then invalidate their own attributes.
int CPartBase::Invalidate() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  GetExtent(&r);
  r.Inflate(3);
  device->Invalidate(&r, false);
  if (m_symbol)
    for (int i = 0; i < GetPinCount(); ++i)
      (*m_pins)[i].Invalidate(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
  return 0;
}

int CPartBase::DrawConnections(const CSchRect* clip) {
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* j = walk.FirstVisible(); j; j = walk.NextVisible()) j->Draw(clip);
  return 0;
}

int CPartBase::EraseConnections(const CSchRect* clip) {
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* j = walk.FirstVisible(); j; j = walk.NextVisible()) {
    j->Erase(clip);
    // The extent is refreshed only after the erase, which still has to work on the junction as it
    // was.
    static_cast<CJunction*>(j)->RefreshExtent();
  }
  return 0;
}

CPtrDList* CPartBase::GetConnectionList() { return &m_junctions->list; }
CPtrDList* CPartBase::GetConnectionList2() { return &m_junctions->list; }

// Starts a new segment at the pin lying exactly on p, replacing the segment passed as a, if there
// is one. Hidden pins are not filtered out here, unlike in FindPinAt. The result is 0 whether or
// not a pin was found.
int CPartBase::ConnectAt(const CSchPoint* p, int dx, int dy, void* a, void*, CSchPage* page) {
  if (!p || !m_pins || !m_symbol) return 0;
  int pin = -1;
  for (int i = 0; i < m_pins->GetCount() && pin < 0; ++i)
    if ((*m_pins)[i].x == p->x && (*m_pins)[i].y == p->y) pin = i;
  if (pin < 0) return 0;
  const char* name = m_symbol->GetPin(pin)->GetName();
  CConnPoint* segment =
      CountSignalsInName(name) < 2 ? static_cast<CConnPoint*>(new CWireConnPoint(p)) : new CNamedConnPoint(p);
  if (CSchObject* old = static_cast<CSchObject*>(a)) {
    old->DetachFromPage(page, 0);
    old->Erase(nullptr);
    // As with junctions, an old segment with an edit stamp of 1 or more is only detached and stays
    // allocated.
    if (old->GetEditStamp() < 1) {
      if (page) page->ForgetRemoved(old);
      delete old;
    }
  }
  // The free end is given as an offset: from (100, 50) with dx 20 and dy 0 the segment ends at
  // (120, 50).
  segment->SetEnd(CSchPoint(p->x + dx, p->y + dy));
  segment->AttachToPage(page, 0);
  segment->Draw(nullptr);
  return 0;
}

// Takes j out of this part's list: 0 when it was listed, 1 when it was not. A part of an earlier
// level is not changed; the call is passed to the object that BeginEdit returns, or fails with -1
// when there is none.
int CPartBase::UpdateConnections(CJunction* j, int renormalise, CSchPage* page) {
  if (IsOfEarlierLevel(this, page)) {
    CSchObject* current = BeginEdit(page);
    return current ? current->UpdateConnections(j, renormalise, page) : -1;
  }
  const int result = PtrListRemove(&m_junctions->list, j) ? 0 : 1;
  // Asked for once a run of removals is complete: the first visible junction that remains then
  // updates its dot.
  if (renormalise) {
    CVisibleIter walk(&m_junctions->list, m_junctions->page);
    if (CSchObject* first = walk.FirstVisible()) static_cast<CJunction*>(first)->UpdateDot();
  }
  return result;
}

int CPartBase::AddConnection(void* c) { return AddJunction(static_cast<CJunction*>(c)); }

// The replacement goes to the tail, not into the old one's place, and it is added even when old
// was not listed.
int CPartBase::ReplaceJunction(CJunction* old, CJunction* replacement) {
  PtrListRemove(&m_junctions->list, old);
  m_junctions->list.AddTail(replacement);
  return 0;
}

// Counting starts at 1 and the junction a is left out, so two other junctions at p give 3. With a
// null p the result is 1.
int CPartBase::CountBranchesAt(void* a, const CSchPoint* p) {
  int branches = 1;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    if (j != a && p && *j->GetPosition() == *p) ++branches;
  }
  return branches;
}

// The result is the OR of all Resolve codes, so callers have to test bits: codes 1 and 2 together
// give 3. Only a junction whose own code is exactly 2 contributes its far object, and each object
// is entered once. A null out just gathers the codes.
int CPartBase::CollectConnected(CPtrDList* out) {
  int result = 0;
  CVisibleIter walk(&m_junctions->list, m_junctions->page);
  for (CSchObject* o = walk.FirstVisible(); o; o = walk.NextVisible()) {
    CJunction* j = static_cast<CJunction*>(o);
    const int r = j->Resolve(nullptr);
    result |= r;
    if (r != 2 || !out) continue;
    CSchObject* far = j->FindOtherEnd(this);
    if (far && far != this && !PtrListHolds(out, far)) out->AddTail(far);
  }
  return result;
}

int CPartBase::AddToListOnce(CPtrDList* list) {
  if (!list || PtrListHolds(list, this)) return 0;
  list->AddTail(this);
  return 1;
}

// The part's end of a junction record: "+ i id pin" for a pin the symbol
// marks, "+ P id pin" with one signal line per entry when every entry names
// a signal, else "+ p id pin". 2805 when a signal cannot be named.
int CPartBase::WriteConnections(CManagedFile* stream, void* endPointer) {
  const CJunctionEnd* end = static_cast<const CJunctionEnd*>(endPointer);
  const int pin = end ? end->FirstPin() : -1;
  int found = 0;
  const char* name = GetPinName(pin, &found);
  if (!name) name = "";
  int hidden = 0;
  if (m_symbol && pin >= 0) m_symbol->GetPinInfo(pin, &hidden, nullptr);
  if (hidden) return stream->Printf("+ i %lu %s%s", m_id, name, "\n");
  bool signals = end && end->Count() > 0;
  // One entry without a signal is enough to fall back to the plain "p" form, so signal lines are
  // written for all entries or for none.
  for (int k = 0; signals && k < end->Count(); ++k)
    if (!end->At(k) || end->At(k)->signal < 0) signals = false;
  if (!signals) return stream->Printf("+ p %lu %s%s", m_id, name, "\n");
  if (int code = stream->Printf("+ P %lu %s%s", m_id, name, "\n")) return code;
  char display[101];
  // GetPinDisplayName gives null for a name that is not a star name; the signals are then taken
  // from the plain pin name.
  const char* full = GetPinDisplayName(pin, display, sizeof display);
  if (!full) full = name;
  int result = 0;
  for (int k = 0; k < end->Count(); ++k) {
    char signal[101] = "";
    const PinSignal* pair = end->At(k);
    if (!pair || !GetSignalInName(full, pair->signal, signal, 100)) {
      // A signal beyond the pin name's width: written empty, so the record
      // keeps its shape, and reported.
      signal[0] = 0;
      result = 2805;
    }
    // A stream error ends the record at once, whereas 2805 is only remembered, so that the
    // remaining signal lines are still written.
    if (int code = stream->Printf(" %s%s", signal, "\n")) return code;
  }
  return result;
}

char* CPartBase::Read(CManagedFile* reader, char* line, int size, int* error) {
  char* next = CSymbolInstance::Read(reader, line, size, error);
  // The pin positions depend on the placement, so they are worked out after the base class has
  // read the record.
  if (m_symbol) UpdatePinPositions();
  return next;
}

int CPartBase::Write(CManagedFile* stream) {
  // Checked before anything is written, so a part without a symbol leaves no half record in the
  // stream.
  if (!m_symbol) return 2858;
  if (int err = stream->Printf("part ")) return err;
  return WriteRecordBody(stream);
}

const char* CPartBase::GetPinName(int index, int* found) {
  // Set before the index is examined, so it is the null result, not found, that tells a caller
  // there is no name.
  if (found) *found = 1;
  if (index < 0 || !m_symbol) return nullptr;
  CSymbolPin* pin = m_symbol->GetPin(index);
  return pin ? pin->GetName() : nullptr;
}

const char* CPartBase::GetPinNetName(int index) {
  int found = 0;
  const char* name = GetPinName(index, &found);
  if (!name) return nullptr;
  char key[160];
  // An instance attribute called pin(NAME) overrides the label from the symbol; for pin A the key
  // is "pin(A)". An empty value counts as absent. The buffer has room for names of up to 154
  // characters; longer ones are cut off.
  std::snprintf(key, sizeof key, "pin(%s)", name);
  const char* value = GetAttrValueByName(m_attributes, key, 0);
  if (value && *value) return value;
  const char* own = m_symbol->GetPinLabel(index);
  return own && *own ? own : nullptr;
}

// Asks the neighbours in list order and returns the first non-null answer. found takes only the
// first non-zero flag, which may come from an earlier neighbour than the answer does. When nobody
// answers, buf itself is returned.
const void* CPartBase::GetNetlistName(void* buf, unsigned len, int* found) {
  bool flagged = false;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CSchObject* far = static_cast<CJunction*>(n->data)->FindOtherEnd(this);
    if (!far || far == this) continue;
    int flag = 0;
    const void* answer = far->GetNetlistName(buf, len, &flag);
    if (flag && !flagged && found) {
      *found = flag;
      flagged = true;
    }
    if (answer) return answer;
  }
  return buf;
}

const char* CPartBase::GetPinDisplayName(int index, char* out, int len) {
  int found = 0;
  const char* name = GetPinName(index, &found);
  if (!name || !IsStarName(name) || !out || len <= 0) return nullptr;
  const int width = GetPinSignalCount(index);
  if (!MakeIndexedName(name, 0, out, len)) return nullptr;
  if (width <= 1) return out;
  // For a wider pin the trailing number becomes a range. If the indexed name came out as IN0 and
  // the width is 4, the digits start at offset 2, first is 0 and the result is IN[0-3]. Without
  // trailing digits strtol gives 0, so the range starts there.
  const std::size_t length = std::strlen(out);
  std::size_t digits = length;
  while (digits > 0 && out[digits - 1] >= '0' && out[digits - 1] <= '9') --digits;
  const long first = std::strtol(out + digits, nullptr, 10);
  std::string text(out, digits);
  char range[48];
  std::snprintf(range, sizeof range, "[%ld-%ld]", first, first + width - 1);
  text += range;
  // A range that does not fit is refused with null rather than cut short; the 1 is for the
  // terminating zero.
  if (text.size() + 1 > static_cast<std::size_t>(len)) return nullptr;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

int CPartBase::ReleaseLink() {
  const int result = CSymbolInstance::ReleaseLink();
  for (int i = 0; i < GetPinCount(); ++i) (*m_pins)[i].ReleaseLink();
  return result;
}

// Moves this part's junctions from the page's list to its removed ones. The part's own list is
// left intact, because Reconnect walks it to bring them back.
int CPartBase::Disconnect(CSchPage* page, int) {
  if (!page) return 1;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next)
    if (PtrListRemove(page->GetJunctionList(), n->data)) page->KeepRemoved(static_cast<CJunction*>(n->data));
  return 0;
}

// The reverse of Disconnect: only junctions the page was really keeping as removed are put back,
// so a junction still on the page is not entered twice.
int CPartBase::Reconnect(CSchPage* page) {
  if (!page) return 1;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next)
    if (page->ForgetRemoved(static_cast<CJunction*>(n->data))) page->GetJunctionList()->AddTail(n->data);
  return 0;
}

// Only junctions that other already lists as well are turned over to it; the rest keep this part
// as their end.
int CPartBase::TakeOverConnections(CSchPage*, CSchObject* other) {
  if (!other) return 1;
  CPtrDList* theirs = other->GetConnectionList();
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next)
    if (PtrListHolds(theirs, n->data)) static_cast<CJunction*>(n->data)->ReplaceEnd(this, other, false);
  return 0;
}

// Appends one tracker for the body and then one for each visible pin, the latter with a zero-size
// box at the pin. The trackers are allocated here and left to the selection list. They count as
// selected only when the selection state is 1.
void CPartBase::AddToSelection(CPtrDList* selection, int) {
  if (!selection) return;
  const int selected = GetSelectionState() == 1 ? 1 : 0;
  SchObjectTracker* tracker = new SchObjectTracker;
  GetExtent(&tracker->bounds);
  tracker->object = this;
  tracker->selected = selected;
  selection->AddTail(tracker);
  if (!m_symbol) return;
  for (int i = 0; i < GetPinCount(); ++i) {
    if (IsHiddenPin(m_symbol, i)) continue;
    SchPinTracker* pin = new SchPinTracker;
    pin->bounds = CSchRect((*m_pins)[i].x, (*m_pins)[i].y, (*m_pins)[i].x, (*m_pins)[i].y);
    pin->object = this;
    pin->selected = selected;
    pin->flags = SchPinTracker::kPinTracker;
    pin->pin = i;
    pin->signals = GetPinSignalCount(i);
    selection->AddTail(pin);
  }
}

void CPartBase::GetMarkerInfo(void* out) {
  PartMarkerInfo* info = static_cast<PartMarkerInfo*>(out);
  if (!info) return;
  // A negative pin asks for the box of the whole part. Otherwise the rectangle shrinks to the
  // pin's point, and an index out of range leaves info->rect as it was.
  if (info->pin < 0) {
    GetBounds(&info->rect);
    return;
  }
  CSchPoint p;
  if (GetPinPositionByIndex(info->pin, &p) == 0) info->rect = CSchRect(p, p);
}

void CPartBase::CollectConnectionPoints(std::vector<SchConnectionPoint>* list) {
  if (!list || !m_symbol || !m_pins) return;
  for (int i = 0; i < m_pins->GetCount(); ++i)
    if (!IsHiddenPin(m_symbol, i)) list->push_back({CSchPoint((*m_pins)[i].x, (*m_pins)[i].y), this});
}

// Answers 1 only if the part is still current and each of its junctions holds together. The first
// failed test ends the check with 0.
int CPartBase::CanCommit(CSchPage*) {
  if (m_flags & (SCHOBJ_SUPERSEDED | SCHOBJ_RETIRED)) return 0;
  if (!m_junctions->AllPassCheck()) return 0;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    if (!j->CanCommit(nullptr)) return 0;
    // The ends must agree in both directions: seen from the far object, the junction has to lead
    // back to this part.
    if (CSchObject* far = j->FindOtherEnd(this))
      if (j->FindOtherEnd(far) != this) return 0;
    CJunctionEnd* end = EndOf(j, this);
    const int pin = end ? end->FirstPin() : -1;
    int index = 0;
    // A junction that does not name this part at all gives pin -1 and is rejected here too.
    if (pin < 0 || pin >= GetPinCount() || !j->IsEndPin(this, pin, &index)) return 0;
    CSchPoint at;
    if (GetPinPositionByIndex(pin, &at) == 0 && at != *j->GetPosition()) return 0;
  }
  return 1;
}

// An index outside the table answers null rather than a record that is not
// there.
void* CPartBase::GetPinRecord(int index) {
  if (!m_symbol || !m_pins || index < 0 || index >= m_pins->GetCount()) return nullptr;
  return &(*m_pins)[index];
}

void* CPartBase::FindPinRecord(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < GetPinCount(); ++i) {
    // Names are compared through the record's symbol pin, ignoring case; records without one are
    // skipped.
    CSymbolPin* pin = (*m_pins)[i].symbolPin;
    if (pin && lstrcmpi(pin->GetName(), name) == 0) return &(*m_pins)[i];
  }
  return nullptr;
}

void* CPartBase::GetPinRecord2(int index) { return GetPinRecord(index); }
void* CPartBase::FindPinRecord2(const char* name) { return FindPinRecord(name); }

// The pin attribute edits work on the record's own attribute list.
int CPartBase::ReplacePinAttribute(void* pin, CAttribute* old, CAttribute* replacement) {
  CPartPin* record = static_cast<CPartPin*>(pin);
  // The replacement enters the list only if old was in it. RemoveItem unlinks without deleting, so
  // old still exists afterwards.
  if (record && record->attributes && PtrListHolds(record->attributes, old)) {
    RemoveItem(record->attributes, old);
    Append(record->attributes, replacement);
  }
  return 0;
}

// The attribute is unlinked but not deleted, and it is returned whether or not it was in the list.
CAttribute* CPartBase::DeletePinAttribute(void* pin, CAttribute* a, CSchPage*, int) {
  CPartPin* record = static_cast<CPartPin*>(pin);
  if (record && record->attributes && PtrListHolds(record->attributes, a)) RemoveItem(record->attributes, a);
  return a;
}

// A placed pin's attribute values are not edited in place: the record says
// so and nothing changes, so the attribute is neither replaced nor gone.
int CPartBase::EditPinAttribute(void* pin, CAttribute** a, int* cancelled, CSchematic*, CSchPage*, int) {
  if (cancelled) *cancelled = 0;
  CPartPin* record = static_cast<CPartPin*>(pin);
  if (!record || !a || !*a) return 0;
  record->CheckValueEdit(*a, nullptr);
  return 0;
}

// The record keeps its attributes in symbol coordinates while the drag
// offset is a page offset: it is turned back through the part's mirror and
// rotation first, so that the text lands where its drag image was shown.
void CPartBase::MovePinAttribute(void* pin, CAttribute* a, int dx, int dy) {
  if (!pin || !a) return;
  // The mirror has to be undone before the rotation, because the cases below work on the already
  // negated dx.
  if (m_mirror) dx = -dx;
  int sx = dx, sy = dy;
  // The angle is in tenths of a degree and is brought into 0 to 3599 first, so -900 is handled as
  // 2700. At 900 without mirror a drag of (10, 0) becomes (0, 10); with mirror it becomes (0,
  // -10). Angles that are not quarter turns leave the offset unturned.
  switch (((m_rotation % 3600) + 3600) % 3600) {
    case 900:
      sx = -dy;
      sy = dx;
      break;
    case 1800:
      sx = -dx;
      sy = -dy;
      break;
    case 2700:
      sx = dy;
      sy = -dx;
      break;
    default:
      break;
  }
  static_cast<CPartPin*>(pin)->MoveAttribute(a, sx, sy);
}

void CPartBase::GetPinAttributePosition(void* pin, CAttribute* a, CSchPoint* out) {
  if (!pin || !a || !out || !m_symbol) return;
  a->GetPlacedPosition(out, &m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
}

// The drag image is the attribute drawn at the part's placement shifted by
// the drag offset; drawing it again takes it away.
void CPartBase::DrawPinAttributeMoved(void* pin, const int delta[2], CAttribute* a) {
  if (!pin || !a || !delta || !m_symbol) return;
  const CSchPoint at(m_position.x + delta[0], m_position.y + delta[1]);
  a->Draw(&at, m_symbol->GetOrigin(), m_rotation, m_mirror, nullptr, 1);
}

void CPartBase::ErasePinAttributeMoved(void* pin, const int delta[2], CAttribute* a) {
  DrawPinAttributeMoved(pin, delta, a);
}

// hit is the seven-word hit record of the record's attribute at (x, y).
void CPartBase::FindPinAttributeAt(void* pin, void* hit, int x, int y) {
  if (!pin || !m_symbol) return;
  const CSchPoint p(x, y);
  static_cast<CPartPin*>(pin)->FindAttributeAt(&p, &m_position, m_symbol->GetOrigin(), m_rotation, m_mirror,
                                               static_cast<int*>(hit));
}

void CPartBase::PinAttributeQuery(void*, void*, int, int) {}

// Without an attribute every attribute of the record is repainted.
int CPartBase::InvalidatePinAttribute(void* pin, CAttribute* a) {
  if (!pin || !m_symbol) return 0;
  CPartPin* record = static_cast<CPartPin*>(pin);
  if (!a) {
    record->Invalidate(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
    return 0;
  }
  // The text and its leader line are invalidated separately, so both calls are needed for a
  // complete repaint.
  a->InvalidateText(&m_position, m_symbol->GetOrigin(), m_rotation, m_mirror, nullptr);
  record->InvalidateLeader(a, &m_position, m_symbol->GetOrigin(), m_rotation, m_mirror);
  return 0;
}

void CPartBase::DrawPinAttributeLeader(void* pin, const int delta[2], CAttribute* a, int erase) {
  if (!pin || !a || !m_symbol) return;
  const CSchPoint at(m_position.x + delta[0], m_position.y + delta[1]);
  static_cast<CPartPin*>(pin)->DrawLeader(a, &at, m_symbol->GetOrigin(), m_rotation, m_mirror, erase);
}

// Swaps the symbol under a placed part. The order matters: pins and wiring come first, then the
// name, then the attributes, since PART is derived from the new name and the box is computed only
// when all of them are settled.
int CPartBase::ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepAttributes, int annotate) {
  // 1. The definition and the pins.
  if (!m_symbol || (symbol && m_symbol->IsSameDefinition(symbol))) {
    m_symbol = symbol;
  } else {
    // The part leaves the page while it still has its old symbol and pins, and it is attached
    // again only when the new pins have their positions.
    if (page) DetachFromPage(page, 0);
    m_symbol = symbol;
    RebuildPinTable();
    const int none[2] = {0, 0};
    Move(none);
    if (page) AttachToPage(page, 0);
  }
  // 2. The name.
  if (name != m_symbolName) SetSymbolName(name);
  // 3. The attributes of the instance.
  if (keepAttributes) {
    // A copy of the list is walked, because the loop removes entries from the real one and appends
    // to it.
    std::vector<CAttribute*> before;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) before.push_back(static_cast<CAttribute*>(n->data));
    for (CAttribute* a : before) {
      RemoveItem(m_attributes, a);
      // Shared attributes that are not path attributes are just dropped, which makes room for the
      // new symbol's own in step 4. The others survive as unshared clones.
      if (!(a->GetAttrFlags() & CAttribute::kSharedMask) || a->IsPathAttribute()) {
        CAttribute* copy = a->CloneAttribute();
        copy->SetAttrFlags((copy->GetAttrFlags() & ~CAttribute::kSharedMask) | 0x081);
        Append(m_attributes, copy);
        // The clone has been taken by now, so an unshared original can be deleted; a shared one is
        // only unlinked.
        if (!(a->GetAttrFlags() & CAttribute::kSharedMask)) delete a;
      }
    }
  } else {
    // Has to come before the next line, while the list still holds the attributes.
    MarkInstanceAttributes(page);
    DeleteObjects(m_attributes);
  }
  // 4. The new symbol's attributes.
  if (m_symbol) m_symbol->AddMissingAttributes(m_attributes);
  // The replaced list may still name shared attributes of the old symbol. Such an entry is pointed
  // at the new symbol's attribute of like name, keeping its place in the list, or removed when
  // there is none.
  if (m_replaced) {
    for (CPtrDListNode* n = m_replaced->GetHead(); n;) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      // The step to the next node is taken first, because RemoveItem below may take the current
      // node away.
      n = n->next;
      if (!a->IsPathAttribute() && (a->GetAttrFlags() & CAttribute::kSharedMask)) {
        CAttribute* fresh = m_symbol ? m_symbol->FindAttributeNamedLike(a->GetName()) : nullptr;
        if (fresh) {
          CPtrDListNode* node = nullptr;
          if (m_replaced->Find(a, node)) node->data = fresh;
        } else {
          RemoveItem(m_replaced, a);
        }
      } else {
        a->SetAttrFlags(a->GetAttrFlags() | 0x081);
      }
    }
  }
  // 5. PART follows the symbol name.
  if (CAttribute* part = FindAttrById(m_attributes, CAttribute::WK_PART, 0)) {
    std::string value = m_symbolName ? m_symbolName : "";
    const char* source = GetAttrValueById(m_attributes, CAttribute::WK_SOURCE);
    const std::size_t s = source ? std::strlen(source) : 0;
    // The source text is cut from the end of the name, ignoring case: GATE.src with source .src
    // gives GATE. The name must be longer than the source, so PART is never emptied by this.
    if (s > 0 && value.size() > s && lstrcmpi(value.c_str() + value.size() - s, source) == 0)
      value.resize(value.size() - s);
    // A shared PART is replaced by an unshared clone before the value is written, so that the new
    // text does not reach others using the same attribute.
    if (part->GetAttrFlags() & CAttribute::kSharedMask) {
      CAttribute* own = part->CloneAttribute();
      own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kSharedMask);
      DeleteObject(m_attributes, part);
      Append(m_attributes, own);
      part = own;
    }
    part->SetValue(value.c_str());
  }
  // 6. The box.
  RecomputeBounds();
  // 7. A new id.
  if (!keepAttributes) {
    // Only a part whose attributes were discarded gets here; one that keeps its attributes keeps
    // its id and designator too. SetId also picks the new designator, so it runs after the new
    // symbol's REFDES is in the list.
    CSchematic* design = page ? page->GetSchematic() : nullptr;
    const unsigned long id = design ? page->NextObjectId() : m_id;
    if (annotate && design) SetId(id, design);
  }
  // 8. Buses that now carry the same name join.
  CPtrDList connected;
  // Bit 2 is tested rather than equality, as the codes of several junctions are combined. The
  // first collected object takes in the other nets; if it is not a net object, nothing is joined.
  if (CollectConnected(&connected) & 2) {
    CPtrDListNode* head = connected.GetHead();
    CNetObject* absorber = head ? dynamic_cast<CNetObject*>(static_cast<CSchObject*>(head->data)) : nullptr;
    CPtrDList undo;
    for (CPtrDListNode* n = head ? head->next : nullptr; absorber && n; n = n->next)
      if (CNetObject* net = dynamic_cast<CNetObject*>(static_cast<CSchObject*>(n->data))) absorber->AbsorbBus(page, net, &undo);
  }
  return 0;
}

// ---- added operations ----

int CPartBase::SetRefDes(const char* text) {
  CAttribute* old = FindAttrById(m_attributes, CAttribute::WK_REFDES, 0);
  // Cloning the existing attribute carries over its other properties, and only the value and the
  // annotation flags change.
  CAttribute* fresh = old ? old->CloneAttribute() : new CAttribute(CAttribute::WK_REFDES, text, 13);
  if (old) DeleteObject(m_attributes, old);
  fresh->SetValue(text);
  Append(m_attributes, MarkAssigned(fresh));
  return 0;
}

// Connects visible pins of this part to pins of other at the same coordinates and returns 1 if at
// least one junction was made. Objects that are not parts, and parts whose bounds are not visible,
// are left alone.
int CPartBase::ConnectPinsTo(CSchObject* other, CSchPage* page) {
  if (!other || other == this || !m_symbol || !m_pins) return 0;
  CSchRect theirs;
  other->GetBounds(&theirs);
  if (!BoundsVisible(&theirs)) return 0;
  CPartBase* them = dynamic_cast<CPartBase*>(other);
  if (!them) return 0;
  int result = 0;
  for (int i = 0; i < m_pins->GetCount(); ++i) {
    if (IsHiddenPin(m_symbol, i)) continue;
    CSchObject* me = this;
    CSchObject* answer = them->AttachFromOther(&me, page);
    // AttachFromOther may put another object in place of this one. The work then starts over on
    // that object and this loop is abandoned, as the pins here belong to the replaced part.
    if (me && me != this) {
      CPartBase* current = dynamic_cast<CPartBase*>(me);
      return current && answer ? current->ConnectPinsTo(answer, page) : 0;
    }
    const CSchPoint at((*m_pins)[i].x, (*m_pins)[i].y);
    if (HasJunctionTo(other, at)) continue;
    int j = -1;
    if (!them->FindPinAt(at, &j)) continue;
    CSchObject* target = other;
    // The far part must be editable before it receives a junction, so an earlier-level one is
    // exchanged for what BeginEdit returns.
    if (IsOfEarlierLevel(other, page))
      if (CSchObject* current = other->BeginEdit(page)) target = current;
    CJunction* junction = new CJunction;
    junction->SetPosition(at);
    // End 0 is this part and end 1 the other. A signal of -1 means that none is named, which
    // WriteConnections later writes in the "p" form.
    junction->SetEnd(0, this, i, -1);
    junction->SetEnd(1, target, j, -1);
    bool duplicate = false;
    for (CPtrDListNode* n = m_junctions->list.GetHead(); n && !duplicate; n = n->next)
      duplicate = static_cast<CJunction*>(n->data)->SameAs(junction);
    if (duplicate) {
      delete junction;
      continue;
    }
    // Both parts list the junction before it goes on the page. DetachJunctions relies on this when
    // it tells the far end to drop it.
    AddConnection(junction);
    target->AddConnection(junction);
    junction->AttachToPage(page, 0);
    result = 1;
  }
  return result;
}

int CPartBase::ConnectNetSegment(CNetObject* net, CSchPage* page, CPtrDList* list) {
  if (!net || !m_symbol || !m_pins) return 0;
  CSchRect box;
  net->GetBounds(&box);
  // A cheap rejection by boxes before the net compares pins. It relies on m_bounds being current,
  // which Move sees to.
  if (!CBox::Intersect(box, m_bounds, nullptr)) return 0;
  return net->ConnectPins(this, m_pins->GetRecords(), m_pins->GetCount(), page, list);
}

int CPartBase::ConnectBusSegment(CNetObject* net, CSchPage* page, CPtrDList* list) {
  return ConnectNetSegment(net, page, list);
}

// Works the position out anew from the symbol and the placement instead of reading the cached
// record, so it needs no pin table. A result of -1 leaves out untouched.
int CPartBase::GetPinPositionByIndex(int index, CSchPoint* out) {
  if (!m_symbol || index < 0 || index >= m_symbol->GetPinCount() || !out) return -1;
  m_symbol->GetPinPosition(index, out, m_position.x, m_position.y, m_mirror, m_rotation);
  return 0;
}

// For visible pins lying on the edge of the other object's box, makes sure that object has a pin
// there. The result is this part if any pin touched, null if none did, or the answer of the newer
// part when the work is handed over.
CSchObject* CPartBase::AttachTouchingPins(CSchObject** other, CSchPage* page) {
  if (!other || !*other || !m_symbol || !m_pins) return nullptr;
  bool touched = false;
  for (int i = 0; i < m_pins->GetCount(); ++i) {
    if (IsHiddenPin(m_symbol, i)) continue;
    CSchRect box;
    (*other)->GetBounds(&box);
    const CSchPoint at((*m_pins)[i].x, (*m_pins)[i].y);
    if (!CBox::IsOnEdge(box, at)) continue;
    touched = true;
    CBlockInstance* block = dynamic_cast<CBlockInstance*>(*other);
    // The block already has a pin at this place. The pin still counts as touching, but no second
    // one is added.
    if (block && block->HasPinAt(at.x, at.y)) continue;
    // The exchange is made through the caller's pointer, so the caller goes on with the editable
    // object.
    if (IsOfEarlierLevel(*other, page)) {
      *other = (*other)->BeginEdit(page);
      if (!*other) return nullptr;
    }
    // An earlier-level part hands the work to its editable version and stops, since its own pin
    // records are no longer the ones to use.
    if (IsOfEarlierLevel(this, page)) {
      CSchObject* current = BeginEdit(page);
      CPartBase* part = dynamic_cast<CPartBase*>(current);
      return part ? part->AttachFromOther(other, page) : nullptr;
    }
    (*other)->AddBlockPinAt(at.x, at.y);
  }
  return touched ? this : nullptr;
}

// The default does nothing and leaves the caller's pointer unchanged, which ConnectPinsTo takes as
// leave to carry on with its own pin matching.
CSchObject* CPartBase::AttachFromOther(CSchObject**, CSchPage*) { return nullptr; }
