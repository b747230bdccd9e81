// The number a resistor placed in the running program gets, on a design
// whose resistors were numbered by hand (their designators written in the
// file, no counter for the template "R?" in its header, or a counter behind
// them). The part is named in the part bar ("R" of the simulation library,
// whose REFDES template is "R?"), placed with a click in the view and the
// placing ended with Esc; the design is saved and the file's lines are
// read back: the REFDES of every part and the header's counter lines
// ("<template> <next number>" between the "u" line and the first section).
//
// Expected by hand: the counter starts at 1 when the template has none
// (and at its own number otherwise) and passes over every number a part of
// the design already carries, so the new resistor gets the first free
// number from there and the counter is left one beyond it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/output_device.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_name_counter_test {

namespace td = kstv::testdriver;

constexpr UINT kSave = 57603;

// A resistor numbered by hand: its own REFDES and package reference.
std::string Resistor(int id, int x, const std::string& designator) {
  return "part " + std::to_string(id) + " R " + std::to_string(x) + " 100 h\n" +
         "a 0 s 13 0 10 -8 hln 100 REFDES=" + designator + "\n" + "a 0 s 0:13 0 0 0 hln 100 PKGREF=" +
         designator + "\n";
}

// The design file: the simulation library, the counter lines, one page per
// entry of pages holding its parts.
std::string Design(const std::string& counters, const std::vector<std::string>& pages) {
  std::string index, blocks;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string block = "*page " + number + " 0 0 0 iA\n@parts\n" + pages[i];
    index += "pageloc " + number + " " + std::to_string(blocks.size()) + " " + std::to_string(block.size()) + " P" +
             number + "\n";
    blocks += block;
  }
  return "*version 8.0 0\nu 40\n" + counters + "@libraries\n\"..\\libraries\\sim\" [.slb]\n@attributes\n@index\n" +
         index + "@status\n" + blocks;
}

// What the saved file says: every part's REFDES, in file order, and the
// header's counter lines.
struct Saved {
  std::vector<std::string> designators;
  std::vector<std::string> counters;
};

Saved Read(const std::string& text) {
  Saved saved;
  std::istringstream lines(text);
  bool header = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("u ", 0) == 0) {
      header = true;
      continue;
    }
    if (!line.empty() && line[0] == '@') header = false;
    if (header) saved.counters.push_back(line);
    const std::size_t at = line.find(" REFDES=");
    if (line.rfind("a ", 0) == 0 && at != std::string::npos) saved.designators.push_back(line.substr(at + 8));
  }
  return saved;
}

TEST(DrevnaNameCounters, APlacedResistorNeverGetsANumberAPartOfTheDesignCarries) {
  const struct {
    const char* what;
    std::string counters;
    std::vector<std::string> pages;  // the new resistor goes on the first
    std::vector<std::string> designators;  // afterwards, in file order
    std::vector<std::string> counted;
  } cases[] = {
      {"R1 to R3 by hand, no counter",
       "",
       {Resistor(2, 100, "R1") + Resistor(3, 200, "R2") + Resistor(4, 300, "R3")},
       {"R1", "R2", "R3", "R4"},
       {"R? 5"}},
      {"R1 and R3 by hand, no counter: the gap is used",
       "",
       {Resistor(2, 100, "R1") + Resistor(3, 300, "R3")},
       {"R1", "R3", "R2"},
       {"R? 3"}},
      {"the counter at 2, R2 typed by hand since",
       "R? 2\n",
       {Resistor(2, 100, "R1") + Resistor(3, 200, "r2")},
       {"R1", "r2", "R3"},
       {"R? 4"}},
      {"R2 by hand on the second page, which is not shown",
       "",
       {Resistor(2, 100, "R1"), Resistor(3, 100, "R2")},
       {"R1", "R3", "R2"},
       {"R? 4"}},
      {"nothing numbered: the counter's own numbering", "", {""}, {"R1"}, {"R? 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testing::TestDir dir;
    drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
    dir.write("work/counted.sch", Design(c.counters, c.pages));
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/sim.slb", std::ios::binary);
    dir.write("libraries/sim.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    bool started = false;
    CDrevnaApp* app = drevna_program::StartProgram({"counted.sch"}, &started);
    ASSERT_TRUE(started);
    const int kept = g_autoRpt.m_value;
    g_autoRpt.m_value = 0;
    CDrevnaView* view = app->GetActiveSchematicView();
    ASSERT_NE(view, nullptr);
    CPageEditContext* context = view->GetPageContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->currentPage, nullptr);

    CPartNameCombo& combo = app->mainFrame->m_partBar.combo;
    combo.SetWindowText("R");
    HWND edit = GetWindow(combo.m_hWnd, GW_CHILD);
    MSG msg{edit ? edit : combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    app->PreTranslateMessage(&msg);
    td::RunUntilIdle();
    EXPECT_EQ(context->mode, 8) << "the part does not follow the pointer";
    CSchPoint at(400, 200);
    CEditWindow* window = view->GetEditWindow();
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&at);
    window->EndDrawing();
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, where);
    SendMessage(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessage(view->m_hWnd, WM_LBUTTONUP, 0, where);
    SendMessage(view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    td::RunUntilIdle();
    app->mainFrame->SendMessage(WM_COMMAND, kSave, 0);
    td::RunUntilIdle();
    const Saved saved = Read(dir.read("work/counted.sch"));
    EXPECT_EQ(saved.designators, c.designators);
    EXPECT_EQ(saved.counters, c.counted);

    g_autoRpt.m_value = kept;
    drevna_program::ReleaseDesktop(app);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
}

}  // namespace drevna_name_counter_test
}  // namespace
