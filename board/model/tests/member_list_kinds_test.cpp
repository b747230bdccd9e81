// The operations only one of the member lists has: the segments' length
// and wires, the vias' fill connections and lines, the fills' extents and
// their way of taking ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/layer_table.h"
#include "board/model/member_list.h"
#include "board/model/via.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace member_list_kinds_test {

// A member with a failure code returns it before it writes, so the output shows exactly which
// members were reached before the error.
struct Segment : TestItem {
  explicit Segment(double l = 0.0, int fail = 0) : length(l), failure(fail) {}
  double Length() const { return length; }
  int WriteDsnWire(const char* net, CManagedFile* file, int fixed) {
    if (failure != 0) return failure;
    return file->Printf("wire %g %s %d\n", length, net, fixed);
  }
  double length;
  int failure;
};

struct Via : TestItem {
  explicit Via(bool on = false, int shapes = 0) : connected(on), shapeCount(shapes) {}
  // Answers for second 0 only. A list that asked about the other set would find no via connected,
  // and the sum in the test below would be 0.
  int IsConnectedOn(PCBLayer*, int second) { return second == 0 && connected ? 1 : 0; }
  int AddConnectionShapes(PCBItemContext*, PCBLayer*, PCBAreaFill*) { return shapeCount; }
  int WriteDsnVia(const char* net, CManagedFile* file, PCBItemContext*, int fixed) {
    return file->Printf("via %d %s %d\n", shapeCount, net, fixed);
  }
  bool connected;
  int shapeCount;
};

// Each fill logs what happened to it.
std::vector<std::string> g_fillLog;

// The label carries the history: a copy gets an apostrophe, so c' in a list or in the log is a
// copy of c and not the borrowed c itself.
struct Fill : TestItem {
  explicit Fill(std::string name = "", bool failCopy = false) : TestItem(std::move(name)), copyFails(failCopy) {}
  void UnshareOutline() { g_fillLog.push_back("unshare " + label); }
  int CopyWithOwnOutline(Fill** out) {
    // A failed copy leaves *out untouched and logs nothing, so b is absent from the expected log.
    if (copyFails) return -1;
    *out = new Fill(label + "'");
    g_fillLog.push_back("copy " + label);
    return 0;
  }
  void FreeExtent() override { g_fillLog.push_back("free " + label); }
  int WriteDsnPlane(PCBItemContext* view, const char* net, CManagedFile* file) {
    if (failure != 0) return failure;
    return file->Printf("plane %s %s %s\n", net, label.c_str(), view != nullptr ? "view" : "none");
  }
  bool copyFails;
  int failure = 0;
};

TEST(MemberListKinds, SegmentsSumTheirLengthsAndWriteTheirWires) {
  kstv::testing::TestDir dir;
  PCBMemberList<Segment, PCBSegmentListTraits> segments;
  segments.AddOwned(new Segment(0.5));
  segments.AddOwned(new Segment(0.25));
  EXPECT_DOUBLE_EQ(segments.TotalLength(), 0.75);
  {
    // The inner block ends the file object's life before the file is read back below.
    CManagedFile out(CPathName(dir.win("work/w.dsn").c_str()), "wb");
    EXPECT_EQ(segments.WriteDsnWires("N1", &out, 1), 0);
    segments.AddOwned(new Segment(1.0, 801));
    segments.AddOwned(new Segment(2.0));
    // The two good segments are written again for N2, then the third answers 801. The walk ends
    // there with that code: the fourth is not written, and the lines already out stay in the file.
    EXPECT_EQ(segments.WriteDsnWires("N2", &out, 0), 801);
  }
  EXPECT_EQ(dir.read("work/w.dsn"), "wire 0.5 N1 1\nwire 0.25 N1 1\nwire 0.5 N2 0\nwire 0.25 N2 0\n");
}

TEST(MemberListKinds, ViasAddTheConnectionsOfThoseConnectedOnTheLayer) {
  kstv::testing::TestDir dir;
  PCBMemberList<Via, PCBViaListTraits> vias;
  vias.AddOwned(new Via(true, 8));
  vias.AddOwned(new Via(false, 4));
  vias.AddOwned(new Via(true, 2));
  // 8 + 2 = 10: the via in the middle is not connected, so its 4 shapes don't count.
  EXPECT_EQ(vias.AddFillConnections(nullptr, nullptr, nullptr), 10);
  {
    CManagedFile out(CPathName(dir.win("work/v.dsn").c_str()), "wb");
    // Writing does not ask about connections; the via left out of the sum above has its line here.
    EXPECT_EQ(vias.WriteDsnVias("GND", &out, nullptr, 0), 0);
  }
  EXPECT_EQ(dir.read("work/v.dsn"), "via 8 GND 0\nvia 4 GND 0\nvia 2 GND 0\n");
}

TEST(MemberListKinds, ViasLoseTheirFillBlocksAndKeepTheirOtherMarks) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();
  ViaIter vias;
  for (int i = 0; i < 2; ++i) {
    auto* via = new PCBVia(i, 0.0, 1, table.GetTop(), table.GetBottom(), 10 + i);
    via->SetNode(5 + i);
    via->MarkConnected(top, 0);
    via->MarkConnected(top, 1);
    // The orders take in both ends of the block, so a clearing loop that starts late or stops
    // early is caught. Order 0 gets the value 1, since a stored 0 could not be told from a cleared
    // entry.
    for (int order : {0, 1, 17, PCBPadItem::kLayerSlots - 1}) via->SetFillEntry(order, static_cast<std::uint8_t>(order + 1));
    vias.AddOwned(via);
  }
  vias.ClearPlaneMarks();
  int i = 0;
  for (PCBVia* via = vias.First(); via != nullptr; via = vias.Next(), ++i) {
    for (int order = 0; order < PCBPadItem::kLayerSlots; ++order) EXPECT_EQ(via->GetFillEntry(order), 0) << order;
    // Only the block the fills fill in: the contact sets and the node stay.
    EXPECT_EQ(via->IsConnectedOn(top, 0), 1);
    EXPECT_EQ(via->IsConnectedOn(top, 1), 1);
    EXPECT_EQ(via->GetNode(), 5 + i);
  }
  // The checks above run once for each via found; without this count an empty list would pass.
  EXPECT_EQ(i, 2);
}

TEST(MemberListKinds, FillsTakeOwnershipWithOutlinesOfTheirOwn) {
  g_fillLog.clear();
  // Taken before a, b and c exist, so these three are part of the count at the end.
  const int before = TestItem::Live();
  Fill a("a"), b("b", true), c("c");
  {
    PCBMemberList<Fill, PCBShapeListTraits> fills;
    fills.AddBorrowed(&a);
    fills.AddBorrowed(&b);
    fills.AddBorrowed(&c);  // c, b, a: a carries the mark
    fills.AddOwned(new Fill("o"));
    fills.AddOwned(new Fill("p"));
    // The list is c, b, a in front of o, p. The log shows the order of work: the owned fills are
    // given outlines of their own from the tail forward, p then o, then the borrowed ones are
    // copied from the head and appended. One failed copy makes the answer -1 but does not stop the
    // rest, so a is still copied after b.
    EXPECT_EQ(fills.TakeOwnership(), -1);  // b's copy fails: left out
    // No mark means that nothing in the list is borrowed any more, so the list frees all four of
    // its fills when it goes.
    EXPECT_EQ(fills.GetFrontMark(), nullptr);
    std::vector<std::string> labels;
    for (Fill* f = fills.First(); f != nullptr; f = fills.Next()) labels.push_back(f->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"o", "p", "c'", "a'"}));
    fills.FreeMemberExtents();
  }
  const std::vector<std::string> expected = {"unshare p", "unshare o", "copy c", "copy a",
                                             "free o",    "free p",    "free c'", "free a'"};
  // The walk over the extents runs from head to tail and reaches the copies, not the borrowed
  // originals.
  EXPECT_EQ(g_fillLog, expected);
  EXPECT_EQ(TestItem::Live(), before + 3);  // the borrowed three stay with their owner
}

TEST(MemberListKinds, FillsWriteTheirPlanesUntilOneFails) {
  kstv::testing::TestDir dir;
  PCBItemContext view;
  PCBMemberList<Fill, PCBShapeListTraits> fills;
  fills.AddOwned(new Fill("f1"));
  fills.AddOwned(new Fill("f2"));
  {
    CManagedFile out(CPathName(dir.win("work/p.dsn").c_str()), "wb");
    EXPECT_EQ(fills.WriteDsnPlanes("VCC", &out, &view), 0);
    auto* failing = new Fill("f3");
    failing->failure = 801;
    fills.AddOwned(failing);
    fills.AddOwned(new Fill("f4"));
    // f3 fails before it writes and f4 is never asked, so GND has lines for f1 and f2 only. The
    // null view reaches the fills as it is, which gives "none".
    EXPECT_EQ(fills.WriteDsnPlanes("GND", &out, nullptr), 801);
  }
  EXPECT_EQ(dir.read("work/p.dsn"), "plane VCC f1 view\nplane VCC f2 view\nplane GND f1 none\nplane GND f2 none\n");
}

}  // namespace member_list_kinds_test
