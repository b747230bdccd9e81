// The fill list of a net: a copy of the list drops each fill's copper, the
// selected fills copied with outlines of their own (also when a net lifts
// its selected copper), the selected fills dropped from a new list, the
// attribute update's failure rule, and the outline and drawing broadcasts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/fill_piece.h"
#include "board/model/layer_table.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/tests/support/test_items.h"

namespace net_fill_list_test {

using FillList = PCBNetFillList;
using Vias = PCBMemberList<TestItem, PCBViaListTraits>;

std::unique_ptr<PCBFillCopper> OneIsland() {
  auto copper = std::make_unique<PCBFillCopper>();
  auto* island = new PCBFillPiece;
  auto* run = new PCBFillSegment(0, 0, 0, 1);
  run->piece = island;
  island->AddSegment(run);
  copper->pieces.AddTail(island);
  return copper;
}

// A fill member whose answers a test chooses.
class ScriptedFill : public TestItem {
 public:
  explicit ScriptedFill(std::string name) : TestItem(std::move(name)) {}
  int applyAnswer = 0;
  int outlineAnswer = 0;
  int redrawAnswer = 0;
  bool copyFails = false;
  int ApplyAttributesIn(PCBItemContext*, PCBAttributeList*, PCBItem**, int*) override { return applyAnswer; }
  int UpdateEndMarks() override { return outlineAnswer; }
  int Redraw(PCBItemContext*) override { return redrawAnswer; }
  PCBItem* Clone() override { return copyFails ? nullptr : TestItem::Clone(); }
};

// Counts the items it is asked to draw into the window.
class RecordingCanvas : public PCBCanvas {
 public:
  std::vector<PCBItem*> drawn;
  int DrawItem(PCBItem* item) override {
    drawn.push_back(item);
    return 1;
  }
};

class NetFillList : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    top_ = table_.FindByName("Component", 1);
    ASSERT_NE(top_, nullptr);
  }
  // A square fill of side 1 at (x, 0) with copper.
  PCBAreaFill* Fill(double x) {
    const std::vector<PCBPoint> square{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
    auto* fill = new PCBAreaFill(&square, 0.01, 0, top_);
    fill->SetCopper(OneIsland());
    return fill;
  }

  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
};

// The new list shares every fill of both lists, and none keeps its copper.
TEST_F(NetFillList, ACopyDiscardsEveryFillsCopper) {
  FillList older;
  PCBAreaFill* f1 = Fill(0);
  PCBAreaFill* f2 = Fill(2);
  older.AddOwned(f1);
  older.AddOwned(f2);
  FillList other;
  PCBAreaFill* f3 = Fill(4);
  other.AddOwned(f3);
  std::unique_ptr<FillList> copy(older.CloneList(&other, 0));
  ASSERT_NE(copy, nullptr);
  std::vector<PCBItem*> order;
  for (PCBItem* item = copy->First(); item != nullptr; item = copy->Next()) order.push_back(item);
  EXPECT_EQ(order, (std::vector<PCBItem*>{f3, f2, f1}));
  for (PCBAreaFill* fill : {f1, f2, f3}) EXPECT_EQ(fill->Copper(), nullptr);
  copy->DeleteOwned();  // all shared: nothing freed
  EXPECT_EQ(older.Count(), 2);
  EXPECT_EQ(other.Count(), 1);
}

// Each selected fill is copied with boundary segments of its own; a fill
// that gives no copy is passed over; no context, no list.
TEST_F(NetFillList, SelectedFillsAreCopiedWithOutlinesOfTheirOwn) {
  FillList list;
  PCBAreaFill* chosen = Fill(0);
  PCBAreaFill* left = Fill(2);
  auto* stubborn = new ScriptedFill("stubborn");
  stubborn->copyFails = true;
  stubborn->SetSelected(1);
  list.AddOwned(chosen);
  list.AddOwned(stubborn);
  list.AddOwned(left);
  chosen->SetSelected(1);
  EXPECT_EQ(list.CopySelected(nullptr), nullptr);
  std::unique_ptr<FillList> copy(list.CopySelected(&ctx_));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 1);
  auto* own = dynamic_cast<PCBAreaFill*>(copy->First());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, chosen);
  ASSERT_NE(own->Outline(), nullptr);
  EXPECT_NE(own->Outline(), chosen->Outline());
  EXPECT_EQ(own->Outline()->Count(), 4);
  EXPECT_NE(own->Outline()->First(), chosen->Outline()->First());
  EXPECT_EQ(own->Outline()->GetFrontMark(), nullptr);  // nothing borrowed
  EXPECT_EQ(copy->GetFrontMark(), nullptr);

  // A net lifting its selected copper takes the fill along, outline and all.
  PCBNet net;
  PCBAreaFill* netFill = Fill(0);
  net.AddFill(netFill);
  netFill->SetSelected(1);
  PCBItem* out = nullptr;
  ASSERT_EQ(net.CloneWithMembers(&ctx_, &out), 0);
  std::unique_ptr<PCBItem> keep(out);
  auto* lifted = static_cast<PCBNet*>(out);
  ASSERT_EQ(lifted->Fills()->Count(), 1);
  auto* liftedFill = dynamic_cast<PCBAreaFill*>(lifted->Fills()->First());
  ASSERT_NE(liftedFill, nullptr);
  EXPECT_NE(liftedFill, netFill);
  ASSERT_NE(liftedFill->Outline(), nullptr);
  EXPECT_EQ(liftedFill->Outline()->Count(), 4);
  EXPECT_NE(liftedFill->Outline()->First(), netFill->Outline()->First());
}

// The selected fills are drawn once more (off the screen) and left out;
// the others are shared; no canvas, no list.
TEST_F(NetFillList, DroppingTheSelectedDrawsThemAndSharesTheOthers) {
  FillList list;
  PCBAreaFill* a = Fill(0);
  PCBAreaFill* b = Fill(2);
  PCBAreaFill* c = Fill(4);
  for (PCBAreaFill* fill : {a, b, c}) list.AddOwned(fill);
  a->SetSelected(1);
  c->SetSelected(1);
  EXPECT_EQ(list.DropSelected(nullptr), nullptr);
  RecordingCanvas canvas;
  std::unique_ptr<FillList> kept(list.DropSelected(&canvas));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(canvas.drawn, (std::vector<PCBItem*>{a, c}));
  ASSERT_EQ(kept->Count(), 1);
  EXPECT_EQ(kept->First(), b);
  EXPECT_EQ(kept->GetFrontMark(), b);  // shared, not freed by the new list
  EXPECT_EQ(list.Count(), 3);
}

// A selected fill fails the update with any answer but 0; an unselected
// one is not asked. A via list fails on a negative answer only.
TEST_F(NetFillList, TheAttributeUpdateFailsOnAnyAnswerButZero) {
  struct Case {
    int answer;
    bool selected;
    int fills;
    int vias;
  };
  for (const Case& c : std::vector<Case>{{0, true, 0, 0}, {-1, true, -1, -1}, {1, true, -1, 0}, {1, false, 0, 0}}) {
    SCOPED_TRACE(c.answer);
    PCBMemberList<ScriptedFill, PCBShapeListTraits> fills;
    PCBMemberList<ScriptedFill, PCBViaListTraits> vias;
    auto* fill = new ScriptedFill("f");
    auto* via = new ScriptedFill("v");
    for (ScriptedFill* item : {fill, via}) {
      item->applyAnswer = c.answer;
      item->SetSelected(c.selected ? 1 : 0);
    }
    fills.AddOwned(fill);
    vias.AddOwned(via);
    int count = 0;
    EXPECT_EQ(fills.ApplyAttributesToMembers(&ctx_, nullptr, &count), c.fills);
    EXPECT_EQ(vias.ApplyAttributesToMembers(&ctx_, nullptr, &count), c.vias);
  }
}

// The outline update counts the fills whose end marks changed; the
// drawing of the selected answers whether any drew.
TEST_F(NetFillList, OutlineUpdatesAreCountedAndSelectedDrawingAnswersAnyDrew) {
  PCBMemberList<ScriptedFill, PCBShapeListTraits> list;
  const std::vector<int> outline{1, 0, 3};
  const std::vector<int> redraw{0, 0, 0};
  std::vector<ScriptedFill*> fills;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    fills.push_back(new ScriptedFill("f"));
    fills.back()->outlineAnswer = outline[i];
    fills.back()->redrawAnswer = redraw[i];
    list.AddOwned(fills.back());
  }
  EXPECT_EQ(list.UpdateMemberOutlines(), 2);
  EXPECT_EQ(list.RedrawMembers(&ctx_), 0);
  fills[2]->redrawAnswer = 1;
  EXPECT_EQ(list.RedrawMembers(&ctx_), 1);
  PCBMemberList<ScriptedFill, PCBShapeListTraits> empty;
  EXPECT_EQ(empty.UpdateMemberOutlines(), 0);
}

}  // namespace net_fill_list_test
