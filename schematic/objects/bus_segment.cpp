// Buses: the net that carries the group of signals its LABEL names. What a
// bus adds to the common net machinery: its record and its end of junction
// records, the label rules, what happens when it meets a wire, a pin or
// another bus, and relabelling one of its segments.
#include "schematic/objects/bus_segment.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kMsgInternalCorruption = 2805;  // "Internal data corruption, "
constexpr int kMsgBadLabel = 2835;            // "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"
constexpr int kMsgLabelInUse = 2824;          // "This label is already in use on the page"
constexpr int kMsgBadSegmentRecord = 2822;    // "Invalid wire or segment format"
constexpr int kMsgNoSegments = 2859;          // "Wire or bus contains no segments - ignoring"

// Buffer of one signal name, as the junction records spell them.
constexpr int kSignalBuffer = 100;

bool IsLive(const CSchObject* o) { return o && !(o->GetFlags() & SCHOBJ_RETIRED); }

bool IsEmptyText(const char* text) { return text == nullptr || *text == '\0'; }

bool SameTextNoCase(const char* a, const char* b) {
  return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// The live segments of a list, taken as they stand now (the callers change
// the list while they walk).
std::vector<CConnPoint*> LiveSegments(CPtrDList* list) {
  std::vector<CConnPoint*> out;
  if (!list) return out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    if (IsLive(s)) out.push_back(s);
  }
  return out;
}

std::vector<CJunction*> JunctionsOf(CNetObject* net) {
  std::vector<CJunction*> out;
  CJunctionList* junctions = net ? net->GetJunctions() : nullptr;
  if (!junctions) return out;
  for (CPtrDListNode* n = junctions->list.GetHead(); n; n = n->next) out.push_back(static_cast<CJunction*>(n->data));
  return out;
}

bool HoldsSegment(CNetObject* net, CConnPoint* s) {
  CPtrDListNode* node = nullptr;
  return net->GetSegments()->Find(s, node) != 0;
}

// The point lies on the segment but not at one of its ends.
bool LiesInside(const CConnPoint* s, const CSchPoint& p) { return s->IsOnSegment(p) && !s->EndAt(p); }

// An end of either segment lies on the other.
bool Touch(const CConnPoint* a, const CConnPoint* b) {
  return a->IsOnSegment(b->GetStart()) || a->IsOnSegment(b->GetEnd()) || b->IsOnSegment(a->GetStart()) ||
         b->IsOnSegment(a->GetEnd());
}

// Takes s out of net's segment list without any of the net's bookkeeping
// (the caller moves it elsewhere).
void UnlistSegment(CNetObject* net, CConnPoint* s) {
  CPtrDListNode* node = nullptr;
  if (!net->GetSegments()->Find(s, node)) return;
  CPtrDListCursor cursor{node};
  net->GetSegments()->RemoveAt(cursor);
  if (net->GetLabelSegment() == s) net->SetLabelSegment(nullptr);
  s->DetachFrom(net);
  s->SetNet(nullptr);
}

// A junction that the page dropped is deleted unless an earlier edit level
// still refers to it.
void DisposeJunction(CJunction* j, CSchPage* page) {
  if (page) page->RemoveJunction(j);
  if (j->GetEditStamp() < 1) {
    if (page) page->ForgetRemoved(j);
    delete j;
  }
}

// net holds a junction at p whose two ends are both net (by id).
bool HasSameNetJunctionAt(CNetObject* net, const CSchPoint& p) {
  for (CJunction* j : JunctionsOf(net)) {
    if (!(*j->GetPosition() == p)) continue;
    CSchObject* a = j->End(0).object;
    CSchObject* b = j->End(1).object;
    if (a && b && a->GetId() == net->GetId() && b->GetId() == net->GetId()) return true;
  }
  return false;
}

// Gives segment s a LABEL attribute with value name: its existing one takes
// the value unless fresh is set; a new one is shown with name and value.
void LabelSegment(CConnPoint* s, const char* name, bool fresh) {
  CPtrDList* attributes = s->GetAttributes();
  if (!attributes) return;
  CAttribute* label = FindAttrById(attributes, CAttribute::WK_LABEL, 0);
  if (label && !fresh) {
    label->SetValue(name);
    return;
  }
  if (label) DeleteObject(attributes, label);
  label = new CAttribute(CAttribute::WK_LABEL, name, 13);
  int shown = 0, element = 0, size = 0;
  char orientation = 0, hAlign = 0, vAlign = 0;
  label->GetDisplayProps(&shown, &element, &orientation, &hAlign, &vAlign, &size);
  label->SetDisplayProps(3, element, orientation, hAlign, vAlign, size);
  Append(attributes, label);
}

// The objects a bus connects its pins to: parts and blocks, ports,
// viewpoints and current-zovad symbols, zovad markers, each list walked up
// to the object that was last in it when the walk began.
std::vector<CPartBase*> PinCarriers(CSchPage* page) {
  std::vector<CPartBase*> out;
  for (CPtrDList* list : {page->GetPartList(), page->GetPortList(), page->GetViewpointList(), page->GetMarkerList()}) {
    if (!list) continue;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      if (auto* part = dynamic_cast<CPartBase*>(static_cast<CSchObject*>(n->data))) out.push_back(part);
    }
  }
  return out;
}

// The page's wires that the current edit level shows.
std::vector<CNetObject*> VisibleWires(CSchPage* page) {
  std::vector<CNetObject*> out;
  CVisibleIter it(page->GetWireList(), page);
  for (CSchObject* o = it.FirstVisible(); o; o = it.NextVisible()) {
    if (auto* wire = dynamic_cast<CNetObject*>(o)) out.push_back(wire);
  }
  return out;
}

}  // namespace

CBusSeg::CBusSeg() = default;
CBusSeg::~CBusSeg() = default;

// ---- page ----

int CBusSeg::AttachToPage(CSchPage* page, int) {
  if (page) page->AddBus(this);
  return 0;
}

// The page is marked modified whether or not the bus was in its list;
// then every junction of the bus goes (its far object lets it go first).
int CBusSeg::DetachFromPage(CSchPage* page, int) {
  if (!page) return 0;
  page->RemoveBus(this);
  page->SetModified(1);
  if (m_junctions)
    while (CPtrDListNode* head = m_junctions->list.GetHead()) DropJunctionOnly(page, static_cast<CJunction*>(head->data));
  return 0;
}

void* CBusSeg::AddToPageList(CSchPage* page) {
  if (!page) return nullptr;
  CPtrDList* buses = page->GetBusList();
  CPtrDListNode* node = nullptr;
  if (buses->Find(this, node)) return nullptr;
  node = buses->AddTail(this);
  for (CPtrDListNode* n = m_segments.GetHead(); n; n = n->next)
    static_cast<CConnPoint*>(n->data)->SetEditStamp(page->GetEditLevel());
  return node;
}

// ---- record ----

int CBusSeg::Write(CManagedFile* stream) {
  if (LiveSegments(&m_segments).empty()) return kMsgNoSegments;
  // The label segment leads the record so that a reader meets the bus's
  // name on its first segment.
  if (m_labelSegment) {
    CPtrDListNode* node = nullptr;
    if (m_segments.Find(m_labelSegment, node)) {
      CPtrDListCursor cursor{node};
      m_segments.MoveToHead(cursor);
    }
  }
  if (int code = stream->Printf("b %lu%s", m_id, "\n")) return code;
  if (int code = WriteAttributes(m_attributes, stream, CAttribute::kSharedMask)) return code;
  for (CConnPoint* s : LiveSegments(&m_segments)) {
    if (int code = s->WriteSegmentRecord(stream)) return code;
  }
  return 0;
}

char* CBusSeg::Read(CManagedFile* reader, char* line, int size, int* error) {
  unsigned long id = 0;
  if (!line || std::sscanf(line, "%*s %lu", &id) < 1) {
    if (error) *error = kMsgBadSegmentRecord;
    return nullptr;
  }
  m_id = id;
  char* next = NextRecordLine(reader, line, size);
  if (next && next[0] == 'a') {
    EnsureAttributes();
    int code = 0;
    next = ReadAttributeRecords(m_attributes, reader, next, size, &code, CAttribute::kInstance);
    if (code) {
      if (error) *error = code;
      return nullptr;
    }
  }
  while (next && next[0] == 's') {
    CNamedConnPoint* s = new CNamedConnPoint;
    s->SetNet(this);
    int code = 0;
    next = s->ReadSegmentRecord(reader, next, size, &code);
    if (code) {
      s->SetNet(nullptr);
      delete s;
      if (error) *error = code;
      return nullptr;
    }
    AddSegment(s);
  }
  return next;
}

int CBusSeg::WriteConnections(CManagedFile* stream, void* endArg) {
  if (int code = stream->Printf("+ b %lu%s", m_id, "\n")) return code;
  const CJunctionEnd* end = static_cast<const CJunctionEnd*>(endArg);
  const char* label = GetLabel();
  if (!end || IsEmptyText(label)) return 0;
  for (int i = 0; i < end->Count(); ++i) {
    const PinSignal* pair = end->At(i);
    if (!pair || pair->signal == -1) return 0;  // the whole bus: no signal lines
  }
  int result = 0;
  for (int i = 0; i < end->Count(); ++i) {
    char name[kSignalBuffer];
    const char* signal = GetSignalInName(label, end->At(i)->signal, name, sizeof name);
    if (!signal) {
      // An index beyond the label's width: written as an empty name so the
      // record keeps its shape, and reported.
      signal = "";
      result = kMsgInternalCorruption;
    }
    if (int code = stream->Printf(" %s%s", signal, "\n")) return code;
  }
  return result;
}

// ---- copies and snapshots ----

CSchObject* CBusSeg::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CBusSeg* copy = new CBusSeg;
  if (copy->CopyFromNet(page, this) != 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

CSchObject* CBusSeg::NewSnapshot(int level) {
  if (level == 0) return nullptr;
  CBusSegVariant* snapshot = new CBusSegVariant;
  snapshot->SetIdFrom(this);
  return snapshot;
}

int CBusSeg::DiscardEditCopy(CSchPage* page) {
  const int result = GiveBackConnections(page);
  if (!(m_flags & SCHOBJ_RETIRED)) {
    AddFlags(SCHOBJ_RETIRED);
    if (page) page->RemoveBus(this);
    RetireSegments();
    AddFlags(SCHOBJ_COPY_DISCARDED);
  }
  return result;
}

int CBusSeg::CanCommit(CSchPage* page) { return CNetObject::CanCommit(page); }

// ---- the net operations ----

CConnPoint* CBusSeg::NewSegment(const CSchPoint& point) { return new CNamedConnPoint(&point); }
CNetObject* CBusSeg::NewNet() { return new CBusSeg; }

// A bus taken off the page by a join goes to the caller's undo list; a
// caller without one (the wire tool) leaves it to the open edit's work set,
// which destroys it when the edit ends. A bus of an earlier level stays for
// undo.
void CBusSeg::KeepRetired(CSchPage* page, CNetObject* bus, CPtrDList* undo) {
  if (undo)
    undo->AddTail(bus);
  else if (page && !IsOfEarlierLevel(bus, page))
    page->AddEditCopy(bus);
}

CNetObject* CBusSeg::AbsorbBus(CSchPage* page, CNetObject* bus, CPtrDList* undo) {
  // The join works on a page only.
  if (!page) return nullptr;
  CNetObject* self = CurrentCopy(page);
  if (!self || !bus || bus == self) return self;
  self->MergeKeeping(page, bus, undo);
  // The versions the absorbed bus stood for come back when this one is
  // undone.
  if (CPtrDList* links = bus->GetLinked())
    for (CPtrDListNode* n = links->GetHead(); n; n = n->next) self->SetLink(static_cast<CSchObject*>(n->data));
  bus->DetachFromPage(page, 0);
  bus->AddFlags(SCHOBJ_RETIRED);
  KeepRetired(page, bus, undo);
  return self;
}

CNetObject* CBusSeg::Meet(CNetObject* other, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  return other ? other->MeetBus(this, nullptr, page, undo) : nullptr;
}

CNetObject* CBusSeg::MeetWire(CNetObject* wire, CPtrDList* wireSegments, CSchPage* page, CPtrDList* undo) {
  if (!wire) return nullptr;
  CPtrDList* wireList = wireSegments ? wireSegments : wire->GetSegments();
  bool split = false;
  // Both lists are walked as they grow: a piece split off one segment may
  // still meet an end of the other net further on.
  for (CPtrDListNode* wn = wireList->GetHead(); wn; wn = wn->next) {
    CConnPoint* w = static_cast<CConnPoint*>(wn->data);
    if (!IsLive(w)) continue;
    for (CPtrDListNode* sn = m_segments.GetHead(); sn; sn = sn->next) {
      CConnPoint* s = static_cast<CConnPoint*>(sn->data);
      if (!IsLive(s)) continue;
      // The four ways the two can touch, in this order: an end of the wire
      // segment on the bus segment, then an end of the bus segment on the
      // wire segment.
      for (int way = 0; way < 4; ++way) {
        const CSchPoint p = way == 0 ? w->GetStart() : way == 1 ? w->GetEnd() : way == 2 ? s->GetStart() : s->GetEnd();
        CConnPoint* touched = way < 2 ? s : w;
        if (!touched->IsOnSegment(p)) continue;
        // A net that stays of an earlier level (no editable copy could be
        // had) meets nothing: asking again would never end.
        if (IsOfEarlierLevel(wire, page)) {
          CNetObject* copy = wire->CurrentCopy(page);
          return copy && !IsOfEarlierLevel(copy, page) ? MeetWire(copy, copy->GetSegments(), page, undo) : nullptr;
        }
        if (IsOfEarlierLevel(this, page)) {
          CNetObject* copy = CurrentCopy(page);
          return copy && !IsOfEarlierLevel(copy, page) ? copy->MeetWire(wire, wireSegments, page, undo) : nullptr;
        }
        if (LiesInside(touched, p)) {
          if (touched == s) {
            SplitSegmentAt(s, p, page, nullptr);
          } else {
            wire->SplitSegmentAt(w, p, page, nullptr);
            wire->MergeJunctionsAt(page, p, this);
          }
          split = true;
        }
        JoinAt(page, p, wire);
      }
    }
  }
  return split ? this : nullptr;
}

namespace {

// The carrier of a segment moved from a narrow bus lives for one join
// only: whatever still names it when the join is done names the narrow bus
// it stood for (the same id), and the junctions the join left with it (a
// cut of the segment copies the junctions at the cut) become the narrow
// bus's, so that none names the carrier once it is gone.
void HandCarrierBack(CNetObject* carrier, CNetObject* small, CSchPage* page, CPtrDList* undo) {
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetJunctionList()),
                          static_cast<CPtrDList*>(page->GetRemovedList()), small->GetConnectionList()})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      auto* j = static_cast<CJunction*>(n->data);
      for (int e = 0; e < 2; ++e)
        if (j->End(e).object == carrier) j->End(e).object = small;
    }
  while (CPtrDListNode* n = carrier->GetJunctions()->list.GetHead()) {
    auto* j = static_cast<CJunction*>(n->data);
    CPtrDListCursor cursor{n};
    carrier->GetJunctions()->list.RemoveAt(cursor);
    for (int e = 0; e < 2; ++e)
      if (j->End(e).object == carrier) j->End(e).object = small;
    if (!PtrListHolds(&small->GetJunctions()->list, j)) small->AddConnection(j);
  }
  // Segments the join retired keep the net they were last part of.
  for (CPtrDList* list : {undo, page->GetEditCopyList()})
    for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next)
      if (auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data)); s && s->GetFormerNet() == carrier)
        s->SetFormerNet(small);
}

}  // namespace

CNetObject* CBusSeg::MeetBus(CNetObject* other, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  if (!other || other == this) return nullptr;
  const std::string myLabel = GetLabel() ? GetLabel() : "";
  const std::string otherLabel = other->GetLabel() ? other->GetLabel() : "";
  // 1. An unlabelled bus, or the same name: one bus takes the other in.
  if (myLabel.empty() || otherLabel.empty() || SameTextNoCase(myLabel.c_str(), otherLabel.c_str())) {
    if (other->GetId() < GetId()) return other->AbsorbBus(page, this, undo);
    return AbsorbBus(page, other, undo);
  }
  // 2. Different names: the wider bus takes over the touching unnamed
  // segments of the narrower one when it carries all of its signals (a
  // join, which works on a page only).
  if (!page) return nullptr;
  CNetObject* current = other->CurrentCopy(page);
  if (!current) return nullptr;
  other = current;
  const bool otherWider = CountSignalsInName(otherLabel.c_str()) > CountSignalsInName(myLabel.c_str());
  CNetObject* big = otherWider ? other : this;
  CNetObject* small = otherWider ? this : other;
  const bool contained = BusContainsAll(big->GetLabel(), small->GetLabel()) != 0;

  // 3. The lists are walked as they grow: a segment split off is met in
  // turn.
  bool moved = false;
  CPtrDListNode* bn = big->GetSegments()->GetHead();
  while (bn) {
    CConnPoint* b = static_cast<CConnPoint*>(bn->data);
    if (!IsLive(b)) {
      bn = bn->next;
      continue;
    }
    bool restart = false;
    CPtrDListNode* sn = small->GetSegments()->GetHead();
    while (sn) {
      CConnPoint* s = static_cast<CConnPoint*>(sn->data);
      if (!IsLive(s)) {
        sn = sn->next;
        continue;
      }
      if (!contained || s->HasName()) {
        for (const CSchPoint& p : {b->GetStart(), b->GetEnd()}) {
          if (LiesInside(s, p)) small->SplitSegmentAt(s, p, page, nullptr);
        }
        for (const CSchPoint& p : {s->GetStart(), s->GetEnd()}) {
          if (LiesInside(b, p)) big->SplitSegmentAt(b, p, page, nullptr);
        }
        sn = sn->next;
        continue;
      }
      if (!Touch(s, b)) {
        sn = sn->next;
        continue;
      }
      CPtrDListNode* following = sn->next;
      UnlistSegment(small, s);
      // The carrier stands for the narrow bus (same id) and takes along
      // the junctions that lie on the segment and nowhere else on the
      // narrow bus, so that the join sees what meets there.
      CBusSeg carrier;
      carrier.SetId(small->GetId(), nullptr);
      for (CJunction* j : JunctionsOf(small)) {
        const CSchPoint at = *j->GetPosition();
        if (!s->IsOnSegment(at) || small->FindSegmentThrough(at)) continue;
        PtrListRemove(&small->GetJunctions()->list, j);
        carrier.AddConnection(j);
      }
      carrier.AddSegment(s);
      big->MergeKeeping(page, &carrier, undo);
      HandCarrierBack(&carrier, small, page, undo);
      moved = true;
      if (!IsLive(b) || !HoldsSegment(big, b)) {
        restart = true;  // b was fused into another segment
        break;
      }
      sn = following;
    }
    bn = restart ? big->GetSegments()->GetHead() : bn->next;
  }

  // 4. The junctions of the moved part follow it.
  if (moved) {
    if (CPtrDList* links = small->GetLinked()) {
      for (CPtrDListNode* n = links->GetHead(); n; n = n->next) big->SetLink(static_cast<CSchObject*>(n->data));
    }
    for (CJunction* j : JunctionsOf(small)) {
      const CSchPoint at = *j->GetPosition();
      if (small->FindSegmentThrough(at)) continue;
      CSchObject* far = j->FindOtherEnd(small);
      {
        CPtrDListNode* node = nullptr;
        if (small->GetJunctions()->list.Find(j, node)) {
          CPtrDListCursor cursor{node};
          small->GetJunctions()->list.RemoveAt(cursor);
        }
      }
      if (!far) continue;
      if (big->HasJunctionTo(far, page, at)) {
        far->UpdateConnections(j, 0, page);
        DisposeJunction(j, page);
      } else if (far->GetId() == big->GetId() && j->GetEditStamp() > 0) {
        far->UpdateConnections(j, 0, page);
        DisposeJunction(j, page);
        if (!HasSameNetJunctionAt(big, at)) big->AddJunctionAt(at, page);
      } else {
        j->ReplaceEnd(small, big, false);
        if (far->GetId() != big->GetId()) big->AddConnection(j);
        j->Resolve(big);
      }
    }
  }

  // 5.
  CNetObject* result = nullptr;
  if (LiveSegments(small->GetSegments()).empty()) {
    small->AddFlags(SCHOBJ_RETIRED);
    small->DetachFromPage(page, 0);
    KeepRetired(page, small, undo);
    result = big;
  } else {
    if (moved) small->CleanJunctions(page);
    for (CConnPoint* s : LiveSegments(small->GetSegments())) {
      for (const CSchPoint& p : {s->GetStart(), s->GetEnd()}) {
        if (!big->FindSegmentThrough(p)) continue;
        big->MergeJunctionsAt(page, p, small);
        big->JoinAt(page, p, small);
      }
    }
    for (CConnPoint* b : LiveSegments(big->GetSegments())) {
      for (const CSchPoint& p : {b->GetStart(), b->GetEnd()}) {
        if (!small->FindSegmentThrough(p)) continue;
        small->MergeJunctionsAt(page, p, big);
        small->JoinAt(page, p, big);
      }
    }
    small->RecalcBounds();
  }
  // 6.
  big->RecalcBounds();
  return result;
}

int CBusSeg::ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) {
  CPartBase* part = dynamic_cast<CPartBase*>(other);
  if (!part) return 1;
  if (part->ConnectBusSegment(this, page, undo) == 3 && page) {
    // A segment was split and a junction made: what now touches the bus
    // joins it.
    CNetObject* bus = CurrentCopy(page);
    if (bus) {
      CNetObject* merged = page->MergeTouchingNets(bus, undo);
      if (merged) bus = merged;
      for (CNetObject* wire : VisibleWires(page)) wire->Meet(bus, nullptr, page, undo);
    }
  }
  return 1;
}

int CBusSeg::PrepareConnect(int) { return 0; }

int CBusSeg::CheckLabel(const char* name, CSchPage* page) {
  if (IsEmptyText(name)) return 0;
  for (const char* p = name; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') return kMsgBadLabel;
  }
  const int count = CountSignalsInName(name);
  if (count <= 0) return kMsgBadLabel;
  std::vector<std::string> signals;
  for (int i = 0; i < count; ++i) {
    char buffer[kSignalBuffer];
    if (!GetSignalInName(name, i, buffer, sizeof buffer)) return kMsgBadLabel;
    signals.emplace_back(buffer);
  }
  for (const std::string& signal : signals) {
    // A signal used elsewhere is fine when the bus already reaches a net of
    // that name through a junction.
    bool reached = false;
    for (CJunction* j : JunctionsOf(this)) {
      CSchObject* far = j->FindOtherEnd(this);
      CNetObject* net = dynamic_cast<CNetObject*>(far);
      if (!net || net->GetId() == GetId()) continue;
      const char* label = net->GetLabel();
      if (label && FindSignalInName(label, signal.c_str()) != -1) {
        reached = true;
        break;
      }
    }
    if (!reached && page && page->IsNameUsed(this, signal.c_str())) return kMsgLabelInUse;
  }
  return 0;
}

int CBusSeg::SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char* pinName,
                                const char* netName, int pin) {
  if (!j) return 1;
  const int n = IsEmptyText(netName) ? 0 : CountSignalsInName(netName);
  if (!IsEmptyText(pinName) && n > 0 && (CountSignalsInName(pinName) == n || IsStarName(pinName))) {
    for (int i = 0; i < n; ++i) {
      j->SetEnd(1, this, -1, i);
      j->SetEnd(0, part, pin, i);
    }
  } else {
    j->SetEnd(1, this, -1, -1);
    j->SetEnd(0, part, pin, -1);
  }
  return j->AttachToPage(page, 0);
}

CConnPoint* CBusSeg::SplitSegmentAt(CConnPoint* s, const CSchPoint& p, CSchPage* page, CPtrDList* selection) {
  CConnPoint* fresh = CNetObject::SplitSegmentAt(s, p, page, selection);
  if (!page) return fresh;
  std::vector<CJunction*> here;
  for (CPtrDListNode* n = page->GetJunctionList()->GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    if (*j->GetPosition() == p) here.push_back(j);
  }
  for (CJunction* j : here) {
    j->SetDotHidden(0);
    CSchObject* a = j->End(0).object;
    CSchObject* b = j->End(1).object;
    if (!a || !b || a->GetId() == GetId() || b->GetId() == GetId()) continue;
    if (!dynamic_cast<CNetObject*>(a) || !dynamic_cast<CNetObject*>(b) || a->GetId() == b->GetId()) continue;
    j->DuplicateForNet(page, this);
  }
  return fresh;
}

CNetObject* CBusSeg::Relink(CSchPage* page, CPtrDList* undo) {
  if (!page || !undo) return nullptr;
  return page->MergeTouchingNets(this, undo);
}

namespace {

// Drops every junction of bus and connects it again to what lies on it: the
// pins of the page's pin-carrying objects and the wires.
void RebuildJunctions(CNetObject* bus, CSchPage* page, CPtrDList* undo) {
  for (CJunction* j : JunctionsOf(bus)) {
    j->Erase(nullptr);
    CSchObject* far = j->FindOtherEnd(bus);
    if (far && far->GetId() != bus->GetId()) {
      int isPin = 0;
      far->GetPinName(j->End(j->End(0).object == far ? 0 : 1).FirstPin(), &isPin);
      if (isPin) {
        far->UpdateConnections(j, 0, page);
      } else if (CNetObject* net = dynamic_cast<CNetObject*>(far)) {
        CPtrDListNode* node = nullptr;
        if (net->GetJunctions() && net->GetJunctions()->list.Find(j, node)) {
          CPtrDListCursor cursor{node};
          net->GetJunctions()->list.RemoveAt(cursor);
        }
      }
    }
    DisposeJunction(j, page);
  }
  if (bus->GetJunctions()) bus->GetJunctions()->list.RemoveAll();
  if (!page) return;
  for (CPartBase* part : PinCarriers(page)) part->ConnectBusSegment(bus, page, undo);
  for (CNetObject* wire : VisibleWires(page)) wire->Meet(bus, nullptr, page, undo);
}

// Whether a live segment of net carries a LABEL attribute of that value.
bool HasSegmentLabelled(CNetObject* net, const char* value) {
  for (CConnPoint* s : LiveSegments(net->GetSegments())) {
    const char* label = s->GetAttributes() ? GetAttrValueById(s->GetAttributes(), CAttribute::WK_LABEL) : nullptr;
    if (label && SameTextNoCase(label, value)) return true;
  }
  return false;
}

}  // namespace

CNetObject* CBusSeg::Relabel(CSchPage* page, CConnPoint* s, const char* name, CSchematic* design) {
  if (!s || !name) return nullptr;
  const std::string oldLabel = GetLabel() ? GetLabel() : "";
  CPtrDList gathered;
  CNetObject* other = nullptr;
  const int removal = RemoveSegment(page, s, &gathered, &other);
  CNetObject* result = nullptr;
  bool enterGathered = true;

  if (removal == 0 || (removal == 1 && !other && (oldLabel.empty() || SameTextNoCase(oldLabel.c_str(), name)))) {
    // The bus is the segment alone, or stays one piece under its old name:
    // the whole bus takes the new name.
    AddSegment(s);
    LabelSegment(s, name, false);
    delete SetLabel(s, design, page, name);
    RebuildJunctions(this, page, &gathered);
    if (page) page->MergeTouchingNets(this, &gathered);
    RecalcBounds();
  } else if (removal == 2) {
    LabelSegment(s, name, false);
    s->Connect(page, &gathered);
    result = s->GetNet();
  } else if (removal == 1 && other &&
             HasSegmentLabelled(this, oldLabel.c_str()) != HasSegmentLabelled(other, oldLabel.c_str())) {
    // The bus split and one part keeps the old name: the segment joins the
    // other part under the new name, which then meets the named part.
    CNetObject* named = HasSegmentLabelled(this, oldLabel.c_str()) ? this : other;
    CNetObject* unnamed = named == this ? other : this;
    CBusSeg carrier;
    carrier.AddSegment(s);
    LabelSegment(s, name, false);
    delete carrier.SetLabel(s, design, page, name);
    unnamed->Merge(page, &carrier, &gathered);
    CNetObject* met = unnamed->MeetBus(named, nullptr, page, &gathered);
    if (met) {
      RebuildJunctions(met, page, &gathered);
      if (page) page->MergeTouchingNets(met, &gathered);
      met->RecalcBounds();
      met->DrawConnections(nullptr);
      result = met;
    } else {
      result = unnamed;
    }
    enterGathered = false;
  } else {
    LabelSegment(s, name, true);
    s->Connect(page, &gathered);
    result = s->GetNet();
    if (s->GetFlags() & SCHOBJ_RETIRED) {
      if (page) page->AddEditCopy(s);
      result = nullptr;
    }
  }

  if (enterGathered && page) {
    for (CPtrDListNode* n = gathered.GetHead(); n; n = n->next) page->AddEditCopy(static_cast<CSchObject*>(n->data));
    for (CConnPoint* seg : LiveSegments(&m_segments)) {
      const int state = seg->GetSelectionState();
      if (state >= 1 && state <= 3) page->AddEditCopy(seg);
    }
  }
  return result;
}
