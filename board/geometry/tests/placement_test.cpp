// The placement transform's edge cases, the composition of two placements,
// the "translation" line and angles brought into one turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "board/geometry/angles.h"
#include "board/geometry/placement.h"
#include "board/geometry/record_reporter.h"
#include "board/geometry/shapes.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace placement_test {

constexpr double kNear = 1e-9;

PCBPlacement Make(double orgx, double orgy, double dx, double dy, double a, double s, int m) {
  PCBPlacement p;
  p.orgx = orgx;
  p.orgy = orgy;
  p.dx = dx;
  p.dy = dy;
  p.a = a;
  p.s = s;
  p.m = m;
  return p;
}

PCBPoint Mapped(const PCBPlacement& p, double x, double y) {
  PCBPoint q = {x, y};
  q.Transform(&p);
  return q;
}

TEST(BoardPlacement, PointCases) {
  struct Row {
    const char* what;
    PCBPlacement p;
    double x, y, tx, ty;
  };
  const Row rows[] = {
      {"a = 90 turns (1, 0) onto (0, 1)", Make(0, 0, 0, 0, 90, 1, 0), 1, 0, 0, 1},
      {"mirror about x = 1", Make(1, 0, 0, 0, 0, 1, 1), 3, 5, -1, 5},
      {"the translation is subtracted", Make(0, 0, 2, 0, 0, 1, 0), 0, 0, -2, 0},
      {"scale about the origin", Make(1, 1, 0, 0, 0, 2, 0), 2, 3, 3, 5},
      // mirror: X = -2, Y = 1; turn 90: (-1, -2); move by (-1, -1): (0, -2) + ...
      {"mirror, turn, move", Make(1, 1, 1, 1, 90, 1, 1), 3, 2, -1, -2},
      {"a new placement changes nothing", PCBPlacement(), 3, -4, 3, -4},
  };
  for (const Row& r : rows) {
    const PCBPoint q = Mapped(r.p, r.x, r.y);
    EXPECT_NEAR(r.tx, q.x, kNear) << r.what;
    EXPECT_NEAR(r.ty, q.y, kNear) << r.what;
  }
  PCBPoint q = {3, 4};
  q.Transform(nullptr);
  EXPECT_EQ(3, q.x);
  EXPECT_EQ(4, q.y);
  const PCBPlacement fresh;
  EXPECT_EQ(1.0, fresh.s);
  EXPECT_EQ(0, fresh.m);
  EXPECT_EQ(0, fresh.isf);
}

TEST(BoardPlacement, SegmentAndArcCases) {
  PCBSegShape s;
  s.x2 = 1;
  s.width = 0.1;
  const PCBPlacement turn = Make(0, 0, 0, 0, 90, 2, 0);
  s.Transform(&turn);
  EXPECT_NEAR(0, s.x2, kNear);
  EXPECT_NEAR(2, s.y2, kNear);
  EXPECT_NEAR(0.2, s.width, kNear);

  struct Row {
    const char* what;
    PCBPlacement p;
    double start, end, tstart, tend;
  };
  const Row rows[] = {
      {"mirrored", Make(0, 0, 0, 0, 0, 1, 1), 0, 90, 90, 180},
      {"mirrored and turned 270", Make(0, 0, 0, 0, 270, 1, 1), 0, 90, 0, 90},
      {"turned past a whole turn", Make(0, 0, 0, 0, 300, 1, 0), 100, 200, 40, 140},
      {"turned back below 0", Make(0, 0, 0, 0, -120, 1, 0), 100, 200, 340, 80},
  };
  for (const Row& r : rows) {
    PCBArcShape arc;
    arc.cx = 1;
    arc.r = 1;
    arc.width = 0.5;
    arc.startAngle = r.start;
    arc.endAngle = r.end;
    arc.Transform(&r.p);
    EXPECT_NEAR(r.tstart, arc.startAngle, kNear) << r.what;
    EXPECT_NEAR(r.tend, arc.endAngle, kNear) << r.what;
  }
  PCBArcShape arc;
  arc.cx = 1;
  arc.cy = 1;
  arc.r = 2;
  arc.width = 0.1;
  const PCBPlacement scaled = Make(0, 0, 0, 0, 0, 3, 0);
  arc.Transform(&scaled);
  EXPECT_EQ(3, arc.cx);
  EXPECT_EQ(6, arc.r);
  EXPECT_NEAR(0.3, arc.width, kNear);

  struct MirrorRow {
    double start, end, mstart, mend;
  };
  const MirrorRow mirrors[] = {{270, 45, 135, 270}, {0, 90, 90, 180}, {200, 340, 200, 340}, {90, 270, 270, 90}};
  for (const MirrorRow& m : mirrors) {
    PCBArcShape a;
    a.cx = 5;
    a.startAngle = m.start;
    a.endAngle = m.end;
    a.Mirror();
    EXPECT_EQ(m.mstart, a.startAngle) << m.start << "-" << m.end;
    EXPECT_EQ(m.mend, a.endAngle) << m.start << "-" << m.end;
    EXPECT_EQ(5, a.cx);
  }
}

// The composed placement maps every point as the inner and then the outer
// one do, whatever the origins and mirrors; the mirror, scale and angle
// follow their rules.
TEST(BoardPlacement, ComposeMapsAsInnerThenOuter) {
  struct Row {
    const char* what;
    PCBPlacement inner, outer;
    int m;
    double s, a;
  };
  const Row rows[] = {
      {"equal origins, no mirror", Make(1, 2, 0.5, -0.25, 30, 2, 0), Make(1, 2, -1, 3, 45, 0.5, 0), 0, 1, 75},
      {"outer mirrors", Make(0, 0, 1, 0, 30, 1, 0), Make(0, 0, 0, 0, 10, 1, 1), 1, 1, -20},
      {"different origins", Make(1, 0, 0, 0, 90, 1, 0), Make(5, 7, 2, 1, 0, 3, 0), 0, 3, 90},
      {"both mirror, origins apart", Make(2, -1, 0.5, 0.5, 15, 2, 1), Make(-3, 4, 1, -2, 60, 1.5, 1), 0, 3, 45},
  };
  const std::pair<double, double> points[] = {{0, 0}, {1, 0}, {3, 5}, {-2.5, 7.25}};
  for (const Row& r : rows) {
    PCBPlacement result;
    ASSERT_EQ(&result, r.inner.Compose(&r.outer, &result)) << r.what;
    EXPECT_EQ(r.m, result.m) << r.what;
    EXPECT_NEAR(r.s, result.s, kNear) << r.what;
    EXPECT_NEAR(r.a, result.a, kNear) << r.what;
    EXPECT_EQ(r.inner.orgx, result.orgx) << r.what;
    EXPECT_EQ(r.inner.orgy, result.orgy) << r.what;
    EXPECT_EQ(0, result.isf) << r.what;
    for (const auto& [x, y] : points) {
      PCBPoint twice = Mapped(r.inner, x, y);
      twice.Transform(&r.outer);
      const PCBPoint once = Mapped(result, x, y);
      EXPECT_NEAR(twice.x, once.x, 1e-9) << r.what << " at " << x << "," << y;
      EXPECT_NEAR(twice.y, once.y, 1e-9) << r.what << " at " << x << "," << y;
    }
  }
  const PCBPlacement p;
  PCBPlacement out;
  EXPECT_EQ(nullptr, p.Compose(nullptr, &out));
  EXPECT_EQ(nullptr, p.Compose(&p, nullptr));
}

TEST(BoardNormalizeAngle, IntoOneTurn) {
  struct Row {
    double in, out;
  };
  const Row rows[] = {{-90, 270}, {360, 0}, {-710, 10}, {0, 0}, {359.5, 359.5}, {720.5, 0.5}, {-360, 0}, {-1080, 0}};
  for (const Row& r : rows) EXPECT_NEAR(r.out, NormalizeAngle(r.in), 1e-9) << r.in;
}

// An angle far beyond a few turns (a file may hold one) comes back in one
// turn at once: subtracting 360 at a time would never end for 1e20, where
// 1e20 - 360 is 1e20 again.
TEST(BoardNormalizeAngle, HugeAnglesEndInOneTurn) {
  for (double in : {1e20, -1e20, 3.6e9 + 45, -7.2e15}) {
    const double a = NormalizeAngle(in);
    EXPECT_GE(a, 0.0) << in;
    EXPECT_LT(a, 360.0) << in;
    EXPECT_NEAR(std::fmod(std::fmod(in, 360.0) + 360.0, 360.0), a, 1e-6) << in;
  }
  PCBArcShape arc;
  arc.endAngle = 90;
  const PCBPlacement huge = Make(0, 0, 0, 0, 1e20, 1, 0);
  arc.Transform(&huge);
  EXPECT_LT(arc.startAngle, 360.0);
}

// A reporter that keeps what it was told.
class RecordingReporter : public PCBRecordReporter {
 public:
  void ReportInContext(UINT stringId, const char* text) override { reports.emplace_back(stringId, text); }
  std::vector<std::pair<UINT, std::string>> reports;
};

// Reads the first line of text as a "translation" line with a buffer of
// size bytes; *next gets the line returned after it ("<null>" at the end).
PCBPlacement ReadOne(const std::string& text, int* error, RecordingReporter* reporter, std::string* next,
                     int size = 1024) {
  kstv::testing::TestDir t;
  t.write("work/in.tza", text);
  CManagedFile file(CPathName(t.win("work/in.tza").c_str()), "rt");
  std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
  int code = 0;
  PCBPlacement p;
  p.dx = 99;  // reading starts from the defaults
  if (file.ReadLine(buffer.data(), size, &code) == nullptr) {
    *next = "<no first line>";
    return p;
  }
  char* after = p.Read(&file, buffer.data(), size, error, reporter);
  *next = after != nullptr ? after : "<null>";
  return p;
}

TEST(BoardTranslationRecord, ReadCases) {
  struct Row {
    const char* what;
    const char* line;
    int error;
    int reports;
    double orgx, orgy, dx, dy, a, s;
    int m, isf;
  };
  const Row rows[] = {
      {"s and m", "translation s 2 m 1", 0, 0, 0, 0, 0, 0, 0, 2, 1, 0},
      {"every key, any case, tabs", "TRANSLATION\tORGX 1 Orgy -2\tdx 0.5 DY 3e-1 a 90 S 0.25 M 1 ISF 7", 0, 0,
       1, -2, 0.5, 0.3, 90, 0.25, 1, 7},
      {"a key without its value", "translation a 90 s", 10320, 1, 0, 0, 0, 0, 90, 1, 0, 0},
      {"a key that is none of the eight", "translation a 45 rot 3 s 2", 10271, 0, 0, 0, 0, 0, 45, 1, 0, 0},
      {"no token at all", "   \t ", 10320, 1, 0, 0, 0, 0, 0, 1, 0, 0},
      {"values that are no numbers read as 0", "translation s x m y1 a 1.5e1z", 0, 0, 0, 0, 0, 0, 15, 0, 0, 0},
      {"integers take their leading digits", "translation m 12abc isf -3.9", 0, 0, 0, 0, 0, 0, 0, 1, 12, -3},
      {"bare keyword", "translation", 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const Row& r : rows) {
    int error = -1;
    RecordingReporter reporter;
    std::string next;
    const PCBPlacement p = ReadOne(std::string(r.line) + "\r\nnext line\n", &error, &reporter, &next);
    EXPECT_EQ(r.error, error) << r.what;
    ASSERT_EQ(static_cast<std::size_t>(r.reports), reporter.reports.size()) << r.what;
    if (r.reports) {
      EXPECT_EQ(10320u, reporter.reports[0].first) << r.what;
      EXPECT_EQ(r.line, reporter.reports[0].second) << r.what;
    }
    EXPECT_EQ("next line", next) << r.what;
    EXPECT_EQ(r.orgx, p.orgx) << r.what;
    EXPECT_EQ(r.orgy, p.orgy) << r.what;
    EXPECT_EQ(r.dx, p.dx) << r.what;
    EXPECT_EQ(r.dy, p.dy) << r.what;
    EXPECT_EQ(r.a, p.a) << r.what;
    EXPECT_EQ(r.s, p.s) << r.what;
    EXPECT_EQ(r.m, p.m) << r.what;
    EXPECT_EQ(r.isf, p.isf) << r.what;
  }
}

TEST(BoardTranslationRecord, ReadsWithinItsBuffer) {
  // A 300-character value is cut to the token room and still read; the line
  // after it comes back.
  int error = -1;
  RecordingReporter reporter;
  std::string next;
  PCBPlacement p = ReadOne("translation s 2" + std::string(297, '0') + " m 1\nafter\n", &error, &reporter, &next);
  EXPECT_EQ(0, error);
  EXPECT_EQ(2e98, p.s);
  EXPECT_EQ(1, p.m);
  EXPECT_EQ("after", next);
  // The last line of the file: null comes back.
  p = ReadOne("translation dx 1\n", &error, &reporter, &next);
  EXPECT_EQ(1, p.dx);
  EXPECT_EQ("<null>", next);
  // A long line with a key missing its value is reported whole.
  std::string longLine = "translation";
  for (int i = 0; i < 400; ++i) longLine += " a 1";
  longLine += " dx";
  reporter.reports.clear();
  p = ReadOne(longLine + "\nafter\n", &error, &reporter, &next, 4096);
  EXPECT_EQ(10320, error);
  ASSERT_EQ(1u, reporter.reports.size());
  EXPECT_EQ(longLine, reporter.reports[0].second);
  EXPECT_EQ("after", next);

  // A buffer with no terminator in it: only its bytes are read.
  char line[16];
  std::memcpy(line, "translation a 9", 15);
  line[15] = '7';
  PCBPlacement q;
  EXPECT_EQ(nullptr, q.Read(nullptr, line, 16, &error, nullptr));
  EXPECT_EQ(0, error);
  EXPECT_EQ(97, q.a);
  EXPECT_EQ(nullptr, q.Read(nullptr, nullptr, 16, &error, nullptr));

  // A file that cannot give the next line: its code is the reader's, so a
  // failed read does not pass for the end of the file.
  kstv::testing::TestDir t;
  CManagedFile unreadable(CPathName(t.win("work/out.tza").c_str()), "wt");
  char held[32] = "translation dy 3";
  PCBPlacement r;
  EXPECT_EQ(nullptr, r.Read(&unreadable, held, sizeof held, &error, nullptr));
  EXPECT_EQ(FILE_ERR_READ_MODE, error);
  EXPECT_EQ(3, r.dy);
}

std::string Written(const PCBPlacement& p) {
  kstv::testing::TestDir t;
  {
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "wt");
    EXPECT_EQ(0, p.Write(&out));
    EXPECT_EQ(0, out.Close());
  }
  return t.exists("work/out.tza") ? t.read("work/out.tza") : "<none>";
}

TEST(BoardTranslationRecord, WriteCases) {
  struct Row {
    PCBPlacement p;
    const char* line;
  };
  PCBPlacement flags;
  flags.m = 1;
  flags.isf = 3;
  const Row rows[] = {
      {PCBPlacement(), "translation\n"},
      {Make(0, 0, 0, 0, 0, 2, 1), "translation s 2 m 1\n"},
      {Make(1.5, -2, 0.25, 3, 90, 0.5, 0), "translation orgx 1.5 orgy -2 dx 0.25 dy 3 a 90 s 0.5\n"},
      // Within the tolerance of their defaults: left out.
      {Make(5e-7, -9e-7, 0, 0, 9.9e-7, 1.0000009, 0), "translation\n"},
      {Make(2e-6, 0, 0, 0, 0, 1.000002, 0), "translation orgx 2e-06 s 1\n"},
      {flags, "translation m 1 isf 3\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.line, Written(r.p));

  // Read back, then written again: the same line.
  int error = -1;
  RecordingReporter reporter;
  std::string next;
  const PCBPlacement p = ReadOne("translation s 2 m 1\n", &error, &reporter, &next);
  EXPECT_EQ("translation s 2 m 1\n", Written(p));

  EXPECT_NE(0, PCBPlacement().Write(nullptr));
}

}  // namespace placement_test
