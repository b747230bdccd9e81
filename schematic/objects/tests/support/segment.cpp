// Test definitions of the base segment's geometry, attribute bookkeeping
// and record (the sheet code's part of the segment).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/record_io.h"

namespace {
// A segment is held as two unsorted end points, and its geometry rests on an exact integer cross
// product: zero means that p lies on the endless line through a and b, and a range check then
// limits it to the segment. The attribute functions move attribute pointers between the lists of
// segments, so each attribute must end up in one list or be deleted. The record functions store
// the ends and id on one line, with the attributes after it.
long long SegmentCross(const CSchPoint& a, const CSchPoint& b, const CSchPoint& p) {
  return static_cast<long long>(b.x - a.x) * (p.y - a.y) - static_cast<long long>(b.y - a.y) * (p.x - a.x);
}
// Both limits count as inside, and a may be larger than b because segment ends are not sorted.
bool SegmentWithin(int v, int a, int b) { return (a <= b) ? (a <= v && v <= b) : (b <= v && v <= a); }
}  // namespace

void CConnPoint::SetNet(CNetObject* net) {
  m_net = net;
  // Clearing the net leaves m_formerNet alone, so the last net the segment belonged to can still
  // be found.
  if (net) m_formerNet = net;
}

bool CConnPoint::IsOnSegment(const CSchPoint& p) const {
  if (SegmentCross(m_position, m_end, p) != 0) return false;
  // For (0,0)-(10,10) the point (12,12) passes the cross product but fails here. Both axes are
  // checked because on a vertical or horizontal segment one of the ranges is a single value.
  return SegmentWithin(p.x, m_position.x, m_end.x) && SegmentWithin(p.y, m_position.y, m_end.y);
}

// The result points into this segment, so it lives no longer than the segment does and follows
// later changes to that end.
const CSchPoint* CConnPoint::EndAt(const CSchPoint& p) const {
  if (p == m_position) return &m_position;
  if (p == m_end) return &m_end;
  return nullptr;
}

bool CConnPoint::IsCollinearWith(const CConnPoint* other) const {
  if (SegmentCross(m_position, m_end, other->m_position) != 0 || SegmentCross(m_position, m_end, other->m_end) != 0) return false;
  // Lying on one line is not enough, the segments must also touch: (0,0)-(10,0) and (20,0)-(30,0)
  // give false. Testing the ends both ways covers the case where one segment contains the other.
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
  // Sharing just an end is no overlap: spans 0..10 and 10..20 give 10 - 10 = 0, while 0..10 and
  // 6..20 give 10 - 6 = 4.
  return std::min(hi(this), hi(other)) - std::max(lo(this), lo(other)) > 0;
}

int CConnPoint::DistanceTo(const CSchPoint& p, CSchPoint* hit, int limit) const {
  CSchRect line(m_position, m_end);
  const int d = line.SegmentDistance(&p);
  // A negative limit means no limit. A distance equal to the limit still counts, and beyond it hit
  // is left unchanged.
  if (limit >= 0 && d > limit) return -1;
  if (hit) line.SegmentNearestPoint(&p, hit);
  return d;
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
  for (CPtrDListNode* n = other->m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    // This segment's own attribute wins over a matching one, which is deleted; the others change
    // owner without being copied.
    if (FindMatchingAttr(m_attributes, a, 0))
      delete a;
    else
      m_attributes->AddTail(a);
  }
  // Each pointer in the old list has by now been deleted or handed over, so the list must not keep
  // it.
  other->m_attributes->RemoveAll();
}

// LABEL and TAG attributes of source whose text lies within this segment's
// horizontal (or vertical) extent move here.
void CConnPoint::SplitAttributesFrom(CConnPoint* source) {
  if (!source || !source->m_attributes) return;
  EnsureAttributes();
  const bool horizontal = m_position.y == m_end.y;
  // Collected first and moved afterwards, so that the walk does not run over nodes that are being
  // removed.
  std::vector<CAttribute*> moving;
  for (CPtrDListNode* n = source->m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    int index = -1;
    if (!a->GetWellKnownIndex(&index) || (index != CAttribute::WK_LABEL && index != CAttribute::WK_TAG)) continue;
    CSchPoint at;
    source->GetAttributePosition(a, &at);
    if (horizontal ? SegmentWithin(at.x, m_position.x, m_end.x) : SegmentWithin(at.y, m_position.y, m_end.y))
      moving.push_back(a);
  }
  for (CAttribute* a : moving) {
    RemoveItem(source->m_attributes, a);
    m_attributes->AddTail(a);
  }
}

int CConnPoint::CopyFromSegment(CSchPage* page, CConnPoint* source) {
  if (!source) return 1;
  const int code = CSchObject::CopyFrom(page, source);
  if (code) return code;
  m_position = source->m_position;
  m_end = source->m_end;
  // The copy starts without a net, whatever net the source is in.
  m_net = nullptr;
  return 0;
}

void CConnPoint::DrawAttributes(const CSchRect*) {}
int CConnPoint::EraseAttribute(CAttribute*) { return 0; }
void CConnPoint::UpdateAttribute(CAttribute* a) {
  if (!a || !m_attributes) return;
  // Only the value is taken over; an attribute without a match here is not added.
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

// Attributes and the label role go to another segment of the net sharing an
// end with this one.
int CConnPoint::HandOverRoles(int) {
  if (!m_net) return 0;
  for (CPtrDListNode* n = m_net->GetSegments()->GetHead(); n; n = n->next) {
    CConnPoint* other = static_cast<CConnPoint*>(n->data);
    // Retired segments cannot inherit. The first remaining neighbour takes everything and the
    // search ends; 0 tells the caller that nobody took over.
    if (other == this || (other->GetFlags() & SCHOBJ_RETIRED)) continue;
    if (!other->EndAt(m_position) && !other->EndAt(m_end)) continue;
    other->TakeAttributesFrom(this);
    if (m_net->GetLabelSegment() == this) m_net->SetLabelSegment(other);
    return 1;
  }
  return 0;
}

char* CConnPoint::ReadSegmentRecord(CManagedFile* reader, char* line, int size, int* error) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  unsigned long id = 0;
  // The leading word is skipped and not counted, so all four coordinates and the id are required.
  // The members are set only after this check.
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
    // The caller's error is written only on failure, so it must be initialised before the call.
    if (err && error) *error = err;
  }
  return next;
}

int CConnPoint::WriteSegmentRecord(CManagedFile* stream) {
  const int code = stream->Printf("s %d %d %d %d %lu%s", m_position.x, m_position.y, m_end.x, m_end.y, m_id, "\n");
  if (code) return code;
  return m_attributes ? WriteAttributes(m_attributes, stream, 0x18) : 0;
}
