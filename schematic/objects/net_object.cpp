// Nets: segment membership, splitting by flood fill, joining collinear
// segments, the junction and dot rules, pin connection, the consistency
// check and duplication onto a page.
#include "schematic/objects/net_object.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"

namespace {

bool IsLive(const CSchObject* o) { return o && !(o->GetFlags() & SCHOBJ_RETIRED); }

bool IsMoving(const CSchObject* o) {
  const int state = o->GetSelectionState();
  return state >= 1 && state <= 3;
}

std::vector<CConnPoint*> LiveSegments(CPtrDList* list) {
  std::vector<CConnPoint*> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s)) out.push_back(s);
  }
  return out;
}

std::vector<CJunction*> JunctionsOf(CJunctionList* container) {
  std::vector<CJunction*> out;
  if (!container) return out;
  for (CPtrDListNode* n = container->list.GetHead(); n; n = n->next) out.push_back(static_cast<CJunction*>(n->data));
  return out;
}

// Junctions a walk sees: those of a list that belongs to no page, or those
// the page's current edit level shows.
std::vector<CJunction*> VisibleJunctions(CJunctionList* container) {
  std::vector<CJunction*> out;
  if (!container) return out;
  CVisibleIter it(&container->list, container->page);
  for (CSchObject* o = it.FirstVisible(); o; o = it.NextVisible()) out.push_back(static_cast<CJunction*>(o));
  return out;
}

const CSchPoint& PositionOf(CSchObject* o) { return *o->GetPosition(); }

bool SameId(const CSchObject* a, const CSchObject* b) { return a && b && a->GetId() == b->GetId(); }

// Takes a junction off the page; deletes it unless an earlier edit level
// still refers to it.
void Dispose(CSchPage* page, CJunction* j) {
  if (page) {
    page->RemoveJunction(j);
    if (j->GetEditStamp() >= 1) return;
    page->ForgetRemoved(j);
  } else if (j->GetEditStamp() >= 1) {
    return;
  }
  delete j;
}

bool HasLabelAttribute(CConnPoint* s) {
  return s && s->GetAttributes() && FindAttrById(s->GetAttributes(), CAttribute::WK_LABEL, 0);
}

}  // namespace

// ---- construction ----

CNetObject::CNetObject()
    : m_junctions(new CJunctionList),
      m_labelSegment(nullptr),
      m_linked(nullptr),
      m_spare(nullptr),
      m_bounds(-1, -1, 0, 0) {
  EnsureAttributes();
}

CNetObject::~CNetObject() {
  if (CNetBoxWatcher* watcher = m_boxWatcher) {
    m_boxWatcher = nullptr;
    watcher->Released(this, m_boxWatchTag);
  }
  while (CPtrDListNode* n = m_segments.GetHead()) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    CPtrDListCursor c{n};
    m_segments.RemoveAt(c);
    s->SetNet(nullptr);
    if (!(s->GetFlags() & SCHOBJ_RETIRED)) delete s;
  }
  delete m_linked;
  delete m_junctions;
}

CSchObject* CNetObject::Clone() { return nullptr; }

// ---- segments ----

int CNetObject::AddSegment(CConnPoint* s) {
  m_segments.AddTail(s);
  s->SetNet(this);
  s->AttachTo(this);
  if (!m_labelSegment && HasLabelAttribute(s)) m_labelSegment = s;
  CSchRect bounds = m_bounds;
  for (const CSchPoint& p : {s->GetStart(), s->GetEnd()}) {
    bounds.left = bounds.left == -1 ? p.x : std::min(bounds.left, p.x);
    bounds.top = bounds.top == -1 ? p.y : std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  SetBounds(bounds);
  return 0;
}

void CNetObject::RecalcBounds() {
  std::vector<CConnPoint*> live = LiveSegments(&m_segments);
  CSchRect bounds(0, 0, 0, 0);
  if (m_segments.GetCount() != 0) {
    bounds = CSchRect(INT_MAX, INT_MAX, 0, 0);
    for (CConnPoint* s : live) {
      for (const CSchPoint& p : {s->GetStart(), s->GetEnd()}) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
      }
    }
  }
  SetBounds(bounds);
}

void CNetObject::SetBounds(const CSchRect& bounds) {
  m_position = bounds.TopLeft();
  if (bounds == m_bounds) return;
  m_bounds = bounds;
  if (m_boxWatcher) m_boxWatcher->BoxChanged(this, m_boxWatchTag);
}

void CNetObject::SetBoxWatcher(CNetBoxWatcher* watcher, int tag) {
  CNetBoxWatcher* previous = m_boxWatcher;
  const int previousTag = m_boxWatchTag;
  m_boxWatcher = watcher;
  m_boxWatchTag = watcher ? tag : 0;
  if (previous && watcher && previous != watcher) previous->Released(this, previousTag);
}

static bool InBox(const CSchRect& box, const CSchPoint& p) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

CConnPoint* CNetObject::FindSegmentThrough(const CSchPoint& point) {
  if (!InBox(m_bounds, point)) return nullptr;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s) && s->IsOnSegment(point)) return s;
  }
  return nullptr;
}

CConnPoint* CNetObject::FindSegmentById(unsigned long id) {
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s) && s->GetId() == id) return s;
  }
  return nullptr;
}

CConnPoint* CNetObject::FindSegmentWithBoth(const CSchPoint& a, const CSchPoint& b, CConnPoint** last) {
  if (!InBox(m_bounds, a) && !InBox(m_bounds, b)) {
    if (last) *last = nullptr;
    return nullptr;
  }
  CConnPoint* tail = nullptr;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    tail = s;
    if (IsLive(s) && s->HasEndAt(a) && s->HasEndAt(b)) {
      if (last) *last = s;
      return s;
    }
  }
  if (last) *last = tail;
  return nullptr;
}

bool CNetObject::FindNearestSegment(const CSchPoint& point, int* distance, CConnPoint** found, CSchPoint* foot,
                                    int limit) {
  bool any = false;
  int best = 0;
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    CSchPoint f;
    const int d = s->DistanceTo(point, &f, limit);
    if (d == -1) continue;
    if (!any || d < best) {
      any = true;
      best = d;
      if (found) *found = s;
      if (foot) *foot = f;
    }
  }
  if (any && distance) *distance = best;
  return any;
}

void CNetObject::JoinCollinear(CConnPoint* keep, CConnPoint* drop, const CSchPoint& p, CPtrDList* undo) {
  keep->MoveEndAt(p, drop->OtherEnd(p));
  PtrListRemove(&m_segments, drop);
  keep->TakeAttributesFrom(drop);
  if (m_labelSegment == drop) m_labelSegment = keep;
  drop->SetNet(nullptr);
  if (undo) {
    drop->AddFlags(SCHOBJ_RETIRED);
    undo->AddTail(drop);
  } else {
    delete drop;
  }
}

bool CNetObject::CountSelected() {
  int selected = 0;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next)
    if (static_cast<CSchObject*>(n->data)->GetSelectionState() == 1) ++selected;
  return selected == m_segments.GetCount();
}

// ---- junctions ----

CJunction* CNetObject::FindJunctionAt(const CSchPoint& point) {
  for (CJunction* j : JunctionsOf(m_junctions))
    if (PositionOf(j) == point) return j;
  return nullptr;
}

bool CNetObject::HasJunctionTo(CSchObject* other, CSchPage*, const CSchPoint& point) {
  if (!other) return false;
  for (CJunction* j : JunctionsOf(m_junctions)) {
    if (PositionOf(j) != point) continue;
    for (int e = 0; e < 2; ++e) {
      if (SameId(j->End(e).object, this) && SameId(j->End(1 - e).object, other)) return true;
    }
  }
  return false;
}

int CNetObject::BranchFlagsAt(CConnPoint* except, const CSchPoint& p) {
  int flags = 0;
  int junctions = 0;
  for (CJunction* j : JunctionsOf(m_junctions)) {
    if (PositionOf(j) != p) continue;
    CSchObject* far = j->FindOtherEnd(this);
    if (!far) {
      // A junction that ties the net to itself names it at both ends.
      if (!(SameId(j->End(0).object, this) && SameId(j->End(1).object, this))) continue;
      far = this;
    }
    if (SameId(far, this))
      flags |= NETBR_SAME_NET_JUNCTION;
    else if (far->GetSelectionState() == 1)
      flags |= NETBR_SELECTED_JUNCTION;
    else
      flags |= NETBR_OTHER_JUNCTION;
    if (++junctions > 1) flags |= NETBR_SEVERAL_JUNCTIONS;
  }
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    if (s == except || !s->HasEndAt(p)) continue;
    if (IsMoving(s)) {
      if (flags & NETBR_SELECTED_END) return flags | NETBR_MORE_SELECTED_ENDS;
      flags |= NETBR_SELECTED_END;
    } else {
      flags |= (flags & NETBR_IDLE_END) ? NETBR_MORE_IDLE_ENDS : NETBR_IDLE_END;
    }
  }
  return flags;
}

void CNetObject::AddJunctionAt(const CSchPoint& point, CSchPage* page) {
  CJunction* j = new CJunction;
  j->SetPosition(point);
  j->SetEnd(0, this, -1, -1);
  j->SetEnd(1, this, -1, -1);
  m_junctions->list.AddTail(j);
  if (page) j->AttachToPage(page, 0);
  j->SetDotHidden(0);
}

void CNetObject::JoinAt(CSchPage* page, const CSchPoint& point, CSchObject* other) {
  if (!other || HasJunctionTo(other, page, point)) return;
  if (page && IsOfEarlierLevel(other, page)) {
    CSchObject* copy = other->BeginEdit(page);
    if (!copy) return;
    other = copy;
  }
  CJunction* j = new CJunction;
  j->SetPosition(point);
  j->SetEnd(1, this, -1, -1);
  j->SetEnd(0, other, -1, -1);
  AddConnection(j);
  other->AddConnection(j);
  j->Resolve(this);
  if (page) j->AttachToPage(page, 0);
}

void CNetObject::CopyJunctionTo(CSchPage* page, CJunction* j, CSchObject* other) {
  if (!other || HasJunctionTo(other, page, PositionOf(j))) return;
  if (page && IsOfEarlierLevel(other, page)) {
    CSchObject* copy = other->BeginEdit(page);
    if (!copy) return;
    other = copy;
  }
  CJunction* c = new CJunction;
  if (c->CopyFrom(page, j) != 0) {
    delete c;
    return;
  }
  // The end that named the far side of j (seen from other) names this net.
  CSchObject* near = j->FindOtherEnd(other);
  if (near) c->ReplaceEnd(near, this, false);
  AddConnection(c);
  other->AddConnection(c);
  c->Resolve(this);
  if (page) c->AttachToPage(page, 0);
}

void CNetObject::MergeJunctionsAt(CSchPage* page, const CSchPoint& point, CNetObject* other) {
  if (!other) return;
  for (CJunction* j : JunctionsOf(other->GetJunctions())) {
    if (PositionOf(j) != point) continue;
    CSchObject* a = j->End(0).object;
    CSchObject* b = j->End(1).object;
    // Only junctions between two different nets are copied.
    if (!a || !b || SameId(a, b) || a->GetOwnerNet() != a || b->GetOwnerNet() != b) continue;
    CSchObject* far = j->FindOtherEnd(other);
    if (far && !SameId(far, this)) CopyJunctionTo(page, j, far);
  }
}

void CNetObject::DeleteAllJunctions(CSchPage* page) {
  for (CJunction* j : VisibleJunctions(m_junctions)) {
    j->Erase(nullptr);
    CSchObject* far = j->FindOtherEnd(this);
    // Whatever lies at the far end lets the junction go, so that no object
    // keeps a junction the page has deleted.
    if (far && !SameId(far, this)) {
      if (page && IsOfEarlierLevel(far, page)) {
        if (CSchObject* copy = far->BeginEdit(page)) far = copy;
      }
      far->UpdateConnections(j, 0, page);
    }
    PtrListRemove(&m_junctions->list, j);
    Dispose(page, j);
  }
  m_junctions->list.RemoveAll();
}

void CNetObject::DropJunctionOnly(CSchPage* page, CJunction* j) {
  j->Erase(nullptr);
  CSchObject* far = j->FindOtherEnd(this);
  if (far && !SameId(far, this)) far->UpdateConnections(j, 0, page);
  PtrListRemove(&m_junctions->list, j);
  Dispose(page, j);
}

void CNetObject::CleanJunctions(CSchPage* page) {
  for (CJunction* j : JunctionsOf(m_junctions)) {
    if (!PtrListHolds(&m_junctions->list, j)) continue;
    const CSchPoint p = PositionOf(j);
    CSchObject* far = j->FindOtherEnd(this);
    bool sameNet = false;
    if (!far) {
      if (!(SameId(j->End(0).object, this) && SameId(j->End(1).object, this))) continue;
      sameNet = true;
    } else {
      sameNet = SameId(far, this);
    }
    int segments = 0;
    CConnPoint* first = nullptr;
    CConnPoint* second = nullptr;
    for (CConnPoint* s : LiveSegments(&m_segments)) {
      if (!s->HasEndAt(p)) continue;
      if (!first)
        first = s;
      else if (!second)
        second = s;
      if (++segments >= 3) break;
    }
    if (!sameNet) {
      int total = segments + far->CountBranchesAt(j, &p);
      for (CJunction* other : JunctionsOf(m_junctions)) {
        if (total > 2) break;
        if (other != j && PositionOf(other) == p) ++total;
      }
      j->SetDotHidden(total <= 2 ? 1 : 0);
      continue;
    }
    const bool remove = segments < 2 || (segments == 2 && first->GetSelectionState() != 1 &&
                                         second->GetSelectionState() != 1);
    if (!remove) continue;
    if (page) {
      j->DetachFromPage(page, 0);
    } else {
      UpdateConnections(j, 0, page);
    }
    PtrListRemove(&m_junctions->list, j);
    j->Erase(nullptr);
    if (j->GetEditStamp() < 1) {
      if (page) page->ForgetRemoved(j);
      delete j;
    }
  }
}

// ---- removing a segment ----

int CNetObject::RemoveSegment(CSchPage* page, CConnPoint* s, CPtrDList* undo, CNetObject** newNet) {
  if (newNet) *newNet = nullptr;
  // A segment the net does not hold leaves it as it is, in one piece.
  if (!s || !PtrListRemove(&m_segments, s)) return 2;
  if (m_labelSegment == s) m_labelSegment = nullptr;
  s->DetachFrom(this);
  s->SetNet(nullptr);
  s->SetFormerNet(this);

  if (LiveSegments(&m_segments).empty()) {
    DeleteAllJunctions(page);
    RecalcBounds();
    return 0;
  }

  const CSchPoint a = s->GetStart();
  const CSchPoint b = s->GetEnd();
  CConnPoint* sa = FindSegmentThrough(a);
  CConnPoint* sb = FindSegmentThrough(b);

  if (!sa && !sb) {
    for (CJunction* j : JunctionsOf(m_junctions)) {
      const CSchPoint& p = PositionOf(j);
      if (p == a || p == b) DropJunctionOnly(page, j);
    }
    RecalcBounds();
    return 1;
  }

  if (sa && sb) {
    // Flood fill from a over end points.
    std::vector<CSchPoint> points;
    points.reserve(10);
    points.push_back(a);
    std::vector<CConnPoint*> reached;
    for (std::size_t i = 0; i < points.size() && m_segments.GetCount() > 0; ++i) {
      for (CConnPoint* t : LiveSegments(&m_segments)) {
        if (!t->HasEndAt(points[i])) continue;
        PtrListRemove(&m_segments, t);
        reached.push_back(t);
        points.push_back(t->OtherEnd(points[i]));
      }
    }
    if (!reached.empty() && LiveSegments(&m_segments).empty()) {
      // Everything was reached: the net stays in one piece.
      for (CConnPoint* t : reached) AddSegment(t);
    } else if (!reached.empty()) {
      SplitOff(page, s, undo, reached, newNet);
      return 1;
    }
    CleanJunctions(page);
    RecalcBounds();
    return 2;
  }

  // Exactly one end touched.
  const CSchPoint t = sa ? a : b;
  const CSchPoint f = sa ? b : a;
  int n = 0;
  CConnPoint* k1 = nullptr;
  CConnPoint* k2 = nullptr;
  for (CConnPoint* seg : LiveSegments(&m_segments)) {
    if (!seg->HasEndAt(t)) continue;
    ++n;
    if (!IsMoving(seg)) {
      if (!k1) k1 = seg;
      k2 = seg;
    }
  }
  int count = n;
  CJunction* firstKept = nullptr;
  CJunction* lastKept = nullptr;
  for (CJunction* j : VisibleJunctions(m_junctions)) {
    if (!PtrListHolds(&m_junctions->list, j)) continue;
    const CSchPoint p = PositionOf(j);
    if (p != a && p != b) continue;
    CSchObject* far = j->FindOtherEnd(this);
    bool sameNet;
    if (!far) {
      if (!(SameId(j->End(0).object, this) && SameId(j->End(1).object, this))) continue;
      sameNet = true;
    } else {
      sameNet = SameId(far, this);
    }
    if ((sameNet && n < 3) || p == f) {
      DropJunctionOnly(page, j);
      if (sameNet && p == t && n == 2 && k1 && k2 && k1 != k2 && !TiesToOtherObject(p) &&
          k1->IsCollinearWith(k2)) {
        JoinCollinear(k1, k2, p, undo);
        k2 = nullptr;
      }
    } else if (!sameNet) {
      count += far->CountBranchesAt(j, &p);
      if (!firstKept) firstKept = j;
      lastKept = j;
    }
  }
  if (firstKept && count < 3 && !firstKept->IsDotHidden()) {
    for (CJunction* j : {firstKept, lastKept}) {
      if (!j->IsDotHidden()) j->Erase(nullptr);
      j->SetDotHidden(1);
    }
  }
  if (count == 2 && k1 && k2 && k1 != k2 && k1->IsCollinearWith(k2)) JoinCollinear(k1, k2, t, undo);
  RecalcBounds();
  return 1;
}

bool CNetObject::TiesToOtherObject(const CSchPoint& p) {
  for (CJunction* j : JunctionsOf(m_junctions)) {
    if (PositionOf(j) != p) continue;
    CSchObject* far = j->FindOtherEnd(this);
    if (far && !SameId(far, this)) return true;
  }
  return false;
}

void CNetObject::SplitOff(CSchPage* page, CConnPoint* s, CPtrDList* undo, const std::vector<CConnPoint*>& reached,
                          CNetObject** newNet) {
  CNetObject* part = NewNet();
  if (page) {
    page->AddEditCopy(part);
    part->SetId(page->NextObjectId(), nullptr);
  }
  if (m_link && m_linked) {
    for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next) part->SetLink(static_cast<CSchObject*>(n->data));
  } else if (m_link) {
    part->SetLink(m_link);
  }
  for (CConnPoint* t : reached) {
    if (t == m_labelSegment) {
      part->m_labelSegment = t;
      m_labelSegment = nullptr;
    }
  }
  for (CConnPoint* t : reached) part->AddSegment(t);
  if (!part->m_labelSegment) {
    for (CConnPoint* t : reached) {
      const char* stored = t->GetStoredName();
      if (stored && *stored) {
        delete part->SetLabel(t, nullptr, page, stored);
        break;
      }
    }
  }
  // The net left behind keeps its LABEL attribute (without a label segment):
  // both halves still carry the name, so a netlist joins them by it.
  if (page) part->AttachToPage(page, 0);
  for (CJunction* j : JunctionsOf(m_junctions)) {
    const CSchPoint p = PositionOf(j);
    bool onOld = false;
    for (CConnPoint* t : LiveSegments(&m_segments)) onOld = onOld || t->IsOnSegment(p);
    if (onOld) continue;
    j->ReplaceEnd(this, part, false);
    part->m_junctions->list.AddTail(j);
    PtrListRemove(&m_junctions->list, j);
  }
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    int index = -1;
    if (a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL) continue;
    if (!FindMatchingAttr(part->m_attributes, a, 0)) Append(part->m_attributes, new CAttribute(*a));
  }
  // Let the end-point rules run on both halves.
  CNetObject* ignored = nullptr;
  part->AddSegment(s);
  part->RemoveSegment(page, s, undo, &ignored);
  AddSegment(s);
  RemoveSegment(page, s, undo, &ignored);
  part->RecalcBounds();
  RecalcBounds();
  if (newNet) *newNet = part;
}

CNetObject* CNetObject::CurrentCopy(CSchPage* page) {
  if (!IsOfEarlierLevel(this, page)) return this;
  CSchObject* copy = BeginEdit(page);
  if (!copy) return nullptr;
  CSchObject* owner = copy->GetOwnerNet();
  return owner ? static_cast<CNetObject*>(owner) : nullptr;
}

// ---- splitting and pins ----

CConnPoint* CNetObject::SplitSegmentAt(CConnPoint* s, const CSchPoint& p, CSchPage* page, CPtrDList* selection) {
  CConnPoint* piece = s->CloneGeometry();
  if (!piece) return nullptr;
  if (page) {
    page->AddEditCopy(piece);
    piece->SetId(page->NextObjectId(), nullptr);
  }
  piece->SetStart(p);
  piece->SetEnd(s->GetEnd());
  s->SetEnd(p);
  AddSegment(piece);
  piece->SplitAttributesFrom(s);
  // The label role follows the LABEL text to the piece.
  if (m_labelSegment == s && !s->HasLabelAttribute() && piece->HasLabelAttribute()) m_labelSegment = piece;
  if (IsMoving(s)) {
    piece->SetSelectionState(s->GetSelectionState());
    if (selection) selection->AddHead(piece);
  }
  return piece;
}

int CNetObject::ConnectPins(CSymbolInstance* part, CPartPin* pins, int count, CSchPage* page, CPtrDList* list) {
  if (!part || !pins) return 0;
  CNetObject* net = this;
restart:
  int result = 0;
  CSymbol* symbol = part->GetSymbol();
  for (int i = 0; i < count; ++i) {
    int hidden = 0;
    const char* ipin = nullptr;
    if (symbol && symbol->GetPinInfo(i, &hidden, &ipin) && hidden) continue;
    const CSchPoint at(pins[i].x, pins[i].y);
    std::vector<CConnPoint*> through;
    for (CConnPoint* s : LiveSegments(&net->m_segments))
      if (s->IsOnSegment(at)) through.push_back(s);
    for (CConnPoint* s : through) {
      if (page && IsOfEarlierLevel(part, page)) {
        CSchObject* copy = part->BeginEdit(page);
        if (!copy) return 0;
        part = static_cast<CSymbolInstance*>(copy);
      }
      const bool split = s->ContainsInside(at);
      bool joined = false;
      for (CJunction* j : JunctionsOf(net->m_junctions)) {
        if (PositionOf(j) != at) continue;
        for (int e = 0; e < 2; ++e)
          if (j->End(e).object == part && SameId(j->End(1 - e).object, net)) joined = true;
      }
      if (!split && joined) continue;
      if (page && IsOfEarlierLevel(net, page)) {
        net = net->CurrentCopy(page);
        if (!net) return 0;
        goto restart;
      }
      if (split) {
        net->SplitSegmentAt(s, at, page, list);
        result |= 2;
      }
      if (!joined) {
        CJunction* j = new CJunction;
        j->SetPosition(at);
        net->AddConnection(j);
        part->AddConnection(j);
        int found = 0;
        const char* pinName = part->GetPinName(i, &found);
        const char* netName = net->GetPinName(-1, &found);
        net->SetJunctionSignals(page, j, part, pinName, netName, i);
        j->UpdateDot();
        result |= 1;
      }
    }
  }
  return result;
}

// AttachToBlock is defined with the block pins (block_pins.cpp).

// ---- root operations ----

CSchObject* CNetObject::IsInside(const CSchRect* r, int mode) {
  (void)mode;
  CSchRect box = *r;
  box.Normalize();
  if (!CBox::Intersect(box, m_bounds, nullptr)) return nullptr;
  bool whole = true;
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    if (CBox::Contains(box, s->GetStart()) && CBox::Contains(box, s->GetEnd()))
      s->SetSelectionState(1);
    else
      whole = false;
  }
  // The net itself answers only when it lies wholly inside.
  return whole ? this : nullptr;
}

CSchObject* CNetObject::HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) {
  if (out) *out = 2147483647;
  if (m_flags & SCHOBJ_RETIRED) return nullptr;
  CSchObject* best = nullptr;
  int bestDistance = tolerance + 1;
  // Walked in place: page-wide hit tests ask every net on every call.
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (!IsLive(s)) continue;
    int d = 2147483647;
    if (!s->HitTest(p, tolerance, &d, hits)) continue;
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
    }
  }
  if (best && out) *out = 0;
  return best;
}

int CNetObject::CheckAttributeValue(CAttribute* a, int mode, int* out) {
  int code = 0;
  int index = -1;
  if (a && a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL) {
    code = CheckNetName(a->GetValue());
    if (!code) code = CheckLabel(a->GetValue(), m_junctions->page);
  }
  (void)mode;
  if (out) *out = code;
  return code;
}

CAttribute* CNetObject::FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) {
  CAttribute* best = nullptr;
  int bestHit[7] = {0, 0, 0, 2147483647, 2147483647, 2147483647, 2147483647};
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    int h[7] = {0, 0, 0, 2147483647, 2147483647, 2147483647, 2147483647};
    CSchObject* o = nullptr;
    CAttribute* a = s->FindAttributeAt(p, &o, mode, h);
    if (!a) continue;
    SchHitRecord ra, rb;
    ra.hitDistance = h[5];
    rb.hitDistance = bestHit[5];
    if (!best || CompareHitRecords(&ra, &rb) < 0) {
      best = a;
      for (int i = 0; i < 7; ++i) bestHit[i] = h[i];
      if (owner) *owner = o ? o : s;
    }
  }
  if (best && hit)
    for (int i = 0; i < 7; ++i) hit[i] = bestHit[i];
  return best;
}

void CNetObject::RecomputeAttributeExtents() {
  for (CConnPoint* s : LiveSegments(&m_segments)) s->RecomputeAttributeExtents();
}

void CNetObject::ClearSimulationValues() {
  CSchObject::ClearSimulationValues();
  for (CConnPoint* s : LiveSegments(&m_segments)) s->ClearSimulationValues();
  if (m_link && m_linked) {
    for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next)
      static_cast<CSchObject*>(n->data)->ClearSimulationValues();
  }
}

int CNetObject::Highlight(int dx, int dy) {
  for (CConnPoint* s : LiveSegments(&m_segments)) s->Highlight(dx, dy);
  return 0;
}

int CNetObject::Unhighlight(int dx, int dy) {
  for (CConnPoint* s : LiveSegments(&m_segments)) s->Unhighlight(dx, dy);
  return 0;
}

int CNetObject::Draw(const CSchRect* clip) {
  for (CConnPoint* s : LiveSegments(&m_segments)) s->Draw(clip);
  return 0;
}

int CNetObject::Erase(const CSchRect* clip) {
  if (clip) {
    CSchRect box = *clip;
    box.Normalize();
    if (!CBox::Intersect(box, m_bounds, nullptr)) return 0;
  }
  for (CConnPoint* s : LiveSegments(&m_segments)) s->Erase(clip);
  return 0;
}

int CNetObject::Invalidate() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  GetExtent(&r);
  r.Inflate(2);
  device->Invalidate(&r, false);
  return 0;
}

int CNetObject::DrawConnections(const CSchRect* clip) {
  if (clip) {
    CSchRect box = *clip;
    box.Normalize();
    if (!CBox::Intersect(box, m_bounds, nullptr)) return 0;
  }
  for (CJunction* j : VisibleJunctions(m_junctions)) j->Draw(clip);
  return 0;
}

int CNetObject::EraseConnections(const CSchRect* clip) {
  if (clip) {
    CSchRect box = *clip;
    box.Normalize();
    if (!CBox::Intersect(box, m_bounds, nullptr)) return 0;
  }
  for (CJunction* j : VisibleJunctions(m_junctions)) {
    j->Erase(clip);
    j->RefreshExtent();
  }
  return 0;
}

CPtrDList* CNetObject::GetConnectionList() { return &m_junctions->list; }
CPtrDList* CNetObject::GetConnectionList2() { return &m_junctions->list; }

int CNetObject::AddConnection(void* c) {
  m_junctions->list.AddTail(c);
  return 0;
}

int CNetObject::ReplaceJunction(CJunction* old, CJunction* replacement) {
  PtrListRemove(&m_junctions->list, old);
  m_junctions->list.AddTail(replacement);
  return 0;
}

int CNetObject::CountBranchesAt(void*, const CSchPoint* p) {
  CConnPoint* s = FindSegmentThrough(*p);
  if (!s) return 0;
  const int flags = BranchFlagsAt(s, *p);
  return (flags & (NETBR_SEVERAL_JUNCTIONS | NETBR_SELECTED_END | NETBR_IDLE_END)) ? 2 : 1;
}

int CNetObject::CollectConnected(CPtrDList* out) {
  int result = 0;
  for (CJunction* j : VisibleJunctions(m_junctions)) {
    const int r = j->Resolve(this);
    if (r == 2 && out) {
      CSchObject* far = j->FindOtherEnd(this);
      if (far) {
        CSchObject* owner = far->GetOwnerNet();
        if (owner && !SameId(owner, this)) {
          CPtrDListCursor c;
          out->AddIfAbsent(owner, c);
        }
        continue;
      }
    }
    result |= r;
  }
  if (out && (result & 2)) {
    CPtrDListCursor c;
    out->AddIfAbsent(this, c);
  }
  return result;
}

int CNetObject::AddToListOnce(CPtrDList* list) {
  if (!list) return 0;
  if (PtrListHolds(list, this)) return 0;
  list->AddHead(this);
  return 1;
}

CSchObject* CNetObject::GetOwnerNet2() { return this; }
CSchObject* CNetObject::GetOwnerNet() { return this; }

const char* CNetObject::GetPinName(int, int* found) {
  if (found) *found = 0;
  return GetLabel();
}

const char* CNetObject::GetLabel() {
  return m_attributes ? GetAttrValueById(m_attributes, CAttribute::WK_LABEL) : nullptr;
}

void CNetObject::GetBounds(CSchRect* out) { *out = m_bounds; }

void CNetObject::GetExtent(CSchRect* out) {
  *out = CSchRect(0, 0, 0, 0);
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CSchRect r;
    static_cast<CConnPoint*>(n->data)->GetBounds(&r);
    out->Union(&r);
  }
}

int CNetObject::UpdateConnections(CJunction* j, int rejoin, CSchPage* page) {
  if (page && IsOfEarlierLevel(this, page)) {
    CNetObject* copy = CurrentCopy(page);
    return copy && copy != this ? copy->UpdateConnections(j, rejoin, page) : 0;
  }
  if (!PtrListRemove(&m_junctions->list, j)) return 1;
  const CSchPoint p = PositionOf(j);
  CConnPoint* r = FindSegmentThrough(p);
  if (!r) return 0;
  const int flags = BranchFlagsAt(r, p);
  if ((flags == NETBR_IDLE_END || flags == (NETBR_IDLE_END | NETBR_SAME_NET_JUNCTION)) && !IsMoving(r) &&
      r->HasEndAt(p)) {
    CConnPoint* u = nullptr;
    for (CConnPoint* s : LiveSegments(&m_segments))
      if (s != r && s->IsOnSegment(p)) {
        u = s;
        break;
      }
    if (u && u->HasEndAt(p) && u->IsCollinearWith(r)) {
      u->MoveEndAt(p, r->OtherEnd(p));
      u->TakeAttributesFrom(r);
      if (m_labelSegment == r) m_labelSegment = u;
      PtrListRemove(&m_segments, r);
      r->SetNet(nullptr);
      r->AddFlags(SCHOBJ_RETIRED);
      // Nothing else holds the joined segment unless an earlier edit level
      // still refers to it or it is the open edit's, whose end destroys it.
      // One stamped at the page's level was made for this version, which
      // no earlier level shows.
      const bool history = r->GetEditStamp() >= 1 && !(page && r->GetEditStamp() >= page->GetEditLevel());
      if (!history && !(page && PtrListHolds(page->GetEditCopyList(), r))) delete r;
      RecalcBounds();
      return 1;
    }
  }
  if (rejoin) {
    if (CJunction* other = FindJunctionAt(p))
      other->UpdateDot();
    else if (flags & NETBR_MORE_IDLE_ENDS)
      AddJunctionAt(p, page);
  }
  return 0;
}

int CNetObject::ConnectAt(const CSchPoint* p, int dx, int dy, void* a, void* b, CSchPage* page) {
  if (dx == 0 && dy == 0) return 0;
  CJunction* j = static_cast<CJunction*>(a);
  CSchObject* part = static_cast<CSchObject*>(b);
  CConnPoint* s = FindSegmentThrough(*p);
  if (!s) return 2;
  const CSchPoint o = s->OtherEnd(*p);
  const CSchPoint q(p->x + dx, p->y + dy);
  const int flags = BranchFlagsAt(s, *p);
  const bool onlyJunctions = (flags & ~(NETBR_OTHER_JUNCTION | NETBR_SELECTED_JUNCTION)) == 0;
  if (!onlyJunctions || !s->IsOnSegment(q)) {
    const bool straight = (o.x == p->x && p->x == q.x) || (o.y == p->y && p->y == q.y);
    if (onlyJunctions && !FindSegmentThrough(q) && straight) {
      s->MoveEndAt(*p, q);
    } else {
      CConnPoint* bend = static_cast<CConnPoint*>(s->Clone());
      if (bend) {
        bend->SetStart(*p);
        bend->SetEnd(q);
        AddSegment(bend);
      }
    }
    RecalcBounds();
    return 0;
  }
  if (q == o) {
    s->HandOverAttributes(q);
    if (j && page) {
      j->DetachFromPage(page, 0);
      if (j->GetEditStamp() < 1) {
        page->ForgetRemoved(j);
        delete j;
      }
    }
    for (CJunction* k : VisibleJunctions(m_junctions)) {
      if (PositionOf(k) != q) continue;
      CSchObject* far = k->FindOtherEnd(this);
      if (!far || SameId(far, this) || !part) continue;
      if (CSchObject* owner = far->GetOwnerNet()) {
        CPtrDList temporary;
        static_cast<CNetObject*>(owner)->ConnectNet(part, page, &temporary);
      } else if (CPartBase* pb = dynamic_cast<CPartBase*>(part)) {
        pb->ConnectPinsTo(far, page);
      }
    }
    if (page) s->DetachFromPage(page, 0);
    PtrListRemove(&m_segments, s);
    s->SetNet(nullptr);
    delete s;
    if ((m_flags & SCHOBJ_RETIRED) && page && m_link) page->GetSnapshot(m_link);
    return 0;
  }
  s->MoveEndAt(*p, q);
  RecalcBounds();
  return 0;
}

// ---- consistency ----

void CNetObject::CollectConnectionPoints(std::vector<SchConnectionPoint>* list) {
  if (!list) return;
  for (CConnPoint* s : LiveSegments(&m_segments))
    for (const CSchPoint& end : {s->GetStart(), s->GetEnd()}) list->push_back({end, this});
}

int CNetObject::CanCommit(CSchPage* page) {
  if (!CSchObject::CanCommit(page)) return 0;
  if (m_linked) {
    for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (o == this || o->GetEditStamp() >= m_editStamp) return 0;
    }
  }
  int nodes = 0;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) ++nodes;
  if (nodes != m_segments.GetCount()) return 0;
  std::vector<CConnPoint*> live = LiveSegments(&m_segments);
  for (CConnPoint* s : live) {
    if (!s->CanCommit(page) || s->GetNet() != this) return 0;
  }
  for (std::size_t i = 0; i < live.size(); ++i) {
    for (std::size_t k = 0; k < live.size(); ++k) {
      if (i == k) continue;
      if (k > i && live[i]->OverlapsCollinear(live[k])) return 0;
      for (const CSchPoint& e : {live[i]->GetStart(), live[i]->GetEnd()})
        if (live[k]->ContainsInside(e)) return 0;
    }
  }
  for (CConnPoint* s : live) {
    for (const CSchPoint& e : {s->GetStart(), s->GetEnd()}) {
      int others = 0;
      for (CConnPoint* t : live)
        if (t != s && t->HasEndAt(e)) ++others;
      if (others <= 1) continue;
      bool dotted = false;
      for (CJunction* j : JunctionsOf(m_junctions))
        if (PositionOf(j) == e && !j->IsDotHidden()) dotted = true;
      if (!dotted) return 0;
    }
  }
  if (!m_junctions->AllPassCheck()) return 0;
  for (CJunction* j : JunctionsOf(m_junctions)) {
    CSchObject* far = j->FindOtherEnd(this);
    if (!far) continue;
    CSchObject* back = j->FindOtherEnd(far);
    if (!SameId(back, this)) return 0;
  }
  if (m_labelSegment && !HasLabelAttribute(m_labelSegment)) return 0;
  return 1;
}

// ---- copies and links ----

int CNetObject::CopyFromNet(CSchPage* page, CNetObject* source) {
  if (!source) return 1;
  SetBounds(source->m_bounds);
  for (CPtrDListNode* n = source->m_segments.GetHead(); n; n = n->next) {
    CConnPoint* from = static_cast<CConnPoint*>(n->data);
    CConnPoint* copy = from->CopyForPage(page);
    if (!copy) return 1;
    copy->SetNet(this);
    copy->SetLink(from);
    if (from == source->m_labelSegment) m_labelSegment = copy;
    m_segments.AddTail(copy);
    if (page) page->AddEditCopy(copy);
  }
  if (CSchObject::CopyFrom(page, source) == 0) {
    for (CPtrDListNode* n = source->m_junctions->list.GetHead(); n; n = n->next) m_junctions->list.AddTail(n->data);
  }
  m_position = m_bounds.TopLeft();
  return 0;
}

CNetObject* CNetObject::FindLinkedHolding(CJunction* j, unsigned long id) {
  if (!m_linked) return nullptr;
  CVisibleIter it(m_linked, m_junctions->page);
  for (CSchObject* o = it.FirstVisible(); o; o = it.NextVisible()) {
    if (o->GetId() == id) continue;
    CNetObject* net = dynamic_cast<CNetObject*>(o);
    if (net && PtrListHolds(&net->m_junctions->list, j)) return net;
  }
  return nullptr;
}

int CNetObject::SetLink(CSchObject* source) {
  // Only a net (its own owner net) is linked to a net.
  if (!source || source->GetOwnerNet() != source) return 1;
  if (!m_link) CSchObject::SetLink(source);
  if (!m_linked) m_linked = new CPtrDList;
  for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next) {
    CSchObject* entry = static_cast<CSchObject*>(n->data);
    if (entry->GetId() != source->GetId()) continue;
    if (entry->GetEditStamp() < source->GetEditStamp() && source->GetEditStamp() < m_editStamp) {
      n->data = source;
      return 0;
    }
    return 1;
  }
  m_linked->AddTail(source);
  return 0;
}

int CNetObject::ReleaseLink() {
  for (CConnPoint* s : LiveSegments(&m_segments)) s->ReleaseLink();
  if (m_link && m_linked) {
    std::vector<CAttribute*> mine;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (!(a->GetAttrFlags() & CAttribute::kSharedMask)) mine.push_back(a);
    }
    for (CAttribute* a : mine) {
      for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next) {
        CSchObject* o = static_cast<CSchObject*>(n->data);
        bool held = false;
        // A bounded walk along the links: a cycle of links cannot hold it.
        int steps = 0;
        for (CSchObject* x = o; x && !held && steps < 64; x = x->GetLink() == o ? nullptr : x->GetLink(), ++steps)
          if (x->GetAttributes() && PtrListHolds(x->GetAttributes(), a)) {
            PtrListRemove(x->GetAttributes(), a);
            held = true;
          }
        if (held) {
          PtrListRemove(m_attributes, a);
          Append(m_attributes, a);
          break;
        }
      }
    }
  }
  CSchObject::ReleaseLink();
  delete m_linked;
  m_linked = nullptr;
  return 0;
}

int CNetObject::RelinkToEditCopies(CSchPage* page) {
  if (!page || !m_linked) return 0;
  Erase(nullptr);
  EraseConnections(nullptr);
  Invalidate();
  int n = 1;
  for (CPtrDListNode* node = m_linked->GetHead(); node; node = node->next, ++n) {
    CSchObject* linked = static_cast<CSchObject*>(node->data);
    // A version a change without a level of its own took off the page
    // since (a merge outside an edit after an undo) is no longer the page's
    // to show, and the work set must not destroy what its taker keeps.
    if (!(linked->GetFlags() & SCHOBJ_RETIRED)) page->AddEditCopy(linked);
    page->TransferJunctions(this, linked, n);
  }
  return 1;
}

int CNetObject::SupersedeLinked(CSchPage* page) {
  if (m_linked) {
    for (CPtrDListNode* node = m_linked->GetHead(); node; node = node->next) {
      CSchObject* linked = static_cast<CSchObject*>(node->data);
      linked->AddFlags(SCHOBJ_SUPERSEDED);
      linked->Erase(nullptr);
      linked->EraseConnections(nullptr);
      // Only the junctions this net holds come over, as the edit left
      // them: one the join kept for undo between the versions it merged
      // (or of a version with a part it no longer meets) goes on naming
      // them, or undo would give both its ends to the first version.
      if (page && linked->Disconnect(page, 0) == 0)
        if (CPtrDList* held = linked->GetConnectionList())
          for (CPtrDListNode* j = held->GetHead(); j; j = j->next)
            if (PtrListHolds(&m_junctions->list, j->data)) static_cast<CJunction*>(j->data)->ReplaceEnd(linked, this, false);
    }
  }
  if (page) page->AddEditCopy(this);
  return 0;
}

int CNetObject::Disconnect(CSchPage* page, int) {
  if (!page) return 1;
  for (CJunction* j : JunctionsOf(m_junctions))
    if (PtrListHolds(page->GetJunctionList(), j)) {
      PtrListRemove(page->GetJunctionList(), j);
      page->KeepRemoved(j);
    }
  return 0;
}

int CNetObject::Reconnect(CSchPage* page) {
  if (!page) return 1;
  for (CJunction* j : JunctionsOf(m_junctions))
    if (page->ForgetRemoved(j)) page->GetJunctionList()->AddTail(j);
  // This version is the one the page shows now: an end of its junctions on
  // the page that still names another version of the net (an undone or a
  // superseded one, with the same id) names this one, or the junction
  // would tie nothing that is shown.
  CPageObjList* shown = page->GetJunctionList();
  for (CJunction* j : JunctionsOf(m_junctions)) {
    if (!PtrListHolds(shown, j) || !shown->IsVisible(j, false)) continue;
    for (int e = 0; e < 2; ++e) {
      CSchObject*& end = j->End(e).object;
      if (end != this && SameId(end, this)) end = this;
    }
  }
  return 0;
}

int CNetObject::TakeOverConnections(CSchPage*, CSchObject* other) {
  if (!other) return 1;
  CSchObject* owner = other->GetOwnerNet();
  if (!owner) return 1;
  CPtrDList* theirs = owner->GetConnectionList();
  for (CJunction* j : JunctionsOf(m_junctions))
    if (PtrListHolds(theirs, j)) j->ReplaceEnd(this, owner, true);
  return 0;
}

int CNetObject::GiveBackConnections(CSchPage* page) {
  int result = 0;
  if (!m_linked) return result;
  Disconnect(page, 0);
  for (CPtrDListNode* n = m_linked->GetHead(); n; n = n->next) {
    CSchObject* linked = static_cast<CSchObject*>(n->data);
    linked->Reconnect(page);
    result |= TakeOverConnections(page, linked);
    linked->ClearFlags(SCHOBJ_SUPERSEDED);
  }
  return result;
}

int CNetObject::DiscardEditCopy(CSchPage* page) {
  const int result = GiveBackConnections(page);
  CSchObject::DiscardEditCopy(page);
  return result;
}

void CNetObject::SplitAt(void* at, CSchPage* page, CPtrDList* out) {
  const CSchRect* line = static_cast<const CSchRect*>(at);
  if (!line || !page || !out) return;
  CConnPoint* s = NewSegment(CSchPoint(line->left, line->top));
  s->SetEnd(CSchPoint(line->right, line->bottom));
  s->SetId(page->NextObjectId(), nullptr);
  page->AddEditCopy(s);
  out->AddTail(s);
  s->Invalidate();
}

void CNetObject::RetireSegments() {
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    s->SetNet(nullptr);  // the former net stays: a re-placed segment brings the net back
    s->AddFlags(SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
  }
  m_segments.RemoveAll();
  m_labelSegment = nullptr;
}

void CNetObject::AddToSelection(CPtrDList* selection, int) {
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next)
    static_cast<CSchObject*>(n->data)->AddToSelection(selection, 0);
}

CNetObject* CNetObject::AbsorbWire(CSchPage*, CNetObject*, CPtrDList*) { return nullptr; }
CNetObject* CNetObject::AbsorbBus(CSchPage*, CNetObject*, CPtrDList*) { return nullptr; }
CNetObject* CNetObject::Relabel(CSchPage*, CConnPoint*, const char*, CSchematic*) { return nullptr; }
CNetObject* CNetObject::Relink(CSchPage*, CPtrDList*) { return nullptr; }

// ---- joining another net in ----
// When an edit makes two nets touch, the second is joined into the first:
// this net ends up holding every segment and junction of both. The join
// also tidies the geometry: collinear overlapping segments become one, an
// end landing inside a segment splits it, and a junction is recorded (its
// dot shown) where ends meet the middle of a segment or three ends meet.
//
// A segment's mark is its selection state (1 to 3: moving). The changed
// list receives, at its head, the segments whose mark the join sets, and at
// its tail the segments it takes out of the nets (flagged retired, no
// longer owned by a net: the list's owner keeps them for undo).

namespace {

constexpr int kRecordKinds = NETBR_SAME_NET_JUNCTION | NETBR_OTHER_JUNCTION | NETBR_SELECTED_JUNCTION;
constexpr int kOtherRecordKinds = NETBR_OTHER_JUNCTION | NETBR_SELECTED_JUNCTION;

// x inherits y's mark; mark 1 is never overwritten.
void InheritMark(CConnPoint* x, CConnPoint* y, CPtrDList* changed) {
  const int from = y->GetSelectionState();
  const int to = x->GetSelectionState();
  if (from < 1 || from > 3 || to == 1) return;
  if (to != 2 && to != 3 && !PtrListHolds(changed, x)) changed->AddHead(x);
  x->SetSelectionState(from);
}

// A segment leaving the nets: flagged retired, no owner, kept by the list.
void Retire(CConnPoint* s, CPtrDList* changed) {
  s->AddFlags(SCHOBJ_RETIRED);
  s->SetNet(nullptr);
  if (!PtrListHolds(changed, s)) changed->AddTail(s);
}

// m, absorbed into taker, leaves net (taker takes over its label role).
void Absorb(CNetObject* net, CConnPoint* m, CConnPoint* taker, CPtrDList* changed) {
  PtrListRemove(net->GetSegments(), m);
  if (net->GetLabelSegment() == m) net->SetLabelSegment(taker);
  Retire(m, changed);
}

// The first junction of net at p that ties it to another object.
CJunction* RecordToOtherAt(CNetObject* net, const CSchPoint& p) {
  for (CJunction* j : JunctionsOf(net->GetJunctions())) {
    if (PositionOf(j) != p) continue;
    CSchObject* far = j->FindOtherEnd(net);
    if (far && !SameId(far, net)) return j;
  }
  return nullptr;
}

void ShowDot(CJunction* j) {
  if (!j || !j->IsDotHidden()) return;
  j->SetDotHidden(0);
  j->Draw(nullptr);
}

// The junction at p, given the kinds of what else meets there: without a
// junction the net gets one to itself (dot shown). Otherwise, where an end
// of the new segment lies on an old one (endOnSegment), the dot of the
// first junction shows unless the net already ties itself there; where an
// old segment lies inside the new one, it shows when another object is
// tied there.
void SettleJunction(CNetObject* net, CSchPage* page, const CSchPoint& p, int kinds, bool endOnSegment) {
  if (!(kinds & kRecordKinds)) {
    net->AddJunctionAt(p, page);
    return;
  }
  const bool show = endOnSegment ? !(kinds & NETBR_SAME_NET_JUNCTION) : (kinds & kOtherRecordKinds) != 0;
  if (show) ShowDot(net->FindJunctionAt(p));
}

void MoveEnd(CConnPoint* s, bool start, const CSchPoint& p) {
  if (start)
    s->SetStart(p);
  else
    s->SetEnd(p);
}

// A new segment of m's kind from a to b with an id of the page's, entered
// in the page's changed objects.
CConnPoint* NewPieceOf(CConnPoint* m, const CSchPoint& a, const CSchPoint& b, CSchPage* page) {
  CConnPoint* piece = m->CloneGeometry();
  if (!piece) return nullptr;
  piece->SetStart(a);
  piece->SetEnd(b);
  page->AddEditCopy(piece);
  piece->SetId(page->NextObjectId(), nullptr);
  return piece;
}

// The object at the far end as the page's current level has it: an object
// of an earlier level is replaced by its edit copy (when one can be had).
CSchObject* CurrentVersion(CSchObject* o, CSchPage* page) {
  const int stamp = o->GetEditStamp();
  if (stamp < 1 || stamp >= page->GetEditLevel()) return o;
  CSchObject* copy = o->BeginEdit(page);
  if (!copy) return o;
  CSchObject* owner = copy->GetOwnerNet();
  return owner ? owner : copy;
}

void DropFrom(CSchObject* o, CJunction* j) {
  if (CPtrDList* list = o ? o->GetConnectionList() : nullptr) PtrListRemove(list, j);
}

// Ends of v inside segments of net: a segment crossing v there is split
// and the net ties itself at the point; from then on the collinear segments
// holding the point are split there too (and the last one met before).
void SplitAtEndsOf(CNetObject* net, CConnPoint* v, CSchPage* page, CPtrDList* changed) {
  const CSchPoint ends[2] = {v->GetStart(), v->GetEnd()};
  bool crossed[2] = {false, false};
  CConnPoint* lastCollinear[2] = {nullptr, nullptr};
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    CConnPoint* q = static_cast<CConnPoint*>(n->data);
    if (!IsLive(q)) continue;
    for (int k = 0; k < 2; ++k) {
      const CSchPoint& e = ends[k];
      if (!q->ContainsInside(e)) continue;
      if (!q->IsCollinearWith(v)) {
        net->SplitSegmentAt(q, e, page, changed);
        if (!net->FindJunctionAt(e)) net->AddJunctionAt(e, page);
        if (!crossed[k]) {
          crossed[k] = true;
          if (lastCollinear[k] && lastCollinear[k]->ContainsInside(e))
            net->SplitSegmentAt(lastCollinear[k], e, page, changed);
        }
      } else if (crossed[k]) {
        net->SplitSegmentAt(q, e, page, changed);
      } else {
        lastCollinear[k] = q;
      }
    }
  }
}

// The collinear overlaps of v (taken from other) with the segments of net;
// true when v itself was absorbed. Pieces cut off v go to other, whose
// walk meets them later.
bool JoinOverlaps(CNetObject* net, CNetObject* other, CConnPoint* v, CSchPage* page, CPtrDList* changed) {
  for (CConnPoint* m : LiveSegments(net->GetSegments())) {
    if (!IsLive(m) || m->GetNet() != net || !m->Overlaps(v)) continue;
    const CSchPoint a = v->GetStart(), b = v->GetEnd(), c = m->GetStart(), d = m->GetEnd();
    const bool aOn = m->IsOnSegment(a), bOn = m->IsOnSegment(b);
    if (aOn && bOn) {
      // v lies inside m and disappears into it.
      m->TakeAttributesFrom(v);
      net->AdoptSegmentAttributes(m->GetAttributes());
      if (other->GetLabelSegment() == v) other->SetLabelSegment(nullptr);
      if (net->GetLabelSegment() == v || (!net->GetLabelSegment() && m->HasLabelAttribute()))
        net->SetLabelSegment(m);
      InheritMark(m, v, changed);
      Retire(v, changed);
      return true;
    }
    if (aOn || bOn) {
      // One end e of v lies on m; an end of m lying on v is the inner end.
      const bool atStart = aOn;
      const CSchPoint e = atStart ? a : b;
      for (int pass = 0; pass < 2; ++pass) {
        const CSchPoint inner = pass == 0 ? c : d;
        const CSchPoint outer = pass == 0 ? d : c;
        if (!v->IsOnSegment(inner) || (v->IsOnSegment(outer) && outer != e)) continue;
        const int kinds = net->BranchFlagsAt(m, inner);
        if (kinds == 0) {
          // Nothing else at the inner end: v grows over m.
          MoveEnd(v, atStart, outer);
          InheritMark(v, m, changed);
          v->TakeAttributesFrom(m);
          Absorb(net, m, v, changed);
        } else if (inner == e) {
          SettleJunction(net, page, e, kinds, true);
        } else {
          // The inner end stays a meeting point: v gives up the overlap.
          MoveEnd(v, atStart, inner);
          InheritMark(m, v, changed);
          m->TakeAttributesFrom(v);
          net->AdoptSegmentAttributes(m->GetAttributes());
          SettleJunction(net, page, inner, kinds, true);
        }
        break;
      }
      continue;
    }
    // m lies inside v; near is the end of m nearer v's start.
    const bool cFirst = std::abs(a.x - c.x) < std::abs(a.x - d.x) || std::abs(a.y - c.y) < std::abs(a.y - d.y);
    const CSchPoint nearEnd = cFirst ? c : d;
    const CSchPoint farEnd = cFirst ? d : c;
    const int k1 = net->BranchFlagsAt(m, c);
    const int k2 = net->BranchFlagsAt(m, d);
    if (k1 && k2) {
      // Both ends of m are meeting points: v is cut around m.
      CConnPoint* piece = NewPieceOf(m, farEnd, b, page);
      if (!piece) continue;
      piece->SplitAttributesFrom(v);
      other->AddSegment(piece);
      v->SetEnd(nearEnd);
      InheritMark(piece, v, changed);
      SettleJunction(net, page, c, k1, false);
      SettleJunction(net, page, d, k2, false);
    } else if (k1 || k2) {
      // One end p of m is a meeting point: v ends there, the rest of it
      // (a new piece) takes m in.
      const CSchPoint p = k1 ? c : d;
      SettleJunction(net, page, p, k1 ? k1 : k2, false);
      CConnPoint* piece = NewPieceOf(m, p, b, page);
      if (!piece) continue;
      piece->SplitAttributesFrom(v);
      other->AddSegment(piece);
      v->SetEnd(p);
      piece->TakeAttributesFrom(m);
      InheritMark(piece, v, changed);
      InheritMark(piece, m, changed);
      Absorb(net, m, piece, changed);
    } else {
      v->TakeAttributesFrom(m);
      InheritMark(v, m, changed);
      Absorb(net, m, v, changed);
    }
  }
  return false;
}

}  // namespace

void CNetObject::Merge(CSchPage* page, CNetObject* other, CPtrDList* changed) {
  if (!page || !other || !changed || other == this) return;

  // 1. Junctions of other that this net already has: a junction of other
  // to itself where this net ties itself, one to an object this net is
  // already tied to there, or one to this net.
  for (CJunction* j : VisibleJunctions(other->m_junctions)) {
    if (!PtrListHolds(&other->m_junctions->list, j)) continue;
    const CSchPoint p = PositionOf(j);
    CSchObject* far = j->FindOtherEnd(other);
    bool release = false;
    if (!far) {
      release = SameId(j->End(0).object, other) && SameId(j->End(1).object, other) && HasJunctionTo(this, page, p);
    } else if (HasJunctionTo(far, page, p) || SameId(far, this)) {
      j->Erase(nullptr);
      DropFrom(CurrentVersion(far, page), j);
      release = true;
    }
    if (!release) continue;
    PtrListRemove(&other->m_junctions->list, j);
    Dispose(page, j);
  }

  // 2. The other junctions of other, one at a time from the front.
  while (CPtrDListNode* head = other->m_junctions->list.GetHead()) {
    CJunction* r = static_cast<CJunction*>(head->data);
    CPtrDListCursor cursor{head};
    other->m_junctions->list.RemoveAt(cursor);
    const CSchPoint p = PositionOf(r);
    for (CConnPoint* q : LiveSegments(&m_segments)) {
      if (!q->ContainsInside(p)) continue;
      SplitSegmentAt(q, p, page, changed);
      break;
    }
    CSchObject* far = r->FindOtherEnd(other);
    const bool toItself = !far || SameId(far, other);
    if (far && HasJunctionTo(far, page, p)) {
      // The far object lets the junction go before the page releases it,
      // so that nothing keeps a junction the page has deleted.
      DropFrom(CurrentVersion(far, page), r);
      Dispose(page, r);
    } else if (toItself || r->GetEditStamp() < 1) {
      // A junction to itself, or one no undo level keeps (a copy would take
      // its place and it would be deleted at once), comes over as it is;
      // one to another object has its dot decided again, as a copy would.
      if (!toItself) r->UpdateDot();
      r->ReplaceEnd(other, this, false);
      if (toItself || (!SameId(r->FindOtherEnd(this), this) && !SameId(far, this))) AddConnection(r);
    } else {
      // A new junction stands for r at this level; r stays for undo.
      far = CurrentVersion(far, page);
      CJunction* copy = new CJunction;
      if (copy->CopyFrom(page, r) != 0) {
        delete copy;
        continue;
      }
      far->ReplaceJunction(r, copy);
      Dispose(page, r);
      copy->AttachToPage(page, 0);
      copy->ReplaceEnd(other, this, false);
      if (!SameId(copy->FindOtherEnd(this), this) && !SameId(far, this)) AddConnection(copy);
    }
  }

  // 3. The segments of other, in list order; pieces cut off a segment join
  // the tail of other's list and are met in turn.
  while (CPtrDListNode* head = other->m_segments.GetHead()) {
    CConnPoint* v = static_cast<CConnPoint*>(head->data);
    CPtrDListCursor cursor{head};
    other->m_segments.RemoveAt(cursor);
    if (other->m_labelSegment == v) other->m_labelSegment = nullptr;
    if (!IsLive(v)) continue;
    v->SetNet(nullptr);
    if (v->GetId() != 0 && FindSegmentById(v->GetId())) {
      // This net already holds that segment (another copy of it; id 0 is
      // no id yet): the copy only names this net as its owner, and leaves
      // with the list.
      v->AddFlags(SCHOBJ_RETIRED);
      v->SetNet(this);
      if (!PtrListHolds(changed, v)) changed->AddTail(v);
      continue;
    }
    SplitAtEndsOf(this, v, page, changed);
    if (JoinOverlaps(this, other, v, page, changed)) continue;
    JoinSegmentEnds(other, v, v->GetStart(), v->GetEnd(), changed, page);
    AddSegment(v);
  }

  // 4. The segments that came over show the net's name.
  if (CAttribute* label = FindAttrById(m_attributes, CAttribute::WK_LABEL, 0)) {
    CAttribute shown(*label);
    ApplyLabelAttribute(&shown, false);
  }
  other->RecalcBounds();
  RecalcBounds();
}

void CNetObject::MergeKeeping(CSchPage* page, CNetObject* other, CPtrDList* undo) {
  if (undo || !page) {
    Merge(page, other, undo);
    return;
  }
  CPtrDList kept;
  Merge(page, other, &kept);
  for (CPtrDListNode* n = kept.GetHead(); n; n = n->next) page->AddEditCopy(static_cast<CSchObject*>(n->data));
}

void CNetObject::JoinSegmentEnds(CNetObject* other, CConnPoint* v, const CSchPoint& start, const CSchPoint& end,
                                 CPtrDList* changed, CSchPage* page) {
  if (!other || !v || !changed || !page) return;
  const CSchPoint a = start;
  CSchPoint b = end;
  bool metA = false, metB = false;
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next) {
    CConnPoint* q = static_cast<CConnPoint*>(n->data);
    if (!IsLive(q) || q == v || q->OverlapsCollinear(v)) continue;
    bool met = false;
    CSchPoint p;
    if (!metA && q->IsOnSegment(a)) {
      met = metA = true;
      p = a;
    } else if (!metB && q->IsOnSegment(b)) {
      met = metB = true;
      p = b;
    }
    if (met) {
      const bool atStart = p == q->GetStart();
      const bool atEnd = p == q->GetEnd();
      const int kinds = BranchFlagsAt(q, atStart || !atEnd ? q->GetStart() : q->GetEnd());
      if ((atStart || atEnd) && kinds && !(kinds & kRecordKinds)) {
        // Segment ends already meet here without a junction: a third end
        // makes it a branch of the net.
        if (!RecordToOtherAt(other, p)) AddJunctionAt(p, page);
      } else if (!atStart && !atEnd) {
        if (CJunction* j = RecordToOtherAt(other, p))
          ShowDot(j);
        else
          AddJunctionAt(p, page);
        SplitSegmentAt(q, p, page, changed);
      } else if (kinds & kOtherRecordKinds) {
        ShowDot(FindJunctionAt(p));
      }
      continue;
    }
    // An end of q inside v: v is cut there, the rest of it goes to other.
    for (const CSchPoint& e : {q->GetStart(), q->GetEnd()}) {
      if (!v->ContainsInside(e)) continue;
      other->SplitSegmentAt(v, e, page, changed);
      b = v->GetEnd();
      break;
    }
  }
}
