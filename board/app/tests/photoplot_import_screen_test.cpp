// File, Photoplot, Import Graphics on a virtual X display: the layer box
// opened with a click and its first layer (BoardOutline, which takes
// graphics; the board opens on its top copper, which does not) picked with
// Home and Return, the menu chosen with xdotool's keys (Alt+F, H, I), the
// film written by hand
// (board/output/tests/data/arcs_and_macros.gbr) typed into the file dialog,
// and the board window then shows on the screen pixel for pixel as the same
// import leaves it headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/app/combo_bar.h"
#include "board/app/main_frame.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/on_display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace photoplot_import_screen_test {

namespace od = kstv::on_display;
namespace td = kstv::testdriver;
using namespace trazelon_program;

constexpr UINT kImportGraphics = 32900;
constexpr char kDialogTitle[] = "Import PhotoPlot Graphics";

int LiveGraphics(PCBDesign* design) {
  int count = 0;
  for (CPtrDListNode* n = design->GetItems().GetHead(); n != nullptr; n = n->next) {
    auto* item = dynamic_cast<PCBGraphicItem*>(static_cast<PCBItem*>(n->data));
    if (item != nullptr && !item->IsFlagged() && item->GetEditLevel() <= design->GetEditLevel()) ++count;
  }
  return count;
}

TEST(TrazelonOnScreen, AFilmImportedThroughTheMenuShowsAsImportedHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!od::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  dir.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  std::ifstream in(kstv::testing::SourceDir() + "/board/output/tests/data/arcs_and_macros.gbr", std::ios::binary);
  dir.write("work/film.gbr", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const std::string board = dir.host("work/two-layer.tza");
  const std::string film = dir.win("work/film.gbr");

  // Headless: the command with the file dialog answered.
  od::Capture want;
  RECT frameRect{}, viewRect{};
  POINT boxAt{};
  std::string title;
  {
    od::HeadlessScreenAsDisplay screen;
    bool started = false;
    PCBApp* app = StartProgram({board}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    PCBView* view = GetActiveBoardView();
    ASSERT_NE(view, nullptr);
    PCBDesign* design = view->GetCanvas()->design;
    PCBComboBar& bar = app->MainFrame()->ComboBar();
    RECT box{};
    GetWindowRect(bar.layer.m_hWnd, &box);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    boxAt = POINT{(box.left + box.right) / 2 - frameRect.left, (box.top + box.bottom) / 2 - frameRect.top};
    td::Click(bar.layer.m_hWnd, (box.right - box.left) / 2, (box.bottom - box.top) / 2);
    td::RunUntilIdle();
    td::SendKey(bar.layer.m_hWnd, VK_HOME, 0);
    td::RunUntilIdle();
    td::SendKey(bar.layer.m_hWnd, VK_RETURN, 0);
    td::RunUntilIdle();
    ASSERT_NE(design->GetLayerTable()->GetCurrent(), nullptr);
    ASSERT_STREQ(design->GetLayerTable()->GetCurrent()->GetName(), "BoardOutline");
    const int before = LiveGraphics(design);
    td::CommonDialogAnswer answer;
    answer.files.push_back(film);
    td::QueueCommonDialogAnswer(answer);
    app->MainFrame()->SendMessage(WM_COMMAND, kImportGraphics, 0);
    td::RunUntilIdle();
    // Three flashes (the macro's of three items), a line and four arcs.
    ASSERT_EQ(LiveGraphics(design) - before, 10);
    want = od::CaptureWindow(view->m_hWnd);
    GetWindowRect(app->MainFrame()->m_hWnd, &frameRect);
    GetWindowRect(view->m_hWnd, &viewRect);
    char text[256] = "";
    ::GetWindowText(app->MainFrame()->m_hWnd, text, sizeof text);
    title = text;
    StopProgram(app);
  }
  ASSERT_GT(want.width, 200);
  ASSERT_GT(want.height, 200);
  DesktopReset();

  // The same import through the menu on the screen.
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1920x1080x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(od::SpawnProgramOnDisplay(programs, x, "trazelon", {board}), 0);
  const unsigned long frame = od::AwaitXWindow(xdotool, title);
  ASSERT_NE(frame, 0u) << "no frame \"" << title << "\" on the screen";
  int left = 0, top = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return od::XWindowCorner(xdotool, frame, &left, &top); }, 30000));
  od::Output({xdotool, "mousemove", "--sync", std::to_string(left + boxAt.x), std::to_string(top + boxAt.y), "click",
              "1"});
  od::Output({xdotool, "sleep", "1", "key", "Home", "sleep", "1", "key", "Return"});
  const unsigned long dialog = od::ChooseFromMenu(xdotool, title, "alt+f", {"h", "i"}, kDialogTitle);
  ASSERT_NE(dialog, 0u) << "no \"" << kDialogTitle << "\" on the screen; "
                        << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-import-menu");
  od::TypeText(xdotool, dialog, film);
  od::PressKeys(xdotool, dialog, {"Return"});
  ASSERT_TRUE(td::WaitUntil([&] { return od::FindXWindow(xdotool, kDialogTitle) == 0; }, 30000))
      << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-import-dialog");
  std::string dump, problem;
  EXPECT_TRUE(od::ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, &problem,
                                  viewRect.left - frameRect.left, viewRect.top - frameRect.top))
      << problem << "; " << kstv::testing::ScreenshotForFailure(xwd, x, "photoplot-import");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace photoplot_import_screen_test
}  // namespace
