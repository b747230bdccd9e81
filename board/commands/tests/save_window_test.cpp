// Save with the board's window open: the history is flattened, and the
// window neither keeps a pick naming a version that went nor waits for a
// repaint; it shows the items as they are. The window shows 0 .. 1 inch
// over 100 pixels, so a board point times 100 is its pixel, counted from
// the bottom row for y.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "board/commands/file_commands.h"
#include "board/commands/pcb_tool.h"
#include "board/model/environment.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/snap_grids.h"
#include "board/render/window_canvas.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace save_window_test {

namespace td = kstv::testdriver;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The top copper layer's colour in a new board's layer stack.
constexpr COLORREF kTopRed = RGB(255, 0, 0);

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

// The board window the save runs in.
class Host : public PCBToolHost {
 public:
  HWND window = nullptr;
  HWND GetCanvasWindow() override { return window; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return nullptr; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
};

class SaveWithWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "SaveWindowTestWnd";
    RegisterClass(&wc);
    host.window = CreateWindow("SaveWindowTestWnd", "board", WS_POPUP, 0, 0, 101, 101, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(host.window, nullptr);
    design.GetEnvironment().GetSnapGrids().flags = 0;
    canvas = std::make_unique<PCBWindowCanvas>(&design, &host);
    canvas->SetViewCentre(0.5, PCBPoint{0.5, 0.5});
  }
  void TearDown() override {
    canvas.reset();
    DestroyWindow(host.window);
    td::ClearMessageBoxLog();
    DesktopReset();
  }
  // A step of its own with a line from (x, 0.2) to (x, 0.8) on the top
  // copper layer.
  PCBGraphicLine* AddLine(double x) {
    canvas->DiscardNewerSteps();
    canvas->BeginEditStep();
    auto* line = new PCBGraphicLine(x, 0.2, x, 0.8, 0.04, design.GetLayerTable()->GetTop());
    canvas->StampItem(line);
    design.AddToHistory(line);
    return line;
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(host.window);
    const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(host.window, dc);
    return c;
  }
  void PaintWindow(COLORREF colour) {
    HDC dc = GetDC(host.window);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 101, 101};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(host.window, dc);
  }

  kstv::testing::TestDir dir;
  Host host;
  PCBDesign design;
  std::unique_ptr<PCBWindowCanvas> canvas;
};

// A line picked and then moved in a step that left its drawing to the
// whole-window repaint: the save deletes the old version, forgets the pick
// that named it and the waiting repaint, and the window shows the line
// where it is now.
TEST_F(SaveWithWindow, TheWindowKeepsNothingPendingAndShowsTheCurrentItems) {
  PCBGraphicLine* before = AddLine(0.25);
  canvas->prePicked = before;
  PCBGraphicLine* moved = AddLine(0.75);
  before->SetFlagged();
  design.SetPendingRedrawCount(1);
  // What the window showed before the move, with a colour no repaint
  // paints.
  PaintWindow(kWhite);
  ASSERT_EQ(Pixel(50, 50), kWhite);

  dir.write("work/b.tza", "old\n");
  design.SetName(dir.win("work/b.tza").c_str());
  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();

  // Only the line as moved is left, below the new level.
  ASSERT_EQ(design.GetItems().GetCount(), 1);
  EXPECT_EQ(design.GetItems().GetHead()->data, moved);
  EXPECT_LT(moved->GetEditLevel(), design.GetEditLevel());
  // Nothing pending.
  EXPECT_EQ(canvas->prePicked, nullptr);
  EXPECT_EQ(design.GetPendingRedrawCount(), 0);
  // Painted afresh: the background everywhere but on the line, which is
  // at x = 0.75 (pixel 75) from y = 0.2 to 0.8 (rows 80 to 20), 4 pixels
  // wide.
  EXPECT_EQ(Pixel(75, 50), kTopRed);
  EXPECT_EQ(Pixel(25, 50), kBlack);
  EXPECT_EQ(Pixel(50, 50), kBlack);
  EXPECT_EQ(Pixel(5, 95), kBlack);
}

}  // namespace save_window_test
