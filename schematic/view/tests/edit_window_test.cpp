// The edit window on a headless window with scroll bars, drawing on a
// recording device whose page and window coordinates are the same (so a
// window point is the page point the controller gets), driven by a
// recording controller: mouse input to editing events, grid snapping,
// units, scroll bars and scrolling, painting, the current window and the
// status-bar prompts. Expected values are worked out by hand from the
// rules the window follows; the comments give the arithmetic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/frame.h"
#include "platform/framework/ids.h"
#include "platform/framework/view.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/hier_node.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace edit_window_test {

// A recording device with a view the test sets: scrolling moves it, and
// the paint rectangle, page size, zoom, base extent and background calls
// are written down.
class ViewDevice : public CRecordingDevice {
 public:
  void SetView(CSchPoint origin, CSchPoint size) {
    m_origin = origin;
    m_extent = size;
  }
  void GetPageSize(int* width, int* height) override {
    *width = 508;  // millimetres
    *height = 286;
  }
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override {
    if (mode == 0 && paintRect) *paintRect = CSchRect(1, 2, 30, 40);
    return CRecordingDevice::BeginDocument(mode, paintRect, context);
  }
  void Scroll(int dx, int dy) override {
    scrolls.push_back({dx, dy});
    m_origin.x += dx;
    m_origin.y += dy;
  }
  void Zoom(int step, const CSchPoint* centre) override { zooms.push_back(centre ? -1 : step); }
  int SetBaseExtent(int cx, int cy) override {
    baseExtents.push_back({cx, cy});
    return COutputDevice::SetBaseExtent(cx, cy);
  }
  bool PaintBackgroundOnDC(HDC, const CSchRect& rect) override {
    backgrounds.push_back(rect);
    return true;
  }
  std::vector<CSchPoint> scrolls, baseExtents;
  std::vector<int> zooms;
  std::vector<CSchRect> backgrounds;
};

// A page context whose extent and border margins the test sets.
class SizedContext : public CPageEditContext {
 public:
  using CPageEditContext::CPageEditContext;
  void GetExtent(int* width, int* height, int* marginX, int* marginY) override {
    *width = extentX;
    *height = extentY;
    if (marginX) *marginX = borderX;
    if (marginY) *marginY = borderY;
  }
  int extentX = 0, extentY = 0, borderX = 0, borderY = 0;
};

class EditWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "EditWindowTest", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    device = new ViewDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    context = new SizedContext(window);
    controller = new CRecordingController(window, context);
    window->SetController(controller);
    saved = {g_gridSize.m_value, g_textGridSize.m_value, g_stayOnGrid.m_value, g_textStayOnGrid.m_value,
             g_prompt.m_value, g_schGridSize.m_value, g_symGridSize.m_value};
    g_gridSize.m_value = 10;
    g_textGridSize.m_value = 5;
  }
  void TearDown() override {
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    g_gridSize.m_value = saved[0];
    g_textGridSize.m_value = saved[1];
    g_stayOnGrid.m_value = saved[2];
    g_textStayOnGrid.m_value = saved[3];
    g_prompt.m_value = saved[4];
    g_schGridSize.m_value = saved[5];
    g_symGridSize.m_value = saved[6];
    DestroyWindow(hwnd);
    DesktopReset();
  }
  std::vector<int> Events() const { return controller->Events(); }
  // The controller's log without the drawing the events came in.
  std::vector<std::string> Log() const { return controller->log; }

  kstv::testing::TestDir dir;
  CDrevnaApp app;  // gives the windows their status bar
  HWND hwnd = nullptr;
  ViewDevice* device = nullptr;              // the window's
  SizedContext* context = nullptr;           // the controller's
  CRecordingController* controller = nullptr;  // the window's
  CScriptedEditWindow* window = nullptr;
  std::vector<int> saved;
};

// ---- grid snapping ----

TEST_F(EditWindowTest, SnappingToTheGridWithAndWithoutAReference) {
  // r(v) = ((|v| + g/2) / g) * g with v's sign; with a reference only the
  // coordinate along the axis of the larger move is rounded, the other is
  // the reference's.
  const struct {
    CSchPoint point;
    bool withReference;
    CSchPoint reference;
    CSchPoint expected;
  } cases[] = {
      {{5, 7}, false, {}, {10, 10}},     // (5+5)/10*10, (7+5)/10*10
      {{5, 7}, true, {0, 0}, {0, 10}},   // dy 7 > dx 5: x is the reference's
      {{7, 7}, true, {0, 0}, {10, 0}},   // a tie rounds x
      {{-5, -14}, false, {}, {-10, -10}},
      {{24, 3}, false, {}, {20, 0}},
      // A point left of 0 below a reference right of it stays on the
      // reference's vertical line.
      {{-1, 20}, true, {5, 0}, {5, 20}},
      {{-30, 4}, true, {-2, 1}, {-30, 1}},
  };
  for (const auto& c : cases) {
    CSchPoint p = c.point;
    window->SnapToGrid(&p, c.withReference ? &c.reference : nullptr);
    EXPECT_EQ(p, c.expected) << c.point.x << "," << c.point.y;
  }
  // The text grid (5): 7 -> 5, 8 -> 10, 2 -> 0.
  CSchPoint text(7, 8);
  window->SnapToTextGrid(&text, nullptr);
  EXPECT_EQ(text, CSchPoint(5, 10));
  window->SnapToTextGrid(nullptr, nullptr);  // nothing to snap
}

TEST_F(EditWindowTest, AGridOfZeroOrLessSnapsAsTen) {
  for (int grid : {0, -3}) {
    g_gridSize.m_value = grid;
    CSchPoint p(5, 7);
    window->SnapToGrid(&p, nullptr);
    EXPECT_EQ(p, CSchPoint(10, 10)) << grid;
  }
  g_textGridSize.m_value = 0;
  CSchPoint t(14, 16);
  window->SnapToTextGrid(&t, nullptr);
  EXPECT_EQ(t, CSchPoint(10, 20));
}

TEST_F(EditWindowTest, SnappingFollowsTheContextsSwitches) {
  g_stayOnGrid.m_value = 0;
  CSchPoint p(5, 7);
  window->SnapToGrid(&p, nullptr);
  EXPECT_EQ(p, CSchPoint(5, 7));
  EXPECT_FALSE(window->SnapsToGrid());
  g_textStayOnGrid.m_value = 0;
  window->SnapToTextGrid(&p, nullptr);
  EXPECT_EQ(p, CSchPoint(5, 7));
  g_stayOnGrid.m_value = 1;
  EXPECT_TRUE(window->SnapsToGrid());
  // A window without a controller snaps nothing.
  CEditWindow bare(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  bare.SnapToGrid(&p, nullptr);
  EXPECT_EQ(p, CSchPoint(5, 7));
  EXPECT_FALSE(bare.SnapsToGrid());
  EXPECT_EQ(bare.GetHiddenSnap(), 0);
}

// ---- mouse input ----

TEST_F(EditWindowTest, APressFollowedByMovesSendsADragFromTwoPixelsOn) {
  // Each case presses at (50, 60) and moves by (dx, dy) with the button
  // held: closer than 2 pixels on both axes sends nothing.
  const struct {
    int dx, dy;
    bool drag;
  } cases[] = {{1, 0, false}, {0, 1, false}, {1, 1, false}, {-1, -1, false},
               {2, 0, true},  {0, 2, true},  {-2, 0, true}, {2, -1, true}};
  for (const auto& c : cases) {
    controller->log.clear();
    window->OnLeftButtonDown(50, 60, MK_LBUTTON);
    window->OnMouseMove(50 + c.dx, 60 + c.dy, MK_LBUTTON);
    const std::vector<int> expected = c.drag ? std::vector<int>{8} : std::vector<int>{};
    EXPECT_EQ(Events(), expected) << c.dx << "," << c.dy;
    window->OnLeftButtonUp(50 + c.dx, 60 + c.dy, 0);
  }
  // The press itself sends nothing and leaves its page point in the
  // context.
  controller->log.clear();
  window->OnLeftButtonDown(70, 80, MK_LBUTTON);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(context->cursor, CSchPoint(70, 80));
  window->OnMouseMove(75, 80, MK_LBUTTON);
  EXPECT_EQ(Log(), (std::vector<std::string>{"event 8 75 80"}));
  window->OnLeftButtonUp(75, 80, 0);
}

TEST_F(EditWindowTest, ClicksReleasesAndMovesGiveTheirEvents) {
  window->OnLeftButtonDown(10, 20, MK_LBUTTON);
  EXPECT_EQ(GetCapture(), hwnd);
  window->OnLeftButtonUp(10, 20, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  window->OnLeftButtonDown(10, 20, MK_LBUTTON | MK_SHIFT);
  window->OnLeftButtonUp(10, 20, MK_SHIFT);
  window->OnMouseMove(15, 25, 0);
  window->OnRightButtonDown(30, 40, MK_RBUTTON);
  window->OnRightButtonUp(30, 40, 0);
  // Shift with the right button: a press event, drags beyond the dead zone,
  // a release event of its own.
  window->OnRightButtonDown(30, 40, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(context->cursor, CSchPoint(30, 40));
  window->OnMouseMove(31, 40, MK_RBUTTON | MK_SHIFT);
  window->OnMouseMove(33, 40, MK_RBUTTON | MK_SHIFT);
  window->OnRightButtonUp(33, 40, MK_SHIFT);
  EXPECT_EQ(Log(), (std::vector<std::string>{"event 0 10 20", "event 4 10 20", "event 12 15 25", "event 2 30 40",
                                             "event 9 30 40", "event 10 33 40", "event 11 33 40"}));
  EXPECT_EQ(CEditWindow::GetMouseFlags(), static_cast<unsigned>(MK_SHIFT));
}

TEST_F(EditWindowTest, ADoubleClickSendsItsEventAndNoClick) {
  // Windows sends press, release, double click, release.
  window->OnLeftButtonDown(10, 20, MK_LBUTTON);
  window->OnLeftButtonUp(10, 20, 0);
  controller->log.clear();
  window->OnLButtonDblClk(10, 20, MK_LBUTTON);
  window->OnLeftButtonUp(10, 20, 0);
  EXPECT_EQ(Events(), std::vector<int>{3});
  // A release without a press sends nothing.
  window->OnLeftButtonUp(10, 20, 0);
  EXPECT_EQ(Events(), std::vector<int>{3});
  // A move after the double click ends it: the release is a click again.
  window->OnLButtonDblClk(10, 20, MK_LBUTTON);
  window->OnMouseMove(10, 20, MK_LBUTTON);
  window->OnLeftButtonUp(10, 20, 0);
  EXPECT_EQ(Events(), (std::vector<int>{3, 0}));
}

TEST_F(EditWindowTest, ARightDoubleClickSwallowsTheNextRelease) {
  window->OnRightButtonDown(5, 5, MK_RBUTTON);
  window->OnRightButtonUp(5, 5, 0);
  window->OnRButtonDblClk(5, 5, MK_RBUTTON);
  window->OnRightButtonUp(5, 5, 0);
  EXPECT_EQ(Events(), std::vector<int>{2});
  window->OnRightButtonDown(5, 5, MK_RBUTTON);
  window->OnRightButtonUp(5, 5, 0);
  EXPECT_EQ(Events(), (std::vector<int>{2, 2}));
}

TEST_F(EditWindowTest, CoordinatesWithBitFifteenSetCountAsZero) {
  // 0x8005 and -3 (0xFFFD as a message word) lie left of or above the
  // window.
  window->OnMouseMove(0x8005, 7, 0);
  window->OnMouseMove(-3, 0x9000, 0);
  window->OnLeftButtonDown(0xFFFF, 12, MK_LBUTTON);
  EXPECT_EQ(context->cursor, CSchPoint(0, 12));
  // The press point is (0, 12) too: a move to (1, 12) is inside the dead
  // zone.
  window->OnMouseMove(1, 12, MK_LBUTTON);
  window->OnLeftButtonUp(1, 12, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"event 12 0 7", "event 12 0 0", "event 0 1 12"}));
}

TEST_F(EditWindowTest, WithoutAControllerMouseAndKeysDoNothing) {
  auto* bareDevice = new ViewDevice;
  CScriptedEditWindow bare(kEditWindowSchematicPage, bareDevice, hwnd);
  bare.OnLeftButtonDown(1, 1, MK_LBUTTON);
  bare.OnLeftButtonUp(1, 1, 0);
  bare.OnMouseMove(5, 5, 0);
  bare.OnRightButtonUp(1, 1, 0);
  bare.ProcessKey(VK_ESCAPE);
  bare.OnHScroll(SB_LINEDOWN, 0);
  bare.RefreshExtents(0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(bareDevice->Calls().empty());
  EXPECT_EQ(bare.UpdateCaption(), 0);
}

TEST_F(EditWindowTest, MovesShowThePointerInTheStatusBar) {
  // Display units: inches at scale 10 unchanged; metric v * scale * 25 / 10.
  window->OnMouseMove(123, 45, 0);
  window->MakeCurrent();
  window->SetUnits(1, 10);
  window->OnMouseMove(12, 4, 0);
  EXPECT_EQ(StatusBarLog(), (std::vector<std::string>{"coordinates 123 45", "coordinates 300 100"}));
}

TEST_F(EditWindowTest, KeysReachTheControllerInADrawingPass) {
  window->OnKeyDown(VK_ESCAPE, 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"key 27"});
  EXPECT_EQ(device->Log(), "BeginDocument 1\nEndDocument 1 0\n");
}

// ---- units ----

TEST_F(EditWindowTest, UnitsConvertPagesAndTheDisplay) {
  const struct {
    int metric, scale;
    CSchPoint in;
    CSchPoint display;  // inches: scale 10 as is, else scale * v / 10; metric scale * v * 25 / 10
    CSchPoint page;     // inches: 10 * v / scale; metric 10 * v * 4 / scale
  } cases[] = {
      {0, 10, {1100, 850}, {1100, 850}, {1100, 850}},
      {0, 20, {1100, 850}, {2200, 1700}, {550, 425}},
      {1, 10, {280, 216}, {7000, 5400}, {1120, 864}},
      {1, 40, {280, 216}, {28000, 21600}, {280, 216}},
  };
  window->MakeCurrent();
  for (const auto& c : cases) {
    window->SetUnits(c.metric, c.scale);
    int x = 0, y = 0;
    window->ToDisplayUnits(c.in, &x, &y);
    EXPECT_EQ(CSchPoint(x, y), c.display) << c.metric << " " << c.scale;
    x = c.in.x;
    y = c.in.y;
    window->ToPageUnits(&x, &y);
    EXPECT_EQ(CSchPoint(x, y), c.page) << c.metric << " " << c.scale;
  }
}

TEST_F(EditWindowTest, SetUnitsGivesTheCurrentDeviceItsBaseExtent) {
  window->MakeCurrent();
  // 508 x 286 mm: inches 10 * 508 * 1000 / (10 * 254) = 2000 and
  // 2860000 / 2540 = 1125 (1125.98 cut); metric 10 * 508 * 1000 / (10 * 250)
  // = 2032 and 1144.
  EXPECT_EQ(window->SetUnits(0, 10), 0);
  window->SetUnits(1, 10);
  EXPECT_EQ(device->baseExtents, (std::vector<CSchPoint>{{2000, 1125}, {2032, 1144}}));
  EXPECT_EQ(device->CallsNamed("SetUnits").size(), 2u);
  EXPECT_EQ(device->GetUnitValue(), 'm');
  // A scale of 0 would divide: it stands for 10.
  window->SetUnits(0, 0);
  EXPECT_EQ(window->GetScale(), 10);
  EXPECT_EQ(device->baseExtents.back(), CSchPoint(2000, 1125));
}

// ---- scroll bars and scrolling ----

TEST_F(EditWindowTest, ScrollBarsShowThePositionAsPercentOfTheExtent) {
  // (margin + origin) * 100 / extent, its integer part plus 1 when the
  // fraction is more than one half.
  const struct {
    int origin, margin, extent;
    int expected;
  } cases[] = {
      {0, 125, 1000, 12},     // 12.5
      {0, 1251, 10000, 13},   // 12.51
      {100, 25, 1000, 12},    // 12.5 again, from origin and margin
      {-40, 10, 1000, 0},     // -3: no less than 0
      {2000, 0, 1000, 100},   // 200: no more than 100
      {333, 0, 1000, 33},     // 33.3
      {667, 0, 1000, 67},     // 66.7
  };
  for (const auto& c : cases) {
    device->SetView(CSchPoint(c.origin, c.origin), CSchPoint(400, 300));
    context->extentX = context->extentY = c.extent;
    context->borderX = context->borderY = c.margin;
    window->UpdateScrollBars();
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), c.expected) << c.origin << " " << c.margin << " " << c.extent;
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), c.expected) << c.origin << " " << c.margin << " " << c.extent;
  }
  // The view's centre goes to the context: origin + size / 2.
  EXPECT_EQ(context->viewCentre, CSchPoint(667 + 200, 667 + 150));
  // An extent of 0 shows both bars at 100.
  device->SetView(CSchPoint(0, 0), CSchPoint(400, 300));
  context->extentX = 0;
  context->extentY = 1000;
  window->UpdateScrollBars();
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 100);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 100);
}

TEST_F(EditWindowTest, ScrollCodesMoveTheView) {
  // View at (100, 50), 400 x 300 of an extent of 1000 x 800 with margins
  // 20 and 10; FinePanDelta 10 and CoarsePanDelta 75 percent of the view.
  const int fine = g_finePanDelta.m_value, coarse = g_coarsePanDelta.m_value;
  g_finePanDelta.m_value = 10;
  g_coarsePanDelta.m_value = 75;
  context->extentX = 1000;
  context->extentY = 800;
  context->borderX = 20;
  context->borderY = 10;
  const struct {
    bool vertical;
    int code, position;
    CSchPoint shift;
  } cases[] = {
      {false, SB_LINEUP, 0, {-40, 0}},         // 10 * 400 / 100
      {false, SB_LINEDOWN, 0, {40, 0}},
      {true, SB_LINEDOWN, 0, {0, 30}},         // 10 * 300 / 100
      {false, SB_PAGEUP, 0, {-300, 0}},        // 75 * 400 / 100
      {true, SB_PAGEDOWN, 0, {0, 225}},
      {false, SB_THUMBPOSITION, 50, {380, 0}}, // 50 * 1000 / 100 - 100 - 20
      {true, SB_THUMBPOSITION, 25, {0, 140}},  // 25 * 800 / 100 - 50 - 10
      {false, SB_TOP, 0, {-100, 0}},
      {true, SB_BOTTOM, 0, {0, 750}},          // 800 - 50
  };
  for (const auto& c : cases) {
    device->SetView(CSchPoint(100, 50), CSchPoint(400, 300));
    device->scrolls.clear();
    if (c.vertical)
      window->OnVScroll(c.code, c.position);
    else
      window->OnHScroll(c.code, c.position);
    EXPECT_EQ(device->scrolls, std::vector<CSchPoint>{c.shift}) << c.code << " " << c.vertical;
  }
  // Thumb tracking and the end of a scroll move nothing, and push no view.
  const std::size_t history = context->GetViewHistory().size();
  device->scrolls.clear();
  window->OnHScroll(SB_THUMBTRACK, 70);
  window->OnVScroll(SB_ENDSCROLL, 0);
  EXPECT_TRUE(device->scrolls.empty());
  EXPECT_EQ(context->GetViewHistory().size(), history);
  // A view narrower than 100 / FinePanDelta still moves by 1.
  device->SetView(CSchPoint(100, 50), CSchPoint(5, 5));
  window->OnHScroll(SB_LINEDOWN, 0);
  window->OnHScroll(SB_LINEUP, 0);
  EXPECT_EQ(device->scrolls, (std::vector<CSchPoint>{{1, 0}, {-1, 0}}));
  // Each scroll finished the text entry first.
  EXPECT_EQ(Log().front(), "finish");
  g_finePanDelta.m_value = fine;
  g_coarsePanDelta.m_value = coarse;
}

TEST_F(EditWindowTest, AScrollPushesTheViewAndUpdatesTheBars) {
  window->MakeCurrent();  // the history reads the current device
  context->extentX = context->extentY = 1000;
  device->SetView(CSchPoint(0, 0), CSchPoint(400, 300));
  window->OnHScroll(SB_THUMBPOSITION, 50);  // to origin 500: bar at 50
  ASSERT_EQ(context->GetViewHistory().size(), 1u);
  EXPECT_EQ(context->GetViewHistory()[0].x, 0);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 50);
  window->OnHScroll(SB_THUMBPOSITION, 50);  // no shift: nothing pushed
  EXPECT_EQ(context->GetViewHistory().size(), 1u);
}

TEST_F(EditWindowTest, AutomaticScrollingStopsAtTheFarEdge) {
  context->extentX = 1000;
  context->extentY = 800;
  // The view's right edge (700 + 300) has reached the extent: forward steps
  // stop, backward ones go on.
  device->SetView(CSchPoint(700, 0), CSchPoint(300, 200));
  window->AutoScroll(SB_PAGEDOWN, 0, -1, 0);
  EXPECT_TRUE(device->scrolls.empty());
  window->AutoScroll(SB_PAGEUP, 0, -1, 0);
  window->AutoScroll(-1, 0, SB_PAGEDOWN, 0);  // the bottom edge is still inside
  EXPECT_EQ(device->scrolls, (std::vector<CSchPoint>{{-225, 0}, {0, 150}}));
  // After each, the tool follows the pointer: a move event.
  EXPECT_EQ(Events(), (std::vector<int>{12, 12, 12}));
}

// ---- painting, sizes, current window ----

TEST_F(EditWindowTest, PaintingGoesThroughTheController) {
  CScriptedEditWindow other(kEditWindowSchematicPage, new ViewDevice, hwnd);
  other.MakeCurrent();
  COutputDevice* before = GetCurrentOutputDevice();
  window->SetFirstPaint();
  window->Paint(nullptr);
  window->Paint(nullptr);
  // The paint rectangle the device gives, the background painted once.
  EXPECT_EQ(Log(), (std::vector<std::string>{"paint 1 2 30 40", "paint 1 2 30 40"}));
  ASSERT_EQ(device->backgrounds.size(), 1u);
  EXPECT_EQ(device->backgrounds[0], CSchRect(1, 2, 30, 40));
  EXPECT_EQ(device->CallsNamed("BeginDocument")[0].args[0], 0);
  // The other window is current again; the device as before painting.
  EXPECT_EQ(CEditWindow::GetCurrent(), &other);
  EXPECT_EQ(GetCurrentOutputDevice(), before);
  // Without a controller the whole window is erased.
  window->SetController(nullptr);
  device->Clear();
  window->Paint(nullptr);
  EXPECT_EQ(device->Log(), "BeginDocument 0\nEraseBackground\nEndDocument 0 0\n");
}

TEST_F(EditWindowTest, ANewSizeReappliesTheZoomForCodesZeroAndOne) {
  window->OnSize(0, 300, 200);
  window->OnSize(1, 0, 0);
  window->OnSize(2, 600, 400);
  EXPECT_EQ(device->zooms, (std::vector<int>{0, 0}));
}

TEST_F(EditWindowTest, MakingAWindowCurrentSetsItsDeviceGridAndHiddenPinModes) {
  g_schGridSize.m_value = 10;
  g_symGridSize.m_value = 25;
  g_gridSize.m_value = 10;
  g_gridSize.m_changed = 0;
  auto* symbolDevice = new ViewDevice;
  CScriptedEditWindow symbol(kEditWindowSymbol, symbolDevice);
  EXPECT_EQ(CEditWindow::MakeCurrent(nullptr), nullptr);
  EXPECT_EQ(window->MakeCurrent(), nullptr);
  EXPECT_EQ(GetCurrentOutputDevice(), device);
  EXPECT_EQ(g_gridSize.m_changed, 0) << "the grid in force did not change";
  EXPECT_EQ(GetDisplayMap().m_hiddenPinDisplay, g_schHiddenPinDisplay.m_value);
  EXPECT_EQ(symbol.MakeCurrent(), window);
  EXPECT_EQ(GetCurrentOutputDevice(), symbolDevice);
  EXPECT_EQ(g_gridSize.m_value, 25);
  EXPECT_EQ(g_gridSize.m_changed, 1);
  EXPECT_EQ(GetDisplayMap().m_hiddenPinDisplay, g_symedHiddenPinDisplay.m_value);
  EXPECT_EQ(GetDisplayMap().m_hiddenPinPrint, g_symedHiddenPinPrint.m_value);
  EXPECT_EQ(GetDisplayMap().m_hiddenPinsChanged, 1);
  EXPECT_EQ(CEditWindow::MakeCurrent(window), &symbol);
  EXPECT_EQ(g_gridSize.m_value, 10);
  g_gridSize.m_changed = 0;
}

TEST_F(EditWindowTest, AWindowThatGoesIsNoLongerCurrentNorItsDeviceTheCurrentOne) {
  auto* d = new ViewDevice;
  auto* gone = new CScriptedEditWindow(kEditWindowSchematicPage, d);
  gone->MakeCurrent();
  ASSERT_EQ(GetCurrentOutputDevice(), d);
  delete gone;
  EXPECT_EQ(CEditWindow::GetCurrent(), nullptr);
  EXPECT_EQ(GetCurrentOutputDevice(), nullptr);
}

// ---- prompts, commands, the page's end ----

TEST_F(EditWindowTest, PromptsShowOnlyWhilePromptIsOn) {
  g_prompt.m_value = 1;
  window->ShowPromptId(29032);
  window->ShowPrompt("Drawing a wire");
  window->ClearPrompt();
  g_prompt.m_value = 0;
  window->ShowPromptId(29034);
  window->ShowPrompt("not shown");
  EXPECT_EQ(StatusBarLog(), (std::vector<std::string>{"prompt id 29032", "prompt Drawing a wire", "prompt "}));
  // A window made without a main frame has no status bar.
  app.GetContents()->hasStatusBar = false;
  g_prompt.m_value = 1;
  CEditWindow noFrame(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  noFrame.ShowPromptId(29032);
  EXPECT_EQ(StatusBarLog().size(), 3u);
}

class CommandView : public CView, public CEditView {
 public:
  void OnDraw(CDC*) override {}
  void SetLastCommand(int commandId) override { commands.push_back(commandId); }
  std::vector<int> commands;
};

TEST_F(EditWindowTest, CommandsGoToTheViewAndTheCaptionToTheController) {
  CommandView view;
  CEditWindow viewed(kEditWindowSchematicPage, nullptr, &view, nullptr);
  EXPECT_EQ(viewed.RunViewCommand(33050), 1);
  EXPECT_EQ(view.commands, std::vector<int>{33050});
  EXPECT_EQ(viewed.GetView(), &view);
  EXPECT_EQ(viewed.GetDocument(), nullptr);  // not handed over yet
  EXPECT_EQ(window->RunViewCommand(5), 1);   // no view: nothing to hand on
  EXPECT_EQ(window->UpdateCaption(), 0);
  EXPECT_EQ(controller->Captions(), 1);
  EXPECT_EQ(window->Close(), 0);  // no view, no frame
  EXPECT_EQ(window->OnTimer(77), -1);  // no auto-pan object
}

// A framework view in a frame, as the editor's views are; both delete
// themselves when their windows go.
class FramedView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

TEST_F(EditWindowTest, ClosingASchematicWindowDestroysItsViewsFrame) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr));
  const HWND frameWindow = frame->m_hWnd;
  auto* view = new FramedView;
  ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame, AFX_IDW_PANE_FIRST));
  // A symbol window leaves the frame to the symbol editor.
  CEditWindow symbolWindow(kEditWindowSymbol, view->m_hWnd, view, nullptr);
  EXPECT_EQ(symbolWindow.Close(), 0);
  EXPECT_TRUE(IsWindow(frameWindow));
  CEditWindow pageWindow(kEditWindowSchematicPage, view->m_hWnd, view, nullptr);
  EXPECT_EQ(pageWindow.Close(), 1);
  EXPECT_FALSE(IsWindow(frameWindow));
}

TEST_F(EditWindowTest, EndingThePageEditClearsThePageState) {
  CSchPage* page = reinterpret_cast<CSchPage*>(0x1000);  // never read
  context->currentPage = page;
  context->scratch = page;
  EXPECT_EQ(window->EndPageEdit(), 0);
  EXPECT_EQ(context->currentPage, nullptr);
  EXPECT_EQ(context->scratch, nullptr);
  // A symbol window has no page context to clear.
  CScriptedEditWindow symbol(kEditWindowSymbol, new ViewDevice);
  symbol.SetController(new CRecordingController(&symbol));
  EXPECT_EQ(symbol.GetPageContext(), nullptr);
  EXPECT_EQ(symbol.EndPageEdit(), 0);
}

TEST_F(EditWindowTest, NewContextsComeWithTheControllerThePageControllerMakerMakes) {
  CEditWindow fresh(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  {
    CEditWindow::PageControllerMaker previous = CEditWindow::SetPageControllerMaker(nullptr);
    EXPECT_EQ(fresh.NewContext(), 1);
    EXPECT_EQ(fresh.GetPageContext(), nullptr);
    CEditWindow::SetPageControllerMaker(previous);
  }
  RecordingControllers controllers;
  EXPECT_EQ(fresh.NewContext(), 0);
  CPageEditContext* first = fresh.GetPageContext();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->window, &fresh);
  EXPECT_EQ(first->mode, 1);
  EXPECT_EQ(fresh.NewContext(), 0);
  EXPECT_NE(fresh.GetPageContext(), nullptr);
}

// ---- what the window shows ----

TEST_F(EditWindowTest, RedrawRepaintsTheWholeWindowAndAWindowWithoutAHandleNothing) {
  ValidateRect(hwnd, nullptr);
  window->Redraw();
  RECT update{}, client{};
  GetClientRect(hwnd, &client);
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &client));
  // No handle: no window of the program is asked to repaint.
  ValidateRect(hwnd, nullptr);
  CScriptedEditWindow unshown(kEditWindowSchematicPage, new ViewDevice);
  unshown.Redraw();
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(EditWindowTest, TheViewResetGoesToThePageCornerAtTheContextsZoom) {
  device->SetView(CSchPoint(300, 200), CSchPoint(100, 80));
  context->zoom = 175;
  window->ResetView();
  EXPECT_EQ(device->GetZoom(), 175);
  CSchPoint origin, size;
  device->GetView(&origin, &size);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // Without a context: the zoom a new context takes.
  CScriptedEditWindow bare(kEditWindowSchematicPage, new ViewDevice);
  bare.ResetView();
  EXPECT_EQ(bare.GetOutputDevice()->GetZoom(), g_zoomFactor.m_value);
}

TEST_F(EditWindowTest, DeactivationEndsAToolAndDrawsTheSelectionUnselected) {
  CTestPart part("U1", nullptr);
  part.SetSelectionState(1);
  context->selection.objects.AddTail(&part);
  // In the select tool nothing is cancelled.
  EXPECT_EQ(window->Deactivate(), 1);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(part.GetSelectionState(), 0);
  part.SetSelectionState(1);
  context->mode = kEditModeSelect + 1;
  // The window current before stays current.
  CScriptedEditWindow other(kEditWindowSchematicPage, new ViewDevice);
  other.MakeCurrent();
  EXPECT_EQ(window->Deactivate(), 1);
  EXPECT_EQ(Events(), std::vector<int>{EDIT_EVENT_CANCEL});
  EXPECT_EQ(part.GetSelectionState(), 0);
  EXPECT_EQ(context->selection.objects.GetCount(), 1);
  EXPECT_EQ(CEditWindow::GetCurrent(), &other);
  context->selection.objects.RemoveAll();
  // A symbol window's tool ends too; a schematic window without a context
  // has nothing to draw.
  CScriptedEditWindow symbol(kEditWindowSymbol, new ViewDevice);
  auto* tools = new CRecordingController(&symbol);
  symbol.SetController(tools);
  symbol.GetToolContext()->mode = kEditModeSelect + 1;
  EXPECT_EQ(symbol.Deactivate(), 1);
  EXPECT_EQ(tools->Events(), std::vector<int>{EDIT_EVENT_CANCEL});
  CScriptedEditWindow bare(kEditWindowSchematicPage, new ViewDevice);
  EXPECT_EQ(bare.Deactivate(), 0);
}

TEST_F(EditWindowTest, TheMessageWindowIsTheRootDesignsViewer) {
  TestSchematic root, child;
  child.parent = &root;
  auto* viewer = new CRecordingViewer;
  root.diagRecord = viewer;  // freed with the design
  context->shownSchematic = &child;
  window->ShowMessageWindow();
  EXPECT_EQ(viewer->words, std::vector<std::string>{"MW_ON_TOP"});
  // Without a viewer of the design's nor of the program's nothing is sent.
  root.diagRecord = nullptr;
  delete viewer;
  window->ShowMessageWindow();
  CScriptedEditWindow symbol(kEditWindowSymbol, new ViewDevice);
  symbol.ShowMessageWindow();
  context->shownSchematic = nullptr;
}

TEST_F(EditWindowTest, TheHierarchyDisplayIsThePathOfTheWindowsSchematicLevel) {
  CHierPath path;
  path.Append("top");
  path.Append("U7");
  navigation::CHierNode level(nullptr);
  window->SetHierNode(&level);
  window->SetHierarchyDisplay(&path);
  CString text;
  level.path.Format(&text);
  CString want;
  path.Format(&want);
  EXPECT_EQ(level.path.GetLevelCount(), 2);
  EXPECT_STREQ(static_cast<const char*>(text), static_cast<const char*>(want));
  // A symbol level keeps its own path.
  navigation::CHierNode symbolLevel(nullptr);
  symbolLevel.isSchematic = 0;
  window->SetHierNode(&symbolLevel);
  window->SetHierarchyDisplay(&path);
  EXPECT_EQ(symbolLevel.path.GetLevelCount(), 0);
  window->SetHierNode(nullptr);
  level.window = nullptr;
  symbolLevel.window = nullptr;
  CScriptedEditWindow bare(kEditWindowSchematicPage, new ViewDevice);
  bare.SetHierarchyDisplay(&path);
}

}  // namespace edit_window_test
}  // namespace
