/*
 * Brings a net's segments and vias into one canonical form by comparing centre lines and points
 * within small tolerances. Strip masks come first: ComputeMasks must have run, because two items
 * are compared only when their masks share bits on both axes. Repair then drops vias, cuts
 * segments and merges collinear ones, in that order, since merging reads the joined marks that
 * cutting leaves on segment ends. Cutting and merging work on a vector of entries and swap in a
 * new list object only if something changed. Ownership follows the list's front mark throughout:
 * owned segments and vias are deleted when dropped, borrowed ones are only left out.
 */
#include "board/model/net_copper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/model/layer.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_canvas.h"

namespace {

PCBPoint StartOf(const PCBSegment& s) { return {s.x1, s.y1}; }
PCBPoint EndOf(const PCBSegment& s) { return {s.x2, s.y2}; }

// The joined mark of a segment end: the end touches a pad, a via or
// another segment.
constexpr std::uint32_t kJoined = PCB_END_ANCHORED;

// Distance to the infinite line through s, taken as the cross product divided by the length. For s
// from (0,0) to (10,0), the point (15,4) gives |15*0 - 4*10| / 10 = 4, even though it lies past
// the end. A segment without length has no direction, so the distance to its start is used.
double DistanceToLine(const PCBPoint& p, const PCBSegment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double length = std::hypot(dx, dy);
  if (length <= 0.0) return std::hypot(p.x - s.x1, p.y - s.y1);
  return std::fabs((p.x - s.x1) * dy - (p.y - s.y1) * dx) / length;
}

double DistanceToSegment(const PCBPoint& p, const PCBSegment& s) {
  return RepairPointSegmentDistance(p, StartOf(s), EndOf(s));
}

bool OnSegment(const PCBPoint& p, const PCBSegment& s, double tolerance) {
  return DistanceToSegment(p, s) < tolerance;
}

// A cheap filter before the geometry: shared mask bits only mean the two may be close, while no
// shared bit rules the pair out. Masks that no longer fit a segment's ends would therefore hide
// real contacts.
bool SameLayerNear(const PCBSegment& a, const PCBSegment& b) {
  return a.layer == b.layer && BandMasksOverlap(a.xBandMask, a.yBandMask, b.xBandMask, b.yBandMask);
}

// The state word of the end a piece keeps at a cut.
std::uint32_t CutState(bool selected) { return kJoined | (selected ? PCB_END_SELECTED : 0u); }

}  // namespace

// The pad may name its two layers in either order, so they are sorted here; the range tests
// elsewhere rely on low <= high. A null pad gives a record with the position only, span 0 to 0 and
// not selected.
PCBRepairPad RepairPadAt(PCBPadItem* pad, const PCBPoint& at) {
  PCBRepairPad record;
  record.pad = pad;
  record.at = at;
  if (pad != nullptr) {
    const int a = OrderOf(pad->GetStartLayer());
    const int b = OrderOf(pad->GetEndLayer());
    record.low = std::min(a, b);
    record.high = std::max(a, b);
    record.selected = pad->IsSelected() != 0;
  }
  return record;
}

PCBRepairPad RepairPadOfVia(PCBVia* via) {
  PCBPoint at;
  if (via != nullptr) at = {via->GetX(), via->GetY()};
  return RepairPadAt(via, at);
}

// The axes are tested separately, so the accepted area is a square: differences of 0.9e-5 on both
// axes count as equal although the points are about 1.27e-5 apart.
int RepairPointsEqual(const PCBPoint& a, const PCBPoint& b) {
  return (std::fabs(a.x - b.x) < kPCBRepairTolerance && std::fabs(a.y - b.y) < kPCBRepairTolerance) ? 1 : 0;
}

// Projects p onto the line and clamps the parameter t to the segment. With a = (0,0), b = (10,0)
// and p = (15,0), t is 150 / 100 = 1.5, clamped to 1, and the distance is 5. When a and b are the
// same point, t stays 0 and the distance to a results.
double RepairPointSegmentDistance(const PCBPoint& p, const PCBPoint& a, const PCBPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  double t = 0.0;
  if (squared > 0.0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The masks cover only a small spot around the centre, whatever the pad's real size, because the
// repair asks only whether a centre lies on a segment or on another centre.
void ComputePadBandMasks(const PCBRepairPad& pad, const PCBRect* region, const PCBPoint* cellSize) {
  if (pad.pad == nullptr) return;
  PCBSegment probe(pad.at.x + 0.005, pad.at.y, pad.at.x - 0.005, pad.at.y, 0.01, 0.0, nullptr);
  probe.ComputeBandMasks(region, cellSize);
  pad.pad->SetStripMask(0, probe.xBandMask);
  pad.pad->SetStripMask(1, probe.yBandMask);
}

int CollinearOverlapCode(const PCBSegment& d, const PCBSegment& h) {
  if (d.IsZeroLength() || h.IsZeroLength()) return 0;
  const PCBPoint hs = StartOf(h), he = EndOf(h), ds = StartOf(d), de = EndOf(d);
  // Both directions are needed, since a short segment can lie close to a long one whose far end is
  // well off the short one's line. D from (0,0) to (1,5e-7) is within tolerance of H from (0,0) to
  // (100,0), but H's end is 5e-5 from D's line, so the pair is rejected.
  if (DistanceToLine(hs, d) >= kPCBCollinearTolerance || DistanceToLine(he, d) >= kPCBCollinearTolerance ||
      DistanceToLine(ds, h) >= kPCBCollinearTolerance || DistanceToLine(de, h) >= kPCBCollinearTolerance)
    return 0;
  // The units digit tells which ends of H lie on D, the tens digit which ends of D lie on H. With
  // D from 0 to 10 on the x axis, H from 2 to 5 gives 1 + 2 = 3, H from 5 to 15 gives 1 + 20 = 21,
  // and H equal to D gives 33.
  int code = 0;
  if (OnSegment(hs, d, kPCBCollinearTolerance)) code += 1;
  if (OnSegment(he, d, kPCBCollinearTolerance)) code += 2;
  if (OnSegment(ds, h, kPCBCollinearTolerance)) code += 10;
  if (OnSegment(de, h, kPCBCollinearTolerance)) code += 20;
  return code;
}

// Each pin record must hold a pad item: the via and split steps read the strip masks through it
// without a null check.
PCBCopperRepair::PCBCopperRepair(SegmentIter** segments, ViaIter** vias, std::vector<PCBRepairPad> pins,
                                 PCBCanvas* canvas)
    : m_segments(segments), m_vias(vias), m_pins(std::move(pins)), m_canvas(canvas) {}

void PCBCopperRepair::ComputeSegmentMasks(PCBSegment* segment) const {
  // Without a region the masks are zero, and zero masks overlap nothing, so such a segment is
  // skipped by each later comparison.
  if (m_haveRegion)
    segment->ComputeBandMasks(&m_region, &m_cell);
  else
    segment->xBandMask = segment->yBandMask = 0;
}

void PCBCopperRepair::ComputeMasks(const PCBRect& region, const PCBPoint* cellSize, bool masksOnly) {
  m_region = region;
  // A 32nd of the region per cell fits the 32 bits of a mask: a region 16 inches wide gets cells
  // of 0.5 inch. The height is top minus bottom, so y grows upwards. Region and cell are kept,
  // because pieces made later need masks on the same grid.
  m_cell = cellSize != nullptr
               ? *cellSize
               : PCBPoint{(region.right - region.left) / 32.0, (region.top - region.bottom) / 32.0};
  m_haveRegion = true;
  if (m_segments != nullptr && *m_segments != nullptr) {
    SegmentIter* list = *m_segments;
    PCBItem* mark = list->GetFrontMark();
    bool borrowed = mark != nullptr;
    for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next) {
      auto* segment = static_cast<PCBSegment*>(node->data);
      if (!masksOnly) {
        if (borrowed)
          segment->state |= kPCBMemberBorrowed;
        else
          segment->state &= ~kPCBMemberBorrowed;
        segment->startState &= ~kJoined;
        segment->endState &= ~kJoined;
      }
      ComputeSegmentMasks(segment);
      // The flag falls only after the marked member has been handled, so that member still counts
      // as borrowed. With the mark on the second of four segments, the first two are borrowed and
      // the last two owned. Without a mark all are owned.
      if (node->data == mark) borrowed = false;
    }
  }
  if (m_vias != nullptr && *m_vias != nullptr) {
    ViaIter* list = *m_vias;
    PCBItem* mark = list->GetFrontMark();
    bool borrowed = mark != nullptr;
    for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next) {
      auto* via = static_cast<PCBVia*>(node->data);
      std::uint32_t* word = via->GetFlagWord();
      if (borrowed)
        *word |= kPCBMemberBorrowed;
      else
        *word &= ~kPCBMemberBorrowed;
      ComputePadBandMasks(RepairPadOfVia(via), &m_region, &m_cell);
      if (node->data == mark) borrowed = false;
    }
  }
  for (const PCBRepairPad& pin : m_pins) ComputePadBandMasks(pin, &m_region, &m_cell);
}

int PCBCopperRepair::Repair() {
  m_changes = 0;
  // Vias go first so that no segment is cut at a via that is about to vanish. The split step must
  // precede the merge: its joined marks stop the merge from fusing pieces back together at a pad,
  // via or junction.
  if (RemoveRedundantVias() != 0 || SplitSegments() != 0 || MergeCollinear() != 0) {
    ClearJoinedMarks();
    return -1;
  }
  ClearJoinedMarks();
  return 0;
}

void PCBCopperRepair::ClearJoinedMarks() {
  if (m_segments == nullptr || *m_segments == nullptr) return;
  for (CPtrDListNode* node = (*m_segments)->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* segment = static_cast<PCBSegment*>(node->data);
    segment->startState &= ~kJoined;
    segment->endState &= ~kJoined;
  }
}

int PCBCopperRepair::RemoveRedundantVias() {
  if (m_vias == nullptr || *m_vias == nullptr) return 0;
  ViaIter* list = *m_vias;
  std::vector<PCBRepairPad> earlier;
  PCBItem* mark = list->GetFrontMark();
  bool borrowed = mark != nullptr;
  PCBVia* via = list->First();
  while (via != nullptr) {
    // Taken before the mark is compared, so that the marked via itself still counts as borrowed
    // when the decision to delete it is made below.
    const bool wasBorrowed = borrowed;
    if (static_cast<PCBItem*>(via) == mark) borrowed = false;
    const PCBRepairPad self = RepairPadOfVia(via);
    // The span test is inclusive on both sides: spans 1 to 3 and 3 to 6 overlap because they share
    // 3. The distance here is the straight one, not the per-axis comparison of RepairPointsEqual.
    auto covers = [&self, via](const PCBRepairPad& other) {
      const double distance = std::hypot(other.at.x - self.at.x, other.at.y - self.at.y);
      return distance < kPCBRepairTolerance && other.low <= self.high && self.low <= other.high &&
             BandMasksOverlap(other.pad->GetStripMask(0), other.pad->GetStripMask(1), via->GetStripMask(0),
                              via->GetStripMask(1));
    };
    const bool redundant = std::any_of(m_pins.begin(), m_pins.end(), covers) ||
                           std::any_of(earlier.begin(), earlier.end(), covers);
    earlier.push_back(self);
    if (!redundant) {
      via = list->Next();
      continue;
    }
    ++m_changes;
    list->RemoveCurrent();
    if (!wasBorrowed) delete via;
    // After a removal the list's current member is examined next; calling Next here as well would
    // step over it.
    via = list->Current();
  }
  return 0;
}

// A snapshot of the list in its order. Ownership is read from the position relative to the front
// mark, not from the state bit, so it does not depend on ComputeMasks having set that bit.
std::vector<PCBCopperRepair::Entry> PCBCopperRepair::Entries() const {
  std::vector<Entry> entries;
  if (m_segments == nullptr || *m_segments == nullptr) return entries;
  SegmentIter* list = *m_segments;
  PCBItem* mark = list->GetFrontMark();
  bool borrowed = mark != nullptr;
  entries.reserve(list->Count());
  for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next) {
    entries.push_back({static_cast<PCBSegment*>(node->data), borrowed});
    if (node->data == mark) borrowed = false;
  }
  return entries;
}

void PCBCopperRepair::ReplaceSegments(std::vector<Entry>& entries) {
  // Borrowed members sit in front of owned ones: a borrowed member goes in
  // at the head, so the borrowed run is added back to front.
  std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return e.borrowed; });
  auto* list = new SegmentIter;
  std::size_t borrowedCount = 0;
  while (borrowedCount < entries.size() && entries[borrowedCount].borrowed) ++borrowedCount;
  for (std::size_t i = borrowedCount; i-- > 0;) list->AddBorrowed(entries[i].segment);
  for (std::size_t i = borrowedCount; i < entries.size(); ++i) list->AddOwned(entries[i].segment);
  SegmentIter* old = *m_segments;
  // The old list is emptied before it is deleted, so that its segments, which the new list may now
  // hold, are not freed with it. Whoever uses the list afterwards must read it again through the
  // pointer, as the old object is gone.
  old->Items()->RemoveAll();
  delete old;
  *m_segments = list;
}

PCBSegment* PCBCopperRepair::NewPiece(const PCBSegment& from, const PCBPoint& a, std::uint32_t aState,
                                      const PCBPoint& b, std::uint32_t bState) const {
  // What is not set below comes from the source segment. The piece is a new object owned by this
  // version, so a borrowed mark copied from the source is cleared.
  PCBSegment* piece = from.Copy();
  piece->x1 = a.x;
  piece->y1 = a.y;
  piece->x2 = b.x;
  piece->y2 = b.y;
  piece->startState = aState;
  piece->endState = bState;
  piece->state &= ~kPCBMemberBorrowed;
  // Selection follows the ends: one selected end is enough to select the piece.
  if ((aState | bState) & PCB_END_SELECTED)
    piece->state |= PCB_SELECTED | PCB_PICKABLE;
  else
    piece->state &= ~PCB_SELECTED;
  ComputeSegmentMasks(piece);
  return piece;
}

// Later indices move down by one, so a caller that drops several entries must go from the highest
// index to the lowest.
void PCBCopperRepair::Drop(std::vector<Entry>& entries, std::size_t index) {
  if (!entries[index].borrowed) delete entries[index].segment;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void PCBCopperRepair::DropMerged(std::vector<Entry>& entries, std::size_t index) {
  // A borrowed segment lives on in the older version, so nothing deletes
  // it; without the erase the window would show it until the next repaint.
  PCBSegment* segment = entries[index].segment;
  if (entries[index].borrowed && m_canvas != nullptr && segment->IsSelected() == 0) m_canvas->EraseItem(segment);
  Drop(entries, index);
}

void PCBCopperRepair::SplitAt(std::vector<Entry>& entries, std::size_t index, const PCBPoint& point,
                              bool selectAtPoint) {
  const PCBSegment& segment = *entries[index].segment;
  // A segment moved whole stays whole in its pieces.
  const bool whole = (segment.startState & segment.endState & PCB_END_SELECTED) != 0;
  const std::uint32_t cut = CutState(selectAtPoint || whole);
  // Both pieces are built before the drop, which may delete the segment they are copied from. A
  // segment from 0 to 10 cut at 4 becomes 0 to 4 and 4 to 10, both marked joined at 4, and both
  // owned even if the source was borrowed.
  PCBSegment* first = NewPiece(segment, StartOf(segment), segment.startState, point, cut);
  PCBSegment* second = NewPiece(segment, point, cut, EndOf(segment), segment.endState);
  Drop(entries, index);
  entries.push_back({first, false});
  entries.push_back({second, false});
  ++m_changes;
}

int PCBCopperRepair::SplitSegments() {
  if (m_segments == nullptr || *m_segments == nullptr) return 0;
  // Pins and the vias that are still in the list are treated alike from here on.
  std::vector<PCBRepairPad> pads = m_pins;
  if (m_vias != nullptr && *m_vias != nullptr)
    for (CPtrDListNode* node = (*m_vias)->Items()->GetHead(); node != nullptr; node = node->next)
      pads.push_back(RepairPadOfVia(static_cast<PCBVia*>(node->data)));
  std::vector<Entry> entries = Entries();
  const int before = m_changes;
  bool changed = true;
  // Each cut reorders the entries, so the scan starts over. This comes to an end because a cut
  // point is afterwards an end of both pieces, and a point that equals an end only sets a mark.
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < entries.size() && !changed; ++i) {
      PCBSegment& segment = *entries[i].segment;
      const int order = OrderOf(segment.layer);
      for (const PCBRepairPad& pad : pads) {
        if (order < pad.low || order > pad.high) continue;
        if (!BandMasksOverlap(pad.pad->GetStripMask(0), pad.pad->GetStripMask(1), segment.xBandMask,
                              segment.yBandMask))
          continue;
        if (!OnSegment(pad.at, segment, kPCBRepairTolerance)) continue;
        if (RepairPointsEqual(pad.at, StartOf(segment))) {
          segment.startState |= kJoined;
        } else if (RepairPointsEqual(pad.at, EndOf(segment))) {
          segment.endState |= kJoined;
        } else {
          SplitAt(entries, i, pad.at, pad.selected);
          changed = true;
          break;
        }
      }
      if (changed) break;
      for (std::size_t j = i + 1; j < entries.size(); ++j) {
        PCBSegment& other = *entries[j].segment;
        if (!SameLayerNear(segment, other)) continue;
        PCBPoint at;
        if (segment.IntersectLines(&other, &at) != 1) continue;
        if (!OnSegment(at, segment, kPCBRepairTolerance) || !OnSegment(at, other, kPCBRepairTolerance)) continue;
        // Tells for each segment whether the meeting point is in its interior. At a corner neither
        // is cut and both ends are marked; at a T only the through segment is cut; at a crossing
        // both are cut, giving four pieces and two changes.
        bool inner[2] = {false, false};
        PCBSegment* both[2] = {&segment, &other};
        for (int k = 0; k < 2; ++k) {
          if (RepairPointsEqual(at, StartOf(*both[k])))
            both[k]->startState |= kJoined;
          else if (RepairPointsEqual(at, EndOf(*both[k])))
            both[k]->endState |= kJoined;
          else
            inner[k] = true;
        }
        if (!inner[0] && !inner[1]) continue;
        // The later one first, so that the earlier index still holds.
        if (inner[1]) SplitAt(entries, j, at, false);
        if (inner[0]) SplitAt(entries, i, at, false);
        changed = true;
        break;
      }
    }
  }
  // Cutting deletes owned segments while the net's list still points to them, so the list must be
  // replaced after any change. Without a change the list object stays, though its segments may
  // have gained joined marks.
  if (m_changes != before) ReplaceSegments(entries);
  return 0;
}

int PCBCopperRepair::MergePair(std::vector<Entry>& entries, std::size_t d, std::size_t h) {
  PCBSegment& D = *entries[d].segment;
  PCBSegment& H = *entries[h].segment;
  const int code = CollinearOverlapCode(D, H);
  const bool equalWidths = std::fabs(D.width - H.width) < kPCBRepairTolerance;
  // Drops the two (the later index first) and appends the pieces.
  auto replace = [&entries, this](std::vector<std::size_t> drops, std::vector<PCBSegment*> pieces) {
    // The pieces passed in are already complete at this point, which matters because the drops may
    // delete the segments they were copied from.
    std::sort(drops.rbegin(), drops.rend());
    for (std::size_t index : drops) DropMerged(entries, index);
    for (PCBSegment* piece : pieces) entries.push_back({piece, false});
    ++m_changes;
    return 1;
  };
  // The parts of outer outside inner (outer's ends, inner's ends cut
  // with the joined mark), each only when longer than zero.
  auto outside = [this](const PCBSegment& outer, const PCBSegment& inner) {
    const PCBPoint os = StartOf(outer), oe = EndOf(outer), is = StartOf(inner), ie = EndOf(inner);
    // Ordering inner's ends by their distance from outer's start makes the result independent of
    // inner's direction.
    const bool startNearer = std::hypot(is.x - os.x, is.y - os.y) <= std::hypot(ie.x - os.x, ie.y - os.y);
    const PCBPoint nearer = startNearer ? is : ie;
    const PCBPoint farther = startNearer ? ie : is;
    const std::uint32_t nearerState = (startNearer ? inner.startState : inner.endState) & PCB_END_SELECTED;
    const std::uint32_t fartherState = (startNearer ? inner.endState : inner.startState) & PCB_END_SELECTED;
    std::vector<PCBSegment*> pieces;
    // With outer from 0 to 10 and inner from 2 to 5, the pieces are 0 to 2 and 5 to 10. If both
    // segments have the same ends, both pieces are without length and are deleted, so outer simply
    // disappears.
    for (PCBSegment* piece : {NewPiece(outer, os, outer.startState, nearer, kJoined | nearerState),
                              NewPiece(outer, farther, kJoined | fartherState, oe, outer.endState)}) {
      if (piece->IsZeroLength())
        delete piece;
      else
        pieces.push_back(piece);
    }
    return pieces;
  };
  switch (code) {
    case 3:
    case 13:
    case 23:
    case 33:
      // H lies wholly on D. With equal widths it adds no copper and goes; otherwise H stays whole
      // and D keeps only the parts beyond it.
      if (equalWidths) return replace({h}, {});
      return replace({d}, outside(D, H));
    case 30:
    case 31:
    case 32:
      // The mirror case: D lies wholly on H, so at different widths it is H that is cut back
      // around D.
      if (equalWidths) return replace({d}, {});
      return replace({h}, outside(H, D));
    case 11:
    case 12:
    case 21:
    case 22: {
      // Partial overlap or end-to-end contact, with one end of each on the other. Code 21 means
      // D's end lies on H and H's start on D; the "touch" values are those ends, the "far" values
      // the opposite ones.
      const bool dAtStart = code / 10 == 1;
      const bool hAtStart = code % 10 == 1;
      std::uint32_t& dTouch = dAtStart ? D.startState : D.endState;
      std::uint32_t& hTouch = hAtStart ? H.startState : H.endState;
      // Both ends are held by a pad, a via or another segment, or were already settled below, so
      // the joint stays.
      if ((dTouch & kJoined) && (hTouch & kJoined)) return 0;
      const PCBPoint dPoint = dAtStart ? StartOf(D) : EndOf(D);
      const PCBPoint hPoint = hAtStart ? StartOf(H) : EndOf(H);
      const PCBPoint dFar = dAtStart ? EndOf(D) : StartOf(D);
      const std::uint32_t dFarState = dAtStart ? D.endState : D.startState;
      const PCBPoint hFar = hAtStart ? EndOf(H) : StartOf(H);
      const std::uint32_t hFarState = hAtStart ? H.endState : H.startState;
      if (!equalWidths) {
        if (RepairPointsEqual(dPoint, hPoint)) {
          dTouch |= kJoined;
          hTouch |= kJoined;
          return 0;
        }
        // At different widths H keeps its full length and D is cut back to H's end. D from 0 to 10
        // and H from 5 to 15 leave D as 0 to 5. Marking both ends joined makes the next comparison
        // of this pair return 0, so the walk does not cut it again.
        hTouch |= kJoined;
        const std::uint32_t cut = kJoined | (dTouch & PCB_END_SELECTED);
        PCBSegment* piece = dAtStart ? NewPiece(D, hPoint, cut, dFar, dFarState)
                                     : NewPiece(D, dFar, dFarState, hPoint, cut);
        return replace({d}, {piece});
      }
      // Equal widths give one segment between the far ends, 0 to 15 in the same example. Far ends
      // that coincide would give it no length, so the pair is left alone.
      if (RepairPointsEqual(dFar, hFar)) return 0;
      PCBSegment* merged = NewPiece(D, dFar, dFarState, hFar, hFarState);
      return replace({d, h}, {merged});
    }
    default:
      return 0;
  }
}

int PCBCopperRepair::MergeCollinear() {
  if (m_segments == nullptr || *m_segments == nullptr) return 0;
  std::vector<Entry> working = Entries();
  std::vector<Entry> result;
  result.reserve(working.size());
  const int before = m_changes;
  // The head of the working list is compared with every later member;
  // after a change the walk starts again from the head, else the head is
  // done and moves to the result.
  std::size_t head = 0;
  while (head < working.size()) {
    PCBSegment& d = *working[head].segment;
    bool changed = false;
    // New pieces are appended to the working list, so they are still compared with the head and
    // later take their own turn as head. If the head itself was dropped, the same index now names
    // the next entry.
    for (std::size_t h = head + 1; h < working.size(); ++h) {
      if (!SameLayerNear(d, *working[h].segment)) continue;
      if (MergePair(working, head, h)) {
        changed = true;
        break;
      }
    }
    if (!changed) {
      result.push_back(working[head]);
      ++head;
    }
  }
  if (m_changes != before) ReplaceSegments(result);
  return 0;
}
