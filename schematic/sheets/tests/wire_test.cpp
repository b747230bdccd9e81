// Net segments (distance, containment, overlap, hit test, the segment
// record) and wires (their record with the label segment first, the checks
// of a wire label, the nearest pin). Expected distances are worked by hand
// or measured by shapely (segment_cases.py).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/wire.h"

namespace {
namespace wire_test {

std::unique_ptr<CWireSegment> Seg(int x1, int y1, int x2, int y2) {
  const CSchPoint a(x1, y1);
  auto s = std::make_unique<CWireSegment>(&a);
  s->SetEnd(CSchPoint(x2, y2));
  return s;
}

CWireSegment* NewSeg(int x1, int y1, int x2, int y2) { return Seg(x1, y1, x2, y2).release(); }

void Label(CSegment* s, const char* name) {
  Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, name, 13));
}

TEST(Segment, DistanceTable) {
  struct Case {
    int x1, y1, x2, y2, px, py, tolerance, distance, nx, ny;
  };
  // By hand: beyond both ends the nearer end counts (a tie goes to the
  // second end), |(3, 10)| = sqrt(109) rounds down to 10; across the segment
  // the straight offset. A diagonal segment measures to its whole line.
  const Case cases[] = {
      {0, 0, 0, 10, 3, 20, -1, 10, 0, 10},
      {0, 0, 0, 10, 3, 5, -1, 3, 0, 5},
      {0, 0, 0, 10, 3, -4, -1, 5, 0, 0},
      {0, 0, 10, 0, 20, 0, 5, -1, 0, 0},  // outside the box grown by 5
      {0, 0, 10, 0, 14, 0, 5, 4, 10, 0},
      {0, 0, 10, 0, 5, -6, 5, -1, 0, 0},
      {0, 0, 10, 0, 5, 0, -1, 0, 5, 0},
      {0, 10, 0, 0, 0, 5, -1, 0, 0, 5},   // vertical drawn upwards
      {0, 0, 0, 10, 0, -3, -1, 3, 0, 0},
      {0, 0, 0, 10, 0, 13, -1, 3, 0, 10},
      // The line y = x: (0, 10) lies 10/sqrt(2) = 7.07 from it; e = 10,
      // b = -10, m = 14, d = 0, h = (-100 + 0) / 14 = -7, x = 0 + 70/14 = 5,
      // y = -((0 + 50) / -10) = 5.
      {0, 0, 10, 10, 0, 10, -1, 7, 5, 5},
      // Beyond the end but on the line's extension: distance 0.
      {0, 0, 10, 10, 20, 20, -1, 0, 20, 20},
      // The same with a tolerance: outside the grown box.
      {0, 0, 10, 10, 20, 20, 5, -1, 0, 0},
      // Within the box but farther from the line than the tolerance.
      {0, 0, 10, 10, 0, 10, 5, -1, 0, 0},
  };
  for (const Case& c : cases) {
    auto s = Seg(c.x1, c.y1, c.x2, c.y2);
    CSchPoint nearest(-99, -99);
    const int d = s->Distance(CSchPoint(c.px, c.py), &nearest, c.tolerance);
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " p " << c.px << ","
                                      << c.py << " t " << c.tolerance);
    EXPECT_EQ(c.distance, d);
    if (d >= 0) {
      EXPECT_EQ(CSchPoint(c.nx, c.ny), nearest);
    }
    EXPECT_EQ(d, s->DistanceTo(CSchPoint(c.px, c.py), nullptr, c.tolerance));
  }
}

TEST(Segment, ContainsOverlapsAndEditState) {
  auto h = Seg(0, 0, 10, 0);
  auto next = Seg(10, 0, 20, 0);
  auto inside = Seg(20, 0, 5, 0);
  auto v = Seg(10, -5, 10, 5);
  auto d = Seg(0, 0, 10, 20);
  auto d2 = Seg(5, 10, 15, 30);
  auto d3 = Seg(11, 22, 15, 30);
  // Touching at an end: overlap, not strictly.
  EXPECT_TRUE(h->Overlaps(next.get()));
  EXPECT_FALSE(h->OverlapsStrictly(next.get()));
  EXPECT_TRUE(h->OverlapsStrictly(inside.get()));
  EXPECT_TRUE(inside->OverlapsStrictly(h.get()));
  EXPECT_FALSE(h->Overlaps(v.get()));  // crossing is not overlapping
  // Diagonal: on one line with boxes that meet; both tests agree.
  EXPECT_TRUE(d->Overlaps(d2.get()));
  EXPECT_TRUE(d->OverlapsStrictly(d2.get()));
  EXPECT_FALSE(d->Overlaps(d3.get()));  // on the line, but the boxes are apart
  EXPECT_TRUE(d->ContainsPoint(CSchPoint(5, 10)));
  EXPECT_FALSE(d->ContainsPoint(CSchPoint(5, 11)));
  EXPECT_FALSE(d->ContainsPoint(CSchPoint(15, 30)));  // on the line beyond the end
  EXPECT_TRUE(h->ContainsPoint(CSchPoint(10, 0)));
  EXPECT_TRUE(v->TouchesEnd(h.get()));  // (10, 0) lies on v
  EXPECT_FALSE(h->TouchesEnd(v.get()));
  EXPECT_TRUE(h->IsHorizontal());
  EXPECT_TRUE(v->IsVertical());
  EXPECT_FALSE(d->IsHorizontal() || d->IsVertical());
  EXPECT_EQ(1, h->EditStateFromBox(CSchRect(10, 5, 0, -5)));  // corners in any order, edges count
  EXPECT_EQ(3, h->EditStateFromBox(CSchRect(-1, -1, 5, 1)));
  EXPECT_EQ(2, h->EditStateFromBox(CSchRect(5, -1, 15, 1)));
  EXPECT_EQ(0, h->EditStateFromBox(CSchRect(2, -1, 8, 1)));
}

TEST(Segment, HitTestRecordsTheHitAndSkipsDiscardedSegments) {
  auto s = Seg(0, 0, 10, 0);
  CPtrDList hits;
  int distance = -1;
  const CSchPoint p(4, 3);
  EXPECT_EQ(s.get(), s->HitTest(&p, 5, &distance, &hits));
  EXPECT_EQ(3, distance);
  ASSERT_EQ(1, hits.GetCount());
  EXPECT_EQ(s.get(), static_cast<SchHitRecord*>(hits.GetHead()->data)->object);
  const CSchPoint far(4, 9);
  EXPECT_EQ(nullptr, s->HitTest(&far, 5, &distance, &hits));
  s->AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(nullptr, s->HitTest(&p, 5, &distance, &hits));
  EXPECT_EQ(1, hits.GetCount());
  for (CPtrDListNode* n = hits.GetHead(); n; n = n->next) delete static_cast<SchHitRecord*>(n->data);
  hits.RemoveAll();
}

// The net finds its segments through their hit test.
TEST(Segment, NetHitTestFindsTheNearestSegment) {
  CWireSeg wire;
  CWireSegment* a = NewSeg(0, 0, 10, 0);
  CWireSegment* b = NewSeg(10, 0, 10, 10);
  wire.AddSegment(a);
  wire.AddSegment(b);
  const CSchPoint p(8, 3);
  int out = -1;
  EXPECT_EQ(b, wire.HitTest(&p, 5, &out, nullptr));
  const CSchPoint far(50, 50);
  EXPECT_EQ(nullptr, wire.HitTest(&far, 5, &out, nullptr));
}

TEST(Segment, RandomHorizontalAndVerticalCasesAgreeWithShapely) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("shapely"), "python3-shapely");
  std::string out;
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/segment_cases.py";
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, "20261218", "500"}, &out, true)) << out;
  std::istringstream lines(out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    int x1, y1, x2, y2, px, py, expected;
    ASSERT_TRUE(in >> x1 >> y1 >> x2 >> y2 >> px >> py >> expected) << line;
    auto s = Seg(x1, y1, x2, y2);
    CSchPoint nearest;
    const int d = s->Distance(CSchPoint(px, py), &nearest, -1);
    EXPECT_EQ(expected, d) << line;
    EXPECT_TRUE(s->ContainsPoint(nearest)) << line;
    ++count;
  }
  EXPECT_EQ(500, count);
}

TEST(Segment, DraggingMovesTheEndsItsStateNames) {
  struct Case {
    int state, x1, y1, x2, y2, result;
  };
  // From (0, 0)-(10, 0) by (0, 5); state 2 moves the end, 3 the start.
  const Case cases[] = {{0, 0, 5, 10, 5, 0}, {1, 0, 5, 10, 5, 0}, {2, 0, 0, 10, 5, 0}, {3, 0, 5, 10, 0, 0}};
  for (const Case& c : cases) {
    auto s = Seg(0, 0, 10, 0);
    s->SetSelectionState(c.state);
    const int delta[2] = {0, 5};
    EXPECT_EQ(c.result, s->MoveOnPage(nullptr, delta, 0)) << c.state;
    EXPECT_EQ(CSchPoint(c.x1, c.y1), s->GetStart()) << c.state;
    EXPECT_EQ(CSchPoint(c.x2, c.y2), s->GetEnd()) << c.state;
  }
  // The end dragged onto the start: discarded, 1.
  auto s = Seg(0, 0, 10, 0);
  s->SetSelectionState(2);
  const int back[2] = {-10, 0};
  EXPECT_EQ(1, s->MoveOnPage(nullptr, back, 0));
  EXPECT_TRUE(s->GetFlags() & SCHOBJ_RETIRED);
  const CSchPoint origin(0, 0);
  EXPECT_EQ(1, s->IsDegenerateAt(&origin));
}

TEST(Segment, DraggingLeavesTheNetAndAnEmptiedNetIsRetired) {
  CTestPage page;
  auto wire = std::make_unique<CWireSeg>();
  wire->SetId(3, nullptr);
  CWireSegment* s = NewSeg(0, 0, 10, 0);
  wire->AddSegment(s);
  page.GetWireList()->AddTail(wire.get());
  const int delta[2] = {5, 5};
  EXPECT_EQ(0, s->MoveOnPage(&page, delta, 0));
  EXPECT_EQ(nullptr, s->GetNet());
  EXPECT_EQ(wire.get(), s->GetFormerNet());  // kept, so that dropping it back can revive the wire
  EXPECT_TRUE(wire->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_EQ(0, page.GetWireList()->GetCount());
  EXPECT_EQ(CSchPoint(5, 5), s->GetStart());
  delete s;
}

TEST(Segment, TurningAndMirroring) {
  // Turned a quarter counter-clockwise about (10, 10) on the page (y grows
  // downwards): (10, 0) -> (0, 10), (20, 0) -> (0, 0). Without a centre the
  // start stays and the end turns about it: (20, 0) about (10, 0) ->
  // (10, -10).
  auto s = Seg(10, 0, 20, 0);
  const CSchPoint centre(10, 10);
  EXPECT_EQ(1, s->CanRotateAbout(&centre, nullptr));
  s->RotateAbout(&centre);
  EXPECT_EQ(CSchPoint(0, 10), s->GetStart());
  EXPECT_EQ(CSchPoint(0, 0), s->GetEnd());
  auto t = Seg(10, 0, 20, 0);
  EXPECT_EQ(0, t->CanRotateAbout(nullptr, nullptr));  // y would be -10
  const int right[2] = {0, 10};
  EXPECT_EQ(1, t->CanRotateAbout(nullptr, right));
  t->RotateAbout(nullptr);
  EXPECT_EQ(CSchPoint(10, 0), t->GetStart());
  EXPECT_EQ(CSchPoint(10, -10), t->GetEnd());
  // Mirrored about the vertical through (10, 10): x -> 20 - x.
  auto m = Seg(10, 0, 40, 5);
  EXPECT_EQ(0, m->CanFlipAbout(&centre, nullptr));  // 20 - 40 < 0
  m->FlipAbout(&centre);
  EXPECT_EQ(CSchPoint(10, 0), m->GetStart());
  EXPECT_EQ(CSchPoint(-20, 5), m->GetEnd());
  const int by[2] = {3, 4};
  m->Move(by);
  EXPECT_EQ(CSchPoint(13, 4), m->GetStart());
  EXPECT_EQ(CSchPoint(-17, 9), m->GetEnd());
}

// ---- records ----

struct RecordFiles {
  kstv::testing::TestDir dir;
  // Reads "first" with the rest of the text following it.
  std::unique_ptr<CManagedFile> Open(const std::string& rest) {
    dir.write("in.sch", rest);
    return std::make_unique<CManagedFile>(CPathName(dir.win("in.sch").c_str()), "rb");
  }
  template <typename Item>
  int Write(Item& item, std::string* text) {
    int code = 0;
    {
      CManagedFile out(CPathName(dir.win("out.sch").c_str()), "wb");
      code = item.Write(&out);
    }
    *text = dir.exists("out.sch") ? dir.read("out.sch") : std::string();
    return code;
  }
};

TEST(Segment, RecordReadsAndReturnsTheNextLine) {
  RecordFiles files;
  auto in = files.Open("w 12\n");
  char line[1024] = "s 10 20 10 40 7";
  CWireSegment s;
  int error = 0;
  char* next = s.Read(in.get(), line, sizeof line, &error);
  ASSERT_NE(nullptr, next);
  EXPECT_STREQ("w 12", next);
  EXPECT_EQ(0, error);
  EXPECT_EQ(7u, s.GetId());
  EXPECT_TRUE(s.IsVertical());
  EXPECT_EQ(CSchPoint(10, 40), s.GetEnd());
  char bad[1024] = "s 10 20 10";
  auto in2 = files.Open("");
  CWireSegment t;
  EXPECT_EQ(nullptr, t.Read(in2.get(), bad, sizeof bad, &error));
  EXPECT_EQ(WIRE_BAD_FORMAT, error);
}

TEST(Wire, LabelSegmentIsWrittenFirstAndReadBackFirst) {
  CWireSeg wire;
  wire.SetId(30, nullptr);
  CWireSegment* s1 = NewSeg(0, 0, 10, 0);
  CWireSegment* s2 = NewSeg(10, 0, 10, 10);
  CWireSegment* s3 = NewSeg(10, 10, 20, 10);
  s1->SetId(31, nullptr);
  s2->SetId(32, nullptr);
  s3->SetId(33, nullptr);
  Label(s3, "CLK");
  wire.AddSegment(s1);
  wire.AddSegment(s2);
  wire.AddSegment(s3);
  ASSERT_EQ(s3, wire.GetLabelSegment());
  RecordFiles files;
  std::string text;
  ASSERT_EQ(0, files.Write(wire, &text));
  EXPECT_EQ(0u, text.find("w 30\n"));
  const std::size_t first = text.find("\ns "), second = text.find("\ns 0 0 10 0 31\n");
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ(first, text.find("\ns 10 10 20 10 33\n"));
  EXPECT_LT(first, second);
  EXPECT_LT(second, text.find("\ns 10 0 10 10 32\n"));
  EXPECT_EQ(std::string::npos, text.find('\r'));
  EXPECT_EQ(s3, wire.GetSegments()->GetHead()->data);  // put back at the front

  // Read back: the first segment is the label segment and the ids are kept.
  const std::size_t eol = text.find('\n');
  auto in = files.Open(text.substr(eol + 1) + "j 0 0\n");
  std::vector<char> line(text.begin(), text.begin() + static_cast<long>(eol));
  line.resize(1024, '\0');
  CWireSeg back;
  int error = 0;
  char* next = back.Read(in.get(), line.data(), static_cast<int>(line.size()), &error);
  ASSERT_NE(nullptr, next);
  EXPECT_STREQ("j 0 0", next);
  EXPECT_EQ(30u, back.GetId());
  ASSERT_EQ(3, back.GetSegments()->GetCount());
  CSegment* head = static_cast<CSegment*>(back.GetSegments()->GetHead()->data);
  EXPECT_EQ(head, back.GetLabelSegment());
  EXPECT_EQ(33u, head->GetId());
  ASSERT_NE(nullptr, back.GetLabel());
  EXPECT_STREQ("CLK", back.GetLabel());
}

TEST(Wire, BadRecordsGiveTheirCodes) {
  RecordFiles files;
  CWireSeg empty;
  empty.SetId(4, nullptr);
  std::string text;
  EXPECT_EQ(WIRE_NO_SEGMENTS, files.Write(empty, &text));
  EXPECT_EQ("", text);  // nothing written
  struct Case {
    const char* first;
    const char* rest;
    int code;
  };
  const Case cases[] = {
      {"w", "s 0 0 10 0 1\n", WIRE_BAD_FORMAT},
      {"w x", "s 0 0 10 0 1\n", WIRE_BAD_FORMAT},
      {"w 5", "s 0 0 10\n", WIRE_BAD_FORMAT},
      {"w 5", "s 0 0 10 0 1\ns 1 2\n", WIRE_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    auto in = files.Open(c.rest);
    char line[1024];
    std::snprintf(line, sizeof line, "%s", c.first);
    CWireSeg wire;
    int error = 0;
    EXPECT_EQ(nullptr, wire.Read(in.get(), line, sizeof line, &error)) << c.first << " | " << c.rest;
    EXPECT_EQ(c.code, error) << c.first << " | " << c.rest;
  }
}

// ---- the label check ----

class WireLabelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }
  CWireSeg* AddWire(unsigned long id, const char* label, int y) {
    auto* wire = new CWireSeg;
    wire->SetId(id, nullptr);
    CWireSegment* s = NewSeg(0, y, 10, y);
    if (label) Label(s, label);
    wire->AddSegment(s);
    page.GetWireList()->AddTail(wire);
    owned.emplace_back(wire);
    return wire;
  }
  CTestPage page;
  std::vector<std::unique_ptr<CNetObject>> owned;
};

TEST_F(WireLabelTest, FormatsAndSignalCounts) {
  CWireSeg* wire = AddWire(1, nullptr, 0);
  struct Case {
    const char* label;
    int code;
  };
  const Case cases[] = {
      {"", 0},          {"CLK", 0},          {"A[0-1]", WIRE_LABEL_SEVERAL_SIGNALS}, {"A,B", WIRE_LABEL_SEVERAL_SIGNALS},
      {"A B", WIRE_LABEL_BAD_FORMAT},        {"A[1,1]", WIRE_LABEL_BAD_FORMAT},       {"D\t1", WIRE_LABEL_HAS_SPACES},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, wire->CheckLabel(c.label, &page)) << c.label;
}

TEST(WireLabelTexts, EachCodeHasItsText) {
  const std::pair<int, const char*> texts[] = {
      {WIRE_BAD_FORMAT, "Invalid wire or segment format"},
      {WIRE_LABEL_IN_USE, "This label is already in use on the page"},
      {WIRE_LABEL_SEVERAL_SIGNALS, "This label specifies more than one signal for a wire"},
      {WIRE_NOT_IN_BUS, "Wire not in bus's list of signals"},
      {WIRE_LABEL_BAD_FORMAT, "Bad format in wire label"},
      {WIRE_NO_SEGMENTS, "Wire or bus contains no segments - ignoring"},
  };
  for (const auto& t : texts) {
    char buf[128] = "";
    AppLoadText(static_cast<UINT>(t.first), buf, sizeof buf);
    EXPECT_STREQ(t.second, buf) << t.first;
  }
}

TEST_F(WireLabelTest, ALabelOfAnotherWireIsInUseUnlessABusIsTied) {
  CWireSeg* wire = AddWire(1, nullptr, 0);
  AddWire(2, "CLK", 50);
  EXPECT_EQ(WIRE_LABEL_IN_USE, wire->CheckLabel("CLK", &page));
  EXPECT_EQ(WIRE_LABEL_IN_USE, wire->CheckLabel("clk", &page));  // names ignore case
  EXPECT_EQ(0, wire->CheckLabel("DATA", &page));

  // A labelled bus tied to the wire: the label must be one of its signals,
  // and the page is not asked.
  auto* bus = new CBusSeg;
  bus->SetId(3, nullptr);
  const CSchPoint at(0, 100);
  CNamedConnPoint* bs = new CNamedConnPoint(&at);
  bs->SetEnd(CSchPoint(0, 200));
  Label(bs, "CLK,D[0:3]");
  bus->AddSegment(bs);
  owned.emplace_back(bus);
  auto* j = new CJunction;
  j->SetEnd(0, wire, -1, -1);
  j->SetEnd(1, bus, -1, -1);
  wire->AddConnection(j);
  page.GetJunctionList()->AddTail(j);
  EXPECT_EQ(0, wire->CheckLabel("D2", &page));
  EXPECT_EQ(0, wire->CheckLabel("CLK", &page));
  EXPECT_EQ(WIRE_NOT_IN_BUS, wire->CheckLabel("D7", &page));
}

// ---- the layout program's text and the nearest pin ----

TEST(WireLayoutText, APinOfAComponentNamesTheNet) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("U", 'p', {}));
  AddTestPin(symbol.get(), "A", 0, 0);
  AddTestPin(symbol.get(), "B", 0, 10);
  AddTestPin(symbol.get(), "Y", 40, 10);
  CTestPart u5("U", symbol.get());
  u5.SetId(5, nullptr);
  ASSERT_NE(nullptr, u5.GetAttributes());
  static_cast<CPartPin*>(u5.GetPinRecord(2))->SetPackagePin("3");
  CWireSeg wire;
  wire.SetId(9, nullptr);
  wire.AddSegment(NewSeg(40, 10, 80, 10));
  CJunction j;
  j.SetPosition(CSchPoint(40, 10));
  j.SetEnd(0, &wire, -1, -1);
  j.SetEnd(1, &u5, 2, -1);
  wire.AddConnection(&j);
  char text[32];
  // Without a PKGREF there is no text.
  EXPECT_EQ(0, wire.GetLayoutComponentText(text, sizeof text));
  EXPECT_STREQ("", text);
  Append(u5.GetAttributes(), new CAttribute(CAttribute::WK_PKGREF, "U5", 13));
  EXPECT_EQ(1, wire.GetLayoutComponentText(text, sizeof text));
  EXPECT_STREQ("NET U5.3", text);
  auto* seg = static_cast<CWireSegment*>(wire.GetSegments()->GetHead()->data);
  EXPECT_EQ(1, seg->GetLayoutComponentText(text, sizeof text));
  EXPECT_STREQ("NET U5.3", text);
  // "NET U5.3" needs nine bytes.
  EXPECT_EQ(0, wire.GetLayoutComponentText(text, 8));
  EXPECT_STREQ("", text);
  EXPECT_EQ(1, wire.GetLayoutComponentText(text, 9));

  // A viewpoint's pin nearer to the point does not count.
  std::unique_ptr<CSymbol> vsym(MakeTestSymbol("VP", 'v', {}));
  AddTestPin(vsym.get(), "1", 0, 0);
  CTestPart vp("VP", vsym.get());
  vp.SetId(6, nullptr);
  CJunction k;
  k.SetPosition(CSchPoint(70, 10));
  k.SetEnd(0, &wire, -1, -1);
  k.SetEnd(1, &vp, 0, -1);
  wire.AddConnection(&k);
  JunctionTriple pin;
  ASSERT_EQ(1, wire.FindNearestPin(CSchPoint(70, 10), &pin));
  EXPECT_EQ(&u5, pin.object);
  EXPECT_EQ(2, pin.pin);
  wire.GetJunctions()->list.RemoveAll();
  EXPECT_EQ(0, wire.FindNearestPin(CSchPoint(70, 10), &pin));

  // A part implemented below (no primitive layout implementation) ends the
  // walk with 2943; a primitive one names the net as before.
  wire.AddConnection(&j);
  symbol->SetDefaultImplementation("sub.sch");
  int code = -1;
  EXPECT_EQ(0, wire.GetLayoutComponentText(text, sizeof text, &code));
  EXPECT_EQ(2943, code);
  EXPECT_STREQ("", text);
  symbol->SetImplementation("PCB", "*DIP14");
  EXPECT_EQ(1, wire.GetLayoutComponentText(text, sizeof text, &code));
  EXPECT_EQ(0, code);
  EXPECT_STREQ("NET U5.3", text);
  wire.GetJunctions()->list.RemoveAll();
}

// A wire taken off its page marks the page and lets go of its junctions;
// the object at the other end forgets them too.
TEST(WireConnect, RemovedWireDropsItsJunctions) {
  CTestPage page;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("U", 'p', {}));
  AddTestPin(symbol.get(), "A", 0, 0);
  CTestPart part("U", symbol.get());
  part.SetId(5, nullptr);
  auto wire = std::make_unique<CWireSeg>();
  wire->SetId(9, nullptr);
  wire->AddSegment(NewSeg(0, 0, 30, 0));
  page.GetWireList()->AddTail(wire.get());
  auto* j = new CJunction;
  j->SetEnd(0, &part, 0, -1);
  j->SetEnd(1, wire.get(), -1, -1);
  part.AddConnection(j);
  wire->AddConnection(j);
  page.GetJunctionList()->AddTail(j);
  page.SetFlags(0);
  EXPECT_EQ(0, wire->DetachFromPage(&page, 0));
  EXPECT_EQ(1, page.IsModified());
  EXPECT_EQ(0, page.GetWireList()->GetCount());
  EXPECT_EQ(0, page.GetJunctionList()->GetCount());
  EXPECT_EQ(0, wire->GetJunctions()->list.GetCount());
  EXPECT_EQ(0, part.GetJunctions()->list.GetCount());
  EXPECT_EQ(1, wire->DetachFromPage(&page, 0)) << "not on the page any more";

  // A cloned segment carries copies of the segment's attributes.
  CWireSegment* s = static_cast<CWireSegment*>(wire->GetSegments()->GetHead()->data);
  ASSERT_NE(s->GetAttributes(), nullptr);
  Append(s->GetAttributes(), new CAttribute("NOTE", "x"));
  std::unique_ptr<CSchObject> copy(s->Clone());
  ASSERT_NE(copy->GetAttributes(), nullptr);
  CAttribute* note = FindAttrByName(copy->GetAttributes(), "NOTE", 0);
  ASSERT_NE(note, nullptr);
  EXPECT_NE(note, FindAttrByName(s->GetAttributes(), "NOTE", 0));
  EXPECT_STREQ(note->GetValue(), "x");
}

// ---- drawing ----

class WireDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved[0] = GetDisplayMap().GetItem(DE_WIRE);
    saved[1] = GetDisplayMap().GetItem(DE_SELECTION);
    saved[2] = GetDisplayMap().GetItem(DE_RUBBERBAND);
    GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineColor = 0x00A0B0;
    GetDisplayMap().GetItem(DE_WIRE).m_attrs.m_lineWidth = 3;
    GetDisplayMap().GetItem(DE_WIRE).m_display = 1;
    GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor = 0x0000FF;
    GetDisplayMap().GetItem(DE_RUBBERBAND).m_attrs.m_lineColor = 0x00FF00;
  }
  void TearDown() override {
    GetDisplayMap().GetItem(DE_WIRE) = saved[0];
    GetDisplayMap().GetItem(DE_SELECTION) = saved[1];
    GetDisplayMap().GetItem(DE_RUBBERBAND) = saved[2];
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const RecordedCall& c : device.CallsNamed("DrawLine")) out.push_back(c.DescribeWithState());
    device.Clear();
    return out;
  }
  CDisplayElement saved[3];
  CRecordingDevice device;
  CCurrentDeviceScope scope{&device};
};

TEST_F(WireDrawing, LinesInTheWireSelectionAndRubberBandColours) {
  auto s = Seg(0, 0, 30, 0);
  s->Draw(nullptr);
  EXPECT_EQ(std::vector<std::string>{"DrawLine 0 0 30 0 | c=41136 f=0 m=0 s=0 w=3"}, Lines());
  const CSchRect away(100, 100, 200, 200), over(20, -5, 40, 5);
  s->Draw(&away);
  EXPECT_TRUE(Lines().empty());
  s->Draw(&over);
  EXPECT_EQ(1u, Lines().size());
  GetDisplayMap().GetItem(DE_WIRE).m_display = 0;  // WIRE hidden
  s->Draw(nullptr);
  EXPECT_TRUE(Lines().empty());
  GetDisplayMap().GetItem(DE_WIRE).m_display = 1;
  s->ShowHighlight(1);
  EXPECT_EQ(std::vector<std::string>{"DrawLine 0 0 30 0 | c=255 f=0 m=0 s=0 w=3"}, Lines());
  // Dragged by its end (state 2): only the second end moves, drawn in the
  // rubber bands' not-xor mode (6).
  s->SetSelectionState(2);
  s->DrawRubberBand(5, 7, 1);
  EXPECT_EQ(std::vector<std::string>{"DrawLine 0 0 35 7 | c=65280 f=0 m=6 s=0 w=3"}, Lines());
  s->SetSelectionState(3);
  s->Highlight(5, 7);
  EXPECT_EQ(std::vector<std::string>{"DrawLine 5 7 30 0 | c=0 f=0 m=0 s=0 w=3"}, Lines());
}

// ---- placing segments ----

TEST(WireConnect, ADegenerateSegmentDisappearsInsteadOfMakingAWire) {
  CTestPage page;
  auto s = Seg(5, 5, 5, 5);
  EXPECT_EQ(1, s->AttachToPage(&page, 0));
  EXPECT_TRUE(s->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_EQ(0, page.GetWireList()->GetCount());
}

TEST(WireConnect, ReplacingTheSegmentOfADeletedWireRevivesItWithItsId) {
  CTestPage page;
  CPtrDList undo;
  auto wire = std::make_unique<CWireSeg>();
  wire->SetId(77, nullptr);
  wire->AddFlags(SCHOBJ_RETIRED);
  undo.AddTail(wire.get());
  CWireSegment* s = NewSeg(0, 0, 30, 0);
  s->SetFormerNet(wire.get());
  EXPECT_EQ(0, s->Connect(&page, &undo));
  EXPECT_EQ(wire.get(), s->GetNet());
  EXPECT_EQ(77u, wire->GetId());
  EXPECT_FALSE(wire->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(wire->GetFlags() & SCHOBJ_SUBCLASS_200);  // revived
  EXPECT_EQ(0, undo.GetCount());
  ASSERT_EQ(1, page.GetWireList()->GetCount());
  EXPECT_EQ(wire.get(), page.GetWireList()->GetHead()->data);

  // A segment without a deleted wire behind it makes a new wire.
  CWireSegment* t = NewSeg(0, 50, 30, 50);
  EXPECT_EQ(0, t->Connect(&page, &undo));
  ASSERT_NE(nullptr, t->GetNet());
  EXPECT_NE(wire.get(), t->GetNet());
  EXPECT_NE(77u, t->GetNet()->GetId());
  EXPECT_EQ(2, page.GetWireList()->GetCount());
  std::unique_ptr<CNetObject> second(t->GetNet());
}

// A placed segment whose home net has an earlier version, merged into a wire
// of the page that has an earlier version of its own: the surviving wire
// stands for the home net's earlier version too (its versions list holds
// both, taken over from the new wire it absorbed), and keeps its own first
// link.
TEST(WireConnect, TheSurvivingWireTakesTheHomeNetsLink) {
  CTestPage page;
  CPtrDList undo;
  CWireSeg ownPrior, homePrior, home;
  ownPrior.SetId(10, nullptr);
  homePrior.SetId(20, nullptr);
  auto there = std::make_unique<CWireSeg>();
  there->SetId(10, nullptr);
  there->SetLink(&ownPrior);
  there->AddSegment(NewSeg(0, 0, 30, 0));
  page.GetWireList()->AddTail(there.get());
  home.SetId(20, nullptr);
  home.SetLink(&homePrior);
  CWireSegment* s = NewSeg(30, 0, 30, 30);
  s->SetFormerNet(&home);
  EXPECT_EQ(0, s->Connect(&page, &undo));
  EXPECT_EQ(there.get(), s->GetNet()) << "the wire that was there takes the segment";
  EXPECT_EQ(&ownPrior, there->GetLink());
  ASSERT_NE(nullptr, there->GetLinked());
  EXPECT_TRUE(PtrListHolds(there->GetLinked(), &homePrior));
  page.ForgetObjects();
  for (CPtrDListNode* n = undo.GetHead(); n; n = n->next) delete static_cast<CWireSeg*>(n->data);
  there->SetLink(nullptr);
  home.SetLink(nullptr);
}

// A bus of an older edit level whose current version cannot be made: the
// connection fails with its own answer (2), not the 0 of a connection done,
// and the work done so far (the new wire on the page) is left for the edit
// to undo.
struct BusWithoutEditCopy : CBusSeg {
  CSchObject* BeginEdit(CSchPage*) override { return nullptr; }
};

TEST(WireConnect, ABusWithoutCurrentVersionFailsTheConnection) {
  CTestPage page;
  page.SetEditLevel(2);
  BusWithoutEditCopy bus;
  bus.SetId(5, nullptr);
  bus.SetEditStamp(1);
  page.GetBusList()->AddTail(&bus);
  CPtrDList undo;
  CWireSegment* s = NewSeg(0, 0, 30, 0);
  EXPECT_EQ(WIRE_CONNECT_NO_CURRENT_BUS, s->Connect(&page, &undo));
  EXPECT_NE(0, WIRE_CONNECT_NO_CURRENT_BUS);
  ASSERT_NE(nullptr, s->GetNet());
  EXPECT_EQ(1, page.GetWireList()->GetCount());
  std::unique_ptr<CNetObject> wire(s->GetNet());
  page.ForgetObjects();
}

}  // namespace wire_test
}  // namespace
