// The canonical form of a net's copper: the strip masks that make the
// geometric tests between members cheap, and the three repair steps that
// run after every change to the copper: redundant vias dropped, segments
// split where a pad, a via or another segment meets their interior, and
// overlapping collinear segments merged or cut back.
//
// The repair works on the net's segment and via lists and on the pads of
// the net's pins as plain records, so that it needs nothing of the net
// item itself. Lists keep their members' borrowed or owned state: an owned
// member that is dropped is deleted, a borrowed one is only left out (the
// older version of the net that owns it frees it); new pieces are owned.
//
// Two points are equal when both coordinate differences are below 1e-5
// inch.
#pragma once

#include <cstdint>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/segment.h"
#include "board/model/via.h"

class PCBCanvas;
class PCBPadItem;

// The mark of a segment or via that lies at or before its list's front
// mark: an older version owns it.
constexpr std::uint32_t kPCBMemberBorrowed = 0x10000;
// The tolerance of equal points and of a point on a centre line (inches).
constexpr double kPCBRepairTolerance = 1e-5;
// The tolerance of the collinear overlap classification.
constexpr double kPCBCollinearTolerance = 1e-6;

// A pin or via as the repair sees it: where its centre is, the layer
// orders it spans (low <= high) and whether it is selected; its strip
// masks are the pad item's.
struct PCBRepairPad {
  PCBPadItem* pad = nullptr;
  PCBPoint at;
  int low = 0;
  int high = 0;
  bool selected = false;
};

// The pad record of a via (its own position and span).
PCBRepairPad RepairPadOfVia(PCBVia* via);
// The pad record of a pad item at a board position (a pin's position goes
// through its component's placement, which the caller applies).
PCBRepairPad RepairPadAt(PCBPadItem* pad, const PCBPoint& at);

// 1 when the two points are equal (both differences below 1e-5).
int RepairPointsEqual(const PCBPoint& a, const PCBPoint& b);
// The distance from p to the segment from a to b.
double RepairPointSegmentDistance(const PCBPoint& p, const PCBPoint& a, const PCBPoint& b);

// The masks of a pad: those of a segment of length 0.01 and width 0.01
// from (x + 0.005, y) to (x - 0.005, y), stored in the pad item.
void ComputePadBandMasks(const PCBRepairPad& pad, const PCBRect* region, const PCBPoint* cellSize);
// 1 when both masks share a bit.
inline int BandMasksOverlap(std::uint32_t ax, std::uint32_t ay, std::uint32_t bx, std::uint32_t by) {
  return ((ax & bx) != 0 && (ay & by) != 0) ? 1 : 0;
}

// The overlap code of two segments D and H on one line (within 1e-6): 1
// when H's start lies on D, 2 H's end, 10 D's start on H, 20 D's end; 0
// when they are not collinear or share nothing.
int CollinearOverlapCode(const PCBSegment& d, const PCBSegment& h);

class PCBCopperRepair {
 public:
  // The lists are the net's; the repair may replace them by new list
  // objects (the old object is freed, its members are not). canvas: the
  // window a borrowed segment that a merge leaves out is erased from, as
  // no later drawing of this version covers it (null: none).
  PCBCopperRepair(SegmentIter** segments, ViaIter** vias, std::vector<PCBRepairPad> pins,
                  PCBCanvas* canvas = nullptr);

  // Marks every segment and via borrowed or not by its list position,
  // clears the segments' joined end marks (unless masksOnly) and computes
  // every member's masks over region; cellSize null: region / 32.
  void ComputeMasks(const PCBRect& region, const PCBPoint* cellSize, bool masksOnly);
  // The three steps in order; -1 when one fails, else 0. Afterwards every
  // segment's joined marks are clear.
  int Repair();

  // The steps one by one (each 0, or -1 when it fails and leaves the lists
  // as they were).
  int RemoveRedundantVias();
  int SplitSegments();
  int MergeCollinear();
  void ClearJoinedMarks();

  // How many changes the last steps made (dropped vias, splits, merges).
  int Changes() const { return m_changes; }

 private:
  struct Entry {
    PCBSegment* segment;
    bool borrowed;
  };
  std::vector<Entry> Entries() const;
  void ReplaceSegments(std::vector<Entry>& entries);
  PCBSegment* NewPiece(const PCBSegment& from, const PCBPoint& a, std::uint32_t aState, const PCBPoint& b,
                       std::uint32_t bState) const;
  void ComputeSegmentMasks(PCBSegment* segment) const;
  // Splits entries[index] at point; the pieces are appended.
  void SplitAt(std::vector<Entry>& entries, std::size_t index, const PCBPoint& point, bool selectAtPoint);
  // Drops entries[index]: deleted when owned.
  static void Drop(std::vector<Entry>& entries, std::size_t index);
  // Drops entries[index] for a merge: deleted when owned; a borrowed one
  // that is not selected is first erased from the canvas.
  void DropMerged(std::vector<Entry>& entries, std::size_t index);
  // One change of the overlap walk between entries d and h: 1 when the
  // working list changed.
  int MergePair(std::vector<Entry>& entries, std::size_t d, std::size_t h);

  SegmentIter** m_segments;
  ViaIter** m_vias;
  std::vector<PCBRepairPad> m_pins;
  PCBCanvas* m_canvas;
  PCBRect m_region;
  PCBPoint m_cell;
  bool m_haveRegion = false;
  int m_changes = 0;
};
