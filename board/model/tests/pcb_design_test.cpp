// The design's item list: level order, the live walk that stops at the
// first item above the current level, edit steps and undone steps, item
// ids and the layer table.
#include "board/model/pcb_design.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/pcb_canvas.h"
#include "board/model/tests/support/test_items.h"

namespace pcb_design_test {
namespace {

TestItem* Item(const char* label, int level) {
  auto* item = new TestItem(label);
  item->level = level;
  return item;
}

std::vector<std::string> Live(PCBDesign& design) {
  std::vector<std::string> out;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) out.push_back(static_cast<TestItem*>(item)->label);
  return out;
}

std::vector<std::string> All(PCBDesign& design) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = design.GetItems().GetHead(); n; n = n->next)
    out.push_back(static_cast<TestItem*>(n->data)->label);
  return out;
}

using Labels = std::vector<std::string>;

TEST(PCBDesign, WalkStopsAtTheFirstItemAboveTheLevel) {
  PCBDesign design;
  // Made directly in this order (not in level order) to show the stop: the
  // item at level 1 after the level 3 one is never reached.
  for (auto [label, level] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 1}})
    design.GetItems().AddTail(Item(label, level));
  struct Case {
    int level;
    Labels live;
  } cases[] = {
      {0, {}}, {1, {"a"}}, {2, {"a", "b"}}, {3, {"a", "b", "c", "d"}}, {9, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    design.SetEditLevel(c.level);
    EXPECT_EQ(Live(design), c.live) << c.level;
  }
  // After its end the walk stays ended.
  design.SetEditLevel(1);
  PCBLiveWalk walk(design);
  EXPECT_NE(walk.First(), nullptr);
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.Next(), nullptr);
  PCBDesign empty;
  EXPECT_EQ(PCBLiveWalk(empty).First(), nullptr);
}

TEST(PCBDesign, WalkKeepsSupersededItems) {
  PCBDesign design;
  TestItem* old = Item("old", 0);
  design.AddToHistory(old);
  design.DiscardNewerSteps();
  design.BeginEditStep();
  auto* changed = static_cast<TestItem*>(old->Clone());
  changed->label = "new";
  changed->SetLink(old);
  old->SetFlagged();
  design.StampItem(changed);
  EXPECT_EQ(changed->level, 1);
  EXPECT_EQ(design.AddToHistory(changed), 0);
  EXPECT_EQ(Live(design), Labels({"old", "new"}));
  EXPECT_EQ(old->IsFlagged(), 1);
}

TEST(PCBDesign, AddToHistoryKeepsLevelOrder) {
  PCBDesign design;
  struct Step {
    const char* label;
    int level;
  } steps[] = {{"a2", 2}, {"b1", 1}, {"c2", 2}, {"d0", 0}, {"e3", 3}, {"f1", 1}};
  for (const Step& s : steps) EXPECT_EQ(design.AddToHistory(Item(s.label, s.level)), 0);
  // Each goes after the last item whose level is not above its own.
  EXPECT_EQ(All(design), Labels({"d0", "b1", "f1", "a2", "c2", "e3"}));
  EXPECT_EQ(design.AddToHistory(nullptr), -1);
  EXPECT_EQ(design.GetItems().GetCount(), 6);
}

TEST(PCBDesign, ANewEditDiscardsUndoneSteps) {
  const int before = TestItem::Live();
  {
    PCBDesign design;
    for (int step = 1; step <= 4; ++step) {
      design.DiscardNewerSteps();
      design.BeginEditStep();
      EXPECT_EQ(design.GetEditLevel(), step);
      TestItem* item = Item(("s" + std::to_string(step)).c_str(), 0);
      design.StampItem(item);
      design.AddToHistory(item);
    }
    EXPECT_EQ(TestItem::Live(), before + 4);
    // Undo two steps: the items are kept but not walked.
    design.SetEditLevel(2);
    EXPECT_EQ(Live(design), Labels({"s1", "s2"}));
    EXPECT_EQ(All(design).size(), 4u);
    // Redo steps up through BeginEditStep: the redo part stays.
    design.BeginEditStep();
    EXPECT_EQ(design.GetEditLevel(), 3);
    EXPECT_EQ(Live(design), Labels({"s1", "s2", "s3"}));
    EXPECT_EQ(TestItem::Live(), before + 4);
    design.SetEditLevel(2);
    // A new edit frees the undone items, each once, and goes on at level 3.
    design.DiscardNewerSteps();
    EXPECT_EQ(All(design), Labels({"s1", "s2"}));
    EXPECT_EQ(TestItem::Live(), before + 2);
    design.BeginEditStep();
    EXPECT_EQ(design.GetEditLevel(), 3);
    TestItem* item = Item("t3", 0);
    design.StampItem(item);
    design.AddToHistory(item);
    EXPECT_EQ(Live(design), Labels({"s1", "s2", "t3"}));
    // An item above the level goes wherever it stands, so that it cannot
    // end the walks before the new edit's items.
    design.GetItems().AddHead(Item("early9", 9));
    EXPECT_EQ(Live(design), Labels());
    design.DiscardNewerSteps();
    EXPECT_EQ(All(design), Labels({"s1", "s2", "t3"}));
    EXPECT_EQ(Live(design), Labels({"s1", "s2", "t3"}));
  }
  EXPECT_EQ(TestItem::Live(), before);  // the design freed the rest
}

TEST(PCBDesign, CanvasDrivesTheStepsOfItsDesign) {
  PCBDesign design;
  PCBCanvas canvas;
  canvas.BeginEditStep();  // no design yet: nothing
  TestItem* item = Item("x", 7);
  canvas.StampItem(item);
  EXPECT_EQ(item->level, 7);
  canvas.design = &design;
  canvas.BeginEditStep();
  canvas.BeginEditStep();
  EXPECT_EQ(design.GetEditLevel(), 2);
  canvas.StampItem(item);
  EXPECT_EQ(item->level, 2);
  design.AddToHistory(item);
  design.SetEditLevel(1);
  canvas.DiscardNewerSteps();
  EXPECT_EQ(design.GetItems().GetCount(), 0);
}

TEST(PCBDesign, NewItemIdCountsOn) {
  PCBDesign design;
  EXPECT_EQ(design.GetItemIdCounter(), 0);
  EXPECT_EQ(design.NewItemId(), 1);
  EXPECT_EQ(design.NewItemId(), 2);
  EXPECT_EQ(design.GetItemIdCounter(), 2);
  design.SetItemIdCounter(41);  // as read from "*maxNameId"
  EXPECT_EQ(design.NewItemId(), 42);
  EXPECT_EQ(design.GetItemIdCounter(), 42);
}

}  // namespace
}  // namespace pcb_design_test
