// Buses: their record and junction end lines, the label check, pin
// junctions, and what happens when a bus meets another bus or a wire. Every
// expected layout and outcome is worked out by hand from the geometry and
// the label rules: which bus absorbs which, which segments move, where
// junctions must stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace bus_test {

using kstv::testing::TestDir;
using Seg = std::array<int, 4>;  // start x, start y, end x, end y

// Pages of these tests own what they hold: buses and wires are deleted with
// the fixture, junctions with the page's junction list.
struct Sheet {
  CTestPage page;
  std::vector<std::unique_ptr<CSchObject>> owned;
  CPtrDList undo;

  ~Sheet() {
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  }

  // A bus with that id on the page; label (when given) is a LABEL attribute
  // of the segment at labelAt.
  CBusSeg* Bus(unsigned long id, std::vector<Seg> segs, const char* label = nullptr, size_t labelAt = 0) {
    auto* bus = new CBusSeg;
    owned.emplace_back(bus);
    bus->SetId(id, nullptr);
    for (size_t i = 0; i < segs.size(); ++i) {
      CSchPoint a(segs[i][0], segs[i][1]);
      auto* s = new CNamedConnPoint(&a);
      s->SetEnd(CSchPoint(segs[i][2], segs[i][3]));
      s->SetId(id * 100 + i + 1, nullptr);
      if (label && i == labelAt) Append(s->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
      bus->AddSegment(s);
    }
    bus->AttachToPage(&page, 0);
    return bus;
  }

  CWireSeg* Wire(unsigned long id, std::vector<Seg> segs) {
    auto* wire = new CWireSeg;
    owned.emplace_back(wire);
    wire->SetId(id, nullptr);
    for (const Seg& g : segs) {
      CSchPoint a(g[0], g[1]);
      auto* s = new CWireConnPoint(&a);
      s->SetEnd(CSchPoint(g[2], g[3]));
      wire->AddSegment(s);
    }
    wire->AttachToPage(&page, 0);
    return wire;
  }

  bool OnPage(CNetObject* bus) {
    CPtrDListNode* node = nullptr;
    return page.GetBusList()->Find(bus, node) != 0;
  }
};

// The live segments of a net as "x1,y1-x2,y2" texts, in list order.
std::vector<std::string> Segments(CNetObject* net) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next) {
    auto* s = static_cast<CConnPoint*>(n->data);
    if (s->GetFlags() & SCHOBJ_RETIRED) continue;
    out.push_back(std::to_string(s->GetStart().x) + "," + std::to_string(s->GetStart().y) + "-" +
                  std::to_string(s->GetEnd().x) + "," + std::to_string(s->GetEnd().y));
  }
  return out;
}

// Whether a junction of the page at p joins a and b (by id, either order).
bool Joined(CSchPage& page, CSchObject* a, CSchObject* b, CSchPoint p) {
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) {
    auto* j = static_cast<CJunction*>(n->data);
    if (!(*j->GetPosition() == p)) continue;
    CSchObject* x = j->End(0).object;
    CSchObject* y = j->End(1).object;
    if (!x || !y) continue;
    if ((x->GetId() == a->GetId() && y->GetId() == b->GetId()) ||
        (x->GetId() == b->GetId() && y->GetId() == a->GetId()))
      return true;
  }
  return false;
}

std::string Text(const TestDir& t, const std::function<int(CManagedFile*)>& write, int* code) {
  {
    CManagedFile out(CPathName(t.win("work/out.txt").c_str()), "wb");
    *code = write(&out);
  }
  // A file nothing was written to is removed when it is closed.
  return t.exists("work/out.txt") ? t.read("work/out.txt") : std::string();
}

// ---------------------------------------------------------------- record

TEST(BusRecord, LabelSegmentLeadsTheRecordAndReadsBack) {
  TestDir t;
  Sheet sheet;
  // The label segment is the last one added.
  CBusSeg* bus = sheet.Bus(7, {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 200, 50}}, "D[0:7]", 2);
  int code = -1;
  const std::string text = Text(t, [&](CManagedFile* f) { return bus->Write(f); }, &code);
  EXPECT_EQ(code, 0);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> segmentLines;
  for (const std::string& l : lines)
    if (l[0] == 's') segmentLines.push_back(l);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "b 7");
  EXPECT_EQ(segmentLines,
            (std::vector<std::string>{"s 100 50 200 50 703", "s 0 0 100 0 701", "s 100 0 100 50 702"}));
  // The segment's own LABEL line follows its segment line.
  size_t first = 0;
  while (lines[first][0] != 's') ++first;
  ASSERT_LT(first + 1, lines.size());
  EXPECT_EQ(lines[first + 1].rfind("a ", 0), 0u);
  EXPECT_NE(lines[first + 1].find("LABEL=D[0:7]"), std::string::npos);
  EXPECT_EQ(bus->GetSegments()->GetHead()->data, bus->GetLabelSegment());

  // Read back: same id, segments, label and label segment; written again the
  // same text.
  t.write("work/in.txt", text + "j 0 0\n");
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[1024];
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  CBusSeg copy;
  int err = 0;
  const char* next = copy.Read(&in, line, sizeof line, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "j 0 0");
  EXPECT_EQ(copy.GetId(), 7u);
  EXPECT_STREQ(copy.GetLabel(), "D[0:7]");
  EXPECT_EQ(Segments(&copy), (std::vector<std::string>{"100,50-200,50", "0,0-100,0", "100,0-100,50"}));
  EXPECT_EQ(copy.GetLabelSegment(), copy.GetSegments()->GetHead()->data);
  int again = -1;
  EXPECT_EQ(Text(t, [&](CManagedFile* f) { return copy.Write(f); }, &again), text);
}

TEST(BusRecord, BusWithoutSegmentsIsNotWritten) {
  TestDir t;
  CBusSeg bus;
  bus.SetId(3, nullptr);
  int code = 0;
  EXPECT_EQ(Text(t, [&](CManagedFile* f) { return bus.Write(f); }, &code), "");
  EXPECT_EQ(code, 2859);
}

TEST(BusRecord, BadRecordsGiveTheirCodes) {
  TestDir t;
  struct Case {
    const char* text;
    int error;
    const char* next;  // "<none>" for null
    int segments;
  } cases[] = {
      {"b\n", 2822, "<none>", 0},
      {"b x\n", 2822, "<none>", 0},
      {"b 5\ns 1 2 3\n", 2822, "<none>", 0},            // a segment line short of fields
      {"b 5\na 0 u\n", 1201, "<none>", 0},             // an attribute line short of fields
      {"b 5\r\ns 0 0 10 0 1\r\nw 6\r\n", 0, "w 6", 1},  // CRLF lines
      {"b 5\ns 0 0 10 0 1\ns 10 0 10 9 2\n@junction\n", 0, "@junction", 2},
      {"b 5\n# a comment\n\ns 0 0 10 0 1\n", 0, "<none>", 1},
      // An over-long id token is read as a number, never copied.
      {"b 5\ns 0 0 10 0 1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\n", 0, "<none>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t.write("work/in.txt", c.text);
    CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
    char line[1024];
    ASSERT_TRUE(in.ReadLine(line, sizeof line));
    CBusSeg bus;
    int err = 0;
    const char* next = bus.Read(&in, line, sizeof line, &err);
    EXPECT_EQ(err, c.error);
    EXPECT_STREQ(next ? next : "<none>", c.next);
    EXPECT_EQ(static_cast<int>(Segments(&bus).size()), c.segments);
  }
}

TEST(BusRecord, JunctionEndLinesNameTheSignals) {
  TestDir t;
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(7, {{0, 0, 100, 0}}, "D[0:3]");
  CBusSeg* plain = sheet.Bus(8, {{0, 50, 100, 50}});
  struct Case {
    CBusSeg* bus;
    std::vector<int> signals;
    const char* text;
    int code;
  } cases[] = {
      {bus, {0, 1}, "+ b 7\n D[0]\n D[1]\n", 0},
      {bus, {3, 2, 1, 0}, "+ b 7\n D[3]\n D[2]\n D[1]\n D[0]\n", 0},
      {bus, {0, -1}, "+ b 7\n", 0},  // the whole bus: no signal lines
      {bus, {1, 9}, "+ b 7\n D[1]\n \n", 2805},  // index 9 lies beyond D[0:3]
      {plain, {0}, "+ b 8\n", 0},
  };
  for (const Case& c : cases) {
    CJunctionEnd end;
    for (int s : c.signals) end.Append(-1, s);
    int code = -1;
    EXPECT_EQ(Text(t, [&](CManagedFile* f) { return c.bus->WriteConnections(f, &end); }, &code), c.text);
    EXPECT_EQ(code, c.code) << c.text;
  }
}

// ---------------------------------------------------------------- labels

TEST(BusLabel, CheckLabel) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(10, {{0, 0, 100, 0}});
  sheet.Bus(20, {{0, 500, 100, 500}}, "CLK,RESET");
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"", 0},
      {"A[0:3", 2835},      // the range lacks its bracket
      {"A B", 2835},        // a blank
      {"A[1.2]", 2835},     // no signal
      {"D[0:7]", 0},
      {"CLK,D[0:1]", 2824},  // CLK is carried by bus 20
      {"D[0:1],reset", 2824},
  };
  for (const Case& c : cases) EXPECT_EQ(bus->CheckLabel(c.name, &sheet.page), c.code) << c.name;
  EXPECT_EQ(bus->CheckLabel(nullptr, &sheet.page), 0);

  // Once a junction leads from the bus to the net that carries CLK, the name
  // may be used again.
  CBusSeg* other = static_cast<CBusSeg*>(sheet.owned[1].get());
  bus->JoinAt(&sheet.page, CSchPoint(0, 0), other);
  EXPECT_EQ(bus->CheckLabel("CLK,D[0:1]", &sheet.page), 0);
}

TEST(BusLabel, PinJunctionSignals) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(10, {{0, 0, 100, 0}}, "D[0:3]");
  CBusSeg* plain = sheet.Bus(11, {{0, 50, 100, 50}});
  CBusSeg* part = sheet.Bus(99, {{500, 500, 600, 500}});  // stands for the part end
  struct Case {
    CBusSeg* bus;
    const char* pin;
    int entries;  // per end; 1 means one entry with signal -1
  } cases[] = {
      {bus, "A[0:3]", 4}, {bus, "*D", 4},     {bus, "Q", 1},
      {bus, "A[0:7]", 1}, {bus, "", 1},       {plain, "A[0:3]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    auto* j = new CJunction;
    const char* label = c.bus->GetLabel();
    EXPECT_EQ(c.bus->SetJunctionSignals(&sheet.page, j, part, c.pin, label, 2), 0);
    ASSERT_EQ(j->End(0).Count(), c.entries);
    ASSERT_EQ(j->End(1).Count(), c.entries);
    EXPECT_EQ(j->End(0).object, part);
    EXPECT_EQ(j->End(1).object, c.bus);
    for (int i = 0; i < c.entries; ++i) {
      const int signal = c.entries == 1 ? -1 : i;
      EXPECT_EQ(j->End(0).At(i)->pin, 2);
      EXPECT_EQ(j->End(0).At(i)->signal, signal);
      EXPECT_EQ(j->End(1).At(i)->pin, -1);
      EXPECT_EQ(j->End(1).At(i)->signal, signal);
    }
  }
}

// ---------------------------------------------------------------- meetings

TEST(BusMeetsBus, UnlabelledOrSameNameMergeIntoTheSmallerId) {
  struct Case {
    unsigned long idA;
    const char* labelA;
    unsigned long idB;
    const char* labelB;
    const char* label;  // the survivor's
  } cases[] = {
      {20, nullptr, 10, "A[0:3]", "A[0:3]"},
      {5, nullptr, 10, "A[0:3]", "A[0:3]"},
      {5, "D[0:7]", 10, "d[0:7]", "D[0:7]"},
      {12, "D[0:7]", 10, "d[0:7]", "d[0:7]"},
      {3, nullptr, 4, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idA) + " meets " + std::to_string(c.idB));
    Sheet sheet;
    // A's end lands on B's end.
    CBusSeg* a = sheet.Bus(c.idA, {{0, 0, 100, 0}}, c.labelA);
    CBusSeg* b = sheet.Bus(c.idB, {{100, 0, 100, 100}}, c.labelB);
    CNetObject* result = a->MeetBus(b, nullptr, &sheet.page, &sheet.undo);
    CBusSeg* keep = c.idA < c.idB ? a : b;
    CBusSeg* gone = keep == a ? b : a;
    EXPECT_EQ(result, keep);
    EXPECT_EQ(Segments(keep).size(), 2u);
    EXPECT_TRUE(Segments(gone).empty());
    EXPECT_TRUE(gone->GetFlags() & SCHOBJ_RETIRED);
    EXPECT_FALSE(sheet.OnPage(gone));
    EXPECT_TRUE(sheet.OnPage(keep));
    CPtrDListNode* node = nullptr;
    EXPECT_TRUE(sheet.undo.Find(gone, node));
    EXPECT_STREQ(keep->GetLabel(), c.label);
    EXPECT_TRUE(keep->CanCommit(&sheet.page));
  }
}

TEST(BusMeetsBus, WiderBusTakesTheTouchingUnnamedSegments) {
  Sheet sheet;
  // D[0:3]: an unnamed segment from (0,50) on the D[0:7] bus out to
  // (50,50), then its labelled segment on to (100,50).
  CBusSeg* wide = sheet.Bus(10, {{0, 0, 0, 100}}, "D[0:7]");
  CBusSeg* narrow = sheet.Bus(20, {{0, 50, 50, 50}, {50, 50, 100, 50}}, "D[0:3]", 1);
  CNetObject* result = narrow->MeetBus(wide, nullptr, &sheet.page, &sheet.undo);
  EXPECT_EQ(result, nullptr);  // the narrow bus keeps its labelled segment
  EXPECT_EQ(Segments(narrow), (std::vector<std::string>{"50,50-100,50"}));
  std::vector<std::string> wideSegments = Segments(wide);
  std::sort(wideSegments.begin(), wideSegments.end());
  // The wide bus was split where the moved segment starts.
  EXPECT_EQ(wideSegments, (std::vector<std::string>{"0,0-0,50", "0,50-0,100", "0,50-50,50"}));
  EXPECT_FALSE(narrow->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(Joined(sheet.page, wide, narrow, CSchPoint(50, 50)));
  EXPECT_STREQ(wide->GetLabel(), "D[0:7]");
  EXPECT_STREQ(narrow->GetLabel(), "D[0:3]");
  EXPECT_TRUE(wide->CanCommit(&sheet.page));
  EXPECT_TRUE(narrow->CanCommit(&sheet.page));
}

TEST(BusMeetsBus, JunctionsOfMovedSegmentsMoveWithThem) {
  Sheet sheet;
  // A wire ends inside the narrow bus's unnamed branch at (25,50); that
  // branch moves into the wide bus, and the wire's junction must follow it.
  CBusSeg* wide = sheet.Bus(10, {{0, 0, 0, 100}}, "D[0:7]");
  CBusSeg* narrow = sheet.Bus(20, {{0, 50, 50, 50}, {50, 50, 100, 50}}, "D[0:3]", 1);
  CWireSeg* wire = sheet.Wire(30, {{25, 50, 25, 80}});
  ASSERT_EQ(narrow->MeetWire(wire, wire->GetSegments(), &sheet.page, &sheet.undo), narrow);
  ASSERT_TRUE(Joined(sheet.page, narrow, wire, CSchPoint(25, 50)));

  EXPECT_EQ(narrow->MeetBus(wide, nullptr, &sheet.page, &sheet.undo), nullptr);
  EXPECT_EQ(Segments(narrow), (std::vector<std::string>{"50,50-100,50"}));
  std::vector<std::string> ws = Segments(wide);
  std::sort(ws.begin(), ws.end());
  EXPECT_EQ(ws, (std::vector<std::string>{"0,0-0,50", "0,50-0,100", "0,50-25,50", "25,50-50,50"}));
  EXPECT_TRUE(Joined(sheet.page, wide, wire, CSchPoint(25, 50)));
  EXPECT_FALSE(Joined(sheet.page, narrow, wire, CSchPoint(25, 50)));
  EXPECT_TRUE(Joined(sheet.page, wide, narrow, CSchPoint(50, 50)));
  EXPECT_TRUE(wide->CanCommit(&sheet.page));
  EXPECT_TRUE(narrow->CanCommit(&sheet.page));
  EXPECT_TRUE(wire->CanCommit(&sheet.page));
}

TEST(BusMeetsBus, DifferentNamesAreSplitAndJoinedNeverMerged) {
  struct Case {
    const char* labelB;
  } cases[] = {{"B[0:3]"}, {"D[0:7]"}};  // D[0:7] does not fit in A[0:3] either way
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labelB);
    Sheet sheet;
    // B's end lies inside A; A's end lies inside B's second segment.
    CBusSeg* a = sheet.Bus(10, {{0, 0, 100, 0}}, "A[0:3]");
    CBusSeg* b = sheet.Bus(20, {{50, 50, 50, 0}, {100, -50, 100, 50}}, c.labelB);
    EXPECT_EQ(a->MeetBus(b, nullptr, &sheet.page, &sheet.undo), nullptr);
    std::vector<std::string> as = Segments(a), bs = Segments(b);
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    EXPECT_EQ(as, (std::vector<std::string>{"0,0-50,0", "50,0-100,0"}));
    EXPECT_EQ(bs, (std::vector<std::string>{"100,-50-100,0", "100,0-100,50", "50,50-50,0"}));
    EXPECT_TRUE(Joined(sheet.page, a, b, CSchPoint(50, 0)));
    EXPECT_TRUE(Joined(sheet.page, a, b, CSchPoint(100, 0)));
    EXPECT_TRUE(sheet.OnPage(a));
    EXPECT_TRUE(sheet.OnPage(b));
    EXPECT_EQ(sheet.undo.GetCount(), 0);
    EXPECT_TRUE(a->CanCommit(&sheet.page));
    EXPECT_TRUE(b->CanCommit(&sheet.page));
  }
}

TEST(BusMeetsWire, SplitAndJoinedNeverMerged) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(10, {{0, 0, 100, 0}}, "D[0:3]");
  CWireSeg* wire = sheet.Wire(30, {{50, 0, 50, 60}});
  EXPECT_EQ(bus->MeetWire(wire, wire->GetSegments(), &sheet.page, &sheet.undo), bus);
  std::vector<std::string> bs = Segments(bus);
  std::sort(bs.begin(), bs.end());
  EXPECT_EQ(bs, (std::vector<std::string>{"0,0-50,0", "50,0-100,0"}));
  EXPECT_EQ(Segments(wire), (std::vector<std::string>{"50,0-50,60"}));
  EXPECT_TRUE(Joined(sheet.page, bus, wire, CSchPoint(50, 0)));
  // Meeting again makes no second junction and splits nothing.
  const int junctions = sheet.page.GetJunctionList()->GetCount();
  EXPECT_EQ(bus->MeetWire(wire, wire->GetSegments(), &sheet.page, &sheet.undo), nullptr);
  EXPECT_EQ(sheet.page.GetJunctionList()->GetCount(), junctions);
  // A wire that does not touch the bus leaves it alone.
  CWireSeg* away = sheet.Wire(31, {{0, 200, 100, 200}});
  EXPECT_EQ(bus->MeetWire(away, away->GetSegments(), &sheet.page, &sheet.undo), nullptr);
  EXPECT_EQ(sheet.page.GetJunctionList()->GetCount(), junctions);
}

TEST(BusMeetsWire, PieceSplitOffMeetsTheNextBusEnd) {
  Sheet sheet;
  // Two bus branches end inside one long wire: the wire is cut at (30,0),
  // and the piece cut off must still meet the branch ending at (60,0).
  CBusSeg* bus = sheet.Bus(10, {{30, 50, 30, 0}, {30, 50, 60, 50}, {60, 50, 60, 0}}, "D[0:3]");
  CWireSeg* wire = sheet.Wire(30, {{0, 0, 100, 0}});
  EXPECT_EQ(bus->MeetWire(wire, wire->GetSegments(), &sheet.page, &sheet.undo), bus);
  std::vector<std::string> ws = Segments(wire);
  std::sort(ws.begin(), ws.end());
  EXPECT_EQ(ws, (std::vector<std::string>{"0,0-30,0", "30,0-60,0", "60,0-100,0"}));
  EXPECT_TRUE(Joined(sheet.page, bus, wire, CSchPoint(30, 0)));
  EXPECT_TRUE(Joined(sheet.page, bus, wire, CSchPoint(60, 0)));
  EXPECT_EQ(Segments(bus).size(), 3u);
}

TEST(BusMeetsPins, PinsOnTheBusAreSplitInAndMappedSignalBySignal) {
  Sheet sheet;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("U", 'p', {}));
  AddTestPin(symbol.get(), "A[0:3]", 10, 0);  // inside the bus: split there
  AddTestPin(symbol.get(), "*C", 40, 0);      // at its end: takes the bus's width
  AddTestPin(symbol.get(), "Q", 20, 0);       // one signal against four: whole bus
  CTestPart part("U", symbol.get());
  part.UpdatePinPositions();
  sheet.page.GetPartList()->AddTail(&part);
  CBusSeg* bus = sheet.Bus(10, {{0, 0, 40, 0}}, "D[0:3]");
  EXPECT_EQ(bus->ConnectNet(&part, &sheet.page, &sheet.undo), 1);
  std::vector<std::string> bs = Segments(bus);
  std::sort(bs.begin(), bs.end());
  EXPECT_EQ(bs, (std::vector<std::string>{"0,0-10,0", "10,0-20,0", "20,0-40,0"}));
  std::vector<std::pair<int, int>> seen;  // (x, entries) of the bus's pin junctions
  for (CPtrDListNode* n = bus->GetJunctions()->list.GetHead(); n; n = n->next) {
    auto* j = static_cast<CJunction*>(n->data);
    EXPECT_EQ(j->End(0).Count(), j->End(1).Count());
    seen.emplace_back(j->GetPosition()->x, j->End(0).Count());
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 4}, {20, 1}, {40, 4}}));
  EXPECT_TRUE(bus->CanCommit(&sheet.page));
  sheet.page.GetPartList()->RemoveAll();
}

// ---------------------------------------------------------------- segments

TEST(BusSegment, ReplacedSegmentBringsBackItsRetiredBus) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(42, {{0, 0, 100, 0}}, "A[0:3]");
  auto* s = static_cast<CConnPoint*>(bus->GetSegments()->GetHead()->data);
  bus->DiscardEditCopy(&sheet.page);
  EXPECT_TRUE(bus->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_FALSE(sheet.OnPage(bus));
  EXPECT_EQ(s->GetNet(), nullptr);
  ASSERT_EQ(s->GetFormerNet(), bus);

  s->ClearFlags(SCHOBJ_RETIRED | SCHOBJ_COPY_DISCARDED);
  sheet.undo.AddTail(bus);
  EXPECT_EQ(s->Connect(&sheet.page, &sheet.undo), 0);
  EXPECT_EQ(s->GetNet(), bus);
  EXPECT_EQ(bus->GetId(), 42u);
  EXPECT_FALSE(bus->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(sheet.OnPage(bus));
  CPtrDListNode* node = nullptr;
  EXPECT_FALSE(sheet.undo.Find(bus, node));
  EXPECT_STREQ(bus->GetLabel(), "A[0:3]");
}

TEST(BusSegment, DegenerateSegmentMakesNoBus) {
  Sheet sheet;
  CSchPoint p(10, 10);
  CNamedConnPoint s(&p);
  EXPECT_EQ(s.Connect(&sheet.page, &sheet.undo), 1);
  EXPECT_TRUE(s.GetFlags() & SCHOBJ_RETIRED);
  EXPECT_EQ(sheet.page.GetBusList()->GetCount(), 0);
}

TEST(BusSegment, SnapshotsAndEditCopies) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(42, {{0, 0, 100, 0}, {100, 0, 100, 100}}, "A[0:3]");
  EXPECT_EQ(bus->NewSnapshot(0), nullptr);
  std::unique_ptr<CSchObject> snapshot(bus->NewSnapshot(1));
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->GetId(), 42u);
  EXPECT_TRUE(snapshot->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_TRUE(dynamic_cast<CBusSeg*>(snapshot.get()));

  EXPECT_EQ(bus->NewEditCopy(nullptr), nullptr);
  std::unique_ptr<CSchObject> copy(bus->NewEditCopy(&sheet.page));
  auto* net = dynamic_cast<CBusSeg*>(copy.get());
  ASSERT_TRUE(net);
  EXPECT_EQ(net->GetId(), 42u);
  EXPECT_EQ(Segments(net), Segments(bus));
  EXPECT_STREQ(net->GetLabel(), "A[0:3]");
}

TEST(BusSegment, SplitAtAJunctionOfOthersJoinsBothOfThem) {
  Sheet sheet;
  // A wire and a bus C meet at (50,0), where bus D passes through.
  CWireSeg* wire = sheet.Wire(30, {{50, -50, 50, 0}});
  CBusSeg* c = sheet.Bus(20, {{50, 0, 50, 50}}, "C[0:3]");
  wire->JoinAt(&sheet.page, CSchPoint(50, 0), c);
  CBusSeg* d = sheet.Bus(10, {{0, 0, 100, 0}}, "D[0:3]");
  auto* s = static_cast<CConnPoint*>(d->GetSegments()->GetHead()->data);
  CConnPoint* piece = d->SplitSegmentAt(s, CSchPoint(50, 0), &sheet.page, nullptr);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(Segments(d), (std::vector<std::string>{"0,0-50,0", "50,0-100,0"}));
  EXPECT_TRUE(Joined(sheet.page, d, wire, CSchPoint(50, 0)));
  EXPECT_TRUE(Joined(sheet.page, d, c, CSchPoint(50, 0)));
  EXPECT_TRUE(Joined(sheet.page, wire, c, CSchPoint(50, 0)));
}

TEST(BusSegment, EarlierLevelBusAbsorbsThroughItsEditCopy) {
  Sheet sheet;
  CBusSeg* old = sheet.Bus(10, {{0, 0, 100, 0}}, "A[0:3]");
  CBusSeg* other = sheet.Bus(20, {{100, 0, 100, 50}});
  old->SetEditStamp(1);
  sheet.page.SetEditLevel(2);  // the bus belongs to an earlier level
  CNetObject* result = old->AbsorbBus(&sheet.page, other, &sheet.undo);
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result, old);
  EXPECT_EQ(result->GetId(), 10u);
  EXPECT_EQ(Segments(old), (std::vector<std::string>{"0,0-100,0"}));  // left as it was
  std::vector<std::string> rs = Segments(result);
  std::sort(rs.begin(), rs.end());
  EXPECT_EQ(rs, (std::vector<std::string>{"0,0-100,0", "100,0-100,50"}));
  EXPECT_TRUE(other->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_STREQ(result->GetLabel(), "A[0:3]");
}

// A label attribute that counts its destruction.
struct CountedLabel : CAttribute {
  CountedLabel(const char* value, int* gone) : CAttribute(CAttribute::WK_LABEL, value, 13), gone(gone) {}
  ~CountedLabel() override { ++*gone; }
  int* gone;
};

// The segments of an edit copy share their attributes with the version kept
// for undo: when such a segment fuses into another bus's segment, the shared
// label stays that version's, alive and in its list.
TEST(BusSegment, AFusedEditCopySegmentLeavesItsSharedLabelToTheOlderVersion) {
  Sheet sheet;
  int gone = 0;
  CBusSeg* keep = sheet.Bus(5, {{0, 0, 100, 0}}, "A[0:3]");
  CBusSeg* old = sheet.Bus(10, {{50, 0, 150, 0}});
  auto* segment = static_cast<CConnPoint*>(old->GetSegments()->GetHead()->data);
  CAttribute* label = new CountedLabel("A[0:3]", &gone);
  Append(segment->GetAttributes(), label);
  old->SetEditStamp(1);
  sheet.page.SetEditLevel(2);
  keep->SetEditStamp(2);
  auto* copy = dynamic_cast<CBusSeg*>(old->BeginEdit(&sheet.page));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, old);
  sheet.owned.emplace_back(copy);
  EXPECT_EQ(keep->AbsorbBus(&sheet.page, copy, &sheet.undo), keep);
  EXPECT_EQ(Segments(keep), (std::vector<std::string>{"0,0-150,0"}));
  EXPECT_EQ(gone, 0);
  EXPECT_EQ(FindAttrById(segment->GetAttributes(), CAttribute::WK_LABEL, 0), label);
  auto* fused = static_cast<CConnPoint*>(keep->GetSegments()->GetHead()->data);
  EXPECT_STREQ(GetAttrValueById(fused->GetAttributes(), CAttribute::WK_LABEL), "A[0:3]");
}

// A merge without an undo list hands what the join took out to the page's
// work set: a piece split off in the open edit, already there, stays there
// once (so the page destroys it once).
TEST(BusSegment, AFusedSegmentStaysInTheWorkSetOnce) {
  Sheet sheet;
  CBusSeg* keep = sheet.Bus(5, {{40, 0, 200, 0}});
  CBusSeg* other = sheet.Bus(10, {{0, 0, 100, 0}});
  auto* first = static_cast<CConnPoint*>(other->GetSegments()->GetHead()->data);
  CConnPoint* piece = other->SplitSegmentAt(first, CSchPoint(50, 0), &sheet.page, nullptr);
  ASSERT_NE(piece, nullptr);
  ASSERT_TRUE(PtrListHolds(sheet.page.GetEditCopyList(), piece));
  keep->MergeKeeping(&sheet.page, other, nullptr);
  EXPECT_EQ(Segments(keep), (std::vector<std::string>{"0,0-200,0"}));
  int listed = 0;
  for (CPtrDListNode* n = sheet.page.GetEditCopyList()->GetHead(); n; n = n->next) listed += n->data == piece;
  EXPECT_LE(listed, 1);
}

TEST(BusSegment, RelabelledEndSegmentStartsABusOfItsOwn) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(10, {{0, 0, 100, 0}, {100, 0, 100, 100}}, "A[0:3]");
  auto* s = static_cast<CConnPoint*>(bus->GetSegments()->GetTail()->data);
  CNetObject* result = bus->Relabel(&sheet.page, s, "B[0:3]", nullptr);
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result, bus);
  EXPECT_STREQ(result->GetLabel(), "B[0:3]");
  EXPECT_EQ(Segments(result), (std::vector<std::string>{"100,0-100,100"}));
  EXPECT_STREQ(bus->GetLabel(), "A[0:3]");
  EXPECT_EQ(Segments(bus), (std::vector<std::string>{"0,0-100,0"}));
  EXPECT_TRUE(Joined(sheet.page, bus, result, CSchPoint(100, 0)));
  EXPECT_TRUE(sheet.OnPage(result));
  sheet.owned.emplace_back(result);
}

TEST(BusSegment, DiscardedEditCopyHandsItsJunctionsBack) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(5, {{0, 0, 100, 0}}, "A[0:3]");
  CWireSeg* wire = sheet.Wire(30, {{0, 0, 0, 50}});
  bus->JoinAt(&sheet.page, CSchPoint(0, 0), wire);
  ASSERT_EQ(bus->GetJunctions()->list.GetCount(), 1);
  auto* j = static_cast<CJunction*>(bus->GetJunctions()->list.GetHead()->data);

  auto* copy = dynamic_cast<CBusSeg*>(bus->BeginEdit(&sheet.page));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, bus);
  sheet.owned.emplace_back(copy);
  EXPECT_TRUE(bus->GetFlags() & SCHOBJ_SUPERSEDED);
  // The page hands the bus's junctions to its edit copy.
  sheet.page.TransferJunctions(bus, copy, 1);
  ASSERT_EQ(j->FindOtherEnd(wire), copy);
  CPtrDListNode* node = nullptr;
  ASSERT_FALSE(sheet.page.GetJunctionList()->Find(j, node));

  copy->DiscardEditCopy(&sheet.page);
  EXPECT_EQ(j->FindOtherEnd(wire), bus);
  EXPECT_TRUE(sheet.page.GetJunctionList()->Find(j, node));
  EXPECT_FALSE(bus->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(copy->GetFlags() & SCHOBJ_COPY_DISCARDED);
  EXPECT_TRUE(copy->GetSegments()->GetCount() == 0);
  EXPECT_FALSE(sheet.OnPage(copy));
  EXPECT_TRUE(sheet.OnPage(bus));
}

TEST(BusSegment, SplitAtMakesANumberedSegment) {
  Sheet sheet;
  CBusSeg bus;
  CSchRect line(10, 20, 30, 20);
  CPtrDList out;
  const unsigned long next = sheet.page.NextObjectId() + 1;  // the id handed out next
  bus.SplitAt(&line, &sheet.page, &out);
  ASSERT_EQ(out.GetCount(), 1);
  std::unique_ptr<CConnPoint> s(static_cast<CConnPoint*>(out.GetHead()->data));
  EXPECT_TRUE(dynamic_cast<CNamedConnPoint*>(s.get()));
  EXPECT_EQ(s->GetStart(), CSchPoint(10, 20));
  EXPECT_EQ(s->GetEnd(), CSchPoint(30, 20));
  EXPECT_EQ(s->GetId(), next);
  CPtrDListNode* node = nullptr;
  EXPECT_TRUE(sheet.page.GetEditCopyList()->Find(s.get(), node));
  sheet.page.GetEditCopyList()->RemoveAll();
}

TEST(BusSegment, RelabelOneSegmentBusRenamesTheBus) {
  Sheet sheet;
  CBusSeg* bus = sheet.Bus(42, {{0, 0, 100, 0}}, "A[0:3]");
  auto* s = static_cast<CConnPoint*>(bus->GetSegments()->GetHead()->data);
  EXPECT_EQ(bus->Relabel(&sheet.page, s, "B[0:3]", nullptr), nullptr);
  EXPECT_STREQ(bus->GetLabel(), "B[0:3]");
  EXPECT_STREQ(GetAttrValueById(s->GetAttributes(), CAttribute::WK_LABEL), "B[0:3]");
  EXPECT_EQ(Segments(bus).size(), 1u);
  EXPECT_TRUE(bus->CanCommit(&sheet.page));
}

}  // namespace bus_test
}  // namespace
