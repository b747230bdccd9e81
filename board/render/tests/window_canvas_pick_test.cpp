// The window canvas's picking and extents: which item the nearest pick
// finds (selected items first, the newest of equals, the radius of a pick
// request, only current items), the pre-pick's event code, the items a box
// takes in, and the boxes around the design, its visible items and a list.
#include <gtest/gtest.h>

#include "board/render/tests/support/canvas_fixture.h"
#include "board/render/window_canvas.h"

namespace window_canvas_pick_test {

using canvas_test::CanvasBoard;
using canvas_test::ShapeItem;

struct PickBoard : CanvasBoard {
  PickBoard() : CanvasBoard(101, 101) { Show(1.0); }
  ShapeItem* Item(double distance, double left, double bottom, double right, double top) {
    ShapeItem* item = Add([](PCBCanvas*) {});
    item->distance = distance;
    item->hasBox = 1;
    item->box.left = left;
    item->box.bottom = bottom;
    item->box.right = right;
    item->box.top = top;
    return item;
  }
};

TEST(CanvasPick, TheNearestCurrentItemWinsAndTheNewestOfEquals) {
  PickBoard board;
  ShapeItem* far = board.Item(0.3, 0, 0, 1, 1);
  ShapeItem* nearA = board.Item(0.1, 0, 0, 1, 1);
  ShapeItem* nearB = board.Item(0.1, 0, 0, 1, 1);
  ShapeItem* none = board.Item(kPCBNoDistance, 0, 0, 1, 1);
  PCBWindowCanvas& c = *board.canvas;
  PCBPickContext pick;
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), nearB);
  EXPECT_EQ(pick.canvas, &c);
  // A superseded version and one above the current level are no longer
  // (or not yet) on the board.
  nearB->flags |= PCB_FLAGGED;
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), nearA);
  nearA->SetEditLevel(board.design.GetEditLevel() + 1);
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), far);
  // A pick request with a radius takes only items within it.
  pick.maskWord = 0x1000;
  pick.pickRadius = 0.2;
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), nullptr);
  pick.maskWord = 0;
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), far);
  (void)none;
}

TEST(CanvasPick, SelectedItemsComeFirstInModeOne) {
  PickBoard board;
  ShapeItem* first = board.Item(0.2, 0, 0, 1, 1);
  ShapeItem* second = board.Item(0.2, 0, 0, 1, 1);
  ShapeItem* nearest = board.Item(0.05, 0, 0, 1, 1);
  PCBWindowCanvas& c = *board.canvas;
  c.selection->AddTail(first);
  c.selection->AddTail(second);
  PCBPickContext pick;
  // Among the selected, the earlier of equals.
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 1, &pick), first);
  // Other modes look at every current item.
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 0, &pick), nearest);
  c.selection->RemoveAll();
  EXPECT_EQ(c.PickNearest(0.5, 0.5, 1, &pick), nullptr);
}

TEST(CanvasPick, APrePickFindsNothingOnlyForAPickRequest) {
  PickBoard board;
  ShapeItem* item = board.Item(0.1, 0, 0, 1, 1);
  PCBWindowCanvas& c = *board.canvas;
  PCBPickContext pick;
  c.eventCode = 3;
  c.PrePick(&pick);  // no pick request: nothing happens
  EXPECT_EQ(c.prePicked, nullptr);
  EXPECT_EQ(c.eventCode, 3);
  pick.maskWord = 0x2000;
  c.PrePick(&pick);
  EXPECT_EQ(c.prePicked, item);
  EXPECT_EQ(c.eventCode, 3);
  // Nothing under the cursor without a radius: the event becomes 1.
  item->distance = kPCBNoDistance;
  c.PrePick(&pick);
  EXPECT_EQ(c.prePicked, nullptr);
  EXPECT_EQ(c.eventCode, 1);
  // With a radius the event stays.
  c.eventCode = 3;
  pick.pickRadius = 0.1;
  c.PrePick(&pick);
  EXPECT_EQ(c.eventCode, 3);
}

TEST(CanvasPick, ABoxTakesTheItemsInsideWhicheverCornerItStartsFrom) {
  PickBoard board;
  ShapeItem* inside = board.Item(1, 0.2, 0.2, 0.4, 0.4);
  board.Item(1, 0.2, 0.2, 0.9, 0.4);  // reaches out of the box
  ShapeItem* gone = board.Item(1, 0.3, 0.3, 0.35, 0.35);
  gone->flags |= PCB_FLAGGED;
  PCBWindowCanvas& c = *board.canvas;
  PCBPickContext pick;
  struct Corners {
    double x1, y1, x2, y2;
  };
  for (const Corners& k : {Corners{0.1, 0.1, 0.5, 0.5}, Corners{0.5, 0.5, 0.1, 0.1}, Corners{0.5, 0.1, 0.1, 0.5}}) {
    PCBRect rect;
    rect.left = k.x1;
    rect.bottom = k.y1;
    rect.right = k.x2;
    rect.top = k.y2;
    PCBItemList found;
    PCBItemList errors;
    EXPECT_EQ(c.SelectInRect(&rect, &found, &errors, &pick), 1);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetHead()->data, inside);
    EXPECT_EQ(errors.GetCount(), 0);
  }
  PCBRect rect;
  EXPECT_EQ(c.SelectInRect(&rect, nullptr, nullptr, &pick), 0);
  PCBItemList found;
  EXPECT_EQ(c.SelectInRect(&rect, &found, nullptr, nullptr), 0);
}

TEST(CanvasExtents, TheBoxesOfTheDesignAndOfAList) {
  PickBoard board;
  PCBWindowCanvas& c = *board.canvas;
  PCBRect box;
  EXPECT_EQ(c.DesignExtents(&box), 1);
  EXPECT_EQ(c.VisibleExtents(&box), 1);
  ShapeItem* a = board.Item(1, 0.1, 0.2, 0.3, 0.4);
  ShapeItem* b = board.Item(1, -1.0, 0.5, 0.0, 2.0);
  EXPECT_EQ(c.DesignExtents(&box), 0);
  EXPECT_DOUBLE_EQ(box.left, -1.0);
  EXPECT_DOUBLE_EQ(box.bottom, 0.2);
  EXPECT_DOUBLE_EQ(box.right, 0.3);
  EXPECT_DOUBLE_EQ(box.top, 2.0);
  b->flags |= PCB_FLAGGED;
  EXPECT_EQ(c.VisibleExtents(&box), 0);
  EXPECT_DOUBLE_EQ(box.left, 0.1);
  EXPECT_DOUBLE_EQ(box.top, 0.4);
  PCBItemList list;
  EXPECT_EQ(c.ListExtents(&list, &box), -1);
  list.AddTail(b);
  EXPECT_EQ(c.ListExtents(&list, &box), 0);
  EXPECT_DOUBLE_EQ(box.left, -1.0);
  EXPECT_DOUBLE_EQ(box.right, 0.0);
  EXPECT_EQ(c.itemMode, 0);
  EXPECT_EQ(c.ListExtents(nullptr, &box), -1);
  (void)a;
}

TEST(CanvasExtents, RebuildingAnswersWhetherTheDesignIsEmpty) {
  PickBoard board;
  EXPECT_EQ(board.canvas->RebuildItems(), 1);
  board.Item(1, 0, 0, 1, 1);
  EXPECT_EQ(board.canvas->RebuildItems(), 0);
}

}  // namespace window_canvas_pick_test
