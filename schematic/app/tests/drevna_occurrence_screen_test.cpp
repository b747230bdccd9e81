// The layout example after a back annotation from the board editor, shown
// by the program: kstv-schtool backannotate renames U1 to U3 (the backward
// file "*refrename 1 u1 u2", "*refrename 2 U2 U3" is one rename U1 -> U3)
// and saves the occurrence records; drevna opens the design and its page
// shows the gates as U3A and U3B (REFDES is PKGREF followed by GATE).
// Headless, the page's parts hold those designators as shown texts; the
// window's pixels as drawn headless are then looked for on a virtual X
// display, where the program runs on the same files (xwd); tesseract
// reads both designators in the page rendered at 200 per cent by
// kstv-schtool render.
#include <gtest/gtest.h>

#include <set>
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
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_occurrence_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::FindXWindow;
using kstv::on_display::ShowsAsCaptured;

// The schematic view of the program's active window, null when none.
CDrevnaView* ActiveView(CDrevnaApp* app) {
  CMDIChildWnd* child = app && app->mainFrame ? app->mainFrame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<CDrevnaView*>(child->GetActiveView()) : nullptr;
}

// The REFDES texts the parts of page show (attributes drawn with an
// element), in part order.
std::vector<std::string> ShownDesignators(CSchPage* page) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = page->GetPartList()->GetHead(); n; n = n->next) {
    auto* part = static_cast<CSchObject*>(n->data);
    CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
    if (refdes && refdes->GetShownElement() != 0) out.push_back(refdes->GetValue());
  }
  return out;
}

TEST(DrevnaOnScreen, TheBackAnnotatedLayoutShowsU3AAndU3BAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string tesseract = kstv::testing::FindTool("tesseract");
  KSTV_REQUIRE_TOOL(!tesseract.empty(), "tesseract (tesseract-ocr)");
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(
      dir, "[Tornvik]\n",
      {"designs/layout.sch", "designs/layout.xrf", "libraries/layout.slb", "libraries/layout.plb"});

  // The board editor's change file applied and saved by the tool.
  dir.write("work/change.bco", "*Kestrava backwardECO\n*refrename 1\nu1 u2\n*refrename 2\nU2 U3\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "backannotate",
                                       dir.win("work/designs/layout.sch"), "TRAZELON", dir.win("work/change.bco"),
                                       "apply"},
                                      &out),
            0)
      << out;
  EXPECT_EQ(out, "result 0\nfully 1\nsaved\n");
  const std::string design = dir.win("work/designs/layout.sch");

  // The page as the program draws it, rendered at 200 per cent (on the
  // screen the texts are too small for tesseract): both designators read.
  const std::string png = dir.host("work/page.png");
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "render", design, "1", "200",
                                       dir.win("work/page.png")},
                                      &out),
            0)
      << out;
  std::string read;
  std::set<std::string> words;
  ASSERT_TRUE(kstv::on_display::TesseractWords(tesseract, png, &words, &read)) << read;
  EXPECT_EQ(words.count("U3A"), 1u) << read;
  EXPECT_EQ(words.count("U3B"), 1u) << read;
  EXPECT_EQ(words.count("U1A") + words.count("U1B"), 0u) << read;

  // Headless: the page's designators, the view's pixels and place.
  Capture want;
  RECT frameRect{}, viewRect{};
  std::string frameTitle;
  std::vector<std::string> shown;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    if (CDrevnaView* view = ActiveView(app)) {
      if (CPageEditContext* context = view->GetPageContext())
        if (context->currentPage) shown = ShownDesignators(context->currentPage);
      want = CaptureWindow(view->GetSafeHwnd());
      GetWindowRect(app->mainFrame->GetSafeHwnd(), &frameRect);
      GetWindowRect(view->GetSafeHwnd(), &viewRect);
      frameTitle = drevna_program::FrameTitle(app);
    }
    drevna_program::StopProgram(app);
  }
  // Parts 1 and 2 (the gates) before the four resistors.
  EXPECT_EQ(shown, (std::vector<std::string>{"U3A", "U3B", "R1", "R2", "R3", "R4"}));
  ASSERT_GT(want.width, 100);
  ASSERT_GT(want.height, 100);
  std::set<unsigned> colours(want.pixels.begin(), want.pixels.end());
  EXPECT_GE(colours.size(), 3u) << "the page is drawn";
  DesktopReset();

  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {design}), 0);
  unsigned long frame = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (frame = FindXWindow(xdotool, frameTitle)) != 0; }, 60000))
      << "no frame \"" << frameTitle << "\" on the screen";
  std::string dump, problem;
  int left = 0, top = 0;
  const int dx = viewRect.left - frameRect.left, dy = viewRect.top - frameRect.top;
  const bool same = ShowsAsCaptured(xdotool, xwd, x, frame, want, &dump, &left, &top, &problem, dx, dy);
  EXPECT_TRUE(same) << problem;

  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_occurrence_screen_test
}  // namespace
