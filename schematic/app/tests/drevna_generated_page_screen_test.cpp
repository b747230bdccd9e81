// A page generated from the synthesis tool's connectivity netlist, shown by
// the program: kstv-schtool backannotate (format "KAVRO") imports a netlist
// of three gates into a design whose only page an earlier import from the
// same source made, and saves it; the new page takes that page's place, so
// it is the design's page 1, the one drevna opens. Worked out from the
// netlist and the design's ".cnl" signatures by hand: the gates P1, P2, P3
// are numbered U1, U2, U3 in netlist order and placed in a row from
// (AUTOPLACEX, AUTOPLACEY) = (200, 200), each 200 wide with AUTOPLACEX
// between (x 200, 600, 1000); a port sits on each listed pin: global "CLK"
// on the three A pins (the signature "CLK**"), local "LOAD" on P1's B,
// "DATA" on P1's Y and P2's B, "NEXT" on P2's Y and P3's B. Headless, the
// page holds those parts and port labels as shown texts; tesseract reads
// the local labels in the page rendered at 200 per cent by kstv-schtool
// render; the view's pixels as drawn headless are then looked for on a
// virtual X display, where the program runs on the same files (xwd).
#include <gtest/gtest.h>

#include <map>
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
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_generated_page_screen_test {

namespace td = kstv::testdriver;
using kstv::on_display::Capture;
using kstv::on_display::CaptureWindow;
using kstv::on_display::FrameShowsViewAsCaptured;

// A gate with its pins far apart (the labels the ports get stay clear of
// each other and of the part's texts) and the two port symbols the import
// uses by default.
std::string Library() {
  return LibraryText({
      {"GATE",
       "*symbol GATE\nd gate\n@type p\n@attributes\na 0 u 13 0 90 10 hln 100 REFDES=U?\n@pins\n"
       "p 2 12 -2 hln 100 A i 0 40 h\np 2 12 -2 hln 100 B i 0 100 h\np 2 150 -2 hln 100 Y o 200 70 u\n"
       "@graphics 200 120 0 0 10\nr 0 10 20 190 120\n"},
      {"global",
       "*symbol global\nd global port\n@type g\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
      {"offpage",
       "*symbol offpage\nd off-page port\n@type o\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
  });
}

constexpr const char* kNetlist =
    "*HEADER*\nCreatedBy Kavro 1.0\nDatabase gen\n*END HEADER*\n"
    "*PARTS*\nP1 GATE DIP14 ;\nP2 GATE DIP14 ;\nP3 GATE DIP14 ;\n*END PARTS*\n"
    "*CONNECTIONS*\nCLK P1:A P2:A P3:A ;\nLOAD P1:B ;\nDATA P1:Y P2:B ;\nNEXT P2:Y P3:B ;\n*END CONNECTIONS*\n";

// The page an earlier import from the same source left: empty but for the
// page attributes that name the source.
constexpr const char* kEarlierPage =
    "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n"
    "a 0 u 13 0 0 0 hln 100 CreatedBy=Kavro 1.0\na 0 u 13 0 0 0 hln 100 Database=gen\n@graphics\n";

// Each part of the page as its designator, its symbol's name and place.
std::vector<std::string> Parts(CSchPage* page) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = page->GetPartList()->GetHead(); n; n = n->next) {
    auto* part = static_cast<CPartInstance*>(n->data);
    const CSchPoint* at = part->GetPosition();
    const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
    out.push_back(std::string(refdes ? refdes : "") + " " + part->GetSymbolName() + " " + std::to_string(at->x) +
                  " " + std::to_string(at->y));
  }
  return out;
}

// Each shown port label with its symbol, and how many ports carry it.
std::map<std::string, int> ShownPortLabels(CSchPage* page) {
  std::map<std::string, int> out;
  for (CPtrDListNode* n = page->GetPortList()->GetHead(); n; n = n->next) {
    auto* port = static_cast<CPortInstance*>(n->data);
    CAttribute* label = FindAttrById(port->GetAttributes(), CAttribute::WK_LABEL, 0);
    if (label && label->GetShownElement() != 0) ++out[std::string(port->GetSymbolName()) + ":" + label->GetValue()];
  }
  return out;
}

TEST(DrevnaOnScreen, APageGeneratedFromAConnectivityNetlistShowsAsDrawnHeadless) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  const std::string tesseract = kstv::testing::FindTool("tesseract");
  KSTV_REQUIRE_TOOL(!tesseract.empty(), "tesseract (tesseract-ocr)");
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  dir.write("work/gen.slb", Library());
  dir.write("work/gen.sch", DesignFileText({kEarlierPage}, 100, {"\"gen\" [.slb]"}, {{"TITLE", "generated"}}));
  dir.write("work/gen.cnl", "(edif gen)\n@signatures\nCLK** clock\n");
  dir.write("work/gen.txt", kNetlist);
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string design = dir.win("work/gen.sch");

  // The import by the real tool, saved into the design's file.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "backannotate", design, "KAVRO", dir.win("work/gen.txt"), "apply"}, &out),
            0)
      << out;
  EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nsaved\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Deleting page 1\n"), std::string::npos) << out;  // the earlier import's page
  // The message on each part names its designator and its type.
  for (const char* added : {"\n0 Adding U1 as GATE\n", "\n0 Adding U2 as GATE\n", "\n0 Adding U3 as GATE\n"})
    EXPECT_NE(out.find(added), std::string::npos) << added << out;

  // The generated page as the program draws it, at 200 per cent (on the
  // screen the texts are too small for tesseract).
  ASSERT_EQ(kstv::testing::RunCapture({tool, "render", design, "1", "200", dir.win("work/page.png")}, &out), 0)
      << out;
  std::string read;
  std::set<std::string> words;
  ASSERT_TRUE(kstv::on_display::TesseractWords(tesseract, dir.host("work/page.png"), &words, &read)) << read;
  // The local ports' labels; tesseract does not take the short "CLK" for a
  // word and reads "NEXT" as "MEXT": their ports are counted headless below.
  for (const char* text : {"DATA", "LOAD"}) EXPECT_EQ(words.count(text), 1u) << text << ": " << read;

  // Headless: the page's parts and ports, the view's pixels and place.
  Capture want;
  RECT frameRect{}, viewRect{};
  std::string frameTitle;
  std::vector<std::string> parts;
  std::map<std::string, int> labels;
  {
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({design}, &started);
    ASSERT_TRUE(started);
    td::RunUntilIdle();
    if (CDrevnaView* view = app->GetActiveSchematicView()) {
      if (CPageEditContext* context = view->GetPageContext())
        if (context->currentPage) {
          parts = Parts(context->currentPage);
          labels = ShownPortLabels(context->currentPage);
        }
      want = CaptureWindow(view->GetSafeHwnd());
      GetWindowRect(app->mainFrame->GetSafeHwnd(), &frameRect);
      GetWindowRect(view->GetSafeHwnd(), &viewRect);
      frameTitle = drevna_program::FrameTitle(app);
    }
    drevna_program::StopProgram(app);
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"U1 GATE 200 200", "U2 GATE 600 200", "U3 GATE 1000 200"}));
  EXPECT_EQ(labels, (std::map<std::string, int>{
                        {"global:CLK", 3}, {"offpage:DATA", 2}, {"offpage:LOAD", 1}, {"offpage:NEXT", 2}}));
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
  std::string problem;
  EXPECT_TRUE(FrameShowsViewAsCaptured(xdotool, xwd, x, frameTitle, want, frameRect, viewRect, &problem)) << problem;

  programs.EndAll();
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
  unsetenv("DISPLAY");
}

}  // namespace drevna_generated_page_screen_test
}  // namespace
