// The graphics drawing tools and in-place text entry, driven through the
// real controller's state table on a headless edit window drawing on a
// recording device, with a small test design and page. Expected shapes,
// modes, undo levels and prompts are reasoned from the tools' rules: points
// snap to the grid of 10 (half-way rounds up) while stayOnGrid is on, a
// finished shape becomes one graphic object in one undo step and is
// selected, a degenerate one leaves nothing, a circle never reaches past
// the page's left or top edge.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/framework/common_controls.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/text_box_editor.h"

namespace {
namespace graphic_actions_test {

// The events by their meaning.
constexpr int kClick = EDIT_EVENT_CLICK;
constexpr int kCancel = EDIT_EVENT_CANCEL;
constexpr int kDouble = EDIT_EVENT_DOUBLE_CLICK;
constexpr int kMove = EDIT_EVENT_MOVE;
constexpr int kDrag = EDIT_EVENT_DRAG;
constexpr int kShiftRightUp = EDIT_EVENT_SHIFT_RIGHT_UP;

std::string Text(int id) {
  char text[128] = {};
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

class GraphicActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "GraphicActionsTest", WS_POPUP | WS_VISIBLE, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kept.emplace(g_stayOnGrid, g_prompt, g_schGridSize, DefaultPageSizeSetting());
    g_stayOnGrid.m_value = 1;
    g_prompt.m_value = 1;
    g_schGridSize.m_value = 10;
    DefaultPageSizeSetting().m_value = 'A';
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    // The tools draw on the current window's device with its grid.
    window->MakeCurrent();
  }
  void TearDown() override {
    SetTextEditHostView(nullptr);
    if (view.GetSafeHwnd()) view.Detach();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // One event at (x, y) through the table.
  void Send(int event, int x, int y) {
    const CSchPoint p(x, y);
    controller->HandleEvent(event, &p);
  }
  // The graphics the page shows now, in list order.
  std::vector<CPlacedGraphic*> Shown() {
    std::vector<CPlacedGraphic*> out;
    CObjFilterIter it(page->GetGraphicList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (auto* g = dynamic_cast<CPlacedGraphic*>(o)) out.push_back(g);
    return out;
  }
  // The one graphic shown, with its item of class T; null (and a failure)
  // otherwise.
  template <typename T>
  T* OnlyItem() {
    const std::vector<CPlacedGraphic*> shown = Shown();
    EXPECT_EQ(shown.size(), 1u);
    if (shown.size() != 1) return nullptr;
    auto* item = dynamic_cast<T*>(shown[0]->GetItem());
    EXPECT_NE(item, nullptr);
    return item;
  }
  // A graphic object of item put on the page in an undo step of its own.
  CPlacedGraphic* Place(CGraphicItem* item) {
    CPageEditScope step(page);
    step.BeginLevel();
    auto* g = new CPlacedGraphic(item);
    g->AttachToPage(page, 0);
    page->AddEditCopy(g);
    step.Accept();
    return g;
  }
  // The shape copy of object, its handle at handle picked, as a handle drag
  // leaves the context in mode.
  void BeginResize(CSchObject* object, const CSchPoint& handle, int mode) {
    CGraphicItem* copy = object->MakeShapeItem();
    ASSERT_NE(copy, nullptr);
    copy->PickHandle(handle, 3);
    context->resizedObject = object;
    context->toolShapes.resizedShape = copy;
    context->selection.offset = handle;
    context->mode = mode;
  }
  // How often each rectangle was drawn by exclusive-or: a shape that is
  // erased whenever it changes or goes shows every one an even number of
  // times once the tool has ended.
  std::map<std::vector<long long>, int> XorRects() const {
    std::map<std::vector<long long>, int> counts;
    for (const RecordedCall& c : device->CallsNamed("DrawRect"))
      if (c.drawMode == DRAWMODE_NOT_XOR) ++counts[c.args];
    return counts;
  }
  bool Selected(CSchObject* object) const {
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      if (n->data == object) return context->selection.objects.GetCount() == 1;
    return false;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  CCursorSet cursors;
  HWND hwnd = nullptr;
  CRecordingDevice* device = nullptr;        // the window's
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;  // the window's
  CPageEditContext* context = nullptr;       // the controller's
  TestSchematic design;
  CSchPage* page = nullptr;                  // the design's
  CWnd view;                                 // the view in-place editors lie over
  std::optional<KeptSettings> kept;
};

// ---- the Draw menu's commands and the prompts ----

TEST_F(GraphicActionsTest, TheDrawCommandsStartTheirToolsWithThePencilAndThePrompt) {
  CSchematicCommands commands(nullptr);
  const struct {
    int (CSchematicCommands::*command)(CPageEditContext*, int);
    int mode;
    const char* prompt;
  } cases[] = {
      {&CSchematicCommands::OnBox, 20, "Select point to start a box"},
      {&CSchematicCommands::OnCircle, 22, "Select point to start a circle"},
      {&CSchematicCommands::OnPolyline, 24, "Select point to start a polyline"},
      {&CSchematicCommands::OnArc, 26, "Select point to start an arc"},
      {&CSchematicCommands::OnTextBox, 30, "Select point to start a box"},
  };
  auto* box = Place(new CBoxItem(0, 0, 10, 10, DE_ANN_GRAPHICS));
  for (const auto& c : cases) {
    context->mode = 1;
    context->selection.Add(box, 0);
    StatusBarLog().clear();
    CCursorSet::SetShape(CURSOR_ARROW);
    EXPECT_EQ((commands.*c.command)(context, 0), 0);
    EXPECT_EQ(context->mode, c.mode);
    EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
    EXPECT_EQ(context->selection.objects.GetCount(), 0) << c.mode;
    ASSERT_EQ(PromptIds().size(), 1u);
    EXPECT_EQ(Text(PromptIds()[0]), c.prompt);
  }
  EXPECT_EQ((commands.OnBox)(nullptr, 0), 0);  // no context: nothing
}

TEST_F(GraphicActionsTest, TheToolsPromptsAreTheirOwnTexts) {
  const struct {
    int mode;
    int event;
    const char* prompt;
  } steps[] = {
      {20, kClick, "Select point to end the box"},
      {22, kClick, "Select point to end the circle"},
      {26, kClick, "Select second point as end of the arc"},
      {27, kClick, "Select thrid point on the arc"},
      {24, kClick, "Select point to end the segment"},
      {30, kClick, "Select point to end the box"},
  };
  int x = 100;
  for (const auto& s : steps) {
    if (s.mode != 27) context->mode = s.mode;
    StatusBarLog().clear();
    x += 50;
    Send(s.event, x, 100);
    ASSERT_EQ(PromptIds().size(), 1u) << s.mode;
    EXPECT_EQ(Text(PromptIds()[0]), s.prompt);
    if (s.mode != 26) Send(kCancel, 0, 0);
  }
}

// ---- box ----

TEST_F(GraphicActionsTest, ABoxIsDrawnCornerToCornerAndBecomesOneSelectedObjectInOneUndoStep) {
  const int level = page->GetEditLevel();
  context->mode = 20;
  Send(kClick, 103, 98);  // (100, 100) on the grid
  EXPECT_EQ(context->mode, 21);
  ASSERT_NE(context->toolShapes.newShape, nullptr);
  EXPECT_TRUE(Shown().empty());
  Send(kMove, 150, 162);
  Send(kDrag, 180, 170);
  auto* shape = dynamic_cast<CBoxItem*>(context->toolShapes.newShape);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetCorner2(), CSchPoint(180, 170));
  StatusBarLog().clear();
  Send(kClick, 204, 147);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->toolShapes.newShape, nullptr);
  auto* box = OnlyItem<CBoxItem>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(100, 100, 200, 150));
  EXPECT_EQ(box->GetDisplayElement(), DE_ANN_GRAPHICS);
  EXPECT_TRUE(Selected(Shown()[0]));
  EXPECT_EQ(context->currentObject, Shown()[0]);
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(StatusBarLog(), std::vector<std::string>{"prompt "});
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  // Every band drawn was erased again.
  for (const auto& [rect, count] : XorRects()) EXPECT_EQ(count % 2, 0) << rect[0] << " " << rect[2];
  // One undo takes the box away.
  EXPECT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GraphicActionsTest, ABoxDrawnWithTheMouseFromTheDrawMenu) {
  // Draw > Box, then press and release at (100, 100), move, and press and
  // release at (200, 150): the recording device maps window points one to
  // one onto the page.
  CSchematicCommands commands(nullptr);
  commands.OnBox(context, 0);
  window->OnLeftButtonDown(100, 100, MK_LBUTTON);
  window->OnLeftButtonUp(100, 100, 0);
  EXPECT_EQ(context->mode, 21);
  window->OnMouseMove(170, 140, 0);
  window->OnLeftButtonDown(200, 150, MK_LBUTTON);
  window->OnLeftButtonUp(200, 150, 0);
  EXPECT_EQ(context->mode, 1);
  auto* box = OnlyItem<CBoxItem>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(100, 100, 200, 150));
}

TEST_F(GraphicActionsTest, AZeroSizeBoxOrTextBoxLeavesNothing) {
  const int level = page->GetEditLevel();
  // Box and text box, ended by a click, a double click or a Shift+right
  // click with no width, no height or neither.
  const struct {
    int mode;
    int endEvent;
    CSchPoint start, end;
  } cases[] = {
      {20, kClick, {100, 100}, {100, 100}}, {20, kDouble, {100, 100}, {100, 200}},
      {20, kShiftRightUp, {100, 100}, {200, 100}}, {30, kClick, {300, 100}, {300, 100}},
      {30, kDouble, {300, 100}, {300, 200}}, {30, kShiftRightUp, {300, 100}, {400, 101}},
  };
  for (const auto& c : cases) {
    context->mode = c.mode;
    Send(kClick, c.start.x, c.start.y);
    Send(kMove, 150, 150);
    Send(c.endEvent, c.end.x, c.end.y);
    EXPECT_EQ(context->mode, 1) << c.mode;
    EXPECT_EQ(context->toolShapes.newShape, nullptr);
    EXPECT_TRUE(Shown().empty()) << c.mode << " " << c.end.x << "," << c.end.y;
    EXPECT_EQ(context->textEditor, nullptr);
  }
  EXPECT_EQ(page->GetEditLevel(), level);
  EXPECT_EQ(page->GetMaxLevel(), level);
  for (const auto& [rect, count] : XorRects()) EXPECT_EQ(count % 2, 0) << rect[0] << " " << rect[2];
}

TEST_F(GraphicActionsTest, ARightClickCancelsTheBoxAndNegativePointsAreClamped) {
  context->mode = 20;
  Send(kClick, -30, -7);
  auto* shape = dynamic_cast<CBoxItem*>(context->toolShapes.newShape);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetCorner1(), CSchPoint(0, 0));
  Send(kCancel, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->toolShapes.newShape, nullptr);
  EXPECT_TRUE(Shown().empty());
  // A right click before the first corner only leaves the tool.
  context->mode = 20;
  Send(kCancel, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
}

TEST_F(GraphicActionsTest, PaintingShowsTheShapeOfEveryToolStageThatHasOne) {
  // The first click of each tool, and the stage it leaves: the shape is
  // drawn on top of the page by exclusive-or in every stage that has one.
  for (int mode : {20, 22, 24, 26, 30}) {
    context->mode = mode;
    Send(kClick, 100, 100);
    Send(kMove, 150, 130);
    const int stage = context->mode;
    device->Clear();
    controller->Paint(nullptr);
    bool shown = false;
    for (const RecordedCall& c : device->Calls())
      if (c.drawMode == DRAWMODE_NOT_XOR && c.name != "EraseBackground") shown = true;
    EXPECT_TRUE(shown) << stage;
    if (stage == 27) {
      Send(kClick, 150, 130);
      device->Clear();
      controller->Paint(nullptr);
      shown = false;
      for (const RecordedCall& c : device->Calls())
        if (c.drawMode == DRAWMODE_NOT_XOR) shown = true;
      EXPECT_TRUE(shown) << context->mode;
    }
    Send(kCancel, 0, 0);
    EXPECT_EQ(context->mode, 1);
  }
  // In select mode nothing is drawn on top.
  device->Clear();
  controller->Paint(nullptr);
  for (const RecordedCall& c : device->Calls()) EXPECT_NE(c.drawMode, DRAWMODE_NOT_XOR) << c.Describe();
}

// ---- circle ----

TEST_F(GraphicActionsTest, ACircleNeverReachesPastTheLeftOrTopEdge) {
  g_stayOnGrid.m_value = 0;  // centres off the grid
  const struct {
    CSchPoint centre, end;
    int radius;  // 0: nothing is made
    CSchPoint made;
  } cases[] = {
      {{5, 100}, {60, 100}, 5, {5, 100}},     // 55 away, but only 5 from the left edge
      {{100, 4}, {100, 90}, 4, {100, 4}},     // 4 from the top edge
      {{100, 100}, {130, 140}, 50, {100, 100}},  // 30-40-50
      {{-3, 50}, {40, 50}, 1, {1, 50}},       // the centre is kept 1 inside
      {{100, 100}, {100, 100}, 0, {}},        // no radius
  };
  for (const auto& c : cases) {
    context->mode = 22;
    Send(kClick, c.centre.x, c.centre.y);
    EXPECT_EQ(context->mode, 23);
    Send(kMove, c.end.x + 7, c.end.y);
    Send(kClick, c.end.x, c.end.y);
    EXPECT_EQ(context->mode, 1);
    EXPECT_EQ(context->toolShapes.newShape, nullptr);
    if (c.radius == 0) {
      EXPECT_TRUE(Shown().empty());
      continue;
    }
    auto* circle = OnlyItem<CCircleItem>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(*circle->GetPosition(), c.made);
    EXPECT_EQ(circle->GetRadius(), c.radius) << c.centre.x << "," << c.centre.y;
    ASSERT_EQ(page->Undo(nullptr), 1);
    page->ReleaseWorkSet();
  }
}

// ---- polyline ----

TEST_F(GraphicActionsTest, APolylineEndedByARightClickKeepsItsFixedPoints) {
  const std::vector<CSchPoint> fixed = {{100, 100}, {200, 100}, {200, 200}};
  context->mode = 24;
  Send(kMove, 90, 90);  // nothing to follow yet
  for (const CSchPoint& p : fixed) {
    Send(kMove, p.x - 20, p.y + 10);
    Send(kClick, p.x + 2, p.y - 3);
    EXPECT_EQ(context->mode, 25);
  }
  Send(kClick, 200, 200);  // the same point again fixes nothing
  Send(kMove, 300, 260);
  Send(kCancel, 300, 260);
  EXPECT_EQ(context->mode, 1);
  auto* polyline = OnlyItem<CPolylineItem>();
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->GetVertexCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*polyline->GetVertex(i), fixed[static_cast<std::size_t>(i)]) << i;
  EXPECT_TRUE(Selected(Shown()[0]));

  // After one fixed point a right click leaves nothing.
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  const int level = page->GetEditLevel();
  context->mode = 24;
  Send(kClick, 100, 100);
  Send(kMove, 200, 150);
  Send(kCancel, 200, 150);
  EXPECT_EQ(context->mode, 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(page->GetEditLevel(), level);
}

TEST_F(GraphicActionsTest, ADoubleClickEndsThePolylineAtItsPoint) {
  // The double click's first click fixed the point already: it is not
  // repeated. Without it the double click's point is added.
  const struct {
    bool clickFirst;
    std::vector<CSchPoint> made;
  } cases[] = {
      {true, {{100, 100}, {200, 100}, {200, 200}}},
      {false, {{100, 100}, {200, 100}, {200, 200}}},
  };
  for (const auto& c : cases) {
    context->mode = 24;
    Send(kClick, 100, 100);
    Send(kClick, 200, 100);
    Send(kMove, 200, 180);
    if (c.clickFirst) Send(kClick, 200, 200);
    Send(kDouble, 200, 200);
    EXPECT_EQ(context->mode, 1);
    auto* polyline = OnlyItem<CPolylineItem>();
    ASSERT_NE(polyline, nullptr);
    std::vector<CSchPoint> got;
    for (int i = 0; i < polyline->GetVertexCount(); ++i) got.push_back(*polyline->GetVertex(i));
    EXPECT_EQ(got, c.made) << c.clickFirst;
    ASSERT_EQ(page->Undo(nullptr), 1);
    page->ReleaseWorkSet();
  }
  // A double click as the first point leaves the tool.
  context->mode = 24;
  Send(kDouble, 100, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_TRUE(Shown().empty());
}

// ---- arc ----

TEST_F(GraphicActionsTest, ASecondArcPointOnTheStartKeepsAskingForTheEnd) {
  context->mode = 26;
  Send(kClick, 100, 100);
  EXPECT_EQ(context->mode, 27);
  StatusBarLog().clear();
  Send(kDouble, 102, 98);  // (100, 100): the start
  EXPECT_EQ(context->mode, 27);
  Send(kClick, 100, 100);
  EXPECT_EQ(context->mode, 27);
  EXPECT_TRUE(PromptIds().empty());
  Send(kMove, 180, 100);
  Send(kClick, 200, 100);
  EXPECT_EQ(context->mode, 28);
  ASSERT_EQ(PromptIds().size(), 1u);
  EXPECT_EQ(Text(PromptIds()[0]), "Select thrid point on the arc");
  Send(kMove, 150, 70);
  auto* shape = dynamic_cast<CArcItem*>(context->toolShapes.newShape);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetMiddle(), CSchPoint(150, 70));
  Send(kClick, 150, 50);
  EXPECT_EQ(context->mode, 1);
  auto* arc = OnlyItem<CArcItem>();
  ASSERT_NE(arc, nullptr);
  // The ends may be exchanged to keep the arc through its middle point.
  EXPECT_EQ(arc->GetMiddle(), CSchPoint(150, 50));
  const std::vector<CSchPoint> ends = {arc->GetStart(), arc->GetEnd()};
  EXPECT_TRUE(ends == (std::vector<CSchPoint>{{100, 100}, {200, 100}}) ||
              ends == (std::vector<CSchPoint>{{200, 100}, {100, 100}}));
  // A right click in any stage leaves nothing.
  for (int stages : {1, 2}) {
    context->mode = 26;
    Send(kClick, 300, 100);
    if (stages == 2) Send(kClick, 400, 100);
    Send(kCancel, 0, 0);
    EXPECT_EQ(context->mode, 1);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(context->toolShapes.newShape, nullptr);
  }
}

// ---- resizing by a handle ----

TEST_F(GraphicActionsTest, AResizedGraphicTakesItsNewShapeInOneUndoStep) {
  auto* original = Place(new CBoxItem(100, 100, 200, 200, DE_ANN_GRAPHICS));
  const unsigned long id = original->GetId();
  const int level = page->GetEditLevel();
  BeginResize(original, CSchPoint(200, 200), 21);
  Send(kMove, 250, 262);
  EXPECT_EQ(dynamic_cast<CBoxItem*>(context->toolShapes.resizedShape)->GetCorner2(), CSchPoint(250, 260));
  Send(kClick, 300, 300);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->resizedObject, nullptr);
  EXPECT_EQ(context->toolShapes.resizedShape, nullptr);
  auto* box = OnlyItem<CBoxItem>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(100, 100, 300, 300));
  EXPECT_EQ(Shown()[0]->GetId(), id);
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  EXPECT_TRUE(Selected(Shown()[0]));
  EXPECT_EQ(context->currentObject, Shown()[0]);
  // Undo gives the box back its old corner.
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  box = OnlyItem<CBoxItem>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(100, 100, 200, 200));
}

TEST_F(GraphicActionsTest, AVertexDragEndsOnAClickAndACancelLeavesTheGraphicAsItWas) {
  auto* line = new CPolylineItem(DE_ANN_GRAPHICS);
  for (const CSchPoint& p : {CSchPoint(100, 100), CSchPoint(200, 100), CSchPoint(200, 200)})
    line->AddVertex(new CSchPoint(p));
  auto* original = Place(line);
  delete line;
  const int level = page->GetEditLevel();
  auto vertices = [this] {
    std::vector<CSchPoint> got;
    if (auto* p = OnlyItem<CPolylineItem>())
      for (int i = 0; i < p->GetVertexCount(); ++i) got.push_back(*p->GetVertex(i));
    return got;
  };
  // Cancelled: nothing changes, no undo step.
  BeginResize(original, CSchPoint(200, 100), 29);
  Send(kDrag, 300, 50);
  Send(kCancel, 300, 50);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->resizedObject, nullptr);
  EXPECT_EQ(page->GetEditLevel(), level);
  EXPECT_EQ(vertices(), (std::vector<CSchPoint>{{100, 100}, {200, 100}, {200, 200}}));
  // Ended by a Shift+right click: the middle vertex moved.
  BeginResize(original, CSchPoint(200, 100), 29);
  Send(kDrag, 280, 40);
  Send(kShiftRightUp, 301, 49);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  EXPECT_EQ(vertices(), (std::vector<CSchPoint>{{100, 100}, {300, 50}, {200, 200}}));
}

TEST_F(GraphicActionsTest, AnArcsMiddleDraggedByItsHandleBendsTheArc) {
  auto* arc = new CArcItem(DE_ANN_GRAPHICS);
  arc->SetPoints(CSchPoint(100, 100), CSchPoint(150, 50), CSchPoint(200, 100));
  auto* original = Place(arc);
  delete arc;
  const int level = page->GetEditLevel();
  BeginResize(original, CSchPoint(150, 50), 28);
  Send(kDrag, 150, 32);
  EXPECT_EQ(dynamic_cast<CArcItem*>(context->toolShapes.resizedShape)->GetMiddle(), CSchPoint(150, 30));
  Send(kShiftRightUp, 151, 19);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  auto* shown = OnlyItem<CArcItem>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetMiddle(), CSchPoint(150, 20));
  const std::vector<CSchPoint> ends = {shown->GetStart(), shown->GetEnd()};
  EXPECT_TRUE(ends == (std::vector<CSchPoint>{{100, 100}, {200, 100}}) ||
              ends == (std::vector<CSchPoint>{{200, 100}, {100, 100}}));
}

TEST_F(GraphicActionsTest, ACircleResizedToNoRadiusStaysAsItWas) {
  auto* circle = new CCircleItem(DE_ANN_GRAPHICS);
  circle->SetPosition(CSchPoint(100, 100));
  circle->SetRadius(30);
  auto* original = Place(circle);
  delete circle;
  const int level = page->GetEditLevel();
  BeginResize(original, CSchPoint(130, 100), 23);
  Send(kMove, 100, 100);
  Send(kClick, 100, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->resizedObject, nullptr);
  EXPECT_EQ(page->GetEditLevel(), level);
  auto* shown = OnlyItem<CCircleItem>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetRadius(), 30);
}

// ---- text boxes and in-place text entry ----

TEST_F(GraphicActionsTest, ATextBoxOpensItsEditorAndOnlyAChangedTextMakesAnUndoStep) {
  view.Attach(hwnd);
  SetTextEditHostView(&view);
  context->mode = 30;
  Send(kClick, 100, 100);
  Send(kMove, 250, 150);
  StatusBarLog().clear();
  Send(kClick, 300, 200);
  EXPECT_EQ(context->mode, 1);
  auto* text = OnlyItem<CTextBoxItem>();
  ASSERT_NE(text, nullptr);
  CPlacedGraphic* made = Shown()[0];
  EXPECT_EQ(text->GetBoundsRect(), CSchRect(100, 100, 300, 200));
  EXPECT_EQ(text->GetBoxText(), "");
  EXPECT_EQ(text->GetElement(), DE_TEXT2);
  EXPECT_TRUE(Selected(made));
  ASSERT_NE(text->GetEditor(), nullptr);
  EXPECT_EQ(context->textEditor, text);
  EXPECT_EQ(context->editedObject, made);
  ASSERT_FALSE(PromptIds().empty());
  EXPECT_EQ(Text(PromptIds().back()), "Ready for text entry.  Press <ESC> or click outside to finish");
  const int level = page->GetEditLevel();

  // Ended by a right click without typing: the history stays as it was.
  Send(kCancel, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(text->GetEditor(), nullptr);
  EXPECT_EQ(context->textEditor, nullptr);
  EXPECT_EQ(page->GetEditLevel(), level);
  EXPECT_EQ(page->GetMaxLevel(), level);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);

  // Opened again by a click into the selected box and typed into: the
  // text goes to a new version in one undo step, which is the one
  // selected; undo shows the empty text again.
  Send(kClick, 200, 150);
  EXPECT_EQ(context->editedObject, made);
  ASSERT_NE(text->GetEditor(), nullptr);
  SetWindowText(text->GetEditor()->Window(), "hello");
  Send(kCancel, 0, 0);
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  auto* edited = OnlyItem<CTextBoxItem>();
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->GetBoxText(), "hello");
  EXPECT_NE(Shown()[0], made);
  EXPECT_TRUE(Selected(Shown()[0]));
  EXPECT_EQ(text->GetBoxText(), "");  // the version before keeps its text
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  edited = OnlyItem<CTextBoxItem>();
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->GetBoxText(), "");
}

TEST_F(GraphicActionsTest, WhileEditingAnInstanceTheTextBoxIsMadeButNotOpened) {
  view.Attach(hwnd);
  SetTextEditHostView(&view);
  design.instanceView = 1;
  context->mode = 30;
  Send(kClick, 100, 100);
  StatusBarLog().clear();
  Send(kClick, 200, 200);
  design.instanceView = 0;
  auto* text = OnlyItem<CTextBoxItem>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetEditor(), nullptr);
  EXPECT_EQ(context->textEditor, text);  // pending: a later click may open it
  EXPECT_TRUE(PromptIds().empty());
  // A resize in progress keeps the entry pending.
  context->resizedObject = Shown()[0];
  controller->FinishTextEntry();
  EXPECT_EQ(context->textEditor, text);
  context->resizedObject = nullptr;
  controller->FinishTextEntry();
  EXPECT_EQ(context->textEditor, nullptr);
  // A window that let go of its page drops a pending entry untouched.
  controller->SetEditedObject(Shown()[0]);
  context->currentPage = nullptr;
  controller->FinishTextEntry();
  EXPECT_EQ(context->textEditor, nullptr);
  EXPECT_EQ(context->editedObject, nullptr);
  context->currentPage = page;
}

}  // namespace graphic_actions_test
}  // namespace
