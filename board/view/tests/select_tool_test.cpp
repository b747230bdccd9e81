// The selection tool: its states, the box merge with and without
// auto-extend, and ending it clearing the selection.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/segment.h"
#include "board/render/window_canvas.h"
#include "board/view/select_tool.h"

namespace {

class QuietWindow : public PCBToolHost {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
};

// An item with a flag word and, when main is given, a selection group
// whose main item that is; SelectWithParts marks its parts too.
class Member : public PCBItem {
 public:
  explicit Member(PCBItem* mainItem = nullptr, bool grouped = false) {
    if (grouped || mainItem != nullptr) {
      group.main = mainItem != nullptr ? mainItem : this;
      hasGroup = true;
    }
  }
  std::uint32_t* GetFlagWord() override { return &flags; }
  PCBSelectionGroup* GetSelectionGroup() override { return hasGroup ? &group : nullptr; }
  void SelectWithParts() override {
    SetSelected(1);
    ++partsSelected;
  }

  std::uint32_t flags = 0;
  PCBSelectionGroup group;
  bool hasGroup = false;
  int partsSelected = 0;
};

class SelectTool : public ::testing::Test {
 protected:
  SelectTool() : canvas(&design, &window), selection(*canvas.selection), errors(*canvas.errorSelection) {}

  // A click (press and release without a box) at (x, y) with the modifier
  // keys: the state the tool is in afterwards.
  int ClickAt(PCBSelectTool& tool, double x, double y, int keys) {
    canvas.keyFlags = keys;
    canvas.eventCode = 3;
    canvas.cursor = PCBPoint{x, y};
    tool.RunState();  // the press
    tool.EnterState(3);  // the release, as the window enters it
    return tool.RunState();
  }

  PCBDesign design;
  QuietWindow window;
  PCBWindowCanvas canvas;
  PCBItemList& selection;
  PCBItemList& errors;
};

// An item at a point of the board: picked by its distance from it, inside
// a box when the point is.
class PointItem : public PCBItem {
 public:
  PointItem(double px, double py) : at{px, py} {}
  std::uint32_t* GetFlagWord() override { return &flags; }
  void SetEditLevel(std::int32_t value) override { level = value; }
  std::int32_t GetEditLevel() override { return level; }
  double PickDistance(const PCBPoint* point, PCBItemContext*) override { return Distance(point); }
  double DistanceToPoint(PCBItemContext*, const PCBPoint* point) override { return Distance(point); }
  int CountInRect(const PCBRect* r) override {
    return at.x >= r->left && at.x <= r->right && at.y >= r->bottom && at.y <= r->top ? 1 : 0;
  }
  double Distance(const PCBPoint* p) const { return std::hypot(p->x - at.x, p->y - at.y); }

  PCBPoint at;
  std::uint32_t flags = 0;
  std::int32_t level = 0;
};

// Clicks against the pick tolerance (the "PinSnapThreshold" setting,
// 0.005 in here): a new item joins, Shift adds and takes away, a click
// too far from every item clears the selection and ends the tool unless
// Shift is held.
TEST_F(SelectTool, ClicksSelectAddAndTakeAwayAndAFarClickEndsTheTool) {
  design.GetEnvironment().GetOptions().snapToPinThreshold = 0.005;
  auto* a = new PointItem(1.0, 1.0);
  auto* b = new PointItem(2.0, 1.0);
  design.AddToHistory(a);
  design.AddToHistory(b);
  PCBSelectTool tool(&canvas);
  const int shift = 1;
  const struct {
    double x, y;
    int keys;
    int state;                          // after the click
    std::vector<PCBItem*> selected;     // the selection list, in order
  } clicks[] = {
      {1.003, 1.0, 0, 1, {a}},          // within 0.005 of a
      {2.0, 1.004, shift, 1, {a, b}},   // Shift adds b
      {1.0, 1.0, 0, 1, {a}},            // a plain click starts afresh
      {2.0, 1.0, shift, 1, {a, b}},
      {1.0, 0.996, shift, 1, {b}},      // Shift on a selected a takes it away
      {1.5, 1.0, shift, 1, {b}},        // too far, with Shift: all stays
      {1.5, 1.0, 0, -1, {}},            // too far: cleared, the tool ends
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " keys " << c.keys);
    EXPECT_EQ(ClickAt(tool, c.x, c.y, c.keys), c.state);
    std::vector<PCBItem*> listed;
    for (CPtrDListNode* node = selection.GetHead(); node != nullptr; node = node->next)
      listed.push_back(static_cast<PCBItem*>(node->data));
    EXPECT_EQ(listed, c.selected);
    for (PCBItem* item : {static_cast<PCBItem*>(a), static_cast<PCBItem*>(b)}) {
      const bool in = std::find(c.selected.begin(), c.selected.end(), item) != c.selected.end();
      EXPECT_EQ(item->IsSelected(), in ? 1 : 0);
    }
  }
}

// A box selects the items whose points lie inside it, whichever corner
// the drag started from.
TEST_F(SelectTool, ABoxDraggedEitherWaySelectsTheSameItems) {
  auto* in1 = new PointItem(1.0, 1.0);
  auto* in2 = new PointItem(1.5, 0.5);
  auto* out = new PointItem(3.0, 1.0);
  design.AddToHistory(in1);
  design.AddToHistory(in2);
  design.AddToHistory(out);
  const PCBPoint corners[][2] = {{{0.5, 0.25}, {2.0, 1.25}},   // left to right, upwards
                                 {{2.0, 1.25}, {0.5, 0.25}},   // right to left, downwards
                                 {{2.0, 0.25}, {0.5, 1.25}}};  // right to left, upwards
  for (const auto& pair : corners) {
    SCOPED_TRACE(testing::Message() << pair[0].x << "," << pair[0].y);
    PCBSelectTool tool(&canvas);
    canvas.keyFlags = 0;
    canvas.eventCode = 3;
    canvas.cursor = pair[0];
    EXPECT_EQ(tool.RunState(), 2);  // the press
    EXPECT_EQ(tool.RunState(), 2);  // the drag starts the box
    canvas.cursor = pair[1];
    tool.EnterState(3);
    EXPECT_EQ(tool.RunState(), 1);
    ASSERT_EQ(selection.GetCount(), 2);
    EXPECT_TRUE(selection.Contains(in1));
    EXPECT_TRUE(selection.Contains(in2));
    EXPECT_EQ(out->IsSelected(), 0);
    EXPECT_EQ(in1->IsSelected(), 1);
    EXPECT_EQ(tool.trackItems.GetCount(), 0);  // the box is gone
  }
}

TEST_F(SelectTool, APressTakesTheFirstCornerAndTheDragStartsOneBox) {
  PCBSelectTool tool(&canvas);
  EXPECT_EQ(tool.IsSelectTool(), 1);
  EXPECT_EQ(tool.eventMask.flags, 0x3u);
  EXPECT_EQ(tool.GetState(), 1);
  canvas.eventCode = 3;
  canvas.cursor = PCBPoint{1.25, -0.5};
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.firstCorner.x, 1.25);
  EXPECT_EQ(tool.firstCorner.y, -0.5);
  EXPECT_EQ(tool.boxStarted, 0);
  // The drag: one rubber box, however often it is run.
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.RunState(), 2);
  EXPECT_EQ(tool.boxStarted, 1);
  EXPECT_EQ(tool.trackActive, 1);
  EXPECT_EQ(tool.trackItems.GetCount(), 1);
  // Back in state 1 the box is forgotten.
  tool.EnterState(1);
  EXPECT_EQ(tool.boxStarted, 0);
}

TEST_F(SelectTool, TheRightButtonEndsItInEveryState) {
  for (int state : {1, 2, 3}) {
    SCOPED_TRACE(state);
    PCBSelectTool tool(&canvas);
    tool.EnterState(state);
    canvas.eventCode = 2;
    EXPECT_EQ(tool.RunState(), -1);
  }
}

// The box merge: without extend a new item selects itself with its parts;
// with extend it is only marked. A grouped item already selected is marked
// again (extend) or selects its parts (no extend); a plain one stays as it
// is. Errors already selected are not added twice.
TEST_F(SelectTool, TheBoxMergeFollowsAutoExtend) {
  for (int extend : {0, 1}) {
    SCOPED_TRACE(extend);
    Member plainOld;
    Member groupedOld(nullptr, true);
    Member fresh;
    Member errorOld;
    Member errorNew;
    selection.AddTail(&plainOld);
    selection.AddTail(&groupedOld);
    errors.AddTail(&errorOld);
    {
      PCBSelectTool tool(&canvas);
      tool.foundItems.AddTail(&plainOld);
      tool.foundItems.AddTail(&groupedOld);
      tool.foundItems.AddTail(&fresh);
      tool.foundErrors.AddTail(&errorOld);
      tool.foundErrors.AddTail(&errorNew);
      tool.ApplyBoxSelection(extend);
      EXPECT_EQ(tool.foundItems.GetCount(), 0);
      EXPECT_EQ(tool.foundErrors.GetCount(), 0);
      ASSERT_EQ(selection.GetCount(), 3);
      EXPECT_EQ(selection.GetTail()->data, &fresh);
      EXPECT_EQ(fresh.IsSelected(), 1);
      EXPECT_EQ(fresh.partsSelected, extend ? 0 : 1);
      EXPECT_EQ(groupedOld.IsSelected(), 1);
      EXPECT_EQ(groupedOld.partsSelected, extend ? 0 : 1);
      EXPECT_EQ(plainOld.partsSelected, 0);
      EXPECT_EQ(plainOld.IsSelected(), 0);  // never marked here
      ASSERT_EQ(errors.GetCount(), 2);
      EXPECT_EQ(errors.GetTail()->data, &errorNew);
      EXPECT_EQ(tool.IsInErrorSelection(&errorNew), 1);
      EXPECT_EQ(tool.IsInErrorSelection(&fresh), 0);
    }
    // Ending the tool cleared every mark and both lists.
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_EQ(fresh.IsSelected(), 0);
    EXPECT_EQ(groupedOld.IsSelected(), 0);
  }
}

// A point item in a selection group whose main item is main (itself
// when null).
class GroupPoint : public PointItem {
 public:
  GroupPoint(double px, double py, PCBItem* mainItem) : PointItem(px, py) { group.main = mainItem ? mainItem : this; }
  PCBSelectionGroup* GetSelectionGroup() override { return &group; }
  PCBSelectionGroup group;
};

// Clicks with Shift on a group's main item and on one of its parts, with
// and without extend (the filter's Enable with Auto-Extend, or Alt), and
// with Enable off, where Alt changes nothing.
TEST_F(SelectTool, ClicksOnAGroupMarkItsMainItemUnlessExtended) {
  design.GetEnvironment().GetOptions().snapToPinThreshold = 0.005;
  auto* main = new GroupPoint(1.0, 1.0, nullptr);
  auto* part = new GroupPoint(2.0, 1.0, main);
  design.AddToHistory(main);
  design.AddToHistory(part);
  const int shift = 1;
  const int alt = 4;
  const std::uint32_t enable = PCB_PICK_ACTIVE;
  const std::uint32_t autoExtend = PCB_PICK_ACTIVE | PCB_SELECT_AUTO_EXTEND;
  const struct {
    const char* what;
    std::uint32_t filter;
    double x;
    int keys;
    std::vector<PCBItem*> selected;  // the list afterwards
    int mainMarked;
    int partMarked;
  } clicks[] = {
      {"part, new: the main item is marked", 0, 2.0, shift, {part}, 1, 0},
      {"part again: dropped, the main stays", 0, 2.0, shift, {}, 1, 0},
      {"main, new pick: itself", 0, 1.0, shift, {main}, 1, 0},
      {"main again: unmarked and dropped", 0, 1.0, shift, {}, 0, 0},
      {"Alt with Enable off: as without", enable & 0, 2.0, shift | alt, {part}, 1, 0},
      {"part again", 0, 2.0, shift, {}, 1, 0},
      {"main again: marked again, stays listed", 0, 1.0, shift, {main}, 1, 0},
      {"main once more: dropped", 0, 1.0, shift, {}, 0, 0},
      {"auto-extend: the part itself", autoExtend, 2.0, shift, {part}, 0, 1},
      {"auto-extend, part again: dropped", autoExtend, 2.0, shift, {}, 0, 1},
      {"Alt inverts auto-extend: the main", autoExtend, 2.0, shift | alt, {part}, 1, 0},
  };
  PCBSelectTool tool(&canvas);
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    design.GetEnvironment().SetSelectionFilter(c.filter);
    if (std::string(c.what).rfind("Alt inverts", 0) == 0) {
      // From a clean start: nothing listed, nothing marked.
      ClickAt(tool, 5.0, 5.0, shift);
      main->SetSelected(0);
      part->SetSelected(0);
    }
    EXPECT_EQ(ClickAt(tool, c.x, 1.0, c.keys), 1);
    std::vector<PCBItem*> listed;
    for (CPtrDListNode* node = selection.GetHead(); node != nullptr; node = node->next)
      listed.push_back(static_cast<PCBItem*>(node->data));
    EXPECT_EQ(listed, c.selected);
    EXPECT_EQ(main->IsSelected(), c.mainMarked);
    EXPECT_EQ(part->IsSelected(), c.partMarked);
  }
}

}  // namespace

namespace {

// A point item on a layer that, as the board's items do, passes an active
// filter limited to the current layer only when its layer is the
// filter's current one.
class LayerPoint : public PointItem {
 public:
  LayerPoint(double px, double py, PCBLayer* on) : PointItem(px, py), layer(on) {}
  int PassesFilter(const PCBPickFilter* filter) override {
    const std::uint32_t word = filter != nullptr ? filter->word : 0;
    if ((word & PCB_PICK_ACTIVE) && (word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE))
      return layer == filter->currentLayer ? 1 : 0;
    return 1;
  }
  PCBLayer* layer;
};

// "Limit to Current Layer" keeps the click to the current layer (top);
// Ctrl inverts it while the filter is enabled, and does nothing when it is
// not. The bottom item lies nearer the click (0.001 in away, the top one
// 0.002 in; tolerance 0.005).
TEST_F(SelectTool, LimitToTheCurrentLayerPicksOnItAndCtrlInvertsIt) {
  design.GetEnvironment().GetOptions().snapToPinThreshold = 0.005;
  PCBLayerTable* layers = design.GetLayerTable();
  ASSERT_EQ(canvas.layerTable, layers);
  PCBLayer* top = layers->GetTop();
  PCBLayer* bottom = layers->GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, bottom);
  layers->SetCurrent(top);
  auto* onTop = new LayerPoint(1.0, 1.0, top);
  auto* onBottom = new LayerPoint(1.003, 1.0, bottom);
  design.AddToHistory(onTop);
  design.AddToHistory(onBottom);
  const int ctrl = 2;
  const std::uint32_t enable = PCB_PICK_ACTIVE;
  const std::uint32_t limit = PCB_PICK_CURRENT_LAYER_IF_ACTIVE;
  const struct {
    std::uint32_t filter;
    int keys;
    PCBItem* picked;
  } clicks[] = {
      {enable, 0, onBottom},
      {enable, ctrl, onTop},
      {enable | limit, 0, onTop},
      {enable | limit, ctrl, onBottom},
      {limit, ctrl, onBottom},
  };
  PCBSelectTool tool(&canvas);
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << " keys " << c.keys);
    design.GetEnvironment().SetSelectionFilter(c.filter);
    EXPECT_EQ(ClickAt(tool, 1.002, 1.0, c.keys), 1);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->data, c.picked);
    EXPECT_EQ(tool.selectionFilter.currentLayer, top);
  }
}

}  // namespace

namespace {

// The board's items are containers: a track is a member of its net, which
// the pick finds and which answers for its nearest track. A click 0.004 in
// from a 0.012 in track (tolerance 0.005) selects the net; one 0.1 in away
// clears the selection and ends the tool.
TEST_F(SelectTool, AClickNearANetsTrackSelectsTheNet) {
  design.GetEnvironment().GetOptions().snapToPinThreshold = 0.005;
  PCBLayer* top = design.GetLayerTable()->GetTop();
  ASSERT_NE(top, nullptr);
  auto* net = new PCBNet;
  net->AddSegment(new PCBSegment(0.5, 0.5, 1.5, 0.5, 0.012, 0.0, top));
  design.AddToHistory(net);
  PCBSelectTool tool(&canvas);
  EXPECT_EQ(ClickAt(tool, 1.0, 0.504, 0), 1);
  ASSERT_EQ(selection.GetCount(), 1);
  EXPECT_EQ(selection.GetHead()->data, net);
  EXPECT_EQ(net->IsSelected(), 1);
  EXPECT_EQ(ClickAt(tool, 1.0, 0.6, 0), -1);
  EXPECT_EQ(selection.GetCount(), 0);
  EXPECT_EQ(net->IsSelected(), 0);
}

}  // namespace
