// The snapshot of a placed graphic: an object without an item that stands
// for the graphic by id alone, draws, hits and writes nothing, and goes to
// the page's graphics list; only the graphic's own NewSnapshot flags it.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/placed_graphic.h"

namespace {

TEST(GraphicSnapshot, StandsInByIdAndDoesNothing) {
  CBoxItem box(0, 0, 20, 10, DE_SYMBOLS);
  CPlacedGraphic graphic(&box);
  graphic.SetId(9, nullptr);
  EXPECT_EQ(graphic.NewSnapshot(0), nullptr);
  std::unique_ptr<CSchObject> made(graphic.NewSnapshot(1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(typeid(*made), typeid(CPlacedGraphicSnapshot));
  auto* snap = static_cast<CPlacedGraphicSnapshot*>(made.get());
  EXPECT_EQ(snap->GetId(), 9u);
  EXPECT_TRUE(snap->GetFlags() & SCHOBJ_SNAPSHOT);
  EXPECT_FALSE(graphic.GetFlags() & SCHOBJ_SNAPSHOT);
  // An empty object: no item of its own.
  EXPECT_EQ(snap->GetItem(), nullptr);

  // Nothing is hit at the box's corner, where the graphic itself is hit.
  const CSchPoint corner(0, 0);
  int out = -1;
  EXPECT_NE(graphic.HitTest(&corner, 2, &out, nullptr), nullptr);
  EXPECT_EQ(snap->HitTest(&corner, 2, &out, nullptr), nullptr);
  CSchRect r(1, 2, 3, 4);
  snap->GetBounds(&r);
  EXPECT_EQ(r, CSchRect(1, 2, 3, 4));

  // Nothing is written.
  kstv::testing::TestDir dir;
  {
    CManagedFile file(CPathName(dir.win("out.sch").c_str()), "wb");
    EXPECT_EQ(snap->Write(&file), 0);
  }
  EXPECT_FALSE(dir.exists("out.sch") && !dir.read("out.sch").empty());

  // Its clone has id 0 and its edit copy the same id, neither flagged.
  std::unique_ptr<CSchObject> clone(snap->Clone());
  EXPECT_EQ(typeid(*clone), typeid(CPlacedGraphicSnapshot));
  EXPECT_EQ(clone->GetId(), 0u);
  EXPECT_FALSE(clone->GetFlags() & SCHOBJ_SNAPSHOT);
  CTestPage page;
  EXPECT_EQ(snap->NewEditCopy(nullptr), nullptr);
  std::unique_ptr<CSchObject> copy(snap->NewEditCopy(&page));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(typeid(*copy), typeid(CPlacedGraphicSnapshot));
  EXPECT_EQ(copy->GetId(), 9u);
  EXPECT_FALSE(copy->GetFlags() & SCHOBJ_SNAPSHOT);

  // It stands in the page's graphics list, as a placed graphic does.
  snap->AddToPageList(&page);
  CPtrDListNode* node = nullptr;
  EXPECT_TRUE(page.GetGraphicList()->Find(snap, node));
  page.GetGraphicList()->RemoveAll();
}

}  // namespace
