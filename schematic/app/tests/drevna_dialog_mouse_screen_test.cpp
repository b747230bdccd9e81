// The schematic editor on a virtual X display with a window manager,
// driven by real X input: in Analysis > Setup > Transient the fields lie
// inside the "Transient Analysis" group box and beside their labels, and a
// click in one of them puts the focus and the caret there; a triple click
// selects a field's text and Ctrl+A too. The typed values are read back
// from the design file File > Save writes, by the independent section
// reader (schematic/analysis/tests/analysis.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_dialog_mouse_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::ChooseFromMenu;
using kstv::on_display::FindXWindow;
using kstv::on_display::Output;

constexpr UINT kSetup = 5636;
constexpr int kTransientButton = 512;
constexpr int kPrintStep = 301, kFinalTime = 302, kNoPrintDelay = 303;

// Where the transient dialog lays its fields (each field's rect relative to
// the dialog window's top-left corner) and the texts it starts with, as the
// program lays them out headless.
struct TransientLayout {
  RECT printStep{}, finalTime{}, noPrintDelay{};
  std::string printStepText, finalTimeText;
};

TransientLayout HeadlessTransientLayout() {
  TransientLayout layout;
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"demo.sch"}, &started);
  if (started) {
    td::QueueDialogScript([](HWND hub) {
      SendMessage(GetDlgItem(hub, kTransientButton), BM_CLICK, 0, 0);
      SendMessage(GetDlgItem(hub, IDOK), BM_CLICK, 0, 0);
    });
    td::QueueDialogScript([&](HWND t) {
      RECT d{};
      GetWindowRect(t, &d);
      auto place = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(t, id), &r);
        OffsetRect(&r, -d.left, -d.top);
        return r;
      };
      layout.printStep = place(kPrintStep);
      layout.finalTime = place(kFinalTime);
      layout.noPrintDelay = place(kNoPrintDelay);
      char text[100] = "";
      GetDlgItemText(t, kPrintStep, text, sizeof text);
      layout.printStepText = text;
      GetDlgItemText(t, kFinalTime, text, sizeof text);
      layout.finalTimeText = text;
      SendMessage(GetDlgItem(t, IDCANCEL), BM_CLICK, 0, 0);
    });
    app->mainFrame->SendMessage(WM_COMMAND, kSetup, 0);
    td::RunUntilIdle();
  }
  td::ClearDialogScripts();
  drevna_program::StopProgram(app);
  return layout;
}

TEST(DrevnaDialogMouseOnScreen, ClicksInTheTransientDialogsFieldsTypeIntoTheClickedField) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
  const TransientLayout layout = HeadlessTransientLayout();
  ASSERT_GT(layout.finalTime.right - layout.finalTime.left, 20);
  ASSERT_GT(layout.finalTimeText.size(), 2u);
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"demo.sch"}), 0);
  const std::string frameTitle = "Kestrava Tornvik - [demo.sch]";
  ASSERT_NE(kstv::on_display::AwaitXWindow(xdotool, frameTitle), 0u)
      << "the frame did not reach the screen; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-frame");

  // Analysis > Setup, then the hub's "&Transient..." by its mnemonic.
  const unsigned long hub = ChooseFromMenu(xdotool, frameTitle, "alt+a", "t", "Analysis Setup");
  ASSERT_NE(hub, 0u) << "no \"Analysis Setup\" after Alt+A, T; "
                     << kstv::testing::ScreenshotForFailure(xwd, x, "no-hub");
  kstv::on_display::PressKeys(xdotool, hub, {"t"});
  int left = 0, top = 0;
  const unsigned long transient = kstv::on_display::PlacedXWindow(xdotool, "Transient", &left, &top, 60000);
  ASSERT_NE(transient, 0u) << "no \"Transient\" dialog; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-dialog");

  // The pointer's place: a pixel of the dialog (relative to its corner).
  auto at = [&](int dx, int dy) { return std::vector<std::string>{std::to_string(left + dx), std::to_string(top + dy)}; };
  auto middle = [](const RECT& r) { return (r.top + r.bottom) / 2; };
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), xdotool);
    Output(words);
  };
  // 1. A click right of Final Time's text puts the caret at its end: two
  //    backspaces and "us" make "...ns" into "...us".
  std::vector<std::string> move = at(layout.finalTime.right - 4, middle(layout.finalTime));
  run({"mousemove", move[0], move[1], "click", "1"});
  run({"key", "BackSpace", "BackSpace"});
  run({"type", "--delay", "20", "us"});
  // 2. A triple click in Print Step selects its text, which "5ns" replaces.
  move = at(layout.printStep.left + 8, middle(layout.printStep));
  run({"mousemove", move[0], move[1], "click", "--repeat", "3", "--delay", "80", "1"});
  run({"type", "--delay", "20", "5ns"});
  // 3. Into the empty No-Print Delay: "7ns", Ctrl+A selects it, "2ns"
  //    replaces it.
  move = at(layout.noPrintDelay.left + 8, middle(layout.noPrintDelay));
  run({"mousemove", move[0], move[1], "click", "1"});
  run({"type", "--delay", "20", "7ns"});
  run({"key", "ctrl+a"});
  run({"type", "--delay", "20", "2ns"});
  // Enter presses OK; in the hub it presses Close.
  run({"key", "Return"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "Transient") == 0; }, 30000))
      << "the dialog stayed open after Enter (a value it refused?); "
      << kstv::testing::ScreenshotForFailure(xwd, x, "dialog-open");
  run({"key", "Return"});
  ASSERT_TRUE(td::WaitUntil([&] { return FindXWindow(xdotool, "Analysis Setup") == 0; }, 30000))
      << "the hub stayed open; " << kstv::testing::ScreenshotForFailure(xwd, x, "hub-open");

  // File > Save, then the saved analysis section read back.
  const std::string before = dir.read("work/demo.sch");
  const unsigned long frame = FindXWindow(xdotool, frameTitle);
  kstv::on_display::PressKeys(xdotool, frame, {"alt+f"});
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows("#32768", nullptr).empty(); }, 30000))
      << "no File menu; " << kstv::testing::ScreenshotForFailure(xwd, x, "no-menu");
  run({"key", "s"});
  ASSERT_TRUE(td::WaitUntil([&] { return dir.read("work/demo.sch") != before; }, 30000))
      << "File > Save wrote nothing; " << kstv::testing::ScreenshotForFailure(xwd, x, "not-saved");
  std::string out;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        out.clear();
        return kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/analysis/tests/analysis.py",
                                          dir.host("work/demo.sch")},
                                         &out, true) == 0 &&
               out.find("TRAN text2") != std::string::npos;
      },
      30000))
      << "the saved design holds no transient No-Print Delay:\n"
      << out << kstv::testing::ScreenshotForFailure(xwd, x, "no-delay");
  // Expected: Print Step replaced whole, Final Time's default with its
  // last two characters typed over, No-Print Delay replaced after Ctrl+A.
  const std::string finalTime = layout.finalTimeText.substr(0, layout.finalTimeText.size() - 2) + "us";
  EXPECT_NE(out.find("TRAN text0 5ns\nTRAN text1 " + finalTime + "\nTRAN text2 2ns\n"), std::string::npos)
      << "was: Print Step \"" << layout.printStepText << "\", Final Time \"" << layout.finalTimeText << "\"\n"
      << out << kstv::testing::ScreenshotForFailure(xwd, x, "saved");
  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_dialog_mouse_screen_test
}  // namespace
