// Net segments: the segment base (geometry, attribute hand-over between a
// segment and its net) and the bus segment with its Connect and drawing.
#include "schematic/objects/conn_point.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/numbers.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/sheets/page.h"

namespace {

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
  if (m_net) PtrListRemove(m_net->GetSegments(), this);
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

// ---- the segment base: geometry, attributes, record ----

namespace {

long long SegmentCross(const CSchPoint& a, const CSchPoint& b, const CSchPoint& p) {
  return (static_cast<long long>(b.x) - a.x) * (static_cast<long long>(p.y) - a.y) - (static_cast<long long>(b.y) - a.y) * (static_cast<long long>(p.x) - a.x);
}
bool SegmentWithin(int v, int a, int b) { return (a <= b) ? (a <= v && v <= b) : (b <= v && v <= a); }
}  // namespace

void CConnPoint::SetNet(CNetObject* net) {
  m_net = net;
  if (net) m_formerNet = net;
}

bool CConnPoint::IsOnSegment(const CSchPoint& p) const {
  if (SegmentCross(m_position, m_end, p) != 0) return false;
  return SegmentWithin(p.x, m_position.x, m_end.x) && SegmentWithin(p.y, m_position.y, m_end.y);
}

const CSchPoint* CConnPoint::EndAt(const CSchPoint& p) const {
  if (p == m_position) return &m_position;
  if (p == m_end) return &m_end;
  return nullptr;
}

bool CConnPoint::IsCollinearWith(const CConnPoint* other) const {
  if (SegmentCross(m_position, m_end, other->m_position) != 0 || SegmentCross(m_position, m_end, other->m_end) != 0) return false;
  return IsOnSegment(other->m_position) || IsOnSegment(other->m_end) || other->IsOnSegment(m_position) ||
         other->IsOnSegment(m_end);
}

bool CConnPoint::OverlapsCollinear(const CConnPoint* other) const {
  if (!IsCollinearWith(other)) return false;
  // Overlap length along the dominant axis.
  const bool horizontalish = std::abs(m_end.x - m_position.x) >= std::abs(m_end.y - m_position.y);
  auto lo = [&](const CConnPoint* s) {
    return horizontalish ? std::min(s->m_position.x, s->m_end.x) : std::min(s->m_position.y, s->m_end.y);
  };
  auto hi = [&](const CConnPoint* s) {
    return horizontalish ? std::max(s->m_position.x, s->m_end.x) : std::max(s->m_position.y, s->m_end.y);
  };
  return std::min(hi(this), hi(other)) - std::max(lo(this), lo(other)) > 0;
}

void CConnPoint::AttachTo(CNetObject* net) {
  if (net) net->AdoptSegmentAttributes(m_attributes);
}
void CConnPoint::DetachFrom(CNetObject* net) {
  if (net) net->DropSegmentAttributes(m_attributes);
}

void CConnPoint::TakeAttributesFrom(CConnPoint* other) {
  if (!other || !other->m_attributes) return;
  EnsureAttributes();
  // The group in front of the other's list is shared with the version the
  // other segment was copied from, which still owns it for undo: such an
  // attribute is taken as a copy and never deleted here.
  for (CPtrDListNode* n = other->m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    const bool owned = !InFrontGroup(other->m_attributes, a);
    if (FindMatchingAttr(m_attributes, a, 0)) {
      // The other's text goes from the screen: this segment shows its own.
      other->EraseAttribute(a);
      if (owned) delete a;
    } else {
      m_attributes->AddTail(owned ? a : a->CloneAttribute());
    }
  }
  other->m_attributes->RemoveAll();
}

// LABEL and TAG attributes of source whose text lies within this segment's
// horizontal or its vertical extent move here.
int CConnPoint::SplitAttributesFrom(CConnPoint* source) {
  if (!source || source == this || !source->m_attributes || source->m_attributes->GetCount() == 0) return 0;
  EnsureAttributes();
  std::vector<CAttribute*> moving;
  bool label = false;
  for (CPtrDListNode* n = source->m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    int index = -1;
    if (!a->GetWellKnownIndex(&index) || (index != CAttribute::WK_LABEL && index != CAttribute::WK_TAG)) continue;
    CSchPoint at;
    source->GetAttributePosition(a, &at);
    if (SegmentWithin(at.x, m_position.x, m_end.x) || SegmentWithin(at.y, m_position.y, m_end.y)) {
      moving.push_back(a);
      label = label || index == CAttribute::WK_LABEL;
    }
  }
  // One the source shares with the version it was copied from (the group in
  // front of its list) stays that version's: this segment takes a copy.
  CPtrDList moved;
  for (CAttribute* a : moving) {
    const bool owned = !InFrontGroup(source->m_attributes, a);
    RemoveItem(source->m_attributes, a);
    CAttribute* mine = owned ? a : a->CloneAttribute();
    m_attributes->AddTail(mine);
    moved.AddTail(mine);
  }
  if (!moving.empty() && m_net && source->m_net) {
    if (m_net != source->m_net) {
      // The texts name this net now, no longer the source's.
      m_net->AdoptSegmentAttributes(&moved);
      source->m_net->DropSegmentAttributes(&moved);
    } else if (label && m_net->GetLabelSegment() == source) {
      m_net->SetLabelSegment(this);
    }
  }
  moved.RemoveAll();
  return 1;
}

int CConnPoint::CopyFromSegment(CSchPage* page, CConnPoint* source) {
  if (!source) return 1;
  const int code = CSchObject::CopyFrom(page, source);
  if (code) return code;
  m_position = source->m_position;
  m_end = source->m_end;
  m_net = nullptr;
  return 0;
}

void CConnPoint::UpdateAttribute(CAttribute* a) {
  if (!a || !m_attributes) return;
  if (CAttribute* own = FindMatchingAttr(m_attributes, a, 0)) own->SetValue(a->GetValue());
}
bool CConnPoint::ShowsAttribute(const CAttribute* a) const {
  return a && m_attributes && FindMatchingAttr(m_attributes, const_cast<CAttribute*>(a), 0);
}
bool CConnPoint::HasLabelAttribute() const {
  return m_attributes && FindAttrById(m_attributes, CAttribute::WK_LABEL, 0);
}

void CConnPoint::GetBounds(CSchRect* out) {
  *out = CSchRect(m_position, m_end);
  out->Normalize();
}

int CConnPoint::HandOverAttributes(const CSchPoint& point) {
  if (!m_net || !m_attributes || m_attributes->GetCount() == 0) return 0;
  // The net's own hit test lists the candidates, in its segment order; the
  // tolerance takes in the whole net.
  CPtrDList hits;
  m_net->HitTest(&point, 1000000, nullptr, &hits);
  CConnPoint* heir = nullptr;
  for (CPtrDListNode* n = hits.GetHead(); n; n = n->next) {
    auto* record = static_cast<SchHitRecord*>(n->data);
    auto* s = dynamic_cast<CConnPoint*>(record->object);
    if (!heir && s && s != this && s->GetNet() == m_net) heir = s;
    delete record;
  }
  hits.RemoveAll();
  if (!heir) return 0;
  heir->TakeAttributesFrom(this);
  if (m_net->GetLabelSegment() == this) m_net->SetLabelSegment(heir);
  return 1;
}

int CConnPoint::HandOverRoles(int) { return HandOverAttributes(m_position); }

char* CConnPoint::ReadSegmentRecord(CManagedFile* reader, char* line, int size, int* error) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  unsigned long id = 0;
  if (std::sscanf(line, "%*s %d %d %d %d %lu", &x1, &y1, &x2, &y2, &id) < 5) {
    if (error) *error = 2822;
    return nullptr;
  }
  m_position = CSchPoint(x1, y1);
  m_end = CSchPoint(x2, y2);
  m_id = id;
  char* next = NextRecordLine(reader, line, size);
  if (next && next[0] == 'a') {
    EnsureAttributes();
    int err = 0;
    next = ReadAttributeRecords(m_attributes, reader, line, size, &err, 0x80);
    if (err && error) *error = err;
  }
  return next;
}

int CConnPoint::WriteSegmentRecord(CManagedFile* stream) {
  const int code = stream->Printf("s %d %d %d %d %lu%s", m_position.x, m_position.y, m_end.x, m_end.y, m_id, "\n");
  if (code) return code;
  return m_attributes ? WriteAttributes(m_attributes, stream, 0x18) : 0;
}

bool CConnPoint::TouchesEnd(const CConnPoint* other) const {
  return other && (IsOnSegment(other->m_position) || IsOnSegment(other->m_end));
}

namespace {

// Closed intervals meet when each one's top reaches the other's bottom;
// open ones need a stretch of positive length in common.
bool IntervalsMeet(int a1, int a2, int b1, int b2, bool strict) {
  const int aLo = std::min(a1, a2), aHi = std::max(a1, a2), bLo = std::min(b1, b2), bHi = std::max(b1, b2);
  return strict ? (aLo < bHi && bLo < aHi) : (aHi >= bLo && bHi >= aLo);
}

bool SegmentsOverlap(const CConnPoint* a, const CConnPoint* b, bool strict) {
  const CSchPoint &a1 = a->GetStart(), &a2 = a->GetEnd(), &b1 = b->GetStart(), &b2 = b->GetEnd();
  if (a->IsHorizontal())
    return b->IsHorizontal() && b1.y == a1.y && IntervalsMeet(a1.x, a2.x, b1.x, b2.x, strict);
  if (a->IsVertical()) return b->IsVertical() && b1.x == a1.x && IntervalsMeet(a1.y, a2.y, b1.y, b2.y, strict);
  // Diagonal: the boxes are not apart and both ends of b lie on a's line.
  if (!IntervalsMeet(a1.x, a2.x, b1.x, b2.x, false) || !IntervalsMeet(a1.y, a2.y, b1.y, b2.y, false)) return false;
  auto onLine = [&](const CSchPoint& p) {
    return static_cast<long long>(a2.y - a1.y) * (a2.x - p.x) == static_cast<long long>(a2.x - a1.x) * (a2.y - p.y);
  };
  return onLine(b1) && onLine(b2);
}

int ClampToInt(long long v) {
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

bool CConnPoint::Overlaps(const CConnPoint* other) const { return other && SegmentsOverlap(this, other, false); }
bool CConnPoint::OverlapsStrictly(const CConnPoint* other) const { return other && SegmentsOverlap(this, other, true); }

int CConnPoint::HitDistance(const CSchPoint* p) {
  const int d = p ? Distance(*p, nullptr, -1) : -1;
  return d < 0 ? 2147483647 : d;
}

int CConnPoint::Distance(const CSchPoint& p, CSchPoint* nearest, int tolerance) const {
  const int x1 = m_position.x, y1 = m_position.y, x2 = m_end.x, y2 = m_end.y;
  if (tolerance >= 0) {
    const long long t = tolerance;
    if (p.x < std::min(x1, x2) - t || p.x > std::max(x1, x2) + t) return -1;
    if (p.y < std::min(y1, y2) - t || p.y > std::max(y1, y2) + t) return -1;
  }
  CSchPoint foot;
  int distance = 0;
  if (IsHorizontal() || IsVertical()) {
    // Along the segment's axis (a) and across it (c).
    const bool vertical = IsVertical();
    const long long pa = vertical ? p.y : p.x, a1 = vertical ? y1 : x1, a2 = vertical ? y2 : x2;
    if ((pa > a1 && pa > a2) || (pa < a1 && pa < a2)) {
      const long long d1 = pa > a1 ? pa - a1 : a1 - pa, d2 = pa > a2 ? pa - a2 : a2 - pa;
      foot = d1 >= d2 ? m_end : m_position;
      distance = IntDistance(ClampToInt(static_cast<long long>(p.x) - foot.x),
                             ClampToInt(static_cast<long long>(p.y) - foot.y));
    } else if (vertical) {
      distance = ClampToInt(std::llabs(static_cast<long long>(p.x) - x1));
      foot = CSchPoint(x2, p.y);
    } else {
      distance = ClampToInt(std::llabs(static_cast<long long>(p.y) - y1));
      foot = CSchPoint(p.x, y2);
    }
  } else {
    // The line e*x + b*y + d = 0 through both ends; h is the signed
    // distance, truncated like every division here. Products are taken in
    // 64 bits so that coordinates from a file cannot overflow.
    const long long e = static_cast<long long>(y2) - y1, b = static_cast<long long>(x1) - x2;
    const long long m = std::max(1, IntDistance(ClampToInt(e), ClampToInt(b)));
    const long long d = -(y2 * b) - x2 * e;
    const long long h = (b * p.y + e * p.x + d) / m;
    distance = ClampToInt(h < 0 ? -h : h);
    if (tolerance >= 0 && distance > tolerance) return -1;
    const long long x = p.x - e * h / m;
    foot = CSchPoint(ClampToInt(x), ClampToInt(-((d + e * x) / b)));
  }
  if (nearest) *nearest = foot;
  return distance;
}

namespace {

// The ends turned (mirrored) as RotateAbout (FlipAbout) turns them; false
// when a coordinate would leave the page's range.
bool TurnEnds(CSchPoint* start, CSchPoint* end, const CSchPoint* centre, bool mirror) {
  const int angle = mirror ? 0 : 900, flip = mirror ? 1 : 0;
  if (centre && start->Transform(centre, 0, 0, angle, flip)) return false;
  const CSchPoint about = centre ? *centre : *start;
  return end->Transform(&about, 0, 0, angle, flip) == 0;
}

}  // namespace

void CConnPoint::MoveAttributeTexts(const int delta[2]) {
  if (!m_attributes) return;
  std::vector<CAttribute*> all;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) all.push_back(static_cast<CAttribute*>(n->data));
  // Shared texts are not moved for everyone: each becomes the segment's own.
  for (CAttribute* a : all) PrivateCopyOf(a);
  MoveAll(m_attributes, delta);
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) static_cast<CAttribute*>(n->data)->UpdateExtent();
}

int CConnPoint::Move(const int delta[2]) {
  if (!delta) return 0;
  m_position = CSchPoint(m_position.x + delta[0], m_position.y + delta[1]);
  m_end = CSchPoint(m_end.x + delta[0], m_end.y + delta[1]);
  MoveAttributeTexts(delta);
  return 0;
}

int CConnPoint::CanCommit(CSchPage* page) { return CSchObject::CanCommit(page) && !IsDegenerate() ? 1 : 0; }

namespace {

// A labelled net split in two by a segment's leaving: each half left
// without a label goes to the net's relabel operation with the old name on
// its first segment (a bus takes the name again; a wire does nothing).
void RelabelHalves(CNetObject* net, CNetObject* split, const std::string& label, CSchPage* page) {
  if (!split || label.empty() || !page) return;
  for (CNetObject* half : {net, split}) {
    const char* now = half->GetLabel();
    if (now && *now) continue;
    CConnPoint* first = nullptr;
    for (CPtrDListNode* n = half->GetSegments()->GetHead(); n && !first; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (!(s->GetFlags() & SCHOBJ_RETIRED)) first = s;
    }
    if (first) half->Relabel(page, first, label.c_str(), page->GetSchematic());
  }
}

std::string LabelOf(CNetObject* net) {
  const char* label = net ? net->GetLabel() : nullptr;
  return label ? label : "";
}

}  // namespace

int CConnPoint::DetachFromPage(CSchPage* page, int) {
  if (!m_net) return 0;
  CNetObject* net = m_net;
  CNetObject* split = nullptr;
  const std::string label = LabelOf(net);
  const int removal = net->RemoveSegment(page, this, nullptr, &split);
  RelabelHalves(net, split, label, page);
  if (removal == 0) {
    if (page) net->DetachFromPage(page, 0);
    if (m_formerNet)
      net->AddFlags(SCHOBJ_RETIRED);
    else if (!(net->GetFlags() & SCHOBJ_RETIRED))
      delete net;
  }
  m_net = nullptr;
  if (page) page->SetModified(1);
  return 0;
}

int CConnPoint::MoveOnPage(CSchPage* page, const int delta[2], int) {
  if (!delta) return 0;
  if (m_net) {
    CNetObject* net = m_net;
    CNetObject* split = nullptr;
    const std::string label = LabelOf(net);
    const int removal = net->RemoveSegment(page, this, nullptr, &split);
    RelabelHalves(net, split, label, page);
    if (removal == 0 && page) {
      net->DetachFromPage(page, 0);
      net->AddFlags(SCHOBJ_RETIRED);
    }
    m_net = nullptr;
    if (page) page->SetModified(1);
  }
  const int state = GetSelectionState();
  const CSchPoint by(delta[0], delta[1]);
  if (state == 2) {
    m_end = CSchPoint(m_end.x + by.x, m_end.y + by.y);
  } else {
    m_position = CSchPoint(m_position.x + by.x, m_position.y + by.y);
    if (state != 3) m_end = CSchPoint(m_end.x + by.x, m_end.y + by.y);
  }
  if (IsDegenerate()) {
    m_flags |= SCHOBJ_RETIRED;
    return 1;
  }
  MoveAttributeTexts(delta);
  return 0;
}

int CConnPoint::CanRotateAbout(const CSchPoint* centre, const int offset[2]) {
  CSchPoint a = m_position, b = m_end;
  if (!TurnEnds(&a, &b, centre, false)) return 0;
  const int dx = offset ? offset[0] : 0, dy = offset ? offset[1] : 0;
  return static_cast<long long>(std::min(a.x, b.x)) + dx >= 0 && static_cast<long long>(std::min(a.y, b.y)) + dy >= 0;
}

int CConnPoint::CanFlipAbout(const CSchPoint* centre, const int offset[2]) {
  CSchPoint a = m_position, b = m_end;
  if (!TurnEnds(&a, &b, centre, true)) return 0;
  return static_cast<long long>(std::min(a.x, b.x)) + (offset ? offset[0] : 0) >= 0;
}

void CConnPoint::PlaceTextsAgain() {
  if (!m_attributes) return;
  std::vector<CAttribute*> labels, values;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    int index = -1;
    if (a->GetWellKnownIndex(&index) && index == CAttribute::WK_LABEL) {
      if (a->IsVisible()) labels.push_back(a);
    } else if (a->GetLastElement() == DE_SIM_VOLTAGES || a->GetLastElement() == DE_SIM_CURRENTS) {
      values.push_back(a);
    }
  }
  // The label first: a bias value sits below it. Shared texts are placed
  // for this segment only.
  for (CAttribute* a : labels)
    if (CAttribute* own = PrivateCopyOf(a)) PlaceLabel(own);
  for (CAttribute* a : values)
    if (CAttribute* own = PrivateCopyOf(a)) PlaceBiasValue(own);
}

int CConnPoint::RotateAbout(const CSchPoint* centre) {
  TurnEnds(&m_position, &m_end, centre, false);
  PlaceTextsAgain();
  return 0;
}

int CConnPoint::FlipAbout(const CSchPoint* centre) {
  TurnEnds(&m_position, &m_end, centre, true);
  PlaceTextsAgain();
  return 0;
}

int CConnPoint::IsDegenerateAt(const CSchPoint* p) { return p && m_position == *p && m_end == *p ? 1 : 0; }

int CConnPoint::EditStateFromBox(const CSchRect& box) const {
  CSchRect b = box;
  b.Normalize();
  const bool start = CBox::Contains(b, m_position), end = CBox::Contains(b, m_end);
  return start && end ? 1 : start ? 3 : end ? 2 : 0;
}

CSchObject* CConnPoint::HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) {
  if (!p || (m_flags & SCHOBJ_RETIRED)) return nullptr;
  const int d = Distance(*p, nullptr, tolerance);
  if (d == -1) return nullptr;
  if (hits) {
    SchHitRecord* record = new SchHitRecord;
    record->object = this;
    MakeHitRecord(record, p);
    hits->AddTail(record);
  }
  if (out) *out = d;
  return this;
}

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

int CNamedConnPoint::Connect(CSchPage* page, CPtrDList* undo) {
  if (IsDegenerate()) {
    m_flags |= SCHOBJ_RETIRED;
    return 1;
  }
  if (!page) return 0;
  CBusSeg* bus = nullptr;
  if (m_formerNet && (m_formerNet->GetFlags() & SCHOBJ_RETIRED)) {
    bus = static_cast<CBusSeg*>(m_formerNet);
    PtrListRemove(undo, bus);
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
      if (IsOfEarlierLevel(wire, page)) {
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

CSchObject* CConnPoint::BeginEdit(CSchPage* page) {
  if (!page || !m_net) return nullptr;
  CSchObject* copy = m_net->BeginEdit(page);
  if (!copy) return nullptr;
  if (!(copy->GetFlags() & SCHOBJ_RETIRED)) {
    CNetObject* net = dynamic_cast<CNetObject*>(copy);
    if (CSchObject* found = net ? net->FindSegmentById(m_id) : nullptr) return found;
  }
  return EditCopyBeyondNet(page, copy);
}

CSchObject* CConnPoint::EditCopyBeyondNet(CSchPage* page, CSchObject* netCopy) {
  CSchObject* found = page->GetEditCopy(this);
  if (!found || (found->GetFlags() & SCHOBJ_RETIRED)) return found;
  CSchObject* owner = found->GetOwnerNet();
  if (owner && owner != netCopy && (owner->GetEditStamp() == 0 || owner->GetEditStamp() == page->GetEditLevel()))
    owner->SetLink(m_net);
  return found;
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

void CConnPoint::AddSegmentRecord(CPtrDList* selection, int lineWidth) {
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
  tracker->lineWidth = lineWidth;
  // Segment trackers are not fixed: they go to the tail.
  selection->AddTail(tracker);
}

void CNamedConnPoint::AddToSelection(CPtrDList* selection, int) {
  AddSegmentRecord(selection, GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineWidth);
}

CSchObject* CNamedConnPoint::NewSnapshot(int level) {
  if (!level || !m_net) return nullptr;
  CBusSegVariant* snap = new CBusSegVariant;
  snap->SetIdFrom(m_net);
  return snap;
}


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
