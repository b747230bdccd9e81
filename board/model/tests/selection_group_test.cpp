// What a click selects beside the item picked: nets and components are
// each their own group's main item; the group stands at the item's origin
// and names the part the item's last pick hit. Positions are worked by
// hand from the records of the example board (two-layer.tza).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace selection_group_test {

class SelectionGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_.design = &design_;
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &canvas_;
    const std::string path = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    CManagedFile in(CPathName(path.c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    ctx_.layers = design_.GetLayerTable();
  }
  // The item's distance from (x, y) once a filter that tests no kinds has
  // made its parts pickable.
  double Pick(PCBItem* item, double x, double y) {
    PCBPickFilter everything;
    everything.currentLayer = design_.GetLayerTable()->GetTop();
    item->PassesFilter(&everything);
    PCBItemContext ctx = ctx_;
    const PCBPoint point{x, y};
    return item->PickDistance(&point, &ctx);
  }

  KeptBoardReports reports_;
  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
};

TEST_F(SelectionGroups, ANetIsItsOwnMainItemAndNamesTheSegmentHit) {
  PCBItem* out = design_.FindNetByName("OUT");
  ASSERT_NE(out, nullptr);
  // OUT's second segment runs on Solder from (1.7, 0.5) to (1.7, 1.46): a
  // point on its middle lies 0.03 in or more from every other member.
  EXPECT_LT(Pick(out, 1.7, 1.0), 0.01);
  PCBSelectionGroup* group = out->GetSelectionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->main, out);
  EXPECT_EQ(group->x, 0.0);
  EXPECT_EQ(group->y, 0.0);
  auto* segment = dynamic_cast<PCBSegment*>(group->part);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->x1, 1.7);
  EXPECT_EQ(segment->y1, 0.5);
  EXPECT_EQ(segment->y2, 1.46);
  // The group is the net's own record: asked again it is the same one.
  EXPECT_EQ(out->GetSelectionGroup(), group);

  // GND's second segment runs on Solder from (0.3, 0.5) to (0.3, 1.54).
  PCBItem* gnd = design_.FindNetByName("GND");
  ASSERT_NE(gnd, nullptr);
  EXPECT_LT(Pick(gnd, 0.3, 1.0), 0.01);
  ASSERT_NE(gnd->GetSelectionGroup(), nullptr);
  EXPECT_EQ(gnd->GetSelectionGroup()->main, gnd);
  auto* trace = dynamic_cast<PCBSegment*>(gnd->GetSelectionGroup()->part);
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->x2, 0.3);
  EXPECT_EQ(trace->y2, 1.54);
  // IN's connection from R1.2 at (0.54, 0.5) to R2.1 at (1.46, 0.5) lies
  // on its segment: the connections are asked first and a tie keeps them.
  PCBItem* in = design_.FindNetByName("IN");
  ASSERT_NE(in, nullptr);
  EXPECT_LT(Pick(in, 1.0, 0.5), 0.01);
  EXPECT_NE(dynamic_cast<PCBConnection*>(in->GetSelectionGroup()->part), nullptr);
  // OUT's group still names its own segment.
  EXPECT_EQ(out->GetSelectionGroup()->part, segment);
}

TEST_F(SelectionGroups, AComponentStandsAtItsOriginAndNamesThePinHit) {
  PCBItem* r3 = design_.FindComponentByRefdes("R3");
  ASSERT_NE(r3, nullptr);
  // R3 stands at (1.5, 1.5) turned 90 degrees: pin 1 at (-0.04, 0) comes
  // to (1.5, 1.46), pin 2 at (0.04, 0) to (1.5, 1.54).
  struct Case {
    double x, y;
    const char* pin;
  } cases[] = {{1.5, 1.46, "1"}, {1.5, 1.54, "2"}};
  for (const Case& c : cases) {
    EXPECT_LT(Pick(r3, c.x, c.y), 0.01) << c.pin;
    PCBSelectionGroup* group = r3->GetSelectionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->main, r3);
    EXPECT_DOUBLE_EQ(group->x, 1.5);
    EXPECT_DOUBLE_EQ(group->y, 1.5);
    auto* pin = dynamic_cast<PCBNetTerminal*>(group->part);
    ASSERT_NE(pin, nullptr) << c.pin;
    EXPECT_STREQ(pin->GetPinNumber(), c.pin);
  }
}

TEST_F(SelectionGroups, OtherItemsHaveNone) {
  // The board outline's four lines are the example's only other items.
  int others = 0;
  PCBLiveWalk walk(design_);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (dynamic_cast<PCBNet*>(item) != nullptr || dynamic_cast<PCBComponent*>(item) != nullptr) continue;
    ++others;
    EXPECT_EQ(item->GetSelectionGroup(), nullptr);
  }
  EXPECT_EQ(others, 4);
}

}  // namespace selection_group_test
