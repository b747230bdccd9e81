// The symbol editing road: the program started as the symbol editor
// ("/sym") on a copy of the example library, Part > Get of R1 through its
// dialog, Graphics > Box drawn with the mouse, Graphics > Pin placed with
// the mouse and one more pin by Repeat, the library saved through
// File > Save; the saved file read back by the independent library reader
// (libread.py: index and bodies consistent, the stamp the bodies'
// checksum), by kstv-schtool lib-list and symbol, and R1 read again by a
// library object of its own with the new box. The frame is the symbol
// editor's: its title and the symbol bar alone shown. On a virtual X
// display the same road shows the symbol bar and the symbol window pixel
// for pixel as the program draws them headless, in the frame of that
// title, with the box's outline where the window's mapping puts it.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/frame.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "platform/testing/on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/output_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {
namespace drevna_symbol_road_test {

namespace td = kstv::testdriver;

LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

void Click(CSymView* view, int x, int y) {
  // The pointer goes there first, as a user's does: the tools read it.
  POINT screen{x, y};
  ClientToScreen(view->m_hWnd, &screen);
  SetCursorPos(screen.x, screen.y);
  view->SendMessage(WM_MOUSEMOVE, 0, At(x, y));
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, At(x, y));
}

// The editor settings the road runs with (grid snapping off, auto-repeat
// by (0, 10)), put back afterwards.
class RoadSettings {
 public:
  RoadSettings()
      : saved_{g_symStayOnGrid.m_value, g_symAutoRpt.m_value, g_symAutoRptX.m_value, g_symAutoRptY.m_value} {
    g_symStayOnGrid.m_value = 0;
    g_symAutoRpt.m_value = 1;
    g_symAutoRptX.m_value = 0;
    g_symAutoRptY.m_value = 10;
  }
  ~RoadSettings() {
    g_symStayOnGrid.m_value = saved_[0];
    g_symAutoRpt.m_value = saved_[1];
    g_symAutoRptX.m_value = saved_[2];
    g_symAutoRptY.m_value = saved_[3];
  }

 private:
  std::vector<int> saved_;
};

// The test's desktop, its suite ini file and the example library copied
// to work/lib1.slb.
void PrepareLibrary(kstv::testing::TestDir& dir) {
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  dir.write("work/lib1.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// What the road left in the symbol window.
struct Road {
  CSymView* view = nullptr;
  int graphics = 0;  // R1's graphics before the box
  int pins = 0;      // R1's pins before the two new ones
  CSchPoint placed;  // the first new pin's symbol point
};

// The symbol window of the program started as the symbol editor.
CSymView* SymbolView(CDrevnaApp* app) {
  CMDIChildWnd* child = app && app->mainFrame ? app->mainFrame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<CSymView*>(child->GetActiveView()) : nullptr;
}

// The client point (x, y) of the symbol window as a symbol point: mapped
// by the window's own device, less the margin.
CSchPoint SymbolPoint(CSymView* view, int x, int y) {
  CSchPoint p(x, y);
  CEditWindow* window = view->GetEditWindow();
  window->BeginDrawing();
  window->GetOutputDevice()->DeviceToLogical(&p);
  window->EndDrawing();
  const CSchPoint& margin = view->GetContext()->margin;
  return CSchPoint(p.x - margin.x, p.y - margin.y);
}

// The road's editing through the frame's commands and the mouse: Get R1,
// Box from (200, 150) to (320, 230), Pin at (150, 120), Escape, Repeat.
void DriveTheRoad(CDrevnaApp* app, Road* road) {
  CMainFrame* frame = app->mainFrame;
  ASSERT_NE(frame, nullptr);
  CSymView* view = road->view = SymbolView(app);
  ASSERT_NE(view, nullptr);
  CSymEditContext* c = view->GetContext();
  ASSERT_NE(c, nullptr);

  // Part > Get: R1 chosen in the dialog's list.
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "R1");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  frame->SendMessage(WM_COMMAND, 32922, 0);
  td::RunUntilIdle();
  ASSERT_NE(c->symbol, nullptr);
  ASSERT_STREQ(c->symbol->GetName(), "R1");
  road->graphics = c->symbol->GetGraphicCount();
  road->pins = c->symbol->GetPinCount();

  // Graphics > Box, then the box tool's two clicks.
  frame->SendMessage(WM_COMMAND, 32909, 0);
  td::RunUntilIdle();
  ASSERT_EQ(c->mode, 9) << "the box tool";
  Click(view, 200, 150);
  Click(view, 320, 230);
  td::RunUntilIdle();
  ASSERT_EQ(c->mode, 1);
  ASSERT_EQ(c->symbol->GetGraphicCount(), road->graphics + 1);

  // Graphics > Pin placed with the mouse, the placement ended (Escape),
  // then Repeat (Space's command) places the next pin one auto-repeat
  // offset further.
  frame->SendMessage(WM_COMMAND, 32912, 0);
  td::RunUntilIdle();
  ASSERT_EQ(c->mode, 4) << "the pin tool";
  Click(view, 150, 120);
  frame->SendMessage(WM_COMMAND, 32768, 0);
  td::RunUntilIdle();
  ASSERT_EQ(c->lastCommand, 32912);
  frame->SendMessage(WM_COMMAND, 32916, 0);
  td::RunUntilIdle();
  ASSERT_EQ(c->symbol->GetPinCount(), road->pins + 2);
  road->placed = SymbolPoint(view, 150, 120);
  EXPECT_EQ(c->symbol->GetPin(road->pins)->GetLocalPosition(), road->placed);
  EXPECT_EQ(c->symbol->GetPin(road->pins + 1)->GetLocalPosition(), CSchPoint(road->placed.x, road->placed.y + 10));
}

class DrevnaSymbolRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareLibrary(dir_);
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  std::string Run(const std::vector<std::string>& argv) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(argv, &out, true), 0) << out;
    return out;
  }

  kstv::testing::TestDir dir_;
  RoadSettings settings_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaSymbolRoadTest, GetDrawSaveAndReadBack) {
  const std::string python = kstv::testing::FindTool("python3");
  ASSERT_FALSE(python.empty()) << "python3 is needed";
  bool started = false;
  app_ = drevna_program::StartProgram({"/sym", "lib1.slb"}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  CMainFrame* frame = app_->mainFrame;
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(std::string(frame->GetTitle()), "Kestrava Tornvik -- Symbol Editor");
  std::vector<int> shown;
  for (int i = 0; i < CMainFrame::kToolbarCount; ++i) shown.push_back((frame->Toolbar(i)->GetStyle() & WS_VISIBLE) ? 1 : 0);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 1})) << "the four schematic bars hidden, the symbol bar shown";
  Road road;
  DriveTheRoad(app_, &road);
  ASSERT_FALSE(HasFatalFailure());
  CSymEditContext* c = road.view->GetContext();

  // File > Save: the new pins lie off the grid and outside R1's bounding
  // box, and the save goes on after that warning (Yes); the configuration
  // question answered No.
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueMessageBoxAnswer(IDNO);
  frame->SendMessage(WM_COMMAND, 32879, 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 2u) << "the pin warning and the configuration question";
  EXPECT_NE(td::MessageBoxLog()[0].find("Pins not integral grids from origin or not in bbox (pin2)"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_NE(c->symbol->GetState(), CSymbol::kChanged);

  const std::string file = dir_.host("work/lib1.slb");
  const std::string checked =
      Run({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py", file});
  EXPECT_NE(checked.find(": ok 4 entries"), std::string::npos) << checked;
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string listed = Run({tool, "lib-list", dir_.win("work/lib1.slb")});
  // Every name but the block entry FILTER, which the list leaves out.
  for (const char* name : {"R1 lib1.slb", "RES lib1.slb", "RESISTOR lib1.slb", "CAP lib1.slb", "C lib1.slb",
                           "RSMD lib1.slb"})
    EXPECT_NE(listed.find(name), std::string::npos) << name << " in\n" << listed;
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir_.win("work/lib1.slb").c_str())), 0);
  CSymbol* r1 = nullptr;
  ASSERT_EQ(reread.FindEntry("R1", &r1), 0);
  EXPECT_EQ(r1->GetGraphicCount(), road.graphics + 1) << "the drawn box was saved";
  // The two new pins as the tool prints the saved R1 placed at (0, 0)
  // unturned: "pin <index> <name> <number> <x> <y>" (a pin's point is its
  // symbol point there).
  const std::string printed = Run({tool, "symbol", dir_.win("work/lib1.slb"), "R1"});
  for (int i = 0; i < 2; ++i) {
    const std::string line = "pin " + std::to_string(road.pins + i) + " pin" + std::to_string(i + 1) + " " +
                             std::to_string(i + 1) + " " + std::to_string(road.placed.x) + " " +
                             std::to_string(road.placed.y + 10 * i) + "\n";
    EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;
  }
}

// The program started as the symbol editor in this process on the display
// the environment names, the road driven in it, kept on the screen until
// the test that started this copy of the test program ends it (at most two
// minutes). Run by that test only.
TEST(DrevnaSymbolRoadOnScreen, DISABLED_TheRoadOnTheDisplay) {
  if (!std::getenv("KSTV_SYMBOL_ROAD_ON_SCREEN")) GTEST_SKIP() << "started by TheRoadShowsAsItIsDrawnHeadless";
  kstv::display::StartDisplay();
  RoadSettings settings;
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/sym", "lib1.slb"}, &started);
  ASSERT_TRUE(started);
  td::RunUntilIdle();
  Road road;
  DriveTheRoad(app, &road);
  td::WaitUntil([] { return false; }, 120000);
  drevna_program::StopProgram(app);
}

// The pixel of a capture at the window's client point (x, y).
unsigned PixelAt(const kstv::on_display::Capture& c, HWND window, int x, int y) {
  RECT r{};
  GetWindowRect(window, &r);
  POINT p{x, y};
  ClientToScreen(window, &p);
  return c.pixels[static_cast<std::size_t>(p.y - r.top) * c.width + (p.x - r.left)];
}

TEST(DrevnaSymbolRoadOnScreen, TheRoadShowsAsItIsDrawnHeadless) {
  using kstv::on_display::Capture;
  using kstv::on_display::CaptureWindow;
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareLibrary(dir);

  // Headless: the symbol bar and the symbol window after the road, their
  // places in the frame, and the frame's title.
  Capture bar, view, before;
  RECT frameRect{}, barRect{}, viewRect{};
  std::string frameTitle, mainTitle;
  std::vector<CSchPoint> edges;  // the box outline's edge midpoints, client points
  {
    RoadSettings settings;
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"/sym", "lib1.slb"}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    CSymView* shown = SymbolView(app);
    ASSERT_NE(shown, nullptr);
    before = CaptureWindow(shown->GetSafeHwnd());
    Road road;
    DriveTheRoad(app, &road);
    if (!HasFatalFailure()) {
      HWND window = shown->GetSafeHwnd();
      view = CaptureWindow(window);
      HWND barWindow = app->mainFrame->Toolbar(4)->GetSafeHwnd();
      bar = CaptureWindow(barWindow);
      GetWindowRect(app->mainFrame->GetSafeHwnd(), &frameRect);
      GetWindowRect(barWindow, &barRect);
      GetWindowRect(window, &viewRect);
      frameTitle = drevna_program::FrameTitle(app);
      mainTitle = static_cast<const char*>(app->mainFrame->GetTitle());
      // The box's corners as the window's device maps them back.
      CSymEditContext* c = shown->GetContext();
      auto* box = dynamic_cast<CBoxItem*>(c->symbol->GetGraphic(c->symbol->GetGraphicCount() - 1));
      ASSERT_NE(box, nullptr);
      CSchPoint a(box->GetCorner1().x + c->margin.x, box->GetCorner1().y + c->margin.y);
      CSchPoint b(box->GetCorner2().x + c->margin.x, box->GetCorner2().y + c->margin.y);
      CEditWindow* edit = shown->GetEditWindow();
      edit->BeginDrawing();
      edit->GetOutputDevice()->LogicalToDevice(&a);
      edit->GetOutputDevice()->LogicalToDevice(&b);
      edit->EndDrawing();
      const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
      edges = {CSchPoint(mx, a.y), CSchPoint(mx, b.y - 1), CSchPoint(a.x, my), CSchPoint(b.x - 1, my)};
      // The mouse's corners, mapped to the symbol and back: the same
      // points give or take the rounding of the zoomed mapping.
      EXPECT_LE(std::abs(a.x - 200) + std::abs(a.y - 150), 2) << a.x << "," << a.y;
      EXPECT_LE(std::abs(b.x - 320) + std::abs(b.y - 230), 2) << b.x << "," << b.y;
      // The outline in one colour where the box was not drawn before (the
      // right and bottom edges on their last pixel or the one before it).
      const unsigned outline = PixelAt(view, window, edges[0].x, edges[0].y);
      EXPECT_NE(outline, PixelAt(before, window, edges[0].x, edges[0].y)) << "the top edge";
      for (std::size_t i = 1; i < edges.size(); ++i) {
        const CSchPoint& e = edges[i];
        const bool right = i == 3, bottom = i == 1;
        const int x2 = right ? e.x + 1 : e.x, y2 = bottom ? e.y + 1 : e.y;
        EXPECT_TRUE(PixelAt(view, window, e.x, e.y) == outline || PixelAt(view, window, x2, y2) == outline)
            << "the box outline at " << e.x << "," << e.y;
      }
    }
    drevna_program::StopProgram(app);
  }
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(mainTitle, "Kestrava Tornvik -- Symbol Editor");
  EXPECT_EQ(frameTitle, mainTitle + " - [*lib1.slb: R1]") << "with the maximised symbol window's";
  ASSERT_GT(view.width, 100);
  ASSERT_GT(bar.width, 20);
  DesktopReset();

  // On the display: the frame of that title shows the symbol bar and the
  // symbol window where and as the headless run had them.
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  const pid_t pid = kstv::on_display::SpawnTestCaseOnDisplay(
      programs, x, "DrevnaSymbolRoadOnScreen.DISABLED_TheRoadOnTheDisplay", "KSTV_SYMBOL_ROAD_ON_SCREEN");
  ASSERT_GT(pid, 0);
  std::string problem;
  EXPECT_TRUE(kstv::on_display::FrameShowsViewAsCaptured(xdotool, xwd, x, frameTitle, view, frameRect, viewRect,
                                                          &problem))
      << "the symbol window: " << problem;
  EXPECT_TRUE(
      kstv::on_display::FrameShowsViewAsCaptured(xdotool, xwd, x, frameTitle, bar, frameRect, barRect, &problem))
      << "the symbol bar: " << problem;
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_symbol_road_test
}  // namespace
