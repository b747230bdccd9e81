// Undoing a join of two wires repaints what the joined wire covered: the
// joined net erases itself and invalidates its extent on the current output
// device (the window that undoes), and the page is marked as changed for the
// views, so that every other window showing it repaints too.
#include <gtest/gtest.h>

#include <vector>

#include "schematic/objects/conn_point.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace undone_join_repaint_test {

// A wire with one segment from (x, 0) to (x + 40, 0), current at the page's level.
CWireSeg* PlaceWire(CSchPage& page, int x) {
  auto* wire = new CWireSeg;
  wire->SetId(page.NextObjectId(), nullptr);
  const CSchPoint a(x, 0);
  auto* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x + 40, 0));
  s->SetId(page.NextObjectId(), nullptr);
  wire->AddSegment(s);
  page.AddWire(wire);
  page.SetCurrentLevel(wire);
  return wire;
}

std::vector<CSchObject*> VisibleWires(CSchPage& page) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(page.GetWireList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

TEST(UndoneJoin, RepaintsBothWiresAndMarksThePageForTheViews) {
  CSchPage page;
  CWireSeg* a = PlaceWire(page, 0);
  CWireSeg* b = PlaceWire(page, 40);
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    auto* copy = static_cast<CNetObject*>(a->BeginEdit(&page));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(page.MergeWires(copy, nullptr), nullptr);
    scope.Accept();
  }
  ASSERT_EQ(VisibleWires(page).size(), 1u);
  page.ClearViewsStale();

  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  const int undone = page.Undo(nullptr);
  page.ReleaseWorkSet();
  SetCurrentOutputDevice(previous);
  ASSERT_EQ(undone, 1);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{a, b}));

  // The two wires together run from (0, 0) to (80, 0): some invalidated
  // rectangle holds that whole line.
  bool covered = false;
  for (const RecordedCall& c : device.CallsNamed("Invalidate"))
    if (c.args.size() == 5 && c.args[0] <= 0 && c.args[1] <= 0 && c.args[2] >= 80 && c.args[3] >= 0) covered = true;
  EXPECT_TRUE(covered) << device.Log();
  EXPECT_TRUE(page.GetFlags() & PAGE_VIEWS_STALE);
}

}  // namespace undone_join_repaint_test
}  // namespace
