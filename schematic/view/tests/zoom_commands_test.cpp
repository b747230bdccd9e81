// The zoom and pan commands on a headless edit window whose device keeps a
// simple view (ZoomToRect shows the rectangle, Zoom adds its step to the
// zoom and centres the view on the point given, Scroll moves the origin)
// and writes down what it was asked. Expected rectangles are worked out by
// hand (and checked with a few lines of Python) from the fit rule: with
// f = 1 - sqrt(p / 100), low = lo - trunc(d * f / 2) (not below 0), high =
// low + trunc(d / (1 - f)).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/zoom_commands.h"

namespace {
namespace zoom_commands_test {

class ViewDevice : public CViewRecordingDevice {
 public:
  void GetPageSize(int* width, int* height) override {
    *width = 508;
    *height = 286;
  }
  void Scroll(int dx, int dy) override {
    m_origin.x += dx;
    m_origin.y += dy;
  }
  void SetView(CSchPoint origin, int zoom) {
    m_origin = origin;
    SetZoomValue(zoom);
  }
  CSchPoint Origin() {
    CSchPoint origin, extent;
    GetView(&origin, &extent);
    return origin;
  }
};

class ZoomCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "ZoomCommandsTest", WS_POPUP | WS_VISIBLE, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    saved = {g_viewFitPercent.m_value, g_zoomDelta.m_value, g_prompt.m_value, DefaultPageSizeSetting().m_value};
    g_zoomDelta.m_value = 20;
    g_prompt.m_value = 1;
    DefaultPageSizeSetting().m_value = 'A';
    device = new ViewDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    auto* controller = new CSchEditController(window);
    window->SetController(controller);
    context = controller->GetPageContext();
    page = std::make_unique<CSchPage>(&design, nullptr);
    context->currentPage = page.get();
    context->shownSchematic = &design;
  }
  void TearDown() override {
    context->currentPage = nullptr;
    context->shownSchematic = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    g_viewFitPercent.m_value = saved[0];
    g_zoomDelta.m_value = saved[1];
    g_prompt.m_value = saved[2];
    DefaultPageSizeSetting().m_value = saved[3];
    DestroyWindow(hwnd);
    DesktopReset();
  }
  // A wire of orthogonal segments on the page.
  void Wire(std::vector<CSchRect> segments) { lastWire = AddTestWire(page.get(), segments, &nextId); }
  CWireSeg* lastWire = nullptr;

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  ViewDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  std::unique_ptr<CSchPage> page;
  std::vector<int> saved;
  unsigned long nextId = 0;
};

TEST_F(ZoomCommands, FitGivesTheDrawingItsShareOfTheWindow) {
  Wire({CSchRect(100, 100, 300, 100), CSchRect(300, 100, 300, 200)});
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_EQ(page->GetExtent(&l, &t, &r, &b), 0);
  ASSERT_EQ(CSchRect(l, t, r, b), CSchRect(100, 100, 300, 200));
  const struct {
    int percent;
    CSchRect expected;
  } cases[] = {
      {100, CSchRect(100, 100, 300, 200)},  // f = 0: exactly the extent
      {95, CSchRect(98, 99, 303, 201)},
      {50, CSchRect(71, 86, 353, 227)},
      {30, CSchRect(71, 86, 353, 227)},     // below 50 acts as 50
      {120, CSchRect(100, 100, 300, 200)},  // above 100 acts as 100
  };
  for (const auto& c : cases) {
    g_viewFitPercent.m_value = c.percent;
    device->rects.clear();
    EXPECT_EQ(FitView(context, 0), 0);
    ASSERT_EQ(device->rects.size(), 1u) << c.percent;
    EXPECT_EQ(device->rects[0], c.expected) << c.percent;
    EXPECT_EQ(context->viewCentre.x, (c.expected.left + c.expected.right) / 2) << c.percent;
  }
}

TEST_F(ZoomCommands, FitNeverGoesLeftOfTheOrigin) {
  // x from 10 to 310 at 50 percent: 10 - trunc(300 * 0.2929 / 2) = -33,
  // raised to 0; 0 + trunc(300 / 0.7071) = 424.
  Wire({CSchRect(10, 100, 310, 100), CSchRect(310, 100, 310, 200)});
  g_viewFitPercent.m_value = 50;
  FitView(context, 0);
  ASSERT_EQ(device->rects.size(), 1u);
  EXPECT_EQ(device->rects[0], CSchRect(0, 86, 424, 227));
}

TEST_F(ZoomCommands, FitOfAnEmptyPageReturnsToTheOriginAtTheContextsZoom) {
  context->zoom = 80;
  device->SetView(CSchPoint(500, 500), 150);
  EXPECT_EQ(FitView(context, 0), 0);
  EXPECT_TRUE(device->rects.empty());
  ASSERT_EQ(device->steps, std::vector<int>{0});
  EXPECT_EQ(device->centres[0], CSchPoint(0, 0));
  EXPECT_EQ(device->GetZoom(), 80);
  EXPECT_EQ(context->viewCentre, CSchPoint(0, 0));
  // A hidden window is left alone.
  ShowWindow(hwnd, SW_HIDE);
  EXPECT_EQ(FitView(context, 0), 1);
}

TEST_F(ZoomCommands, TheHistoryKeepsTwentyViewsAndGoesBackToTheLastThatDiffers) {
  window->MakeCurrent();
  for (int i = 0; i < 21; ++i) {
    device->SetView(CSchPoint(i, 0), 100);
    context->PushViewHistory();
    context->PushViewHistory();  // unchanged: pushed once
  }
  ASSERT_EQ(context->GetViewHistory().size(), 20u);
  EXPECT_EQ(context->GetViewHistory().front().x, 1) << "the oldest went";
  // The top entry equals the current view and is dropped; the next one,
  // origin (19, 0) at the same zoom, is scrolled to with a zoom step of 0.
  device->SetView(CSchPoint(20, 0), 100);
  device->steps.clear();
  EXPECT_EQ(ZoomPrevious(context), 0);
  EXPECT_EQ(device->steps, std::vector<int>{0});
  EXPECT_EQ(device->Origin(), CSchPoint(19, 0));
  EXPECT_EQ(context->GetViewHistory().size(), 18u);
  // From 125 percent back to the entry (18, 0) at 100:
  // (100 - 125) * 100 / 100 = -25.
  device->SetView(CSchPoint(5, 5), 125);
  device->steps.clear();
  ZoomPrevious(context);
  EXPECT_EQ(device->steps, std::vector<int>{-25});
  EXPECT_EQ(device->Origin(), CSchPoint(18, 0));
  EXPECT_EQ(context->zoom, 100);
  EXPECT_EQ(context->GetViewHistory().size(), 17u);
  // A history of the current view alone changes nothing.
  CPageEditContext fresh(window);
  fresh.PushViewHistory();
  device->steps.clear();
  EXPECT_FALSE(fresh.PopViewHistory());
  EXPECT_TRUE(device->steps.empty());
  EXPECT_TRUE(fresh.GetViewHistory().empty());
}

TEST_F(ZoomCommands, ZoomInWaitsForAPointWhenIdleAndZoomsAtOnceWhileAToolIsBusy) {
  context->mode = 1;
  EXPECT_EQ(ZoomInOut(context, true, 0), 0);
  EXPECT_EQ(context->mode, 13);
  EXPECT_TRUE(device->steps.empty());
  EXPECT_EQ(PromptIds(), std::vector<int>{29001});
  ZoomInOut(context, false, 0);  // waiting already: now for zoom out
  EXPECT_EQ(context->mode, 14);
  EXPECT_EQ(PromptIds().back(), 29002);
  // A wire being drawn (mode 3): the zoom is about the pointer at (40, 30)
  // of the window (the recording device maps window points one to one).
  POINT pointer{40, 30};
  ClientToScreen(hwnd, &pointer);
  SetCursorPos(pointer.x, pointer.y);
  context->mode = 3;
  ZoomInOut(context, true, 0);
  EXPECT_EQ(context->mode, 3);
  EXPECT_EQ(device->steps, std::vector<int>{20});
  EXPECT_EQ(device->centres[0], CSchPoint(40, 30));
  EXPECT_EQ(context->zoom, 120);
  EXPECT_EQ(context->GetViewHistory().size(), 1u);
  // The toolbar's zoom out is immediate: about the view centre.
  context->mode = 1;
  ZoomInOut(context, false, 1);
  EXPECT_EQ(device->steps, (std::vector<int>{20, -20}));
  EXPECT_EQ(context->mode, 1);
}

// The pointer is where the screen says it is, not where the window last
// heard of it: after a mouse move at (40, 30) the pointer went to the
// window's (250, 120) (as when it crosses to a toolbar button); a zoom
// inside a tool is about (250, 120).
TEST_F(ZoomCommands, AZoomInsideAToolIsAboutThePointerWhereverItWent) {
  LRESULT r = 0;
  window->Dispatch(WM_MOUSEMOVE, 0, (30 << 16) | 40, &r);
  POINT pointer{250, 120};
  ClientToScreen(hwnd, &pointer);
  SetCursorPos(pointer.x, pointer.y);
  context->mode = 3;
  ZoomInOut(context, false, 1);
  ASSERT_EQ(device->centres.size(), 1u);
  EXPECT_EQ(device->centres[0], CSchPoint(250, 120));
  EXPECT_EQ(context->viewCentre, CSchPoint(250, 120));
}

// A zoom given with the view's repeat flag accepts the page's open edit
// when "autoRpt" is on, and only then; a working copy of a wire segment
// stands for the open edit.
TEST_F(ZoomCommands, ARepeatedZoomWithAutoRepeatAcceptsThePagesOpenEdit) {
  const int kept = g_autoRpt.m_value;
  Wire({CSchRect(100, 100, 300, 100)});
  CSchematicCommands commands(nullptr);
  struct Case {
    int autoRpt, repeat;
    bool in;
    int left;
  };
  for (const Case c : {Case{1, 1, true, 0}, Case{1, 1, false, 0}, Case{0, 1, true, 1}, Case{1, 0, true, 1}}) {
    SCOPED_TRACE(std::to_string(c.autoRpt) + " " + std::to_string(c.repeat) + (c.in ? " in" : " out"));
    g_autoRpt.m_value = c.autoRpt;
    context->mode = 1;
    auto* segment = static_cast<CSchObject*>(lastWire->GetSegments()->GetHead()->data);
    page->AddEditCopy(segment);
    ASSERT_EQ(page->GetEditCopyList()->GetCount(), 1);
    // The toolbar's buttons (mode 1) with the view's repeat flag.
    if (c.in)
      commands.OnZoomIn(context, 1, c.repeat);
    else
      commands.OnZoomOut(context, 1, c.repeat);
    EXPECT_EQ(page->GetEditCopyList()->GetCount(), c.left);
    page->RemoveFromWorkSet(segment);
  }
  g_autoRpt.m_value = kept;
}

TEST_F(ZoomCommands, EntirePageIncludesTheBorderMarginsWhenTheBorderShows) {
  const CBorderSizeSettings& row = CBorderSettings::ForLetter('A');
  CDisplayElement& boundary = GetDisplayMap().GetItem(DE_PAGEBOUNDARY);
  const std::vector<int> kept = {row.style->m_value, row.hMargin->m_value, row.vMargin->m_value, boundary.m_display};
  row.hMargin->m_value = 50;
  row.vMargin->m_value = 40;
  ASSERT_EQ(page->GetSizeLetter(), 'A');
  // Size A is 970 by 720 drawing units at scale 10.
  const struct {
    int style, shown;
    CSchRect expected;
  } cases[] = {
      {1, 1, CSchRect(-50, -40, 1020, 760)},
      {0, 1, CSchRect(0, 0, 970, 720)},
      {1, 0, CSchRect(0, 0, 970, 720)},
  };
  for (const auto& c : cases) {
    row.style->m_value = c.style;
    boundary.m_display = c.shown;
    device->rects.clear();
    ZoomEntirePage(context);
    ASSERT_EQ(device->rects.size(), 1u);
    EXPECT_EQ(device->rects[0], c.expected) << c.style << c.shown;
  }
  row.style->m_value = kept[0];
  row.hMargin->m_value = kept[1];
  row.vMargin->m_value = kept[2];
  boundary.m_display = kept[3];
}

TEST_F(ZoomCommands, AreaAndPanWaitForTheUserOrZoomToTheDraggedArea) {
  ZoomArea(context);
  EXPECT_EQ(context->mode, 15);
  PanNewCentre(context);
  EXPECT_EQ(context->mode, 17);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29003, 29110}));
  context->mode = 1;
  context->selection.box = CSchRect(300, 200, 100, 50);  // dragged up and left
  context->selection.boxShown = 1;
  ZoomArea(context);
  ASSERT_EQ(device->rects.size(), 1u);
  EXPECT_EQ(device->rects[0], CSchRect(100, 50, 300, 200));
  EXPECT_EQ(context->viewCentre, CSchPoint(200, 125));
  EXPECT_EQ(context->mode, 1);
}

TEST_F(ZoomCommands, TheSelectionIsBroughtIntoViewByPanningOrZooming) {
  // The view: origin (0, 0), 400 by 300.
  BringSelectionIntoView(context);  // nothing selected: nothing happens
  EXPECT_TRUE(context->GetViewHistory().empty());
  const struct {
    CSchRect wire;
    const char* what;
  } cases[] = {
      {CSchRect(100, 100, 200, 100), "in view"},
      {CSchRect(1000, 1000, 1100, 1000), "out of view, smaller: a pan"},
      {CSchRect(1000, 1000, 2000, 1000), "wider than the view: a zoom"},
  };
  for (const auto& c : cases) {
    device->SetView(CSchPoint(0, 0), 100);
    device->rects.clear();
    device->steps.clear();
    device->centres.clear();
    Wire({c.wire});
    context->selection.objects.RemoveAll();
    context->selection.objects.AddTail(lastWire);
    context->selection.ComputeExtent();
    CSchRect bounds;
    ASSERT_EQ(context->selection.GetSelectionExtent(&bounds), 1) << c.what;
    bounds.Normalize();
    const size_t before = context->GetViewHistory().size();
    EXPECT_EQ(BringSelectionIntoView(context), 0);
    if (std::string(c.what) == "in view") {
      EXPECT_TRUE(device->rects.empty());
      EXPECT_TRUE(device->steps.empty());
      EXPECT_EQ(context->GetViewHistory().size(), before);
    } else if (device->rects.empty()) {
      EXPECT_EQ(std::string(c.what), "out of view, smaller: a pan");
      EXPECT_EQ(device->steps, std::vector<int>{0});
      EXPECT_EQ(device->centres[0], CSchPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
      EXPECT_EQ(context->GetViewHistory().size(), before + 1);
    } else {
      EXPECT_EQ(std::string(c.what), "wider than the view: a zoom");
      EXPECT_EQ(device->rects[0], bounds);
      EXPECT_TRUE(device->steps.empty());
    }
  }
  context->selection.objects.RemoveAll();
}

// What the pointer's observer hears while a zoom runs: whether the
// pointer shows, and whether the view's window had a region waiting to be
// painted at that moment.
struct Told {
  bool shown;
  bool invalid;
  bool operator==(const Told&) const = default;
};
std::vector<Told> g_told;
HWND g_watched = nullptr;
void Listen(HCURSOR shape) { g_told.push_back({shape != nullptr, GetUpdateRect(g_watched, nullptr, FALSE) != 0}); }

// Zoom in and out, a zoom about a point, Entire Page and the zoom to a
// dragged area end the same way: the pointer is hidden (one hide), the
// window is marked for repainting, and the pointer shows again, so the
// observer hears "hidden" before the window is marked and "shown" after,
// and the program's own count is back at 0.
TEST_F(ZoomCommands, TheZoomsHideThePointerWhileTheWindowIsMarkedForRepainting) {
  CCursorSet cursors;
  ASSERT_EQ(cursors.ShowCount(), 0);
  g_watched = hwnd;
  const struct {
    const char* what;
    std::function<void()> run;
  } commands[] = {
      {"zoom in at once", [&] { ZoomInOut(context, true, 1); }},
      {"zoom out at once", [&] { ZoomInOut(context, false, 1); }},
      {"zoom about a point", [&] { ZoomAboutPoint(context, 20, CSchPoint(100, 100)); }},
      {"entire page", [&] { ZoomEntirePage(context); }},
      {"zoom to the dragged area",
       [&] {
         context->selection.box = CSchRect(100, 50, 300, 200);
         context->selection.boxShown = 1;
         ZoomToSelectionArea(context);
       }},
  };
  for (const auto& c : commands) {
    ValidateRect(hwnd, nullptr);
    kstv::window::SetPointerObserver(Listen);
    g_told.clear();  // what it is told at once on listening
    c.run();
    kstv::window::SetPointerObserver(nullptr);
    EXPECT_EQ(g_told, (std::vector<Told>{{false, false}, {true, true}})) << c.what;
    EXPECT_EQ(cursors.ShowCount(), 0) << c.what;
  }
}

}  // namespace zoom_commands_test
}  // namespace
