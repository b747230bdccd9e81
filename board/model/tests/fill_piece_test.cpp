// The islands of a fill's copper: spans overlapping within the slack, the
// grouping of scan lines into pieces, the x index and the touch tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/model/fill_piece.h"
#include "board/model/net_connectivity.h"

namespace fill_piece_test {
namespace {

TEST(FillPiece, SpansOverlapWithinTheSlackOnly) {
  struct Case {
    double a1, a2, b1, b2;
    int overlaps;
  };
  const std::vector<Case> cases = {
      {0, 1, 1.00005, 2, 1},  // within 0.0001
      {0, 1, 1.0002, 2, 0},
      {0, 1, 0.2, 0.4, 1},  // inside
      {0.2, 0.4, 0, 1, 1},  // around
      {0, 1, -2, -0.0002, 0},
      {0, 1, -2, -0.00005, 1},
  };
  for (const Case& c : cases) {
    const PCBFillSegment a(0, c.a1, 0, c.a2), b(0.002, c.b1, 0.002, c.b2);
    EXPECT_EQ(a.Overlaps(&b), c.overlaps) << c.a1 << " " << c.b1;
    EXPECT_EQ(b.Overlaps(&a), c.overlaps) << c.a1 << " " << c.b1;
  }
  EXPECT_EQ(PCBFillSegment().Overlaps(nullptr), 0);
}

// Scan lines of runs (x, y1, y2) joined one after the other.
struct Line {
  std::vector<std::vector<double>> runs;
};

void Sweep(PCBFillPieceList* pieces, const std::vector<Line>& lines) {
  PCBFillPiece previous, current;
  double x = 0;
  for (const Line& line : lines) {
    for (const auto& r : line.runs) current.segments.AddTail(new PCBFillSegment(x, r[0], x, r[1]));
    ASSERT_EQ(pieces->JoinScanLine(&previous, &current), 0);
    EXPECT_EQ(current.CountSegments(), 0);
    EXPECT_EQ(previous.CountSegments(), static_cast<int>(line.runs.size()));
    x += 0.002;
  }
  previous.segments.RemoveAll();
}

TEST(FillPiece, PiecesThatMeetOnALaterLineBecomeTheOneWithMoreSpans) {
  PCBFillPieceList pieces;
  // A U: the left arm three lines long, the right arm two, joined by the
  // bottom on the fourth line.
  Sweep(&pieces, {{{{0, 1}}}, {{{0, 1}}}, {{{0, 1}, {2, 3}}}, {{{0, 3}}}, {{{0, 3}}}});
  ASSERT_EQ(pieces.Count(), 1);
  EXPECT_EQ(pieces.At(0)->CountSegments(), 6);
  for (CPtrDListNode* at = pieces.At(0)->segments.GetHead(); at != nullptr; at = at->next)
    EXPECT_EQ(pieces.At(0)->SegmentAt(at)->piece, pieces.At(0));
  // Apart, two pieces, in order of creation.
  PCBFillPieceList two;
  Sweep(&two, {{{{0, 1}, {2, 3}}}, {{{0, 1}, {2, 3}}}, {{{2, 3}}}});
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.At(0)->CountSegments(), 2);
  EXPECT_EQ(two.At(1)->CountSegments(), 3);
  // A missing line or a previous span without a piece.
  PCBFillPiece lonely;
  PCBFillSegment loose(0, 0, 0, 1), next(0.002, 0, 0.002, 1);
  lonely.segments.AddTail(&loose);
  PCBFillPiece current;
  current.segments.AddTail(&next);
  EXPECT_EQ(two.JoinScanLine(nullptr, &current), -1);
  EXPECT_EQ(two.JoinScanLine(&lonely, &current), -1);
  EXPECT_EQ(two.Count(), 2);
  lonely.segments.RemoveAll();
  current.segments.RemoveAll();
}

TEST(FillPiece, TheIndexSamplesTheSortedSpansAndTouchTestsFindThem) {
  struct Case {
    int spans;
    std::vector<int> buckets;  // the span numbers (by x) the buckets start at
  };
  // Fewer than 32: one bucket each (stride 0); 100: every third (100 / 32
  // = 3, stride 2); 64: every second.
  std::vector<int> hundred, sixtyFour;
  for (int k = 0; k < 32; ++k) hundred.push_back(3 * k), sixtyFour.push_back(2 * k);
  for (const Case& c : std::vector<Case>{{5, {0, 1, 2, 3, 4}}, {100, hundred}, {64, sixtyFour}}) {
    PCBFillPiece piece;
    std::vector<PCBFillSegment> spans;
    spans.reserve(static_cast<std::size_t>(c.spans));
    // Added in falling x: the index sorts them.
    for (int k = c.spans - 1; k >= 0; --k) spans.emplace_back(0.002 * k, 0, 0.002 * k, 1);
    for (PCBFillSegment& s : spans) piece.AddSegment(&s);
    piece.BuildIndex();
    ASSERT_EQ(piece.BucketCount(), 32);
    for (int k = 0; k < 32; ++k) {
      const PCBFillSegment* at = piece.BucketSegment(k);
      if (k < static_cast<int>(c.buckets.size())) {
        ASSERT_NE(at, nullptr) << c.spans << " " << k;
        EXPECT_DOUBLE_EQ(at->x1, 0.002 * c.buckets[static_cast<std::size_t>(k)]) << c.spans << " " << k;
      } else {
        EXPECT_EQ(at, nullptr) << c.spans << " " << k;
      }
    }
    // A span at the last column's x, overlapping: touched; one past the
    // window or off in y: not.
    const double last = 0.002 * (c.spans - 1);
    const PCBFillSegment hit(last + 0.001, 0.5, last + 0.001, 2), far(last + 0.004, 0.5, last + 0.004, 2),
        above(last, 1.1, last, 2);
    EXPECT_EQ(piece.FindTouching(&far, 0.0015, 7), 0);
    EXPECT_EQ(piece.FindTouching(&above, 0.0015, 7), 0);
    EXPECT_EQ(piece.touched, 0);
    EXPECT_EQ(piece.FindTouching(&hit, 0.0015, 0), 1);  // node 0: the mark only
    EXPECT_EQ(piece.touched, 1);
    EXPECT_EQ(piece.CountTouches(), 0);
    EXPECT_EQ(piece.FindTouching(&hit, 0.0015, 7), 1);
    EXPECT_EQ(piece.CountTouches(), 1);
    EXPECT_EQ(piece.TouchAt(0), 7u);
    piece.segments.RemoveAll();
  }
}

TEST(FillPiece, AddingASpanClearsTheTouchesAndTheNode) {
  PCBFillPiece piece;
  PCBFillSegment a(0, 0, 0, 1), b(0.001, 0, 0.001, 1);
  piece.AddSegment(&a);
  ASSERT_EQ(piece.FindTouching(&b, 0.0015, 9), 1);
  ASSERT_EQ(piece.FindTouching(&b, 0.0015, 0x80000001u), 1);
  piece.node = 4;
  std::uint32_t highest = 5;
  piece.HighestNode(&highest);
  EXPECT_EQ(highest, 0x80000001u);  // compared unsigned
  NetConnectivity connectivity;
  EXPECT_EQ(piece.JoinTouches(&connectivity, 3), 2);
  EXPECT_EQ(piece.JoinTouches(nullptr, 3), 0);
  EXPECT_EQ(piece.JoinTouches(&connectivity, 0), 0);
  piece.AddSegment(&b);
  EXPECT_EQ(piece.CountTouches(), 0);
  EXPECT_EQ(piece.node, 0u);
  EXPECT_EQ(piece.BucketCount(), 0);
  piece.segments.RemoveAll();
}

}  // namespace
}  // namespace fill_piece_test
