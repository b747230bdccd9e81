// The copper of an area fill, as the pour's vertical sweep leaves it: one
// span per stretch of a scan line that lies in the fill, grouped into the
// connected pieces (islands) they form with the spans of the neighbouring
// scan lines. A piece keeps the node numbers of the items found touching
// it, for the net's connectivity, and a coarse index by x so that those
// touch tests do not walk every span of a large piece.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"

class NetConnectivity;
class PCBFillPiece;

// One span of a scan line: both ends share the scan position as x; start y
// lies below end y.
class PCBFillSegment {
 public:
  PCBFillSegment() = default;
  PCBFillSegment(double startX, double startY, double endX, double endY)
      : x1(startX), y1(startY), x2(endX), y2(endY) {}

  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  // The piece it belongs to; none until it is grouped.
  PCBFillPiece* piece = nullptr;

  // 1 when the two spans overlap along y with a slack of 0.0001 (an end
  // of one strictly inside the other's widened range); 0 otherwise and
  // for none.
  int Overlaps(const PCBFillSegment* other) const;
};

// One island: its spans (not deleted by the piece: the piece list does),
// whether a touch test found something on it, the node numbers of what
// touched it and its own node number.
class PCBFillPiece {
 public:
  static constexpr int kBuckets = 32;

  PCBFillPiece() = default;
  // Frees the index and the touch numbers; the spans are left alone.
  ~PCBFillPiece();
  PCBFillPiece(const PCBFillPiece&) = delete;
  PCBFillPiece& operator=(const PCBFillPiece&) = delete;

  CPtrDList segments;
  std::int32_t touched = 0;
  CPtrDList touches;  // owned std::uint32_t node numbers
  std::uint32_t node = 0;

  int CountSegments() const { return segments.GetCount(); }
  PCBFillSegment* SegmentAt(CPtrDListNode* at) const { return static_cast<PCBFillSegment*>(at->data); }

  // ResetIndex, then segment appended (its piece pointer is the caller's).
  void AddSegment(PCBFillSegment* segment);
  // Drops the index, deletes the touch numbers and sets the node to 0.
  void ResetIndex();
  // The spans sorted by x and, from the first, every (n / 32)-th one kept
  // as a starting point (every one while n is below 64), 32 at most; no
  // index when the array cannot be had.
  void BuildIndex();
  // 1 when a span of the piece within tolerance of segment's x overlaps
  // it: the piece is then marked touched and a nonzero node is appended
  // to the touch list. 0 otherwise.
  int FindTouching(const PCBFillSegment* segment, double tolerance, std::uint32_t touchNode);
  // Where a walk of the spans in x order starts so as to meet every span
  // at or right of low (the index built first when there is none): a span
  // left of low, or the first span; null without spans.
  CPtrDListNode* WalkFrom(double low);
  // Raises *highest (unsigned) to the node and to every touch number.
  void HighestNode(std::uint32_t* highest) const;
  // Joins the node (defaultNode when it is 0) with every touch number:
  // the count of numbers; 0 without connectivity or default node.
  int JoinTouches(NetConnectivity* connectivity, std::uint32_t defaultNode) const;
  int CountTouches() const { return touches.GetCount(); }
  // The index'th touch number (0 past the end).
  std::uint32_t TouchAt(int index) const;
  int BucketCount() const { return m_bucketCount; }
  // The span bucket k starts at (null when the bucket is empty).
  const PCBFillSegment* BucketSegment(int k) const;

 private:
  void SortByX();

  int m_bucketCount = 0;
  CPtrDListNode** m_buckets = nullptr;
};

// The pieces of one fill in order of creation; owns them and their spans.
class PCBFillPieceList {
 public:
  PCBFillPieceList() = default;
  ~PCBFillPieceList() { DeleteAll(); }
  PCBFillPieceList(const PCBFillPieceList&) = delete;
  PCBFillPieceList& operator=(const PCBFillPieceList&) = delete;

  CPtrDList pieces;

  int Count() const { return pieces.GetCount(); }
  // The index'th piece (null past the end).
  PCBFillPiece* At(int index) const;
  // Groups the spans of the current scan line with those of the previous
  // one, both working pieces used as plain span lists: overlapping spans
  // join one piece (two pieces that meet merge into the one with more
  // spans), the current spans then become the previous line and those
  // still alone start pieces of their own. 0, or -1 for a missing
  // argument or a previous span without a piece (the pieces untouched).
  int JoinScanLine(PCBFillPiece* previous, PCBFillPiece* current);
  // Appends, for every piece of source in order, a new piece with copies
  // of its spans (touch marks and numbers are not copied).
  void CopyFrom(const PCBFillPieceList& source);
  // Deletes every piece with its spans.
  void DeleteAll();
};
