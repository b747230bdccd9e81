// Net labels and attributes: search criteria, merging labelled nets, labels
// following and leaving segments, and the bus segment's placing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/wire.h"

namespace {

CWireConnPoint* LabelledWireSeg(int x1, int y1, int x2, int y2, const char* label = nullptr) {
  const CSchPoint a(x1, y1);
  CWireConnPoint* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x2, y2));
  if (label) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
  return s;
}

class NetKeepingReporter : public CDiagReporter {
 public:
  NetKeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char* object, int page, double x, double y, double,
                           double, char*, int) override {
    texts.push_back(text);
    objects.push_back(object ? object : "");
    pages.push_back(page);
    at.emplace_back(static_cast<int>(x), static_cast<int>(y));
    return text;
  }
  std::vector<std::string> texts;
  std::vector<std::string> objects;
  std::vector<int> pages;
  std::vector<CSchPoint> at;
};

class NetDroppingClient : public CMessageViewerClient {
 public:
  NetDroppingClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

TEST(NetLabels, HasSignalCriterionMatchesTheBusThatCarriesTheSignal) {
  CBusSeg bus;
  const CSchPoint a(0, 0);
  CNamedConnPoint* s1 = new CNamedConnPoint(&a);
  s1->SetEnd(CSchPoint(10, 0));
  Append(s1->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13));
  CNamedConnPoint* s2 = new CNamedConnPoint(&a);
  s2->SetEnd(CSchPoint(0, 10));
  s2->SetSelectionState(1);
  bus.AddSegment(s1);
  bus.AddSegment(s2);
  ASSERT_STREQ("D[0:7]", bus.GetLabel());

  struct Case {
    const char* name;
    const char* value;
    int matches;  // segments appended (the selected one left out)
  } cases[] = {{"hassignal", "D3", 1}, {"HASSIGNAL", "D7", 1}, {"hassignal", "D8", 0}, {"hassignal", "E3", 0},
               {"LABEL", "D[0:7]", 1}, {"LABEL", "D[0:3]", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    CAttribute criterion(c.name, c.value);
    CPtrDList criteria, found;
    criteria.AddTail(&criterion);
    EXPECT_EQ(c.matches, bus.AttributesMatch(&criteria, &found));
    EXPECT_EQ(c.matches, found.GetCount());
  }
  // With selected objects included the selected segment counts too.
  CSchPage::SetSearchSelected(1);
  CAttribute criterion("hassignal", "D3");
  CPtrDList criteria, found;
  criteria.AddTail(&criterion);
  EXPECT_EQ(2, bus.AttributesMatch(&criteria, &found));
  CSchPage::SetSearchSelected(0);
}

TEST(NetLabels, MergingLabelledNetsReportsTheWinnerAndTheOthers) {
  NetKeepingReporter reporter;
  NetDroppingClient client;
  reporter.SetViewerClient(&client);
  CNetObject::SetReporter(&reporter);
  CPageLoc entry(3, 0, 0, "Power Supply");
  CTestPage page(nullptr, &entry);
  CWireSeg a, b, c, result;
  a.AddSegment(LabelledWireSeg(0, 0, 10, 0));  // unlabelled
  b.AddSegment(LabelledWireSeg(0, 10, 10, 10, "DATA"));
  c.AddSegment(LabelledWireSeg(0, 20, 10, 20, "CLOCK"));
  CPtrDList nets, merged, conflicts;
  for (CNetObject* n : {&a, &b, &c}) {
    nets.AddTail(n);
    n->CollectAttributeConflicts(&merged, &conflicts);
  }
  EXPECT_EQ(1, merged.GetCount());
  EXPECT_EQ(1, conflicts.GetCount());
  EXPECT_EQ(0, result.MergeLabels(&nets, &merged, &page, nullptr, &conflicts));
  EXPECT_STREQ("DATA", result.GetLabel());
  ASSERT_EQ(2u, reporter.texts.size());
  EXPECT_EQ("Labeled wires merged. Label: DATA - selected as resulting label.", reporter.texts[0]);
  EXPECT_EQ("Labeled wires merged. Label: CLOCK - not used.", reporter.texts[1]);
  EXPECT_EQ(3, reporter.pages[0]);
  // The report names the page by its title and its number.
  EXPECT_EQ((std::vector<std::string>{"Power Supply", "Power Supply"}), reporter.objects);

  // No labelled net: an empty label and result 1.
  CWireSeg d, e, empty;
  d.AddSegment(LabelledWireSeg(0, 30, 10, 30));
  e.AddSegment(LabelledWireSeg(0, 40, 10, 40));
  CPtrDList nets2, merged2, conflicts2;
  nets2.AddTail(&d);
  nets2.AddTail(&e);
  CAttribute label(CAttribute::WK_LABEL, "", 13);
  merged2.AddTail(&label);
  EXPECT_EQ(1, empty.MergeLabels(&nets2, &merged2, &page, nullptr, &conflicts2));
  EXPECT_EQ(2u, reporter.texts.size());
  CNetObject::SetReporter(nullptr);
}

TEST(NetLabels, SegmentAttributesJoinAndLeaveTheNet) {
  CWireSeg wire;
  CWireConnPoint* plain = LabelledWireSeg(0, 0, 10, 0);
  CWireConnPoint* labelled = LabelledWireSeg(10, 0, 20, 0, "RESET");
  wire.AddSegment(plain);
  wire.AddSegment(labelled);
  EXPECT_STREQ("RESET", wire.GetLabel());
  EXPECT_EQ(labelled, wire.GetLabelSegment());
  // A second labelled segment keeps the net's name.
  CWireConnPoint* other = LabelledWireSeg(20, 0, 30, 0, "NRESET");
  wire.AddSegment(other);
  EXPECT_STREQ("RESET", wire.GetLabel());
  EXPECT_EQ(labelled, wire.GetLabelSegment());
  // The net drops its label only when no segment still carries one.
  wire.DropSegmentAttributes(labelled->GetAttributes());
  EXPECT_NE(nullptr, wire.GetLabel());
  wire.DropSegmentAttributes(other->GetAttributes());
  EXPECT_NE(nullptr, wire.GetLabel());
}

TEST(NetLabels, StoredNamesFollowSelectedSegmentsThatTouchNamedOnes) {
  CBusSeg bus;
  const CSchPoint o(0, 0);
  std::vector<CNamedConnPoint*> segs;
  // (0,0)-(10,0) idle; (10,0)-(20,0) and (20,0)-(30,0) selected and chained;
  // (50,0)-(60,0) selected, touching nothing named.
  for (int x : {0, 10, 20, 50}) {
    const CSchPoint a(x, 0);
    CNamedConnPoint* s = new CNamedConnPoint(&a);
    s->SetEnd(CSchPoint(x + 10, 0));
    if (x) s->SetSelectionState(1);
    bus.AddSegment(s);
    segs.push_back(s);
  }
  delete bus.SetLabel(segs[0], nullptr, nullptr, "A[0:3]");
  bus.StoreNameInSegments(false);
  EXPECT_STREQ("A[0:3]", segs[0]->GetStoredName());
  EXPECT_STREQ("A[0:3]", segs[1]->GetStoredName());
  EXPECT_STREQ("A[0:3]", segs[2]->GetStoredName());
  EXPECT_EQ(nullptr, segs[3]->GetStoredName());
  bus.StoreNameInSegments(true);
  EXPECT_STREQ("A[0:3]", segs[3]->GetStoredName());
  // Clearing every stored name: no segment carries a LABEL, so the bus
  // loses its name.
  bus.ClearStoredNames();
  EXPECT_EQ(nullptr, segs[0]->GetStoredName());
  EXPECT_EQ(nullptr, bus.GetLabel());
}

TEST(NetSegments, BusSegmentPlacingRules) {
  CTestPage page;
  // A degenerate segment is retired and starts no bus.
  const CSchPoint p(5, 5);
  CNamedConnPoint dot(&p);
  EXPECT_EQ(1, dot.Connect(&page, nullptr));
  EXPECT_TRUE(dot.GetFlags() & SCHOBJ_RETIRED);
  EXPECT_EQ(0, page.GetBusList()->GetCount());

  // A segment that stores a bus name starts a bus labelled with it.
  const CSchPoint a(0, 0);
  CNamedConnPoint* named = new CNamedConnPoint(&a);
  named->SetEnd(CSchPoint(0, 40));
  named->SetStoredName("D[0:7]");
  EXPECT_EQ(0, named->AttachToPage(&page, 0));
  ASSERT_EQ(1, page.GetBusList()->GetCount());
  CNetObject* bus = static_cast<CNetObject*>(page.GetBusList()->GetHead()->data);
  EXPECT_STREQ("D[0:7]", bus->GetLabel());
  EXPECT_EQ(named->GetNet(), bus);

  // Without a stored name or a LABEL: an unlabelled bus.
  const CSchPoint b(100, 0);
  CNamedConnPoint* plain = new CNamedConnPoint(&b);
  plain->SetEnd(CSchPoint(100, 40));
  plain->AttachToPage(&page, 0);
  CNetObject* bus2 = plain->GetNet();
  ASSERT_NE(nullptr, bus2);
  EXPECT_EQ(nullptr, bus2->GetLabel());

  // A copy for another page takes the stored name when the segment has a
  // net; a segment without a net keeps it.
  CTestPage other;
  std::unique_ptr<CConnPoint> copy(named->CopyForPage(&other));
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("D[0:7]", copy->GetStoredName());
  EXPECT_EQ(nullptr, named->GetStoredName());
  CNamedConnPoint loose(&a);
  loose.SetStoredName("Q[0:1]");
  std::unique_ptr<CConnPoint> copy2(loose.CopyForPage(&other));
  EXPECT_EQ(nullptr, copy2->GetStoredName());
  EXPECT_STREQ("Q[0:1]", loose.GetStoredName());

  for (CPtrDListNode* n = page.GetBusList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
}

}  // namespace

namespace {

// The bus segment's line: the BUS pen, drag variants displaced by state,
// midpoint crosses when a marker switch is on.
TEST(NetSegments, BusSegmentDrawing) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  const COLORREF bus = GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineColor;
  const COLORREF selection = GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor;
  const COLORREF band = GetDisplayMap().GetItem(DE_RUBBERBAND).m_attrs.m_lineColor;
  const CSchPoint a(0, 0);
  CNamedConnPoint s(&a);
  s.SetEnd(CSchPoint(40, 0));
  auto lines = [&device]() {
    std::string out;
    for (const RecordedCall& c : device.Calls())
      if (c.name == "DrawLine" || c.name == "EraseLine")
        out += c.Describe() + " m=" + std::to_string(c.drawMode) + " c=" + std::to_string(c.lineColor) + "\n";
    device.Clear();
    return out;
  };
  const std::string busColour = std::to_string(bus);

  s.Draw(nullptr);
  EXPECT_EQ("DrawLine 0 0 40 0 m=0 c=" + busColour + "\n", lines());
  const CSchRect away(100, 100, 200, 200);
  s.Draw(&away);
  EXPECT_EQ("", lines());
  s.Erase(nullptr);
  EXPECT_EQ("EraseLine 0 0 40 0 m=0 c=" + busColour + "\n", lines());

  s.SetSelectionState(2);  // dragged by its end
  s.Highlight(5, 10);
  EXPECT_EQ("DrawLine 0 0 45 10 m=8 c=" + busColour + "\n", lines());
  s.SetSelectionState(3);  // dragged by its start
  s.Highlight(5, 10);
  EXPECT_EQ("DrawLine 5 10 40 0 m=8 c=" + busColour + "\n", lines());
  s.SetSelectionState(0);
  s.ShowHighlight(1);
  EXPECT_EQ("DrawLine 0 0 40 0 m=0 c=" + std::to_string(selection) + "\n", lines());
  s.DrawRubberBand(0, 5, 1);
  EXPECT_EQ("DrawLine 0 5 40 5 m=6 c=" + std::to_string(band) + "\n", lines());
  EXPECT_EQ(0, device.GetBackgroundModeValue());

  // Markers on: no line at a zero offset, a cross of half the marker size
  // about the midpoint (20, 0).
  const int savedSwitch = SetGlobalMarkerSwitch(1);
  const int savedSize = SetGlobalMarkerSize(10);
  s.Highlight(0, 0);
  EXPECT_EQ("DrawLine 15 -5 25 5 m=8 c=" + busColour + "\nDrawLine 15 5 25 -5 m=8 c=" + busColour + "\n", lines());
  s.ShowHighlight(1);
  EXPECT_EQ(2u, device.CallsNamed("DrawLine").size());
  device.Clear();
  SetGlobalMarkerSwitch(savedSwitch);
  SetGlobalMarkerSize(savedSize);
}

}  // namespace

namespace {

const char* NetValue(CNetObject* net, const char* name) {
  CAttribute* a = FindAttrByName(net->GetAttributes(), name, 0);
  return a ? a->GetValue() : nullptr;
}

TEST(NetLabels, AttributesTakenFromSegmentsAndOtherLists) {
  CWireSeg wire;
  Append(wire.GetAttributes(), new CAttribute("COST", "5"));
  CWireConnPoint* s = LabelledWireSeg(0, 0, 10, 0);
  Append(s->EnsureSegmentAttributes(), new CAttribute("COST", "7"));
  Append(s->EnsureSegmentAttributes(), new CAttribute("VENDOR", "K"));
  wire.AddSegment(s);
  // The net keeps its own value; what it lacked it copies.
  EXPECT_STREQ("5", NetValue(&wire, "COST"));
  EXPECT_STREQ("K", NetValue(&wire, "VENDOR"));

  CPtrDList other;
  CAttribute cost("COST", "9"), fresh("NEW", "1");
  other.AddTail(&cost);
  other.AddTail(&fresh);
  wire.CopyAttributesFrom(&other);
  EXPECT_STREQ("5", NetValue(&wire, "COST"));
  EXPECT_STREQ("1", NetValue(&wire, "NEW"));

  // A value given to the net reaches the segments that show it.
  CAttribute vendor("VENDOR", "L");
  wire.PropagateAttributeValue(&vendor, 0, 0);
  EXPECT_STREQ("L", NetValue(&wire, "VENDOR"));
  EXPECT_STREQ("L", GetAttrValueByName(s->GetAttributes(), "VENDOR", 0));

  // An attribute a segment still holds is not deleted from the net; one no
  // segment holds is.
  CAttribute* own = FindAttrByName(wire.GetAttributes(), "VENDOR", 0);
  EXPECT_EQ(own, wire.DeleteAttribute(own, nullptr, 0));
  EXPECT_STREQ("L", NetValue(&wire, "VENDOR"));
  EXPECT_EQ(nullptr, wire.DeleteAttribute(FindAttrByName(wire.GetAttributes(), "NEW", 0), nullptr, 0));
  EXPECT_EQ(nullptr, NetValue(&wire, "NEW"));

  // An instance-path attribute leaves the net's list but is not the net's
  // to delete: it lives on with whoever made it (here the test; deleting it
  // would free a stack object).
  CPathAttribute occurrence("/top/u1", "LOAD", "3");
  Append(wire.GetAttributes(), &occurrence);
  EXPECT_EQ(nullptr, wire.DeleteAttribute(&occurrence, nullptr, 0));
  EXPECT_EQ(nullptr, NetValue(&wire, "LOAD"));
  EXPECT_STREQ("3", occurrence.GetValue());
}

TEST(NetLabels, EmptyLabelValueTakesTheNameFromASegmentOrDropsIt) {
  CWireSeg named;
  CWireConnPoint* carrier = LabelledWireSeg(0, 0, 10, 0, "IRQ");
  named.AddSegment(LabelledWireSeg(10, 0, 20, 0));
  named.AddSegment(carrier);
  named.SetLabelSegment(nullptr);
  CAttribute empty(CAttribute::WK_LABEL, "", 13);
  named.PropagateAttributeValue(&empty, 0, 0);
  EXPECT_EQ(carrier, named.GetLabelSegment());
  EXPECT_NE(nullptr, FindAttrById(named.GetAttributes(), CAttribute::WK_LABEL, 0));

  CWireSeg plain;
  plain.AddSegment(LabelledWireSeg(0, 0, 10, 0));
  CAttribute label(CAttribute::WK_LABEL, "IRQ", 13);
  plain.PropagateAttributeValue(&label, 0, 0);
  EXPECT_STREQ("IRQ", plain.GetLabel());
  plain.PropagateAttributeValue(&empty, 0, 0);
  EXPECT_EQ(nullptr, FindAttrById(plain.GetAttributes(), CAttribute::WK_LABEL, 0));
}

}  // namespace

namespace {

TEST(NetSegments, ReplacingASegmentBringsBackItsRetiredBus) {
  CTestPage page;
  CBusSeg* bus = new CBusSeg;
  bus->SetId(77, nullptr);
  const CSchPoint a(0, 0);
  CNamedConnPoint* s = new CNamedConnPoint(&a);
  s->SetEnd(CSchPoint(0, 30));
  bus->AddSegment(s);
  // An edit took the segment out and retired its bus into the undo list.
  bus->RemoveSegment(&page, s, nullptr, nullptr);
  bus->AddFlags(SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED);
  CPtrDList undo;
  undo.AddTail(bus);
  ASSERT_EQ(bus, s->GetFormerNet());
  EXPECT_EQ(0, s->Connect(&page, &undo));
  EXPECT_EQ(bus, s->GetNet());
  EXPECT_EQ(77u, bus->GetId());
  EXPECT_FALSE(bus->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED));
  EXPECT_TRUE(bus->GetFlags() & SCHOBJ_SUBCLASS_200);
  EXPECT_EQ(0, undo.GetCount());
  ASSERT_EQ(1, page.GetBusList()->GetCount());
  EXPECT_EQ(bus, page.GetBusList()->GetHead()->data);
  delete bus;
}

TEST(NetSegments, WiresMeetingAtANewBusSegmentsStartBecomeOneWire) {
  CTestPage page;
  std::vector<CWireSeg*> wires;
  for (CSchPoint far : {CSchPoint(-20, 0), CSchPoint(0, -20)}) {
    CWireSeg* w = new CWireSeg;
    w->SetId(page.NextObjectId(), nullptr);
    w->AddSegment(LabelledWireSeg(far.x, far.y, 0, 0));
    w->AttachToPage(&page, 0);
    wires.push_back(w);
  }
  CPtrDList undo;
  const CSchPoint a(0, 0);
  CNamedConnPoint* s = new CNamedConnPoint(&a);
  s->SetEnd(CSchPoint(40, 0));
  s->SetId(page.NextObjectId(), nullptr);
  EXPECT_EQ(0, s->Connect(&page, &undo));
  ASSERT_EQ(1, page.GetWireList()->GetCount());
  CNetObject* wire = static_cast<CNetObject*>(page.GetWireList()->GetHead()->data);
  EXPECT_EQ(2, wire->GetSegments()->GetCount());
  for (CPtrDListNode* n = page.GetWireList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
  for (CPtrDListNode* n = undo.GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
  for (CPtrDListNode* n = page.GetBusList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
}

}  // namespace

namespace {

TEST(NetSegments, SelectingABusGivesOneSegmentTrackerPerSegment) {
  CBusSeg bus;
  const CSchPoint a(0, 0);
  CNamedConnPoint* s1 = new CNamedConnPoint(&a);
  s1->SetEnd(CSchPoint(30, 0));
  Append(s1->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, "A[0:3]", 13));
  s1->SetSelectionState(1);
  CNamedConnPoint* s2 = new CNamedConnPoint(&a);
  s2->SetEnd(CSchPoint(0, 30));
  bus.AddSegment(s1);
  bus.AddSegment(s2);
  CPtrDList selection;
  bus.AddToSelection(&selection, 0);
  ASSERT_EQ(2, selection.GetCount());
  auto* t1 = static_cast<SchSegmentTracker*>(selection.GetHead()->data);
  auto* t2 = static_cast<SchSegmentTracker*>(selection.GetTail()->data);
  EXPECT_EQ(s1, t1->object);
  EXPECT_EQ(1, t1->selected);
  EXPECT_EQ(0, t2->selected);
  EXPECT_EQ(CSchPoint(0, 30), t2->end);
  EXPECT_EQ("A[0:3]", t2->label);
  EXPECT_EQ(&bus, t2->net);
  EXPECT_TRUE(t1->flags & SchSegmentTracker::kSegmentTracker);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_BUS).m_attrs.m_lineWidth, t1->lineWidth);
  delete t1;
  delete t2;
}

}  // namespace

namespace {

// The label segment goes to the split-off piece; the piece left behind
// keeps the bus name as its own LABEL, with or without stored names.
TEST(NetLabels, SplittingABusWithStoredNamesNamesBothPieces) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored names" : "no stored names");
    CTestPage page;
    CBusSeg* bus = new CBusSeg;
    bus->SetId(page.NextObjectId(), nullptr);
    std::vector<CNamedConnPoint*> segs;
    for (CSchRect r : {CSchRect(0, 0, 10, 0), CSchRect(10, 0, 10, 10), CSchRect(10, 10, 20, 10)}) {
      const CSchPoint a(r.left, r.top);
      CNamedConnPoint* s = new CNamedConnPoint(&a);
      s->SetEnd(CSchPoint(r.right, r.bottom));
      segs.push_back(s);
    }
    Append(segs[0]->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0:3]", 13));
    for (CNamedConnPoint* s : segs) bus->AddSegment(s);
    bus->AttachToPage(&page, 0);
    if (stored) bus->StoreNameInSegments(true);
    CNetObject* piece = nullptr;
    ASSERT_EQ(1, bus->RemoveSegment(&page, segs[1], nullptr, &piece));
    ASSERT_NE(nullptr, piece);
    EXPECT_EQ(segs[0], piece->GetLabelSegment());
    EXPECT_STREQ("D[0:3]", piece->GetLabel());
    EXPECT_EQ(nullptr, bus->GetLabelSegment());
    EXPECT_STREQ("D[0:3]", bus->GetLabel());
    delete segs[1];
    for (CPtrDListNode* n = page.GetBusList()->GetHead(); n; n = n->next) delete static_cast<CNetObject*>(n->data);
  }
}

}  // namespace

namespace {

// Two buses of the same multi-signal name joined by a junction: resolving
// reports it (2); with a list the far bus is collected instead.
TEST(NetLabels, CollectingBusesOfTheSameName) {
  CTestPage page;
  CBusSeg a, b;
  a.SetId(1, nullptr);
  b.SetId(2, nullptr);
  const CSchPoint o(0, 0);
  for (CBusSeg* bus : {&a, &b}) {
    CNamedConnPoint* s = new CNamedConnPoint(&o);
    s->SetEnd(bus == &a ? CSchPoint(10, 0) : CSchPoint(0, 10));
    Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13));
    bus->AddSegment(s);
  }
  a.JoinAt(&page, o, &b);
  EXPECT_EQ(2, a.CollectConnected(nullptr));
  CPtrDList list;
  EXPECT_EQ(0, a.CollectConnected(&list));
  ASSERT_EQ(1, list.GetCount());
  EXPECT_EQ(&b, list.GetHead()->data);
  EXPECT_EQ(1, a.AddToListOnce(&list));
  EXPECT_EQ(0, a.AddToListOnce(&list));
  EXPECT_EQ(&a, list.GetHead()->data);
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
}

}  // namespace

namespace {

// An attribute that counts its destruction.
class CountedAttribute : public CAttribute {
 public:
  CountedAttribute(const char* name, std::uint32_t flags, int* destroyed)
      : CAttribute(name, "v"), m_destroyed(destroyed) {
    SetAttrFlags(flags);
  }
  ~CountedAttribute() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

// A net giving up its attributes (merged into another) deletes only its
// own: one of its front group (shared with the version it was copied
// from) and one shared with a symbol (0x18) stay alive for their owners;
// its own, flagged 0x100 or not, are deleted. The list is left empty.
TEST(NetLabels, ClearingAttributesDeletesOnlyTheNetsOwn) {
  int destroyed = 0;
  CWireSeg net;
  net.AddSegment(LabelledWireSeg(0, 0, 10, 0));
  CPtrDList previous;  // the version the net's front group is shared with
  CountedAttribute* front = new CountedAttribute("FRONT", 0, &destroyed);
  Append(&previous, front);
  ShareAll(net.GetAttributes(), &previous);
  CountedAttribute symbolOwned("SYM", CAttribute::kSharedMask, &destroyed);
  Append(net.GetAttributes(), &symbolOwned);
  Append(net.GetAttributes(), new CountedAttribute("FOLLOWS", CAttribute::kFollowsOwner, &destroyed));
  Append(net.GetAttributes(), new CountedAttribute("OWN", 0, &destroyed));
  ASSERT_EQ(4, net.GetAttributes()->GetCount());
  net.ClearAttributes();
  EXPECT_EQ(2, destroyed) << "FOLLOWS and OWN";
  EXPECT_EQ(0, net.GetAttributes()->GetCount());
  EXPECT_STREQ("FRONT", front->GetName());  // still the previous version's
  EXPECT_STREQ("SYM", symbolOwned.GetName());
  DeleteObjects(&previous);  // the previous version's own
  EXPECT_EQ(3, destroyed);
}

// Differing values of another attribute are offered for a choice, asked
// under the busy pointer; the choice reaches every merged net. (The
// dialog itself: dialogs/tests/net_label_dialogs_test.cpp.)
struct ChoosingDialogs : IAttributeDialogs, IBusyIndicator {
  int EditAttributeList(CSchObject*, CSchPage*, CPtrDList*, const char*) override { return IDCANCEL; }
  int EditSingleAttribute(CAttribute**) override { return IDCANCEL; }
  int ChooseValue(CAttribute* attribute, const std::vector<std::string>& values) override {
    offered = values;
    busyWhileAsked = busy;
    if (answer == IDOK) attribute->SetValue(values.back().c_str());
    return answer;
  }
  std::intptr_t Begin(BusyPointer shown) override {
    busy = true;
    pointer = shown;
    return 0;
  }
  void End(BusyPointer, std::intptr_t) override { busy = false; }
  BusyPointer pointer = BusyPointer::kSystemWait;
  std::vector<std::string> offered;
  bool busy = false, busyWhileAsked = false;
  int answer = IDOK;
};

TEST(NetLabels, MergingNetsOffersDifferingValuesForAChoiceThroughTheDialogSeam) {
  for (const int answer : {IDOK, IDCANCEL}) {
    CTestPage page;
    CWireSeg a, b, result;
    a.AddSegment(LabelledWireSeg(0, 0, 10, 0));
    b.AddSegment(LabelledWireSeg(0, 10, 10, 10));
    Append(a.GetAttributes(), new CAttribute("COST", "5"));
    Append(b.GetAttributes(), new CAttribute("COST", "7"));
    CPtrDList nets, merged, conflicts;
    nets.AddTail(&a);
    nets.AddTail(&b);
    a.CollectAttributeConflicts(&merged, &conflicts);
    b.CollectAttributeConflicts(&merged, &conflicts);
    ChoosingDialogs dialogs;
    dialogs.answer = answer;
    SetAttributeDialogs(&dialogs);
    SetBusyIndicator(&dialogs);
    EXPECT_EQ(0, result.MergeLabels(&nets, &merged, &page, nullptr, &conflicts));
    SetBusyIndicator(nullptr);
    SetAttributeDialogs(nullptr);
    EXPECT_EQ((std::vector<std::string>{"5", "7"}), dialogs.offered);
    EXPECT_TRUE(dialogs.busyWhileAsked);
    EXPECT_EQ(dialogs.pointer, BusyPointer::kHourglassUnlessShown);  // as the merge always asked
    EXPECT_FALSE(dialogs.busy);
    // Chosen: every net takes "7"; cancelled: the merged nets keep their
    // own values.
    if (answer == IDOK) EXPECT_STREQ("7", GetAttrValueByName(result.GetAttributes(), "COST", 0));
    EXPECT_STREQ(answer == IDOK ? "7" : "5", GetAttrValueByName(a.GetAttributes(), "COST", 0)) << answer;
    EXPECT_STREQ("7", GetAttrValueByName(b.GetAttributes(), "COST", 0)) << answer;
  }
}

// One value among the nets leaves nothing to reconcile: no choice is asked
// (the batch tool has no dialog to ask it with) and the net without the
// attribute takes it.
TEST(NetLabels, MergingNetsWithOneValueAsksNothingAndPassesItOn) {
  CTestPage page;
  CWireSeg a, b, result;
  a.AddSegment(LabelledWireSeg(0, 0, 10, 0));
  b.AddSegment(LabelledWireSeg(0, 10, 10, 10));
  Append(a.GetAttributes(), new CAttribute("COST", "5"));
  CPtrDList nets, merged, conflicts;
  nets.AddTail(&a);
  nets.AddTail(&b);
  a.CollectAttributeConflicts(&merged, &conflicts);
  b.CollectAttributeConflicts(&merged, &conflicts);
  ChoosingDialogs dialogs;
  dialogs.answer = IDCANCEL;
  SetAttributeDialogs(&dialogs);
  EXPECT_EQ(0, result.MergeLabels(&nets, &merged, &page, nullptr, &conflicts));
  SetAttributeDialogs(nullptr);
  EXPECT_TRUE(dialogs.offered.empty());
  EXPECT_STREQ("5", GetAttrValueByName(b.GetAttributes(), "COST", 0));
}

}  // namespace
