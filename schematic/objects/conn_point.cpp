// Net segments: the segment base (geometry, attribute hand-over between a
// segment and its net) and the bus segment with its Connect and drawing.
#include "schematic/objects/conn_point.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/render/output_device.h"
#include "schematic/sheets/page.h"

namespace {

void RemoveNode(CPtrDList* list, const void* item) {
  CPtrDListNode* node = nullptr;
  if (!list || !list->Find(const_cast<void*>(item), node)) return;
  CPtrDListCursor c{node};
  list->RemoveAt(c);
}

// The two marker switches of the views: the current device's and the
// program-wide one.
bool MarkersOn(COutputDevice* device) { return device->GetMarkerFlag() || GetGlobalMarkerSwitch(); }

}  // namespace

// ---- the segment base ----

CConnPoint::CConnPoint(const CSchPoint* point) : m_net(nullptr), m_formerNet(nullptr) {
  if (point) m_position = *point;
  m_end = m_position;
  m_flags &= ~std::uint32_t(SCHOBJ_SELECTION_MASK);
  EnsureAttributes();
}

CConnPoint::~CConnPoint() {
  if (m_net) RemoveNode(m_net->GetSegments(), this);
}

void CConnPoint::MoveEndAt(const CSchPoint& p, const CSchPoint& q) {
  if (m_position == p)
    m_position = q;
  else
    m_end = q;
}

long long CConnPoint::LengthSquared() const {
  const long long dx = m_end.x - m_position.x, dy = m_end.y - m_position.y;
  return dx * dx + dy * dy;
}

CSchObject* CConnPoint::GetOwnerNet() { return m_net; }

void CConnPoint::CallRubberBand(int dx, int dy, int force) { DrawRubberBand(dx, dy, force); }
bool CConnPoint::HasName() { return HasLabelAttribute(); }
void CConnPoint::SetStoredName(const char*) {}
const char* CConnPoint::GetStoredName() { return nullptr; }

// ---- the bus segment ----

CNamedConnPoint::CNamedConnPoint(const CSchPoint* point) : CConnPoint(point) {}
CNamedConnPoint::~CNamedConnPoint() = default;

bool CNamedConnPoint::HasName() { return !m_storedName.empty() || HasLabelAttribute(); }
void CNamedConnPoint::SetStoredName(const char* text) { m_storedName = text ? text : ""; }
const char* CNamedConnPoint::GetStoredName() { return m_storedName.empty() ? nullptr : m_storedName.c_str(); }

CConnPoint* CNamedConnPoint::CloneGeometry() {
  CNamedConnPoint* copy = new CNamedConnPoint(&m_position);
  copy->m_end = m_end;
  copy->m_storedName = m_storedName;
  copy->m_formerNet = m_formerNet;
  return copy;
}

CSchObject* CNamedConnPoint::Clone() {
  CNamedConnPoint* copy = new CNamedConnPoint(&m_position);
  copy->m_end = m_end;
  copy->m_storedName = m_storedName;
  if (m_attributes) {
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next)
      Append(copy->m_attributes, new CAttribute(*static_cast<CAttribute*>(n->data)));
  }
  return copy;
}

CConnPoint* CNamedConnPoint::CopyForPage(CSchPage* page) {
  if (!page) return nullptr;
  CNamedConnPoint* copy = new CNamedConnPoint;
  if (copy->CopyFromSegment(page, this) != 0) {
    delete copy;
    return nullptr;
  }
  if (m_net) {
    copy->m_storedName = m_storedName;
    m_storedName.clear();
  }
  return copy;
}

int CNamedConnPoint::AttachToPage(CSchPage* page, int mode) {
  (void)mode;
  if (!page) return 0;
  if (!m_link && !m_id) m_id = page->NextObjectId();
  const int result = Connect(page, nullptr);
  if (!m_id) m_id = page->NextObjectId();
  return result;
}

int CNamedConnPoint::DetachFromPage(CSchPage*, int) {
  if (m_net) RemoveNode(m_net->GetSegments(), this);
  m_net = nullptr;
  return 0;
}

int CNamedConnPoint::Connect(CSchPage* page, CPtrDList* undo) {
  if (IsDegenerate()) {
    m_flags |= SCHOBJ_RETIRED;
    return 1;
  }
  if (!page) return 0;
  CBusSeg* bus = nullptr;
  if (m_formerNet && (m_formerNet->GetFlags() & SCHOBJ_RETIRED)) {
    bus = static_cast<CBusSeg*>(m_formerNet);
    RemoveNode(undo, bus);
    bus->ClearFlags(SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED);
    bus->AddFlags(SCHOBJ_SUBCLASS_200);
    if (bus->GetLink() && bus->GetLink()->GetAttributes()) bus->CopyAttributesFrom(bus->GetLink()->GetAttributes());
  } else {
    bus = new CBusSeg;
    bus->SetId(page->NextObjectId(), nullptr);
    if (m_formerNet && m_formerNet->GetLink()) bus->SetLink(m_formerNet->GetLink());
    page->AddEditCopy(bus);
  }
  page->AddBus(bus);
  bus->AddSegment(this);
  bus->CopyAttributesFrom(m_attributes);
  if (HasLabelAttribute()) {
    bus->SetLabelSegment(this);
  } else if (!m_storedName.empty()) {
    delete bus->SetLabel(this, nullptr, page, m_storedName.c_str());
  } else {
    bus->SetLabelSegment(nullptr);
  }
  // Pins lying on the bus.
  for (CPtrDList* list : {page->GetPartList(), page->GetPortList(), page->GetViewpointList(), page->GetMarkerList()}) {
    if (!list) continue;
    CPtrDListNode* last = list->GetTail();
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* o = static_cast<CSchObject*>(n->data);
      if (CPartBase* part = dynamic_cast<CPartBase*>(o)) part->ConnectBusSegment(bus, page, undo);
      if (n == last) break;
    }
  }
  // Wires meeting the segment.
  std::vector<CNetObject*> atStart, atEnd;
  {
    CVisibleIter it(page->GetWireList(), page);
    std::vector<CNetObject*> wires;
    for (CSchObject* o = it.FirstVisible(); o; o = it.NextVisible()) wires.push_back(static_cast<CNetObject*>(o));
    for (CNetObject* wire : wires) {
      const int stamp = wire->GetEditStamp();
      if (stamp >= 1 && stamp < page->GetEditLevel()) {
        wire->BeginEdit(page);
        continue;
      }
      if (wire->FindSegmentThrough(m_position)) atStart.push_back(wire);
      if (wire->FindSegmentThrough(m_end)) atEnd.push_back(wire);
      wire->Meet(bus, nullptr, page, undo);
    }
  }
  for (std::vector<CNetObject*>* group : {&atStart, &atEnd}) {
    if (group->size() < 2) continue;
    CNetObject* keep = (*group)[0];
    for (std::size_t i = 1; i < group->size(); ++i) {
      if ((*group)[i] == keep) continue;
      if (CNetObject* result = keep->AbsorbWire(page, (*group)[i], undo)) keep = result;
    }
  }
  CNetObject* result = page->MergeTouchingNets(bus, undo);
  if (result && !result->GetLink()) {
    if (m_formerNet && m_formerNet->GetLink()) result->SetLink(m_formerNet->GetLink());
    page->AddEditCopy(result);
  }
  if (!result) result = bus;
  result->CleanJunctions(page);
  result->CollectConnected(nullptr);
  return 0;
}

CSchObject* CNamedConnPoint::BeginEdit(CSchPage* page) {
  if (!page || !m_net) return nullptr;
  CSchObject* copy = m_net->BeginEdit(page);
  if (!copy) return nullptr;
  if (!(copy->GetFlags() & SCHOBJ_RETIRED)) {
    CNetObject* net = dynamic_cast<CNetObject*>(copy);
    return net ? net->FindSegmentById(m_id) : nullptr;
  }
  CSchObject* found = page->GetEditCopy(this);
  if (found && !(found->GetFlags() & SCHOBJ_RETIRED)) {
    if (CSchObject* owner = found->GetOwnerNet()) owner->SetLink(m_net);
    return found;
  }
  return nullptr;
}

void* CNamedConnPoint::AddToPageList(CSchPage* page) {
  if (!page || !m_link || !m_net) return nullptr;
  void* node = m_net->AddToPageList(page);
  page->SetCurrentLevel(m_net);
  return node;
}

int CNamedConnPoint::DiscardEditCopy(CSchPage* page) {
  if (m_link && !m_storedName.empty()) {
    if (CConnPoint* link = dynamic_cast<CConnPoint*>(m_link)) link->SetStoredName(m_storedName.c_str());
    m_storedName.clear();
  }
  if (m_formerNet) m_formerNet->DiscardEditCopy(page);
  return 0;
}

void CNamedConnPoint::AddToSelection(CPtrDList* selection, int) {
  if (!selection) return;
  SchSegmentTracker* tracker = new SchSegmentTracker;
  GetBounds(&tracker->bounds);
  tracker->object = this;
  tracker->selected = GetSelectionState() == 1 ? 1 : 0;
  tracker->flags = SchSegmentTracker::kSegmentTracker;
  tracker->start = m_position;
  tracker->end = m_end;
  tracker->net = m_net;
  const char* label = m_net ? m_net->GetLabel() : nullptr;
  tracker->label = label ? label : "";
  tracker->lineWidth = GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineWidth;
  // Segment trackers are not fixed: they go to the tail.
  selection->AddTail(tracker);
}

CSchObject* CNamedConnPoint::NewSnapshot(int level) {
  if (!level || !m_net) return nullptr;
  CBusSnapshot* snap = new CBusSnapshot;
  snap->SetIdFrom(m_net);
  return snap;
}

int CNamedConnPoint::CanCommit(CSchPage*) { return 1; }

// ---- the segment record ----

char* CNamedConnPoint::Read(CManagedFile* reader, char* line, int size, int* error) {
  return ReadSegmentRecord(reader, line, size, error);
}

int CNamedConnPoint::Write(CManagedFile* stream) { return WriteSegmentRecord(stream); }

// ---- drawing ----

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

void DrawMidCross(COutputDevice* device, const Ends& e) {
  const int half = GetGlobalMarkerSize() / 2;
  const int mx = e.a.x + (e.b.x - e.a.x) / 2, my = e.a.y + (e.b.y - e.a.y) / 2;
  device->DrawLine(mx - half, my - half, mx + half, my + half);
  device->DrawLine(mx - half, my + half, mx + half, my - half);
}

const CDisplayAttrs& SegmentAttrs() { return GetDisplayMap().GetItem(DE_BUS).m_attrs; }

}  // namespace

int CNamedConnPoint::Draw(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device || !GetDisplayMap().GetItem(DE_BUS).IsVisible() || (m_flags & SCHOBJ_CONNECTIONS_DIRTY)) return 0;
  CSchRect box;
  GetBounds(&box);
  if (clip) {
    CSchRect c = *clip;
    c.Normalize();
    if (!CBox::Intersect(c, box, nullptr)) return 0;
  }
  {
    CScopedDrawMode mode(device, 0);
    CScopedLineColor colour(device, SegmentAttrs().m_lineColor);
    CScopedLineWidth width(device, SegmentAttrs().m_lineWidth);
    device->DrawLine(m_position.x, m_position.y, m_end.x, m_end.y);
  }
  DrawAttributes(clip);
  return 0;
}

int CNamedConnPoint::Erase(const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect box;
  GetBounds(&box);
  if (clip) {
    CSchRect c = *clip;
    c.Normalize();
    if (!CBox::Intersect(c, box, nullptr)) return 0;
  }
  {
    CScopedLineColor colour(device, SegmentAttrs().m_lineColor);
    CScopedLineWidth width(device, SegmentAttrs().m_lineWidth);
    device->EraseLine(m_position.x, m_position.y, m_end.x, m_end.y);
  }
  if (m_attributes)
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) EraseAttribute(static_cast<CAttribute*>(n->data));
  return 0;
}

int CNamedConnPoint::Highlight(int dx, int dy) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const Ends e = Displaced(this, dx, dy);
  CScopedDrawMode mode(device, 8);
  CScopedLineColor colour(device, SegmentAttrs().m_lineColor);
  const bool markers = MarkersOn(device);
  if (!(dx == 0 && dy == 0 && markers)) device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  if (markers) DrawMidCross(device, e);
  return 0;
}

int CNamedConnPoint::ShowHighlight(int on) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const Ends e{m_position, m_end};
  if (!MarkersOn(device)) {
    CScopedDrawMode mode(device, 0);
    CScopedLineColor colour(device, on ? GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor
                                       : SegmentAttrs().m_lineColor);
    device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  } else {
    CScopedDrawMode mode(device, 8);
    DrawMidCross(device, e);
  }
  return 0;
}

void CNamedConnPoint::DrawRubberBand(int dx, int dy, int force) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  const Ends e = Displaced(this, dx, dy);
  const CDisplayAttrs& band = GetDisplayMap().GetItem(DE_RUBBERBAND).m_attrs;
  const int background = force ? 2 : MarkersOn(device) ? 1 : 0;
  const int previous = background ? device->SetBackgroundMode(background) : 0;
  {
    CScopedDrawMode mode(device, 6);
    CScopedLineColor colour(device, band.m_lineColor);
    device->DrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
  }
  if (background) device->SetBackgroundMode(previous);
}
