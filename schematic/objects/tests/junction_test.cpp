// Junctions: the record both ways (exact texts worked out by hand from the
// end-line layouts), its diagnostics, the signal mapping between the ends,
// the end queries, the dot rule and the dot's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/visible_iteration.h"
#include "schematic/objects/tests/object_record_fuzz.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/wire.h"

namespace {
namespace junction_test {

using kstv::testing::TestDir;

class SilentClient : public CMessageViewerClient {
 public:
  SilentClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

// Keeps the help id and text of every report.
class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char*, int, double, double, double, double,
                           char*, int) override {
    texts.push_back(text);
    return text;
  }
  std::vector<std::string> texts;
};

struct ReadResult {
  int err = 0;
  std::string next;  // the line handed back, "<end>" for null
};

class JunctionRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    reporter.SetViewerClient(&client);
    CJunction::SetReporter(&reporter);
  }
  void TearDown() override { CJunction::SetReporter(nullptr); }

  // Reads the junction record at the start of text into j.
  ReadResult ReadInto(CJunction& j, const std::string& text) {
    dir.write("in.sch", text);
    CManagedFile in(CPathName(dir.win("in.sch").c_str()), "rb");
    char line[512];
    ReadResult r;
    if (!in.ReadLine(line, sizeof line)) return r;
    char* next = j.Read(&in, line, sizeof line, &r.err);
    r.next = next ? next : "<end>";
    return r;
  }

  std::string WriteOut(CJunction& j, int* code = nullptr) {
    int c = 0;
    {
      CManagedFile out(CPathName(dir.win("out.sch").c_str()), "wb");
      c = j.Write(&out);
    }
    if (code) *code = c;
    return dir.exists("out.sch") ? dir.read("out.sch") : std::string();
  }

  TestDir dir;
  SilentClient client;
  KeepingReporter reporter;
};

// A part of the tests whose symbol has the named pins at (10 * i, 0).
struct PinnedPart {
  explicit PinnedPart(const std::vector<std::string>& pins, unsigned long id = 7) {
    symbol.reset(MakeTestSymbol("P", 'p', {}));
    for (std::size_t i = 0; i < pins.size(); ++i) AddTestPin(symbol.get(), pins[i].c_str(), 10 * int(i), 0);
    part = std::make_unique<CTestPart>("P", symbol.get());
    part->SetId(id, nullptr);
  }
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CTestPart> part;
};

void Label(CNetObject& net, const char* name) {
  Append(net.GetAttributes(), new CAttribute(CAttribute::WK_LABEL, name, 13));
}

std::vector<int> Signals(CJunctionEnd& end) {
  std::vector<int> out;
  for (int k = 0; k < end.Count(); ++k) out.push_back(end.At(k) ? end.At(k)->signal : -99);
  return out;
}

TEST_F(JunctionRecords, PartAndWireEndsReadAndWriteExactly) {
  CJunction read;
  const ReadResult r = ReadInto(read, "j 100 100\r\n+ p 7 1\r\n+ w 12\r\nj 5 5\n");
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.next, "j 5 5");
  EXPECT_EQ(*read.GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(read.End(0).kind, 'p');
  EXPECT_EQ(read.End(0).id, 7u);
  ASSERT_EQ(read.End(0).Count(), 1);
  EXPECT_STREQ(read.End(0).At(0)->pinName, "1");
  EXPECT_EQ(read.End(1).kind, 'w');
  EXPECT_EQ(read.End(1).id, 12u);
  ASSERT_EQ(read.End(1).Count(), 1);
  EXPECT_EQ(read.End(1).At(0)->pinName, nullptr);

  // The same junction resolved to its objects writes the same lines.
  PinnedPart p({"1", "2"});
  CWireSeg wire;
  wire.SetId(12, nullptr);
  CJunction j;
  j.SetPosition(CSchPoint(100, 100));
  j.SetEnd(0, p.part.get(), 0, -1);
  j.SetEnd(1, &wire, -1, -1);
  int code = -1;
  EXPECT_EQ(WriteOut(j, &code), "j 100 100\n+ p 7 1\n+ w 12\n");
  EXPECT_EQ(code, 0);
}

TEST_F(JunctionRecords, SignalLinesOfBusAndPinEnds) {
  CJunction j;
  const ReadResult r = ReadInto(j, "j 0 0\n+ P 7 D\n D[0]\n D[1]\n+ b 9\n D[2]\n D[3]\n@ports\n");
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.next, "@ports");
  ASSERT_EQ(j.End(0).Count(), 2);
  EXPECT_STREQ(j.End(0).At(0)->pinName, "D");
  EXPECT_STREQ(j.End(0).At(0)->signalName, "D[0]");
  EXPECT_STREQ(j.End(0).At(1)->pinName, "D");
  EXPECT_STREQ(j.End(0).At(1)->signalName, "D[1]");
  ASSERT_EQ(j.End(1).Count(), 2);
  EXPECT_EQ(j.End(1).At(0)->pinName, nullptr);
  EXPECT_STREQ(j.End(1).At(1)->signalName, "D[3]");

  // Kind n keeps its id text as the name and -1 as the id; s keeps nothing.
  CJunction k;
  EXPECT_EQ(ReadInto(k, "j 1 1\n+ n NODE7\n+ s 4\n").err, 0);
  EXPECT_EQ(k.End(0).id, static_cast<unsigned long>(-1));
  EXPECT_STREQ(k.End(0).At(0)->pinName, "NODE7");
  EXPECT_EQ(k.End(1).kind, 's');
  EXPECT_EQ(k.End(1).id, 4u);
}

TEST_F(JunctionRecords, BusEndWritesSignalLinesOnlyWhenEveryEntryNamesOne) {
  CBusSeg bus;
  bus.SetId(5, nullptr);
  Label(bus, "D[0:3]");
  CWireSeg wire;
  wire.SetId(12, nullptr);
  CJunction whole;
  whole.SetPosition(CSchPoint(3, 4));
  whole.SetEnd(0, &bus, -1, -1);
  whole.SetEnd(1, &wire, -1, -1);
  EXPECT_EQ(WriteOut(whole), "j 3 4\n+ b 5\n+ w 12\n");

  // Read back, the bus end is one pair without names.
  CJunction back;
  EXPECT_EQ(ReadInto(back, "j 3 4\n+ b 5\n+ w 12\n").err, 0);
  ASSERT_EQ(back.End(0).Count(), 1);
  EXPECT_EQ(back.End(0).At(0)->signalName, nullptr);

  CJunction some;
  some.SetPosition(CSchPoint(3, 4));
  some.SetEnd(0, &bus, -1, 1);
  some.SetEnd(0, &bus, -1, 3);
  some.SetEnd(1, &wire, -1, -1);
  EXPECT_EQ(WriteOut(some), "j 3 4\n+ b 5\n D[1]\n D[3]\n+ w 12\n");
}

TEST_F(JunctionRecords, OneEndOnlyReports2806AndKeepsTheLine) {
  struct Case {
    const char* text;
    const char* next;
  } cases[] = {{"j 1 2\n+ w 12\nj 3 4\n", "j 3 4"}, {"j 1 2\n+ w 12\n@conn\n", "@conn"}, {"j 1 2\n+ w 12\n", "<end>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reporter.texts.clear();
    CJunction j;
    const ReadResult r = ReadInto(j, c.text);
    EXPECT_EQ(r.err, 2806);
    EXPECT_EQ(r.next, c.next);
    EXPECT_FALSE(j.End(0).HasEntries());
    ASSERT_EQ(reporter.texts.size(), 1u);
    // The table text, a blank and the current line (no blank added at the
    // end of the file, where there is no line).
    const std::string line = std::string(c.next) == "<end>" ? "" : std::string(" ") + c.next;
    EXPECT_EQ(reporter.texts[0], "Odd number of connections in junction specification, line: " + line);
  }
}

TEST_F(JunctionRecords, FormatErrorsReport2818AndStop) {
  struct Case {
    const char* text;
    const char* report;
  } cases[] = {
      // 2818 has no string-table text: the message is a blank and the
      // argument.
      {"j 1 2\n+ x 1 2\n+ w 3\n", " junction specification, line = + x 1 2\n"},
      {"j 1 2\n+ p\n+ w 3\n", " line:\n\t+ p"},
      {"j 1\n+ w 3\n+ w 4\n", " line:\n\tj 1"},
      {"j 1 2\n+ S 4\n \n", " line:\n\t "},  // a signal line without a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reporter.texts.clear();
    CJunction j;
    const ReadResult r = ReadInto(j, c.text);
    EXPECT_EQ(r.err, 2818);
    EXPECT_EQ(r.next, "<end>");
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_EQ(reporter.texts[0], c.report);
  }
}

TEST_F(JunctionRecords, LongTokensAreCutAtAHundredCharacters) {
  const std::string longName(300, 'Q');
  CJunction j;
  const ReadResult r = ReadInto(j, "j 0 0\n+ P 7 " + longName + "\n " + longName + "\n+ w 3\n");
  EXPECT_EQ(r.err, 0);
  ASSERT_EQ(j.End(0).Count(), 1);
  EXPECT_EQ(std::string(j.End(0).At(0)->pinName), std::string(100, 'Q'));
  EXPECT_EQ(std::string(j.End(0).At(0)->signalName), std::string(100, 'Q'));
}

TEST(JunctionRecordFuzzEntry, CleanRecordsWriteBackWhatTheyRead) {
  struct Case {
    const char* text;
    int result;
    const char* written;
  } cases[] = {
      {"j 100 100|+ p 7 1|+ w 12", 0, "j 100 100|+ p 7 1|+ w 12"},
      {"j 0 0|+ P 7 D| D[0]| D[1]|+ b 9", 0, "j 0 0|+ P 7 D| D[0]| D[1]|+ b 9"},
      {"j 5 5|+ pq 7 1|+ n N3", 0, "j 5 5|+ p 7 1|+ n N3"},
      {"j 1 2|+ w 12", 2806, ""},
      {"j 1 2|+ x 1|+ w 3", 2818, ""},
      {"b 6|s 0 0 10 0 3", 0, "b 6|s 0 0 10 0 3"},
      {"b x|s 0 0 10 0 3", 2822, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ObjectRecordReader* reader = FindObjectRecordReader(c.text);
    ASSERT_NE(reader, nullptr);
    std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
    std::string written;
    EXPECT_EQ(reader->readAndWrite(text.data(), &written), c.result);
    if (c.result == 0) {
      EXPECT_EQ(written, c.written);
    }
  }
}

TEST(JunctionSignals, BussesMapTheirSignalsByName) {
  // D[2] and D[3] of end 1 stand at positions 2 and 3 of end 0's D[0:3];
  // D[4] and D[5] are not there.
  CBusSeg a, b;
  a.SetId(1, nullptr);
  b.SetId(2, nullptr);
  Label(a, "D[0:3]");
  Label(b, "D[2:5]");
  CJunction j;
  j.SetEnd(0, &a, -1, -1);
  j.SetEnd(1, &b, -1, -1);
  EXPECT_EQ(j.Resolve(nullptr), 0);
  EXPECT_EQ(Signals(j.End(0)), (std::vector<int>{2, 3, -1, -1}));
  EXPECT_EQ(Signals(j.End(1)), (std::vector<int>{0, 1, -1, -1}));

  // Equal names (any case) report 2 and map signal i to signal i.
  CBusSeg c;
  c.SetId(3, nullptr);
  Label(c, "d[0:3]");
  CJunction same;
  same.SetEnd(0, &a, -1, -1);
  same.SetEnd(1, &c, -1, -1);
  EXPECT_EQ(same.Resolve(nullptr), 2);
  EXPECT_EQ(Signals(same.End(0)), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Signals(same.End(1)), (std::vector<int>{0, 1, 2, 3}));

  // The narrower name decides the count; the wider one answers positions.
  CBusSeg two;
  two.SetId(4, nullptr);
  Label(two, "D3,D1");
  CJunction narrow;
  narrow.SetEnd(0, &two, -1, -1);
  narrow.SetEnd(1, &a, -1, -1);
  EXPECT_EQ(narrow.Resolve(nullptr), 0);
  EXPECT_EQ(Signals(narrow.End(0)), (std::vector<int>{0, 1}));
  EXPECT_EQ(Signals(narrow.End(1)), (std::vector<int>{3, 1}));
}

TEST(JunctionSignals, PinsMeetNetsSignalBySignal) {
  CBusSeg bus;
  bus.SetId(1, nullptr);
  Label(bus, "A[0:3]");
  // A star pin takes the bus's width: four entries a side, signal i to i.
  PinnedPart star({"*CLK"});
  CJunction j;
  j.SetEnd(0, star.part.get(), 0, -1);
  j.SetEnd(1, &bus, -1, -1);
  EXPECT_EQ(j.Resolve(nullptr), 0);
  EXPECT_EQ(Signals(j.End(0)), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Signals(j.End(1)), (std::vector<int>{0, 1, 2, 3}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(j.End(0).At(k)->pin, 0);

  // A single-signal pin on a four-signal bus is a mismatch: one entry each.
  PinnedPart plain({"X", "CLK"});
  CJunction bad;
  bad.SetEnd(0, plain.part.get(), 1, -1);
  bad.SetEnd(1, &bus, -1, -1);
  EXPECT_EQ(bad.Resolve(nullptr), 1);
  ASSERT_EQ(bad.End(0).Count(), 1);
  EXPECT_EQ(bad.End(0).At(0)->pin, 1);
  EXPECT_EQ(bad.End(0).At(0)->signal, -1);
  EXPECT_EQ(Signals(bad.End(1)), (std::vector<int>{-1}));

  // A pin on an unlabelled wire: one signal each, no signal index.
  CWireSeg wire;
  wire.SetId(2, nullptr);
  CJunction ok;
  ok.SetEnd(0, plain.part.get(), 1, -1);
  ok.SetEnd(1, &wire, -1, -1);
  EXPECT_EQ(ok.Resolve(nullptr), 0);
  EXPECT_EQ(Signals(ok.End(0)), (std::vector<int>{-1}));
  EXPECT_EQ(Signals(ok.End(1)), (std::vector<int>{-1}));
}

TEST(JunctionEnds, QueriesAndRewrites) {
  PinnedPart p({"1", "2", "3"});
  CBusSeg bus, copy, other;
  bus.SetId(20, nullptr);
  copy.SetId(20, nullptr);  // an edit copy of the same net
  other.SetId(30, nullptr);
  CJunction j;
  j.SetPosition(CSchPoint(5, 5));
  j.SetEnd(0, p.part.get(), 2, -1);
  j.SetEnd(1, &bus, -1, 0);
  j.SetEnd(1, &bus, -1, 1);

  EXPECT_EQ(j.FindOtherEnd(p.part.get()), &bus);
  EXPECT_EQ(j.FindOtherEnd(&copy), p.part.get());  // by id
  EXPECT_EQ(j.FindOtherEnd(&other), nullptr);
  int index = -1;
  EXPECT_TRUE(j.IsEndPin(p.part.get(), 2, &index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(j.IsEndPin(&copy, -1, &index));  // the object itself, not its id

  // MatchEnd: (query) -> result, (object, pin, signal).
  struct Case {
    CSchObject* object;
    int pin, signal;
    int result;
    CSchObject* outObject;
    int outPin, outSignal;
  } cases[] = {
      {&copy, -1, 1, -1, nullptr, -1, -1},  // the second entry has no partner at the far end
      {&other, -1, -1, 0, nullptr, -1, -1},
      {p.part.get(), -1, -1, -1, &bus, -1, -1},  // whole object against two entries: ambiguous
      {p.part.get(), 2, -1, 1, &bus, -1, 0},
      {&bus, -1, 0, 1, p.part.get(), 2, -1},
  };
  for (const Case& c : cases) {
    JunctionTriple out;
    JunctionTriple query{c.object, c.pin, c.signal};
    SCOPED_TRACE(c.pin * 10 + c.signal);
    const int result = j.MatchEnd(&out, query);
    EXPECT_EQ(result, c.result);
    if (result == 1) {
      EXPECT_EQ(out.object, c.outObject);
      EXPECT_EQ(out.pin, c.outPin);
      EXPECT_EQ(out.signal, c.outSignal);
    }
  }

  // Renumbering touches every entry of the pin at the named end.
  EXPECT_TRUE(j.RenumberPin(p.part.get(), 2, 1));
  EXPECT_EQ(j.End(0).At(0)->pin, 1);
  EXPECT_FALSE(j.RenumberPin(p.part.get(), 2, 1));

  // Exclusive replacement refuses to make both ends name one object.
  EXPECT_FALSE(j.ReplaceEnd(&bus, p.part.get(), true));
  EXPECT_TRUE(j.ReplaceEnd(&copy, &other, false));  // by id
  EXPECT_EQ(j.End(1).object, &other);
  EXPECT_FALSE(j.ReplaceEnd(nullptr, &other, false));

  // SameAs: same place, same objects in either order, equal entries.
  CJunction crossed;
  crossed.SetPosition(CSchPoint(5, 5));
  crossed.SetEnd(0, &other, -1, 0);
  crossed.SetEnd(0, &other, -1, 1);
  crossed.SetEnd(1, p.part.get(), 1, -1);
  EXPECT_TRUE(j.SameAs(&crossed));
  crossed.End(0).At(1)->signal = 2;
  EXPECT_FALSE(j.SameAs(&crossed));
  crossed.End(0).At(1)->signal = 1;
  crossed.SetPosition(CSchPoint(5, 6));
  EXPECT_FALSE(j.SameAs(&crossed));
}

TEST(JunctionDot, ShownWhereMoreThanTwoBranchesMeet) {
  CTestPage page;
  PinnedPart p({"1", "2"});  // pin 2 at (10, 0)
  CWireSeg a;
  a.SetId(40, nullptr);
  CSchPoint from(10, 0);
  CWireConnPoint* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(10, 30));
  a.AddSegment(s);
  CJunction* j = new CJunction;
  j->SetPosition(CSchPoint(10, 0));
  j->SetEnd(0, p.part.get(), 1, -1);
  j->SetEnd(1, &a, -1, -1);
  p.part->AddConnection(j);
  a.AddConnection(j);
  j->UpdateDot();
  EXPECT_EQ(j->IsDotHidden(), 1);  // a wire end on a pin: 1 + 1

  // A second wire ending on the same pin makes a third branch.
  CWireSeg b;
  b.SetId(41, nullptr);
  CWireConnPoint* t = new CWireConnPoint(&from);
  t->SetEnd(CSchPoint(40, 0));
  b.AddSegment(t);
  CJunction* k = new CJunction;
  k->SetPosition(CSchPoint(10, 0));
  k->SetEnd(0, p.part.get(), 1, -1);
  k->SetEnd(1, &b, -1, -1);
  p.part->AddConnection(k);
  b.AddConnection(k);
  j->UpdateDot();
  EXPECT_EQ(j->IsDotHidden(), 0);

  // Drawing: nothing while hidden or clipped away, a dot of size 2 else.
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  CSchRect bounds;
  k->SetDotHidden(1);
  k->GetBounds(&bounds);
  EXPECT_EQ(bounds, CSchRect());
  k->Draw(nullptr);
  const CSchRect away(100, 100, 200, 200);
  j->Draw(&away);
  EXPECT_TRUE(device.Calls().empty());
  j->GetBounds(&bounds);
  EXPECT_EQ(bounds, CSchRect(8, -2, 12, 2));
  j->Draw(nullptr);
  const std::vector<RecordedCall> dots = device.CallsNamed("FillCircle");
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0].args, (std::vector<long long>{10, 0, 2}));
  EXPECT_EQ(dots[0].drawMode, 0);
  // The dot is filled in the Junctions element's colour (0xff0000 by its
  // defaults), not in the fill colour every element starts with (0xff00).
  ASSERT_TRUE(dots[0].hasFill);
  EXPECT_EQ(dots[0].fill, GetDisplayMap().GetItem(DE_JUNCTION).m_attrs.m_lineColor);
  EXPECT_EQ(dots[0].fill, 0xff0000u);
  SetCurrentOutputDevice(previous);

  p.part->UpdateConnections(j, 0, nullptr);
  p.part->UpdateConnections(k, 0, nullptr);
  a.UpdateConnections(j, 0, nullptr);
  b.UpdateConnections(k, 0, nullptr);
  delete j;
  delete k;
  (void)page;
}

}  // namespace junction_test
}  // namespace

namespace {
namespace junction_test_more {

using junction_test::PinnedPart;

TEST(VisibleIteration, PageListsHideSupersededAndLaterObjects) {
  CTestPage page;
  page.SetEditLevel(2);
  CJunction plain, superseded, later, current;
  superseded.AddFlags(SCHOBJ_SUPERSEDED);
  later.SetEditStamp(3);
  current.SetEditStamp(2);
  CPtrDList list;
  for (CJunction* j : {&plain, &superseded, &later, &current}) list.AddTail(j);
  std::vector<CSchObject*> seen;
  CVisibleIter walk(&list, &page);
  for (CSchObject* o = walk.FirstVisible(); o; o = walk.NextVisible()) seen.push_back(o);
  EXPECT_EQ(seen, (std::vector<CSchObject*>{&plain, &current}));
  // A list that belongs to no page is walked whole.
  seen.clear();
  CVisibleIter all(&list, nullptr);
  for (CSchObject* o = all.FirstVisible(); o; o = all.NextVisible()) seen.push_back(o);
  EXPECT_EQ(seen.size(), 4u);
}

TEST(JunctionCopies, CopyKeepsEntriesAndRemapFollowsLinks) {
  CTestPage page;
  PinnedPart older({"1"}, 7);
  PinnedPart newer({"1"}, 7);
  CWireSeg wire;
  wire.SetId(12, nullptr);
  CJunction j;
  j.SetPosition(CSchPoint(0, 0));
  j.SetEnd(0, older.part.get(), 0, -1);
  j.SetEnd(1, &wire, -1, -1);
  j.SetDotHidden(0);

  CJunction copy;
  EXPECT_EQ(copy.CopyFrom(nullptr, &j), 1);
  EXPECT_EQ(copy.CopyFrom(&page, &j), 0);
  EXPECT_TRUE(copy.SameAs(&j));
  EXPECT_EQ(copy.IsDotHidden(), 0);
  copy.End(0).At(0)->pin = 3;
  EXPECT_EQ(j.End(0).At(0)->pin, 0);  // the entries were copied, not shared

  // An end whose object is linked (and not of a later level) follows the
  // link; the wire has no link and stays.
  older.part->SetLink(newer.part.get());
  EXPECT_EQ(j.RelinkToEditCopies(nullptr), 1);
  EXPECT_EQ(j.RelinkToEditCopies(&page), 0);
  EXPECT_EQ(j.End(0).object, newer.part.get());
  EXPECT_EQ(j.End(1).object, &wire);
}

TEST(JunctionCopies, CheckFailsWhenAnEndIsRetired) {
  PinnedPart p({"1"}, 7);
  CWireSeg wire;
  CJunction j;
  j.SetEnd(0, p.part.get(), 0, -1);
  j.SetEnd(1, &wire, -1, -1);
  EXPECT_EQ(j.CanCommit(nullptr), 1);
  wire.AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(j.CanCommit(nullptr), 0);
}

}  // namespace junction_test_more
}  // namespace

namespace {
namespace junction_test_duplicate {

using junction_test::PinnedPart;

TEST(JunctionCopies, DuplicateForNetGivesTheNetOneJunctionPerEnd) {
  CTestPage page;
  PinnedPart p({"1"}, 7);  // pin at (0, 0)
  CWireSeg wire;
  wire.SetId(12, nullptr);
  CBusSeg bus;
  bus.SetId(13, nullptr);
  CJunction j;
  j.SetPosition(CSchPoint(0, 0));
  j.SetEnd(0, p.part.get(), 0, -1);
  j.SetEnd(1, &wire, -1, -1);
  j.DuplicateForNet(&page, &bus);
  ASSERT_EQ(bus.GetConnectionList()->GetCount(), 2);
  ASSERT_EQ(page.GetJunctionList()->GetCount(), 2);
  CJunction* toPart = static_cast<CJunction*>(bus.GetConnectionList()->GetHead()->data);
  CJunction* toWire = static_cast<CJunction*>(bus.GetConnectionList()->GetTail()->data);
  EXPECT_EQ(toPart->FindOtherEnd(&bus), p.part.get());
  EXPECT_EQ(toWire->FindOtherEnd(&bus), &wire);
  EXPECT_EQ(*toPart->GetPosition(), CSchPoint(0, 0));
  // Done once: a second call finds the junctions there.
  j.DuplicateForNet(&page, &bus);
  EXPECT_EQ(bus.GetConnectionList()->GetCount(), 2);
  for (CJunction* k : {toPart, toWire}) {
    for (int e = 0; e < 2; ++e)
      if (k->End(e).object) k->End(e).object->UpdateConnections(k, 0, nullptr);
    delete k;
  }
}

}  // namespace junction_test_duplicate
}  // namespace

namespace {
namespace junction_test_page {

using junction_test::PinnedPart;

TEST(JunctionOnPage, DetachingMakesBothEndsDropIt) {
  CTestPage page;
  PinnedPart a({"1"}, 7);
  PinnedPart b({"1"}, 8);
  CJunction* j = new CJunction;
  j->SetEnd(0, a.part.get(), 0, -1);
  j->SetEnd(1, b.part.get(), 0, -1);
  a.part->AddConnection(j);
  b.part->AddConnection(j);
  EXPECT_EQ(j->AttachToPage(&page, 0), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 1);
  EXPECT_EQ(j->IsDotHidden(), 1);  // two pins: 1 + 1

  // Erasing a shown dot uses the device's erase; a hidden one erases nothing.
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  j->Erase(nullptr);
  EXPECT_TRUE(device.CallsNamed("EraseFilledCircle").empty());
  j->SetDotHidden(0);
  j->Erase(nullptr);
  EXPECT_EQ(device.CallsNamed("EraseFilledCircle").size(), 1u);
  SetCurrentOutputDevice(previous);

  EXPECT_EQ(j->DetachFromPage(&page, 0), 0);
  EXPECT_EQ(a.part->GetConnectionList()->GetCount(), 0);
  EXPECT_EQ(b.part->GetConnectionList()->GetCount(), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 1);  // kept for the earlier levels
  page.ForgetRemoved(j);
  delete j;
}

}  // namespace junction_test_page
}  // namespace

namespace {
namespace junction_test_relink {

using junction_test::PinnedPart;

TEST(JunctionCopies, NetEndsMoveToTheLinkedNetThatHoldsThem) {
  CTestPage page;
  PinnedPart p({"1"}, 7);
  CWireSeg old, first, holder;
  old.SetId(20, nullptr);
  first.SetId(21, nullptr);
  holder.SetId(22, nullptr);
  old.SetLink(&first);  // the link
  old.SetLink(&holder);
  CJunction j;
  j.SetEnd(0, p.part.get(), 0, -1);
  j.SetEnd(1, &old, -1, -1);
  holder.AddConnection(&j);
  EXPECT_EQ(j.RelinkToEditCopies(&page), 0);
  EXPECT_EQ(j.End(1).object, &holder);
  EXPECT_EQ(j.End(0).object, p.part.get());  // no link: stays

  // When no linked net holds the junction, the end takes the net's link
  // (after one pass over both ends again).
  holder.UpdateConnections(&j, 0, nullptr);
  j.End(1).object = &old;
  EXPECT_EQ(j.RelinkToEditCopies(&page), 0);
  EXPECT_EQ(j.End(1).object, &first);
}

}  // namespace junction_test_relink
}  // namespace

namespace {
namespace junction_test {

// An empty name is a name of no signals, not a missing one: against a pin
// that stands for one signal it is a mismatch (result 1), one entry each.
TEST(JunctionSignals, AnEmptyNameCountsNoSignals) {
  PinnedPart plain({"A"});
  CWireSeg wire;
  wire.SetId(2, nullptr);
  Label(wire, "");
  ASSERT_NE(wire.GetLabel(), nullptr);
  CJunction j;
  j.SetEnd(0, plain.part.get(), 0, -1);
  j.SetEnd(1, &wire, -1, -1);
  EXPECT_EQ(j.Resolve(nullptr), 1);
  ASSERT_EQ(j.End(0).Count(), 1);
  EXPECT_EQ(j.End(0).At(0)->pin, 0);
  EXPECT_EQ(Signals(j.End(0)), (std::vector<int>{-1}));
  EXPECT_EQ(Signals(j.End(1)), (std::vector<int>{-1}));

  // An empty pin name against a labelled wire: the same mismatch.
  PinnedPart unnamed({""});
  CWireSeg named;
  named.SetId(3, nullptr);
  Label(named, "CLK");
  CJunction k;
  k.SetEnd(0, unnamed.part.get(), 0, -1);
  k.SetEnd(1, &named, -1, -1);
  EXPECT_EQ(k.Resolve(nullptr), 1);
  EXPECT_EQ(Signals(k.End(0)), (std::vector<int>{-1}));
  EXPECT_EQ(Signals(k.End(1)), (std::vector<int>{-1}));
}

}  // namespace junction_test
}  // namespace
