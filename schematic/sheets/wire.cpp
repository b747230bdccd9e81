// The wire and its segment: the wire's records, its junction end line, the
// check of a wire label, the nearest connected pin, and how a placed wire
// segment finds or makes its wire and joins what it touches.
#include "schematic/sheets/wire.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kErrCrossProbeBlock = 2943;

}  // namespace

// ---- the wire ----

CWireSeg::CWireSeg() = default;
CWireSeg::~CWireSeg() = default;

int CWireSeg::AttachToPage(CSchPage* page, int undo) { return page->InsertWire(this, undo); }
int CWireSeg::DetachFromPage(CSchPage* page, int) {
  CPtrDListNode* node = nullptr;
  if (!page || !page->GetWireList()->Find(this, node)) return 1;
  page->RemoveWire(this);
  page->SetModified(0);
  if (m_junctions)
    while (CPtrDListNode* head = m_junctions->list.GetHead()) DropJunctionOnly(page, static_cast<CJunction*>(head->data));
  return 0;
}
int CWireSeg::WriteConnections(CManagedFile* stream, void*) { return stream->Printf("+ w %lu%s", m_id, "\n"); }

char* CWireSeg::Read(CManagedFile* reader, char* line, int size, int* error) {
  if (std::sscanf(line, "%*s %lu", &m_id) < 1) {
    if (error) *error = WIRE_BAD_FORMAT;
    return nullptr;
  }
  char* next = NextRecordLine(reader, line, size);
  if (next && next[0] == 'a') {
    int err = 0;
    next = ReadAttributeRecords(EnsureAttributes(), reader, line, size, &err, 0x80);
    if (err) {
      if (error) *error = err;
      return nullptr;
    }
  }
  while (next && next[0] == 's') {
    CWireConnPoint* s = new CWireConnPoint;
    s->SetNet(this);
    int err = 0;
    next = s->ReadSegmentRecord(reader, line, size, &err);
    if (err) {
      // The segment never joined the list: it must not take itself out of it.
      s->SetNet(nullptr);
      delete s;
      if (error) *error = err;
      return nullptr;
    }
    AddSegment(s);
  }
  return next;
}

// The label segment goes first, so that a reader finds the label on the
// first segment; it is put back at the front of the list afterwards.
int CWireSeg::Write(CManagedFile* stream) {
  if (!m_segments.GetHead()) return WIRE_NO_SEGMENTS;
  int code = stream->Printf("w %lu%s", m_id, "\n");
  if (!code && m_attributes) code = WriteAttributes(m_attributes, stream, 0x18);
  CPtrDListNode* labelNode = nullptr;
  if (m_labelSegment && m_segments.Find(m_labelSegment, labelNode)) {
    if (!code) code = m_labelSegment->WriteSegmentRecord(stream);
  } else {
    labelNode = nullptr;
  }
  for (CPtrDListNode* n = m_segments.GetHead(); n && !code; n = n->next)
    if (n != labelNode) code = static_cast<CConnPoint*>(n->data)->WriteSegmentRecord(stream);
  if (labelNode && labelNode != m_segments.GetHead()) {
    PtrListRemove(&m_segments, m_labelSegment);
    m_segments.AddHead(m_labelSegment);
  }
  return code;
}

CSchObject* CWireSeg::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CWireSeg* copy = new CWireSeg;
  if (copy->CopyFromNet(page, this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}
CSchObject* CWireSeg::NewSnapshot(int level) {
  if (!level) return nullptr;
  CWireSnapshot* snapshot = new CWireSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}
void* CWireSeg::AddToPageList(CSchPage* page) { return page->GetWireList()->AddTail(this); }

int CWireSeg::DiscardEditCopy(CSchPage* page) {
  const int result = GiveBackConnections(page);
  if (!(m_flags & SCHOBJ_RETIRED)) {
    AddFlags(SCHOBJ_RETIRED);
    if (page) page->RemoveWire(this);
    RetireSegments();
  }
  AddFlags(SCHOBJ_COPY_DISCARDED);
  return result;
}

CConnPoint* CWireSeg::NewSegment(const CSchPoint& point) { return new CWireConnPoint(&point); }
CNetObject* CWireSeg::NewNet() { return new CWireSeg; }

CNetObject* CWireSeg::AbsorbWire(CSchPage* page, CNetObject* wire, CPtrDList* undo) {
  // The join works on a page only.
  if (!page || !wire || wire == this) return nullptr;
  MergeKeeping(page, wire, undo);
  wire->DetachFromPage(page, 0);
  wire->AddFlags(SCHOBJ_RETIRED);
  if (undo) undo->AddTail(wire);
  return this;
}
CNetObject* CWireSeg::Meet(CNetObject* other, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  return other->MeetWire(this, &m_segments, page, undo);
}
CNetObject* CWireSeg::MeetBus(CNetObject* bus, CPtrDList*, CSchPage* page, CPtrDList* undo) {
  return bus->MeetWire(this, &m_segments, page, undo);
}
CNetObject* CWireSeg::MeetWire(CNetObject*, CPtrDList*, CSchPage*, CPtrDList*) { return nullptr; }
int CWireSeg::ConnectNet(CSchObject* other, CSchPage* page, CPtrDList* undo) {
  CPartBase* part = dynamic_cast<CPartBase*>(other);
  if (!part) return 0;
  const int answer = part->ConnectNetSegment(this, page, undo);
  if (answer != 3 || !page) return answer;
  // A segment was split at a pin and a junction made: the new ends can
  // touch other wires and buses, which join the wire as a placed segment's
  // would.
  CNetObject* wire = CurrentCopy(page);
  if (wire) {
    if (CNetObject* merged = page->MergeTouchingNets(wire, undo)) wire = merged;
    std::vector<CNetObject*> buses;
    for (CPtrDListNode* n = page->GetBusList()->GetHead(); n; n = n->next) {
      CNetObject* bus = static_cast<CNetObject*>(n->data);
      if (!(bus->GetFlags() & SCHOBJ_RETIRED) && page->GetBusList()->IsVisible(bus, true)) buses.push_back(bus);
    }
    for (CNetObject* bus : buses)
      if (!(bus->GetFlags() & SCHOBJ_RETIRED)) wire->Meet(bus, nullptr, page, undo);
  }
  return 1;
}
int CWireSeg::PrepareConnect(int n) { return n - 1; }

int CWireSeg::CheckLabel(const char* name, CSchPage* page) {
  if (!name || !*name) return 0;
  if (std::strchr(name, ' ')) return WIRE_LABEL_BAD_FORMAT;
  const int count = CountSignalsInName(name);
  if (count < 1) return WIRE_LABEL_BAD_FORMAT;
  if (count > 1) return WIRE_LABEL_SEVERAL_SIGNALS;
  bool labelledNet = false;
  if (m_junctions) {
    for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
      CSchObject* other = static_cast<CJunction*>(n->data)->FindOtherEnd(this);
      CNetObject* net = dynamic_cast<CNetObject*>(other);
      if (!net || net == this) continue;
      const char* busName = net->GetLabel();
      if (!busName || !*busName) continue;
      labelledNet = true;
      if (FindSignalInName(busName, name) < 0) return WIRE_NOT_IN_BUS;
    }
  }
  if (!labelledNet && page && page->IsNameUsed(this, name)) return WIRE_LABEL_IN_USE;
  for (const char* c = name; *c; ++c)
    if (std::isspace(static_cast<unsigned char>(*c))) return WIRE_LABEL_HAS_SPACES;
  return 0;
}

int CWireSeg::SetJunctionSignals(CSchPage* page, CJunction* j, CSchObject* part, const char*, const char*, int pin) {
  j->SetEnd(1, this, -1, -1);
  j->SetEnd(0, part, pin, -1);
  return j->AttachToPage(page, 0);
}

int CWireSeg::FindNearestPin(const CSchPoint& point, JunctionTriple* out) {
  if (!m_junctions) return 0;
  bool found = false;
  int best = 0;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    JunctionTriple far;
    JunctionTriple self;
    self.object = this;
    if (j->MatchEnd(&far, self) != 1 || !far.object || far.pin < 0) continue;
    CSymbol* symbol = far.object->GetSymbol();
    if (!symbol || std::strchr("ecdinov", symbol->GetType())) continue;
    const CSchPoint* at = j->GetPosition();
    const int d = IntDistance(at->x - point.x, at->y - point.y);
    if (!found || d < best) {
      found = true;
      best = d;
      if (out) *out = far;
    }
  }
  return found ? 1 : 0;
}

int CWireSeg::GetLayoutComponentText(char* out, int size, int* code) {
  if (code) *code = 0;
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  if (!m_junctions) return 0;
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    JunctionTriple far;
    JunctionTriple self;
    self.object = this;
    if (static_cast<CJunction*>(n->data)->MatchEnd(&far, self) != 1 || far.pin < 0) continue;
    CPartBase* part = dynamic_cast<CPartBase*>(far.object);
    CSymbol* symbol = part ? part->GetSymbol() : nullptr;
    if (!symbol || symbol->GetType() != 'p') continue;
    if (symbol->GetViews()->GetCount() > 0) {
      // A part implemented below: only a primitive layout implementation
      // is a component of the board.
      const char* layout = symbol->GetImplementation("PCB");
      if (!layout || layout[0] != '*') {
        if (code) *code = kErrCrossProbeBlock;
        return 0;
      }
    }
    const char* pkgref = GetAttrValueById(part->GetAttributes(), CAttribute::WK_PKGREF);
    const CPartPin* record = static_cast<const CPartPin*>(part->GetPinRecord(far.pin));
    if (!pkgref || !*pkgref || !record || !record->packagePin || !*record->packagePin) continue;
    const int written = std::snprintf(out, static_cast<std::size_t>(size), "NET %s.%s", pkgref, record->packagePin);
    if (written < 0 || written >= size) {
      out[0] = '\0';
      return 0;
    }
    return 1;
  }
  return 0;
}

// ---- the wire segment ----

int CWireConnPoint::GetLayoutComponentText(char* out, int size, int* code) {
  CWireSeg* wire = dynamic_cast<CWireSeg*>(m_net);
  if (!wire) {
    if (code) *code = 0;
    if (out && size > 0) out[0] = '\0';
    return 0;
  }
  return wire->GetLayoutComponentText(out, size, code);
}

CWireConnPoint::CWireConnPoint(const CSchPoint* point) : CConnPoint(point) {}
CWireConnPoint::~CWireConnPoint() = default;

int CWireConnPoint::AttachToPage(CSchPage* page, int) {
  if (!m_id && !HasLink()) m_id = page->NextObjectId();
  const int result = Connect(page, nullptr);
  if (!m_id) m_id = page->NextObjectId();
  return result;
}
CSchObject* CWireConnPoint::Clone() {
  CWireConnPoint* copy = static_cast<CWireConnPoint*>(CloneGeometry());
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data)->CloneAttribute();
    a->SetAttrFlags(a->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver));
    Append(copy->EnsureAttributes(), a);
  }
  return copy;
}
CSchObject* CWireConnPoint::BeginEdit(CSchPage* page) {
  if (!page || !m_net) return nullptr;
  CSchObject* current = m_net->BeginEdit(page);
  if (!current) return nullptr;
  CNetObject* net = dynamic_cast<CNetObject*>(current);
  if (CSchObject* found = net ? net->FindSegmentById(m_id) : nullptr) return found;
  if (!(current->GetFlags() & SCHOBJ_SUBCLASS_200)) return EditCopyBeyondNet(page, current);
  CSchObject* found = page->GetEditCopy(this);
  if (found && !(found->GetFlags() & SCHOBJ_SUBCLASS_200))
    if (CConnPoint* s = dynamic_cast<CConnPoint*>(found)) s->SetNet(m_net);
  return found;
}
char* CWireConnPoint::Read(CManagedFile* reader, char* line, int size, int* error) {
  return ReadSegmentRecord(reader, line, size, error);
}
int CWireConnPoint::Write(CManagedFile* stream) { return WriteSegmentRecord(stream); }
void* CWireConnPoint::AddToPageList(CSchPage*) { return nullptr; }

// A placed wire segment joins a wire: the wire it was last part of when
// that one was deleted (so that undoing a delete keeps the wire's id), else
// a new one. Then the pins lying on it are joined, every bus is offered the
// wire, buses meeting at one end of the segment are joined, and the wires it
// touches are merged with it.
int CWireConnPoint::Connect(CSchPage* page, CPtrDList* undo) {
  if (IsDegenerate()) {
    AddFlags(SCHOBJ_RETIRED);
    return 1;
  }
  if (!page) return 0;
  CNetObject* home = m_formerNet;
  CWireSeg* wire = dynamic_cast<CWireSeg*>(home);
  if (wire && (wire->GetFlags() & SCHOBJ_RETIRED)) {
    PtrListRemove(undo, wire);
    wire->ClearFlags(SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED);
    wire->AddFlags(SCHOBJ_SUBCLASS_200);
    if (wire->GetLink() && wire->GetLink()->GetAttributes()) wire->CopyAttributesFrom(wire->GetLink()->GetAttributes());
  } else {
    wire = new CWireSeg;
    wire->SetId(page->NextObjectId(), nullptr);
    if (home && home->GetLink()) {
      wire->SetLink(home->GetLink());
      if (home->GetFlags() & SCHOBJ_SUBCLASS_200) wire->CopyAttributesFrom(home->GetLink()->GetAttributes());
    }
    page->AddEditCopy(wire);
  }
  wire->AttachToPage(page, 0);
  wire->AddSegment(this);
  // Pins lying on the wire.
  for (CPtrDList* list : {page->GetPartList(), page->GetPortList(), page->GetViewpointList(), page->GetMarkerList()}) {
    CPtrDListNode* last = list->GetTail();
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      if (CPartBase* part = dynamic_cast<CPartBase*>(static_cast<CSchObject*>(n->data)))
        part->ConnectNetSegment(wire, page, undo);
      if (n == last) break;
    }
  }
  // Buses: an older one is worked on through its current version. Only
  // the buses the level shows: a version replaced or undone is history,
  // and a copy of it or a junction to it would bring it back.
  std::vector<CNetObject*> buses;
  for (CPtrDListNode* n = page->GetBusList()->GetHead(); n; n = n->next) {
    CNetObject* bus = static_cast<CNetObject*>(n->data);
    if ((bus->GetFlags() & SCHOBJ_RETIRED) || !page->GetBusList()->IsVisible(bus, true)) continue;
    buses.push_back(bus);
  }
  std::vector<CNetObject*> atStart, atEnd;
  for (CNetObject* bus : buses) {
    CNetObject* current = bus->CurrentCopy(page);
    if (!current) return WIRE_CONNECT_NO_CURRENT_BUS;
    current->MeetWire(wire, wire->GetSegments(), page, undo);
    if (current->FindSegmentThrough(m_position)) atStart.push_back(current);
    if (current->FindSegmentThrough(m_end)) atEnd.push_back(current);
  }
  // A bus joined away at one end is met at the other through the bus that
  // took it in: taken off the page, it must take in nothing more, or the
  // junctions it gained would name a bus that no longer exists once it is
  // destroyed.
  std::vector<std::pair<CNetObject*, CNetObject*>> takenBy;
  auto survivor = [&takenBy](CNetObject* bus) {
    for (std::size_t hops = 0; hops <= takenBy.size() && (bus->GetFlags() & SCHOBJ_RETIRED); ++hops) {
      auto found = std::find_if(takenBy.begin(), takenBy.end(), [bus](const auto& t) { return t.first == bus; });
      if (found == takenBy.end()) break;
      bus = found->second;
    }
    return bus;
  };
  for (std::vector<CNetObject*>* group : {&atStart, &atEnd}) {
    if (group->size() < 2) continue;
    CNetObject* keep = survivor((*group)[0]);
    for (std::size_t i = 1; i < group->size(); ++i) {
      CNetObject* other = survivor((*group)[i]);
      if (other == keep || ((keep->GetFlags() | other->GetFlags()) & SCHOBJ_RETIRED)) continue;
      CNetObject* joined = keep->MeetBus(other, nullptr, page, undo);
      if (!joined) continue;
      for (CNetObject* met : {keep, other})
        if (met != joined && (met->GetFlags() & SCHOBJ_RETIRED)) takenBy.emplace_back(met, joined);
      keep = joined;
    }
  }
  // Wires it touches.
  CNetObject* result = page->MergeTouchingNets(wire, undo);
  if (result) {
    if (!result->GetLink() && home && home->GetLink()) result->SetLink(home->GetLink());
  } else {
    page->AddEditCopy(wire);
  }
  return 0;
}

CConnPoint* CWireConnPoint::CloneGeometry() {
  CWireConnPoint* copy = new CWireConnPoint(&m_position);
  copy->m_end = m_end;
  copy->m_formerNet = m_formerNet;
  return copy;
}
CConnPoint* CWireConnPoint::CopyForPage(CSchPage* page) {
  if (!page) return nullptr;
  CWireConnPoint* copy = new CWireConnPoint;
  if (copy->CopyFromSegment(page, this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void CWireConnPoint::AddToSelection(CPtrDList* selection, int) { AddSegmentRecord(selection, 1); }

// ---- drawing of wire segments (display element WIRE) ----

namespace {

struct Ends {
  CSchPoint a, b;
};

// The segment as dragged: state 2 moves only the end, 3 only the start.
Ends Displaced(const CConnPoint* s, int dx, int dy) {
  Ends e{s->GetStart(), s->GetEnd()};
  const int state = s->GetSelectionState();
  if (state != 3) e.b = CSchPoint(e.b.x + dx, e.b.y + dy);
  if (state != 2) e.a = CSchPoint(e.a.x + dx, e.a.y + dy);
  return e;
}

bool FastMode(COutputDevice* device) { return device->GetMarkerFlag() || GetGlobalMarkerSwitch(); }

void DrawMidCross(COutputDevice* device, const Ends& e) {
  const int half = GetGlobalMarkerSize() / 2;
  const int mx = e.a.x + (e.b.x - e.a.x) / 2, my = e.a.y + (e.b.y - e.a.y) / 2;
  device->DrawLine(mx - half, my - half, mx + half, my + half);
  device->DrawLine(mx - half, my + half, mx + half, my - half);
}

const CDisplayAttrs& WireAttrs() { return GetDisplayMap().GetItem(DE_WIRE).m_attrs; }

bool MeetsClip(const CConnPoint* s, const CSchRect* clip) {
  if (!clip) return true;
  CSchRect box(s->GetStart(), s->GetEnd());
  box.Normalize();
  CSchRect c = *clip;
  c.Normalize();
  return CBox::Intersect(c, box, nullptr) != 0;
}

}  // namespace

int CWireConnPoint::Draw(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !GetDisplayMap().GetItem(DE_WIRE).IsVisible() || (m_flags & SCHOBJ_CONNECTIONS_DIRTY)) return 0;
  if (!MeetsClip(this, clip)) return 0;
  {
    CScopedLineColor colour(device, WireAttrs().m_lineColor);
    CScopedLineWidth width(device, WireAttrs().m_lineWidth);
    device->DrawLine(m_position.x, m_position.y, m_end.x, m_end.y);
  }
  DrawAttributes(clip);
  return 0;
}

int CWireConnPoint::Erase(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !MeetsClip(this, clip)) return 0;
  {
    CScopedLineWidth width(device, WireAttrs().m_lineWidth);
    device->EraseLine(m_position.x, m_position.y, m_end.x, m_end.y);
  }
  if (m_attributes)
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) EraseAttribute(static_cast<CAttribute*>(n->data));
  return 0;
}

int CWireConnPoint::ShowHighlight(int on) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const Ends e{m_position, m_end};
  if (FastMode(device)) {
    DrawMidCross(device, e);
    return 0;
  }
  CScopedLineColor colour(device, on ? GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor
                                     : WireAttrs().m_lineColor);
  CScopedLineWidth width(device, WireAttrs().m_lineWidth);
  device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  return 0;
}

int CWireConnPoint::Highlight(int dx, int dy) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const Ends e = Displaced(this, dx, dy);
  const bool fast = FastMode(device);
  CScopedLineWidth width(device, WireAttrs().m_lineWidth);
  if (!(dx == 0 && dy == 0 && fast)) device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  if (fast) DrawMidCross(device, e);
  return 0;
}

// Exclusive-or drawing in the RUBBERBAND colour, in the rubber bands' own
// not-xor mode: the colour is black by default, which a plain xor pen
// would leave unseen. The previous drawing mode comes back when erasing or
// in the fast display mode.
void CWireConnPoint::DrawRubberBand(int dx, int dy, int erase) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  const Ends e = Displaced(this, dx, dy);
  const int previous = device->SetDrawMode(DRAWMODE_NOT_XOR);
  {
    CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_RUBBERBAND).m_attrs.m_lineColor);
    CScopedLineWidth width(device, WireAttrs().m_lineWidth);
    device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  }
  if (erase || FastMode(device)) device->SetDrawMode(previous);
}
