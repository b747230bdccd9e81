// The islands of a fill's copper: spans overlapping within the slack, the
// grouping of scan lines into pieces, the x index and the touch tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/fill_piece.h"
#include "board/model/net_connectivity.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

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


TEST(FillPiece, AMergeKeepsThePieceWithMoreSpansAndTheOtherOnATie) {
  // Two pieces start on the first line, the first at y 0..1, the second
  // at 2..4, which splits in two on the following lines and so gains two
  // spans a line; the last line (0..4) meets both. The current span joins
  // the first piece before it meets the second, so the first counts its
  // spans plus one.
  struct Case {
    int splitLines;  // lines after the first on which the second piece has two spans
    int survivor;    // which piece is left (0 first made, 1 second)
  };
  // 1 split line: first 2 + 1 = 3 against 1 + 2 = 3, a tie: the current
  // span's piece (the first) hands over. 2 split lines: 4 against 5, the
  // second has more. 0 split lines: 2 against 1, the first has more.
  for (const Case& c : std::vector<Case>{{1, 1}, {2, 1}, {0, 0}}) {
    SCOPED_TRACE(c.splitLines);
    PCBFillPieceList pieces;
    PCBFillPiece previous, current;
    double x = 0;
    auto line = [&](const std::vector<std::vector<double>>& runs) {
      for (const auto& r : runs) current.segments.AddTail(new PCBFillSegment(x, r[0], x, r[1]));
      ASSERT_EQ(pieces.JoinScanLine(&previous, &current), 0);
      x += 0.002;
    };
    line({{0, 1}, {2, 4}});
    for (int k = 0; k < c.splitLines; ++k) line({{0, 1}, {2, 2.9}, {3.1, 4}});
    ASSERT_EQ(pieces.Count(), 2);
    PCBFillPiece* made[2] = {pieces.At(0), pieces.At(1)};
    const int total = made[0]->CountSegments() + made[1]->CountSegments() + 1;
    line({{0, 4}});
    ASSERT_EQ(pieces.Count(), 1);
    EXPECT_EQ(pieces.At(0), made[c.survivor]);
    EXPECT_EQ(pieces.At(0)->CountSegments(), total);
    for (CPtrDListNode* at = pieces.At(0)->segments.GetHead(); at != nullptr; at = at->next)
      EXPECT_EQ(pieces.At(0)->SegmentAt(at)->piece, made[c.survivor]);
    previous.segments.RemoveAll();
  }
}

TEST(FillPiece, AnUngroupedPreviousSpanIsRefusedBeforeAnySpanJoins) {
  // The first previous span is grouped and overlaps the current one, the
  // second is not grouped: nothing may take the current span, which the
  // caller then deletes with its line.
  PCBFillPieceList pieces;
  auto* grouped = new PCBFillPiece;
  pieces.pieces.AddTail(grouped);
  auto* first = new PCBFillSegment(0, 0, 0, 1);
  first->piece = grouped;
  grouped->AddSegment(first);
  PCBFillSegment loose(0, 2, 0, 3);
  PCBFillPiece previous, current;
  previous.segments.AddTail(first);
  previous.segments.AddTail(&loose);
  PCBFillSegment span(0.002, 0.5, 0.002, 2.5);
  current.segments.AddTail(&span);
  EXPECT_EQ(pieces.JoinScanLine(&previous, &current), -1);
  EXPECT_EQ(span.piece, nullptr);
  EXPECT_EQ(grouped->CountSegments(), 1);
  EXPECT_EQ(pieces.Count(), 1);
  EXPECT_EQ(current.CountSegments(), 1);
  EXPECT_EQ(previous.CountSegments(), 2);
  // An empty current line has nothing to group: the previous line is
  // simply replaced.
  PCBFillPiece empty;
  EXPECT_EQ(pieces.JoinScanLine(&previous, &empty), 0);
  EXPECT_EQ(previous.CountSegments(), 0);
  current.segments.RemoveAll();
}

// Random sweeps grouped line by line against the components networkx finds
// in the overlap graph of the same spans (fill_piece_reference.py): the
// same count of pieces, and two spans share a piece exactly when they share
// a component.
TEST(FillPiece, RandomSweepsFormTheIslandsOfTheOverlapGraph) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  std::mt19937 rng(26137);
  auto uniform = [&rng](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  struct Sweep {
    PCBFillPieceList pieces;
    std::vector<std::vector<PCBFillSegment*>> lines;
  };
  std::vector<Sweep> sweeps(150);
  std::ostringstream cases;
  cases.precision(17);  // every bit of a double, as python reads it back
  for (std::size_t n = 0; n < sweeps.size(); ++n) {
    Sweep& sweep = sweeps[n];
    if (n > 0) cases << "round\n";
    PCBFillPiece previous, current;
    std::vector<double> last;  // the ends of the previous line's spans
    const int count = 5 + pick(40);
    for (int k = 0; k < count; ++k) {
      // Up to four spans from sorted breakpoints; a start is sometimes
      // moved just past an end of the line before, inside or outside the
      // slack.
      const int spans = 1 + pick(4);
      std::vector<double> ends;
      for (int i = 0; i < 2 * spans; ++i) ends.push_back(uniform(0, 1));
      std::sort(ends.begin(), ends.end());
      cases << "line";
      sweep.lines.emplace_back();
      for (int i = 0; i < spans; ++i) {
        double y1 = ends[static_cast<std::size_t>(2 * i)];
        const double y2 = ends[static_cast<std::size_t>(2 * i + 1)];
        if (!last.empty() && pick(3) == 0) {
          const double near = last[static_cast<std::size_t>(pick(static_cast<int>(last.size())))] +
                              (pick(2) ? 0.00005 : 0.0002);
          if (near < y2 && (i == 0 || near > ends[static_cast<std::size_t>(2 * i - 1)])) y1 = near;
        }
        auto* segment = new PCBFillSegment(0.002 * k, y1, 0.002 * k, y2);
        current.segments.AddTail(segment);
        sweep.lines.back().push_back(segment);
        cases << " " << y1 << " " << y2;
      }
      cases << "\n";
      last.clear();
      for (PCBFillSegment* s : sweep.lines.back()) last.push_back(s->y2);
      ASSERT_EQ(sweep.pieces.JoinScanLine(&previous, &current), 0);
    }
    previous.segments.RemoveAll();
  }
  kstv::testing::TestDir dir;
  dir.write("work/sweeps.txt", cases.str());
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/fill_piece_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/sweeps.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::map<std::string, std::string> island;
  std::map<std::size_t, int> islands;
  std::istringstream lines(out);
  std::string text;
  while (std::getline(lines, text)) {
    std::istringstream f(text);
    std::size_t round = 0;
    std::string line, span;
    f >> round >> line >> span;
    if (line == "count")
      islands[round] = std::stoi(span);
    else
      f >> island[std::to_string(round) + " " + line + " " + span];
  }
  int several = 0;
  for (std::size_t n = 0; n < sweeps.size(); ++n) {
    SCOPED_TRACE(n);
    Sweep& sweep = sweeps[n];
    ASSERT_EQ(islands.count(n), 1u);
    EXPECT_EQ(sweep.pieces.Count(), islands[n]);
    several += islands[n] > 1;
    // Spans in one piece exactly when in one island: each piece's spans
    // carry one label, and no two pieces share one.
    std::map<const PCBFillPiece*, std::string> labelOf;
    std::map<std::string, const PCBFillPiece*> pieceOf;
    int spans = 0;
    for (std::size_t k = 0; k < sweep.lines.size(); ++k)
      for (std::size_t i = 0; i < sweep.lines[k].size(); ++i) {
        ++spans;
        const PCBFillSegment* s = sweep.lines[k][i];
        const std::string& label = island[std::to_string(n) + " " + std::to_string(k) + " " + std::to_string(i)];
        ASSERT_FALSE(label.empty());
        ASSERT_NE(s->piece, nullptr);
        auto known = labelOf.emplace(s->piece, label).first;
        EXPECT_EQ(known->second, label) << k << " " << i;
        auto owner = pieceOf.emplace(label, s->piece).first;
        EXPECT_EQ(owner->second, s->piece) << k << " " << i;
      }
    int held = 0;
    for (int p = 0; p < sweep.pieces.Count(); ++p) held += sweep.pieces.At(p)->CountSegments();
    EXPECT_EQ(held, spans);
  }
  // Many sweeps leave more than one island.
  EXPECT_GT(several, 20);
}

}  // namespace
}  // namespace fill_piece_test
