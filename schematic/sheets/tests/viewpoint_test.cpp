// Viewpoints: the marker defaults they get, their shown bias value and node
// name, cloning without the colour, and their page list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_seams.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"

#include <map>

namespace {
namespace viewpoint_test {

std::string Value(CSchObject* o, int index) {
  const char* v = GetAttrValueById(o->GetAttributes(), index);
  return v ? v : "<none>";
}

int CountOf(CSchObject* o, int index) {
  int count = 0;
  for (CPtrDListNode* n = o->GetAttributes()->GetHead(); n; n = n->next) {
    int id = -1;
    if (static_cast<CAttribute*>(n->data)->GetWellKnownIndex(&id) && id == index) ++count;
  }
  return count;
}

struct ViewpointFixture : ::testing::Test {
  ViewpointFixture() : symbol(MakeTestSymbol("VP", 'v', {}, CSchRect(0, 0, 10, 10))) {
    AddTestPin(symbol.get(), "1", 0, 0);
  }
  std::unique_ptr<CSymbol> symbol;
};

TEST_F(ViewpointFixture, NewAndReadViewpointsGetTheMarkerDefaults) {
  CViewpoint fresh("VP", symbol.get());
  EXPECT_EQ("VIEWPOINT", Value(&fresh, CAttribute::WK_MARKERTYPE));
  EXPECT_EQ(MARKER_VIEWPOINT, fresh.GetKind());
  EXPECT_EQ("", Value(&fresh, CAttribute::WK_PROBEVAR));
  EXPECT_EQ(CMarker::kNoColour, fresh.GetColour());
  // The page reader's form adds no MARKERTYPE: the block supplies it.
  CViewpoint read("VP", symbol.get(), "h", 100, 200, 17);
  EXPECT_EQ(0, CountOf(&read, CAttribute::WK_MARKERTYPE));
  EXPECT_EQ(1, CountOf(&read, CAttribute::WK_PROBEVAR));
  EXPECT_EQ(17u, read.GetId());
  EXPECT_EQ(MARKER_NODE, read.GetKind());  // no MARKERTYPE yet
}

TEST_F(ViewpointFixture, BiasValueChangesOnlyForAnotherText) {
  CViewpoint vp("VP", symbol.get());
  EXPECT_EQ(1, vp.SetBiasValue("1.25V"));  // made
  EXPECT_EQ("1.25V", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(0, vp.SetBiasValue("1.25v"));  // same text in another case
  EXPECT_EQ("1.25V", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(1, vp.SetBiasValue("0"));
  EXPECT_EQ("0", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(1, vp.SetBiasValue(""));
  EXPECT_EQ(1, CountOf(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(1, vp.SetNode("N0012"));
  EXPECT_EQ(1, vp.SetNode("N0013"));
  EXPECT_EQ("N0013", Value(&vp, CAttribute::WK_NODE));
  EXPECT_EQ(1, CountOf(&vp, CAttribute::WK_NODE));
}

TEST_F(ViewpointFixture, ASharedBiasValueIsCopiedBeforeItChanges) {
  CViewpoint vp("VP", symbol.get());
  CAttribute shared(CAttribute::WK_BIASVALUE, "old", 13);
  shared.SetAttrFlags(shared.GetAttrFlags() | CAttribute::kSharedMask);
  vp.GetAttributes()->AddHead(&shared);  // shared ones stand at the front
  vp.GetAttributes()->SetFrontMark(&shared);
  EXPECT_EQ(1, vp.SetBiasValue("new"));
  EXPECT_EQ("new", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_STREQ("old", shared.GetValue());  // the owner's attribute is untouched
  CAttribute* own = FindAttrById(vp.GetAttributes(), CAttribute::WK_BIASVALUE, 0);
  ASSERT_NE(&shared, own);
  EXPECT_EQ(0u, own->GetAttrFlags() & CAttribute::kSharedMask);
}

TEST_F(ViewpointFixture, CloneKeepsAttributesButNotTheColour) {
  CViewpoint vp("VP", symbol.get());
  vp.SetBiasValue("5V");
  vp.SetColour(0x0000FF, "red");
  std::unique_ptr<CSchObject> clone(vp.Clone());
  auto* copy = dynamic_cast<CViewpoint*>(clone.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("5V", Value(copy, CAttribute::WK_BIASVALUE));
  EXPECT_EQ("VIEWPOINT", Value(copy, CAttribute::WK_MARKERTYPE));
  EXPECT_EQ(1, CountOf(copy, CAttribute::WK_PROBEVAR));
  EXPECT_EQ(CMarker::kNoColour, copy->GetColour());
  EXPECT_EQ(0x0000FF, vp.GetColour());
  vp.ClearColour();
  EXPECT_EQ(CMarker::kNoColour, vp.GetColour());
  EXPECT_EQ("<none>", Value(&vp, CAttribute::WK_COLOR));
}

TEST_F(ViewpointFixture, AViewpointEntersAndLeavesThePagesViewpointList) {
  CTestPage page;
  CViewpoint vp("VP", symbol.get());
  // Nothing under its pin: listed, with the page's warning.
  EXPECT_EQ(PAGE_VIEWPOINT_UNCONNECTED, vp.AttachToPage(&page, 0));
  EXPECT_EQ(1, page.GetViewpointList()->GetCount());
  EXPECT_EQ(0, page.GetMarkerList()->GetCount());
  EXPECT_EQ(0, vp.DetachFromPage(&page, 0));
  EXPECT_EQ(0, page.GetViewpointList()->GetCount());
  // Joined again, not listed again.
  vp.ReattachToPage(&page, 0);
  EXPECT_EQ(0, page.GetViewpointList()->GetCount());
}

// A viewpoint taken off its page lets go of its pin's junction; a moved
// viewpoint whose edit is cancelled gives its connection back to the one it
// replaced, which shows again.
TEST_F(ViewpointFixture, RemovalDropsTheJunctionAndACancelledCopyGivesItBack) {
  CTestPage page;
  auto* vp = new CViewpoint("VP", symbol.get());
  vp->SetId(page.NextObjectId(), nullptr);
  CWireSeg wire;
  wire.SetId(page.NextObjectId(), nullptr);
  auto* j = new CJunction;
  j->SetEnd(0, vp, 0, -1);
  j->SetEnd(1, &wire, -1, -1);
  vp->AddJunction(j);
  wire.AddConnection(j);
  page.GetViewpointList()->AddTail(vp);
  page.GetJunctionList()->AddTail(j);
  {
    CPageEditScope scope(&page);
    CSchObject* copy = vp->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(vp->GetFlags() & SCHOBJ_SUPERSEDED);
    EXPECT_EQ(j->End(0).object, copy) << "the copy holds the connection while it lives";
  }
  EXPECT_FALSE(vp->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(j->End(0).object, vp);
  EXPECT_EQ(1, page.GetViewpointList()->GetCount());
  EXPECT_EQ(1, page.GetJunctionList()->GetCount());

  EXPECT_EQ(0, vp->DetachFromPage(&page, 0));
  EXPECT_EQ(0, vp->GetJunctions()->list.GetCount());
  EXPECT_EQ(0, wire.GetJunctions()->list.GetCount());
  EXPECT_EQ(0, page.GetJunctionList()->GetCount());
  delete vp;
}

// The waveform viewer's marker operations leave a viewpoint alone.
TEST_F(ViewpointFixture, TheViewersMarkerOperationsDoNothing) {
  CSchPage page;
  CViewpoint vp("VP", symbol.get());
  const std::string before = Value(&vp, CAttribute::WK_PROBEVAR);
  EXPECT_EQ(0, vp.UpdateZovadVariable(&page, nullptr));
  EXPECT_EQ(nullptr, vp.GetMarkerTarget(&page));
  EXPECT_EQ(nullptr, vp.SetMarkerNode("N1"));
  EXPECT_EQ(before, Value(&vp, CAttribute::WK_PROBEVAR));
}

// ---- bias values ----

// Bias-point results given as a table: (key, kind) -> text.
struct TableBiasFile : CBiasPointFile {
  TableBiasFile() : CBiasPointFile("", 4) {}
  bool IsValid() const override { return true; }
  int FindEntry(const char* key, int kind, std::string* text) const override {
    ++lookups;
    auto it = entries.find({key, kind});
    if (it == entries.end()) return 0;
    *text = it->second;
    return 1;
  }
  std::map<std::pair<std::string, int>, std::string> entries;
  mutable int lookups = 0;
};

struct BiasFixture : ::testing::Test {
  BiasFixture()
      : vsym(MakeTestSymbol("VP", 'v', {}, CSchRect(0, 0, 10, 10))),
        jsym(MakeTestSymbol("IPROBE", 'j', {}, CSchRect(0, 0, 10, 10))),
        page(&design) {
    AddTestPin(vsym.get(), "1", 0, 0);
    AddTestPin(jsym.get(), "1", 0, 0);
    AddTestPin(jsym.get(), "2", 10, 0);
    design.aliasTable->AddLines("_    _(OUT=N0007)\n_    _(GND=0)\n");
    dir.write("run.out", "listing\n");
    design.simOutput = new CManagedFile(CPathName(dir.win("run.out").c_str()), "rb");
    design.biasOffset = 5;
  }
  // A viewpoint whose pin is tied to a wire labelled label.
  void TieToWire(CViewpoint* vp, const char* label) {
    auto wire = std::make_unique<CWireSeg>();
    wire->SetId(90 + static_cast<unsigned long>(wires.size()), nullptr);
    const CSchPoint a(0, 0);
    auto* s = new CWireSegment(&a);
    s->SetEnd(CSchPoint(20, 0));
    Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    wire->AddSegment(s);
    auto j = std::make_unique<CJunction>();
    j->SetEnd(0, vp, 0, -1);
    j->SetEnd(1, wire.get(), -1, -1);
    vp->AddJunction(j.get());
    junctions.push_back(std::move(j));
    wires.push_back(std::move(wire));
  }
  kstv::testing::TestDir dir;
  std::unique_ptr<CSymbol> vsym, jsym;
  TestSchematic design;
  CTestPage page;
  TableBiasFile file;
  std::vector<std::unique_ptr<CWireSeg>> wires;
  std::vector<std::unique_ptr<CJunction>> junctions;
};

TEST_F(BiasFixture, AViewpointShowsTheVoltageOfItsNode) {
  CViewpoint vp("VP", vsym.get());
  TieToWire(&vp, "OUT");
  file.entries[{"N0007", 0}] = "2.500";
  file.entries[{"N0007", 1}] = "wrong kind";
  EXPECT_EQ(0, page.ShowBiasValue(&vp, &file));
  EXPECT_EQ("2.500", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ("N0007", Value(&vp, CAttribute::WK_NODE));
}

TEST_F(BiasFixture, AViewpointOnGroundShowsZeroWithoutALookup) {
  CViewpoint vp("VP", vsym.get());
  TieToWire(&vp, "GND");
  EXPECT_EQ(0, page.ShowBiasValue(&vp, &file));
  EXPECT_EQ("0", Value(&vp, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(0, file.lookups);
}

TEST_F(BiasFixture, NoSolutionNoAliasesOrNoFileLeaveTheValueEmpty) {
  CViewpoint vp("VP", vsym.get());
  TieToWire(&vp, "OUT");
  file.entries[{"N0007", 0}] = "2.500";
  vp.SetBiasValue("old");
  design.biasOffset = 0;  // no bias solution
  EXPECT_EQ(0, page.ShowBiasValue(&vp, &file));
  EXPECT_EQ("", Value(&vp, CAttribute::WK_BIASVALUE));
  design.biasOffset = 5;
  // No ".1op" beside the design (it has no file at all): nothing to do.
  EXPECT_EQ(1, page.ShowBiasValue(&vp, nullptr));
  EXPECT_EQ("", Value(&vp, CAttribute::WK_BIASVALUE));
  delete design.aliasTable;
  design.aliasTable = nullptr;
  EXPECT_EQ(1, page.ShowBiasValue(&vp, &file));
  EXPECT_EQ(1, page.ShowBiasValue(nullptr, &file));
}

TEST_F(BiasFixture, ACurrentProbeShowsItsLastPinWithACurrent) {
  CViewpoint probe("IPROBE", jsym.get());
  Append(probe.GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "R4", 13));
  file.entries[{"R4:1", 1}] = "1.0m";
  file.entries[{"R4:2", 1}] = "-1.0m";
  EXPECT_EQ(0, page.ShowBiasValue(&probe, &file));
  EXPECT_EQ("-1.0m", Value(&probe, CAttribute::WK_BIASVALUE));
  file.entries.erase({"R4:2", 1});
  EXPECT_EQ(0, page.ShowBiasValue(&probe, &file));
  EXPECT_EQ("1.0m", Value(&probe, CAttribute::WK_BIASVALUE));
}

// Inside a block the key carries the block's hierarchical name, not the
// design's position text (which names files in quotes).
TEST_F(BiasFixture, ACurrentProbeInsideABlockKeysByTheHierarchicalName) {
  design.hierPath.Append("U1");
  design.hierPath.SetTopSeparator('.');
  design.instancePath = "\"top.sch\";1:5:\"child.sch\";";
  CViewpoint probe("IPROBE", jsym.get());
  Append(probe.GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "V1", 13));
  file.entries[{"U1.V1:1", 1}] = "2.5m";
  file.entries[{"V1:2", 1}] = "the root's probe";
  EXPECT_EQ(0, page.ShowBiasValue(&probe, &file));
  EXPECT_EQ("2.5m", Value(&probe, CAttribute::WK_BIASVALUE));
}

TEST_F(BiasFixture, ReconnectingRefreshesTheShownValue) {
  CViewpoint vp("VP", vsym.get());
  vp.SetBiasValue("stale");
  // The design has no ".1op" beside it: the value is cleared.
  vp.Reconnect(&page);
  EXPECT_EQ("", Value(&vp, CAttribute::WK_BIASVALUE));
}

TEST_F(BiasFixture, AnEditCopyKeepsThePlacedStateButNotTheColour) {
  CViewpoint vp("VP", vsym.get(), "h", 30, 40, 12);
  vp.SetBiasValue("1V");
  vp.SetColour(0x00FF00, "green");
  std::unique_ptr<CSchObject> copy(vp.NewEditCopy(&page));
  auto* v = dynamic_cast<CViewpoint*>(copy.get());
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(CSchPoint(30, 40), *v->GetPosition());
  EXPECT_EQ("1V", Value(v, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(1, CountOf(v, CAttribute::WK_PROBEVAR));
  EXPECT_EQ(CMarker::kNoColour, v->GetColour());
}

TEST_F(BiasFixture, HasViewpointsCountsListedOnes) {
  EXPECT_EQ(0, page.HasViewpoints());
  CViewpoint vp("VP", vsym.get());
  page.GetViewpointList()->AddTail(&vp);
  EXPECT_EQ(1, page.HasViewpoints());
}

// Clearing the shown values empties those shown and gives a viewpoint that
// shows none no value of its own: a page read and written back is the page
// that was read.
TEST_F(BiasFixture, ClearingEmptiesShownValuesAndAddsNone) {
  CViewpoint shown("VP", vsym.get());
  CViewpoint none("VP", vsym.get(), "h", 10, 0, 8);
  ASSERT_EQ(1, shown.SetBiasValue("2.5V"));
  ASSERT_EQ(0, CountOf(&none, CAttribute::WK_BIASVALUE));
  page.GetViewpointList()->AddTail(&shown);
  page.GetViewpointList()->AddTail(&none);
  page.ClearViewpointValues();
  EXPECT_EQ("", Value(&shown, CAttribute::WK_BIASVALUE));
  EXPECT_EQ(0, CountOf(&none, CAttribute::WK_BIASVALUE));
  page.GetViewpointList()->RemoveAll();
}

// Placing a viewpoint symbol recomputes what it shows: this design has no
// ".1op" beside it, so a stale value is cleared. Any other symbol (a current
// probe) is left as it was and marks the design instead.
TEST_F(BiasFixture, PlacingAViewpointRecomputesItsShownValue) {
  CViewpoint vp("VP", vsym.get());
  vp.SetBiasValue("stale");
  EXPECT_EQ(2736, page.AddViewpoint(&vp, nullptr, 0));
  EXPECT_EQ("", Value(&vp, CAttribute::WK_BIASVALUE));
  CViewpoint probe("IPROBE", jsym.get());
  probe.SetBiasValue("1.0m");
  EXPECT_EQ(0, page.AddViewpoint(&probe, nullptr, 0));
  EXPECT_EQ("1.0m", Value(&probe, CAttribute::WK_BIASVALUE));
  page.GetViewpointList()->RemoveAll();
}

}  // namespace viewpoint_test
}  // namespace
