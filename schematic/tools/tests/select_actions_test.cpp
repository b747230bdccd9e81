// The selection, area, zoom and cross-probe actions driven by editing
// events through the controller's state table, on a headless edit window
// whose device maps page points one to one and keeps a simple view (Zoom
// adds its step to the zoom and centres the view on the point,
// ZoomToRect shows the rectangle). The page holds boxes drawn as outlines
// (a box is hit within half the grid, 5 units, of an edge, never inside)
// and a two-segment wire; expected selections, modes, cursors and views
// are worked out from the rows of the state table and the actions' rules.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_transitions.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace select_actions_test {

using ViewDevice = CViewRecordingDevice;

// The board editor's side of a cross-probe, written down.
class RecordingBoardLink : public CSchEditController::BoardSelectLink {
 public:
  void Begin(const char* design) override { calls.push_back(std::string("begin ") + design); }
  void Add(const char* name) override { calls.push_back(std::string("add ") + name); }
  void Send() override { calls.push_back("send"); }
  std::vector<std::string> calls;
};

class SelectActions : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SelectActionsTest", WS_POPUP | WS_VISIBLE, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    // The settings the actions read, put back after the test.
    kept.emplace(g_zoomDelta, g_prompt, DefaultPageSizeSetting(), g_gridSize, g_gravity, g_rubberband, g_stayOnGrid);
    g_zoomDelta.m_value = 20;
    g_prompt.m_value = 1;
    g_gridSize.m_value = 10;
    g_gravity.m_value = 3;
    g_stayOnGrid.m_value = 0;
    DefaultPageSizeSetting().m_value = 'A';
    device = new ViewDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    previousLink = CSchEditController::SetBoardSelectLink(&link);
  }
  void TearDown() override {
    CSchEditController::SetBoardSelectLink(previousLink);
    context->selection.Clear();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // A box outline from (l, t) to (r, b) on the page (the page owns it).
  CPlacedGraphic* Box(int l, int t, int r, int b) {
    CBoxItem item(l, t, r, b, 34);
    auto* graphic = new CPlacedGraphic(&item);
    graphic->SetId(++nextId, nullptr);
    page->GetGraphicList()->AddTail(graphic);
    return graphic;
  }
  CWireSeg* Wire(const std::vector<CSchRect>& segments) { return AddTestWire(page, segments, &nextId); }
  static CSchObject* SegmentOf(CWireSeg* wire, int i) {
    CPtrDListNode* n = wire->GetSegments()->GetHead();
    while (i-- > 0) n = n->next;
    return static_cast<CSchObject*>(n->data);
  }

  void Send(int event, int x, int y) {
    const CSchPoint at(x, y);
    controller->HandleEvent(event, &at);
  }
  // A left press at (x, y) as the edit window keeps it: the drag starts
  // from there.
  void Press(int x, int y) { context->cursor = CSchPoint(x, y); }
  void Hold(UINT key, bool down) {
    kstv::window::PostKeyInput(hwnd, down ? WM_KEYDOWN : WM_KEYUP, key, 0, 0);
  }
  std::vector<CSchObject*> Selected() const {
    std::vector<CSchObject*> out;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      out.push_back(static_cast<CSchObject*>(n->data));
    return out;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  CCursorSet cursors;
  HWND hwnd = nullptr;
  ViewDevice* device = nullptr;  // the window's
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;  // the design's
  RecordingBoardLink link;
  CSchEditController::BoardSelectLink* previousLink = nullptr;
  std::optional<KeptSettings> kept;
  unsigned long nextId = 0;
};

// ---- clicks ----

TEST_F(SelectActions, ClicksSelectShiftClicksToggleAndEmptySpaceClears) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  CPlacedGraphic* b = Box(200, 100, 240, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);  // on a's left edge
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  EXPECT_EQ(a->GetSelectionState(), 1);
  EXPECT_EQ(context->mode, 1);
  Send(EDIT_EVENT_CLICK, 240, 110);  // b replaces a
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{b});
  EXPECT_EQ(a->GetSelectionState(), 0);
  Send(EDIT_EVENT_SHIFT_CLICK, 120, 100);  // a joins
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{b, a}));
  Send(EDIT_EVENT_SHIFT_CLICK, 200, 105);  // b leaves
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  EXPECT_EQ(b->GetSelectionState(), 0);
  Send(EDIT_EVENT_SHIFT_CLICK, 170, 200);  // empty space: kept
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  Send(EDIT_EVENT_CLICK, 120, 110);  // inside a, not on its outline: empty
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(a->GetSelectionState(), 0);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_EQ(context->mode, 1);
}

TEST_F(SelectActions, AltClickTakesTheWholeWireAfterClearingAltShiftClickAddsIt) {
  CWireSeg* wire = Wire({CSchRect(100, 200, 200, 200), CSchRect(200, 200, 200, 260)});
  CPlacedGraphic* box = Box(100, 100, 140, 120);
  CSchObject* first = SegmentOf(wire, 0);
  CSchObject* second = SegmentOf(wire, 1);
  Send(EDIT_EVENT_CLICK, 100, 110);
  Hold(VK_MENU, true);
  Send(EDIT_EVENT_CLICK, 150, 200);
  Hold(VK_MENU, false);
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{first, second}));
  EXPECT_EQ(box->GetSelectionState(), 0);
  // A plain click on a selected segment keeps the selection as it is (a
  // drag from there moves it all); on the box it replaces it.
  Send(EDIT_EVENT_CLICK, 200, 230);
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{first, second}));
  Send(EDIT_EVENT_CLICK, 100, 110);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{box});
  EXPECT_EQ(first->GetSelectionState(), 0);
  Hold(VK_MENU, true);
  Send(EDIT_EVENT_SHIFT_CLICK, 200, 230);
  Hold(VK_MENU, false);
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{box, second, first}));
}

// ---- area selection ----

TEST_F(SelectActions, ADragFromEmptySpaceSelectsTheAreaAndShiftKeepsTheSelection) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  CPlacedGraphic* b = Box(200, 100, 240, 120);
  CPlacedGraphic* c = Box(300, 100, 340, 120);
  CSelection& selection = context->selection;
  // Row 6: the drag starts an area selection, which stays in mode 11.
  Press(50, 50);
  Send(EDIT_EVENT_DRAG, 52, 52);
  EXPECT_EQ(context->mode, 11);
  EXPECT_TRUE(selection.boxShown);
  EXPECT_EQ(selection.box, CSchRect(52, 52, 52, 52));
  EXPECT_EQ(selection.reference, CSchPoint(50, 50));
  Send(EDIT_EVENT_DRAG, 250, 150);  // row 61: the corner follows
  EXPECT_EQ(selection.box, CSchRect(52, 52, 250, 150));
  Send(EDIT_EVENT_CLICK, 250, 150);  // row 57: the release selects
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{a, b}));
  EXPECT_TRUE(selection.boxShown) << "the area stays active";
  // A second area without Shift starts from nothing.
  Press(280, 50);
  Send(EDIT_EVENT_DRAG, 280, 50);
  Send(EDIT_EVENT_DRAG, 350, 150);
  Send(EDIT_EVENT_CLICK, 350, 150);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{c});
  EXPECT_EQ(a->GetSelectionState(), 0);
  // With Shift, even from a selected object, the area adds to what is
  // selected.
  Hold(VK_SHIFT, true);
  Press(300, 110);
  Send(EDIT_EVENT_DRAG, 180, 90);
  Hold(VK_SHIFT, false);
  EXPECT_EQ(context->mode, 11);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{c});
  Send(EDIT_EVENT_DRAG, 260, 130);
  Send(EDIT_EVENT_SHIFT_CLICK, 260, 130);  // row 58
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{c, b}));
  // A right click in mode 11 drops the area and the selection.
  Press(10, 10);
  Send(EDIT_EVENT_DRAG, 10, 10);
  Send(EDIT_EVENT_CANCEL, 30, 30);  // row 59
  EXPECT_EQ(context->mode, 1);
  EXPECT_FALSE(selection.boxShown);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectActions, ADragInsideTheActiveAreaMovesTheSelectionWithNothingUnderThePress) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  Press(50, 50);
  Send(EDIT_EVENT_DRAG, 50, 50);
  Send(EDIT_EVENT_DRAG, 200, 200);
  Send(EDIT_EVENT_CLICK, 200, 200);
  ASSERT_EQ(Selected(), std::vector<CSchObject*>{a});
  // (170, 170) lies in the area but on no object.
  Press(170, 170);
  Send(EDIT_EVENT_DRAG, 175, 172);
  EXPECT_EQ(context->mode, 12);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a});
  EXPECT_EQ(context->selection.reference, CSchPoint(170, 170));
  EXPECT_EQ(context->selection.offset, CSchPoint(5, 2));
  // A drag from a selected object moves it too.
  context->mode = 1;
  context->selection.boxShown = 0;
  Press(100, 110);
  Send(EDIT_EVENT_DRAG, 104, 110);
  EXPECT_EQ(context->mode, 12);
  EXPECT_EQ(context->selection.offset, CSchPoint(4, 0));
}

TEST_F(SelectActions, InstanceEditingTurnsADragIntoAnAreaSelectionAndShowsNoHandleCursor) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  ASSERT_EQ(Selected(), std::vector<CSchObject*>{a});
  design.instanceView = 1;
  CCursorSet::SetShape(CURSOR_ARROW);
  Send(EDIT_EVENT_MOVE, 100, 100);  // a resize handle
  Send(EDIT_EVENT_MOVE, 140, 110);  // on the outline
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_FALSE(controller->HasPendingHandle());
  Press(100, 110);
  Send(EDIT_EVENT_DRAG, 104, 110);
  EXPECT_EQ(context->mode, 11);
  EXPECT_TRUE(Selected().empty());
  design.instanceView = 0;
}

// ---- the handle cursor and handle drags ----

TEST_F(SelectActions, TheCursorOverAHandleComesFromTheResizeTable) {
  // Box handles: codes 4 top left, 5 bottom left, 6 top right, 7 bottom
  // right; circle handles: 0 top, 1 bottom, 3 left, 2 right. The table
  // gives 18 18 17 17 20 19 19 20 for codes 0 to 7.
  CPlacedGraphic* box = Box(100, 100, 140, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  ASSERT_EQ(Selected(), std::vector<CSchObject*>{box});
  const struct {
    int x, y, cursor;
  } boxCases[] = {{100, 100, 20}, {101, 121, 19}, {140, 99, 19}, {142, 122, 20}};
  for (const auto& c : boxCases) {
    Send(EDIT_EVENT_MOVE, c.x, c.y);
    EXPECT_EQ(CCursorSet::GetShape(), c.cursor) << c.x << "," << c.y;
    EXPECT_TRUE(controller->HasPendingHandle());
  }
  EXPECT_EQ(controller->GetPendingHandle(), CSchPoint(140, 120));
  Send(EDIT_EVENT_MOVE, 120, 101);  // on the outline, within gravity 3
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_MOVE);
  EXPECT_FALSE(controller->HasPendingHandle());
  Send(EDIT_EVENT_MOVE, 120, 110);  // inside, off the outline
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_EQ(context->mode, 1);

  CCircleItem circleItem(34);
  circleItem.SetPosition(CSchPoint(300, 200));
  circleItem.SetRadius(30);
  auto* circle = new CPlacedGraphic(&circleItem);
  circle->SetId(++nextId, nullptr);
  page->GetGraphicList()->AddTail(circle);
  Send(EDIT_EVENT_CLICK, 330, 200);
  ASSERT_EQ(Selected(), std::vector<CSchObject*>{circle});
  const struct {
    int x, y, cursor;
  } circleCases[] = {{300, 170, 18}, {300, 230, 18}, {270, 200, 17}, {330, 201, 17}};
  for (const auto& c : circleCases) {
    Send(EDIT_EVENT_MOVE, c.x, c.y);
    EXPECT_EQ(CCursorSet::GetShape(), c.cursor) << c.x << "," << c.y;
  }
}

// A polyline's vertices are handles of code 8: the size-all cursor (21)
// shows over each, and the handle is the one a drag would take.
TEST_F(SelectActions, TheCursorOverAVertexHandleIsSizeAll) {
  CPolylineItem item(34);
  item.AddVertex(new CSchPoint(100, 100));
  item.AddVertex(new CSchPoint(160, 100));
  item.AddVertex(new CSchPoint(160, 140));
  auto* line = new CPlacedGraphic(&item);
  line->SetId(++nextId, nullptr);
  page->GetGraphicList()->AddTail(line);
  Send(EDIT_EVENT_CLICK, 130, 100);
  ASSERT_EQ(Selected(), std::vector<CSchObject*>{line});
  for (const CSchPoint& at : {CSchPoint(100, 100), CSchPoint(160, 100), CSchPoint(161, 141)}) {
    Send(EDIT_EVENT_MOVE, at.x, at.y);
    EXPECT_EQ(CCursorSet::GetShape(), 21) << at.x << "," << at.y;
    EXPECT_TRUE(controller->HasPendingHandle());
  }
  EXPECT_EQ(controller->GetPendingHandle(), CSchPoint(160, 140));
}

TEST_F(SelectActions, ADragFromAHandleResizesInTheModeOfTheShape) {
  CPlacedGraphic* box = Box(100, 100, 140, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  Send(EDIT_EVENT_MOVE, 141, 121);
  ASSERT_TRUE(controller->HasPendingHandle());
  Press(141, 121);
  Send(EDIT_EVENT_DRAG, 150, 130);
  // A box is resized in mode 21; the action keeps the mode it chose.
  EXPECT_EQ(context->mode, 21);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(box->GetSelectionState(), 0);
  EXPECT_EQ(context->selection.offset, CSchPoint(140, 120));
  EXPECT_FALSE(controller->HasPendingHandle());
  // The box itself is untouched until the resize ends.
  CSchRect bounds;
  box->GetBounds(&bounds);
  EXPECT_EQ(bounds, CSchRect(100, 100, 140, 120));
}

TEST_F(SelectActions, AHandleGoneSinceThePointerRestedThereLeavesAnOrdinaryDrag) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  CPlacedGraphic* b = Box(200, 100, 240, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  Send(EDIT_EVENT_MOVE, 140, 120);
  ASSERT_TRUE(controller->HasPendingHandle());
  // A second object joins without the pointer moving: no handles now.
  context->selection.Add(b, 0);
  Press(140, 120);
  Send(EDIT_EVENT_DRAG, 150, 125);
  // The press lies on a, which is selected: the selection moves from the
  // press point instead of following an anchor left from before.
  EXPECT_EQ(context->mode, 12);
  EXPECT_EQ(Selected(), (std::vector<CSchObject*>{a, b}));
  EXPECT_EQ(context->selection.reference, CSchPoint(140, 120));
  EXPECT_EQ(context->selection.offset, CSchPoint(10, 5));
  EXPECT_FALSE(controller->HasPendingHandle());
}

// The handle's object left the selection (cleared without the pointer
// moving): the drag from the handle point resizes nothing and starts no
// area either; it waits in mode 12 with the empty selection, and its
// release ends it with the box as it was.
TEST_F(SelectActions, AHandleDragWithNothingSelectedAnyMoreResizesNothing) {
  CPlacedGraphic* box = Box(100, 100, 140, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  Send(EDIT_EVENT_MOVE, 140, 120);
  ASSERT_TRUE(controller->HasPendingHandle());
  context->selection.Clear();
  Press(140, 120);
  Send(EDIT_EVENT_DRAG, 150, 130);
  EXPECT_EQ(context->mode, 12);
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(context->selection.boxShown) << "no area selection";
  EXPECT_FALSE(controller->HasPendingHandle());
  Send(EDIT_EVENT_CLICK, 150, 130);
  EXPECT_EQ(context->mode, 1);
  CSchRect bounds;
  box->GetBounds(&bounds);
  EXPECT_EQ(bounds, CSchRect(100, 100, 140, 120));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// ---- zoom and pan ----

// What the pointer's observer hears during a zoom: whether the pointer
// shows, and whether the window had a region waiting to be painted then.
std::vector<std::pair<bool, bool>> g_pointerTold;
HWND g_pointerWindow = nullptr;
void HearPointer(HCURSOR shape) {
  g_pointerTold.emplace_back(shape != nullptr, GetUpdateRect(g_pointerWindow, nullptr, FALSE) != 0);
}

TEST_F(SelectActions, ZoomInAndOutByZoomDeltaAboutThePointAndPanByNothing) {
  ValidateRect(hwnd, nullptr);
  context->mode = 13;
  // The pointer is hidden before the window is marked for repainting and
  // shown again after, once: the program's own count is back at 0.
  g_pointerWindow = hwnd;
  kstv::window::SetPointerObserver(HearPointer);
  g_pointerTold.clear();  // what it is told at once on listening
  Send(EDIT_EVENT_CLICK, 120, 80);  // row 66
  kstv::window::SetPointerObserver(nullptr);
  EXPECT_EQ(g_pointerTold, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  EXPECT_EQ(cursors.ShowCount(), 0);
  EXPECT_EQ(device->steps, std::vector<int>{20});
  EXPECT_EQ(device->centres, std::vector<CSchPoint>{CSchPoint(120, 80)});
  EXPECT_EQ(device->GetZoom(), 120);
  EXPECT_EQ(context->zoom, 120);
  EXPECT_EQ(context->viewCentre, CSchPoint(120, 80));
  EXPECT_EQ(context->GetViewHistory().size(), 1u);
  EXPECT_EQ(context->GetViewHistory()[0].zoom, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE));
  // A double click zooms again and stays (row 68); mode 14 zooms out, 17
  // only pans.
  context->mode = 13;
  Send(EDIT_EVENT_DOUBLE_CLICK, 60, 40);
  EXPECT_EQ(context->mode, 13);
  context->mode = 14;
  Send(EDIT_EVENT_CLICK, 200, 150);
  context->mode = 17;
  Send(EDIT_EVENT_DOUBLE_CLICK, 10, 20);
  EXPECT_EQ(context->mode, 17);
  EXPECT_EQ(device->steps, (std::vector<int>{20, 20, -20, 0}));
  EXPECT_EQ(device->centres.back(), CSchPoint(10, 20));
  EXPECT_EQ(device->GetZoom(), 120);  // 100 + 20 + 20 - 20 + 0
  EXPECT_EQ(context->GetViewHistory().size(), 4u);
  // Right click: back to select, arrow, the prompt cleared.
  context->mode = 13;
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  Send(EDIT_EVENT_CANCEL, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
}

TEST_F(SelectActions, AnAreaZoomShowsTheRectangleAndWithoutOneOnlyRedraws) {
  CPlacedGraphic* a = Box(100, 100, 140, 120);
  Send(EDIT_EVENT_CLICK, 100, 110);
  // Mode 15: the drag starts the rectangle (row 75, mode 16), which
  // follows (row 79); the release zooms to it (row 76).
  context->mode = 15;
  Press(40, 30);
  Send(EDIT_EVENT_DRAG, 40, 30);
  EXPECT_EQ(context->mode, 16);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{a}) << "the zoom area keeps the selection";
  Send(EDIT_EVENT_DRAG, 241, 131);
  Send(EDIT_EVENT_CLICK, 241, 131);
  EXPECT_EQ(device->rects, std::vector<CSchRect>{CSchRect(40, 30, 241, 131)});
  EXPECT_EQ(context->viewCentre, CSchPoint(140, 80));  // integer midpoints
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(context->selection.boxShown);
  EXPECT_EQ(context->mode, 1);
  // A release in mode 16 with no rectangle: no zoom, yet the window is
  // drawn again.
  ValidateRect(hwnd, nullptr);
  const int zoom = device->GetZoom();
  context->mode = 16;
  Send(EDIT_EVENT_CLICK, 50, 50);
  EXPECT_EQ(device->rects.size(), 1u);
  EXPECT_TRUE(device->steps.empty());
  EXPECT_EQ(device->GetZoom(), zoom);
  EXPECT_EQ(context->mode, 1);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE));
}

// ---- texts ----

TEST_F(SelectActions, ATextNearerThanItsPartIsPickedAloneAndATextOverNothingIsNot) {
  // The symbol's text stands at (20, 10) from the part's origin: box
  // (119, 102)-(133, 112) on the headless device (the box at the origin,
  // (99, 92)-(113, 102), as the attribute's GetTextBox gives it, shifted),
  // inside the body (100, 100)-(140, 120). A part is hit on its box only.
  // Records order by hit distance: the text's is its distance to the
  // centre of its box (126, 107), the body's the distance to its outline.
  // At (126, 107) the text has 0 against the body's 7 (to its top edge):
  // the text alone. At (120, 103) the body has 3 (to its top edge) and the
  // text about 7.2: the part.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  symbol->FindAttributeNamedLike("VALUE")->SetPosition(CSchPoint(20, 10));
  CPartInstance* part = AddTestPart(page, symbol.get(), ++nextId, 100, 100);
  CSelection& selection = context->selection;
  Send(EDIT_EVENT_CLICK, 126, 107);
  EXPECT_TRUE(Selected().empty());
  ASSERT_EQ(selection.records.GetCount(), 1);
  auto* record = static_cast<CSelRecord*>(selection.records.GetHead()->data);
  EXPECT_EQ(record->owner, part);
  EXPECT_STREQ(record->attribute->GetName(), "VALUE");
  Send(EDIT_EVENT_CLICK, 120, 103);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{part});
  EXPECT_EQ(selection.records.GetCount(), 0);
  // Beside the body, where only the text would answer: nothing is picked,
  // and the click clears the selection.
  symbol->FindAttributeNamedLike("VALUE")->SetPosition(CSchPoint(45, 10));
  Send(EDIT_EVENT_CLICK, 150, 107);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(selection.records.GetCount(), 0);
}

// ---- labels ----

TEST_F(SelectActions, AClickOnAWireLabelSelectsTheLabelAloneAndADragFromItMoves) {
  CWireSeg* wire = Wire({CSchRect(100, 200, 200, 200)});
  auto* segment = static_cast<CConnPoint*>(SegmentOf(wire, 0));
  CAttribute* label = segment->AttachLabel(wire->SetLabel(segment, &design, page, "N1"));
  ASSERT_NE(label, nullptr);
  CPlacedGraphic* box = Box(100, 100, 140, 120);
  // Where the label is drawn, and so clicked: the middle of its text box
  // at its page position (a segment's texts stand at page positions),
  // away from the segment.
  CSchRect text;
  const CSchPoint pageOrigin(0, 0);
  label->GetTextBox(&pageOrigin, nullptr, 0, 0, &text);
  const CSchPoint at((text.left + text.right) / 2, (text.top + text.bottom) / 2);
  ASSERT_GT(at.y < 200 ? 200 - at.y : at.y - 200, 2) << "the label lies off the segment";
  CSelection& selection = context->selection;
  Send(EDIT_EVENT_CLICK, 100, 110);
  Send(EDIT_EVENT_CLICK, at.x, at.y);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(box->GetSelectionState(), 0);
  ASSERT_EQ(selection.records.GetCount(), 1);
  EXPECT_NE(selection.FindRecord(segment, label, nullptr), nullptr);
  // A drag from the selected label moves the selection.
  Press(at.x, at.y);
  Send(EDIT_EVENT_DRAG, at.x + 10, at.y);
  EXPECT_EQ(context->mode, 12);
  // Shift+click toggles the label off, and on again.
  context->mode = 1;
  Send(EDIT_EVENT_SHIFT_CLICK, at.x, at.y);
  EXPECT_EQ(selection.records.GetCount(), 0);
  Send(EDIT_EVENT_SHIFT_CLICK, at.x, at.y);
  EXPECT_EQ(selection.records.GetCount(), 1);
  // The segment itself replaces the label.
  Send(EDIT_EVENT_CLICK, 150, 200);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{segment});
  EXPECT_EQ(selection.records.GetCount(), 0);
}

// Off every object, a part's text and a wire's label both answer at the
// point: the text is picked, even where the label is the nearer of the
// two (the text and the label are asked apart; with no object a found
// text wins once a label was found too). The label stands at (300, 150),
// far from its segment; the part's text box is placed over the label's
// centre with its own centre 3 to the right, the part's body 8 to the
// left of the point.
TEST_F(SelectActions, AWireLabelFoundWithAPartsTextOverNothingGivesTheText) {
  CWireSeg* wire = Wire({CSchRect(100, 300, 200, 300)});
  auto* segment = static_cast<CConnPoint*>(SegmentOf(wire, 0));
  CAttribute* label = segment->AttachLabel(wire->SetLabel(segment, &design, page, "N1"));
  ASSERT_NE(label, nullptr);
  label->SetPosition(CSchPoint(300, 150));
  CSchRect box;
  const CSchPoint pageOrigin(0, 0);
  label->GetTextBox(&pageOrigin, nullptr, 0, 0, &box);
  const CSchPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  // With VALUE at (45, 10) the text box is (44, 2)-(58, 12) from the part's
  // origin (as in the test above), its centre (51, 7).
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  symbol->FindAttributeNamedLike("VALUE")->SetPosition(CSchPoint(45, 10));
  CPartInstance* part = AddTestPart(page, symbol.get(), ++nextId, at.x - 48, at.y - 7);
  SchHitRecord record;
  ASSERT_EQ(page->HitTest(at, &record), nullptr) << "no object at the point";
  CSchObject *holder = nullptr, *owner = nullptr;
  int words[7] = {};
  ASSERT_NE(page->HitTestAttribute(at, &holder, &owner, words, CSchPage::kTextsOfAllButNets), nullptr);
  ASSERT_EQ(owner, part);
  ASSERT_EQ(page->HitTestAttribute(at, &holder, &owner, words, CSchPage::kLabelsOfNets), label);

  const CSchEditController::SchPick pick = controller->PickAt(at);
  EXPECT_EQ(pick.object, nullptr);
  EXPECT_EQ(pick.label, nullptr);
  EXPECT_EQ(pick.textOwner, part);
  ASSERT_NE(pick.text, nullptr);
  EXPECT_STREQ(pick.text->GetName(), "VALUE");
}

// ---- double click ----

TEST_F(SelectActions, ADoubleClickEditsTheAttributesOfAPartButNotOfAGraphic) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  CPartInstance* part = AddTestPart(page, symbol.get(), ++nextId, 100, 100);
  Box(300, 100, 340, 120);
  std::vector<std::string> edited;  // the titles of the attribute dialogs run
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    char title[100] = "";
    GetWindowText(h, title, sizeof title);
    edited.push_back(title);
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  char description[100] = "";
  part->GetDescription(description, sizeof description);
  // The click of a double click selects first (row 1), then row 3 edits.
  Send(EDIT_EVENT_CLICK, 300, 110);
  Send(EDIT_EVENT_DOUBLE_CLICK, 300, 110);  // a graphic: its properties instead
  EXPECT_TRUE(edited.empty());
  Send(EDIT_EVENT_CLICK, 120, 110);
  Send(EDIT_EVENT_DOUBLE_CLICK, 120, 110);
  kstv::testdriver::ClearDialogScripts();
  EXPECT_EQ(edited, std::vector<std::string>{description});
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
}

// ---- cross-probing ----

TEST_F(SelectActions, ACrossProbePickSendsThePartAndAnythingElseWarns) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("R", 'p', {{"PKGREF", "R7"}}, CSchRect(0, 0, 40, 20)));
  CPartInstance* part = AddTestPart(page, symbol.get(), ++nextId, 100, 100);
  Box(300, 100, 340, 120);
  context->mode = 18;
  Send(EDIT_EVENT_CLICK, 120, 110);  // row 9
  EXPECT_EQ(context->mode, 18);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{part});
  // A design without a file is known by an empty name.
  EXPECT_EQ(link.calls, (std::vector<std::string>{"begin ", "add COMPONENT R7", "send"}));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  link.calls.clear();
  // A graphic has no board counterpart; a segment answers for its wire,
  // which reaches no part: both warn without a code of their own.
  CWireSeg* wire = Wire({CSchRect(100, 200, 200, 200)});
  Send(EDIT_EVENT_CLICK, 300, 110);
  Send(EDIT_EVENT_CLICK, 150, 200);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{SegmentOf(wire, 0)});
  EXPECT_TRUE(link.calls.empty());
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 2u);
  for (const std::string& box : kstv::testdriver::MessageBoxLog())
    EXPECT_NE(box.find("Only parts and wires connected to parts can be cross-probed."), std::string::npos);
  // Right click ends cross-probing (row 11).
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  Send(EDIT_EVENT_CANCEL, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
}

}  // namespace select_actions_test
}  // namespace
