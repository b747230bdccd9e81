// The part browser dialog with the program's holder: the list over the
// configured libraries (written by hand) filtered, searched by
// description, switched between its forms; and, in the whole program over
// examples/designs/layout.sch and examples/libraries/layout.slb, 7400
// placed from the browser and found on the saved page (three "part ...
// 7400" lines where the example has two, counted in the file text).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/dialogs/part_browser_dialog.h"
#include "schematic/dialogs/tests/browser_test_support.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/shell/part_browser.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_part_browser_test {

namespace td = kstv::testdriver;
using browser_test_support::LibraryText;
using browser_test_support::Names;
using browser_test_support::kTwoLibraries;
using browser_test_support::Part;
using browser_test_support::VListLines;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;

class DrevnaPartBrowser : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    UseIni("[Tornvik]\n");
    advanced_ = g_partBrowserAdvanced.m_value;
  }
  void TearDown() override {
    if (app_) drevna_program::StopProgram(app_);
    app_ = nullptr;
    CPartBrowserDlg::Install(false);
    SetPartBrowser(nullptr);
    delete holder_;
    holder_ = nullptr;
    // The libraries configured here go with the registry (made anew on
    // first use).
    DestroySymbolLibraryRegistry();
    g_partBrowserAdvanced.m_value = advanced_;
    DialogTest::TearDown();
  }
  // Writes the libraries and makes them the configured ones, in order.
  void Configure(const std::vector<std::vector<Part>>& libraries) {
    for (size_t i = 0; i < libraries.size(); ++i) {
      const std::string name = "libs/lib" + std::to_string(i + 1) + ".slb";
      dir.write(name, LibraryText(libraries[i]));
      Add(dir.win(name));
    }
  }
  void Add(const std::string& path) {
    ASSERT_EQ(GetSymbolLibraryRegistry()->AddByName(path.c_str(), 0, 1, nullptr), 0) << path;
  }
  // The holder with the program's dialog, the browser opened.
  HWND OpenBrowser(bool advanced) {
    g_partBrowserAdvanced.m_value = advanced ? 1 : 0;
    holder_ = new CPartBrowser;
    SetPartBrowser(holder_);
    CPartBrowserDlg::Install(true);
    holder_->Show(nullptr, nullptr);
    td::RunUntilIdle();
    const std::vector<HWND> found = td::FindWindows(nullptr, advanced ? "Part Browser Advanced" : "Part Browser Basic");
    // Opened, the browser shows.
    EXPECT_TRUE(!found.empty() && IsWindowVisible(found.back()));
    return found.empty() ? nullptr : found.back();
  }
  // The program over work/layout.sch (examples/designs), with a library of
  // examples/libraries copied to libraryPath first; its page context.
  CPageEditContext* StartOnLayout(const std::string& library, const std::string& libraryPath) {
    dir.write("work/layout.sch", drevna_program::ExampleDesignText("layout.sch"));
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/" + library, std::ios::binary);
    dir.write(libraryPath, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    bool started = false;
    app_ = drevna_program::StartProgram({"layout.sch"}, &started);
    CDrevnaView* view = started ? app_->GetActiveSchematicView() : nullptr;
    return view ? view->GetPageContext() : nullptr;
  }
  CPartBrowser* holder_ = nullptr;
  CDrevnaApp* app_ = nullptr;
  int advanced_ = 0;
};


// ---- the part browser ----

TEST_F(DrevnaPartBrowser, ThePatternFiltersTheListAndTheStarShowsTheFullListAgain) {
  Configure(kTwoLibraries);
  HWND h = OpenBrowser(false);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(VListLines(h, 401), (Names{"7400", "7402", "7404", "LS00", "R"}));
  EXPECT_EQ(Text(h, 301), "*");
  EXPECT_EQ(Text(h, 602), "Full List");
  SetDlgItemText(h, 301, "74*");
  td::RunUntilIdle();
  EXPECT_EQ(VListLines(h, 401), (Names{"7400", "7402", "7404"}));
  EXPECT_EQ(Text(h, 602), "Partial List - 74*");
  // The first match is loaded: its description shows.
  EXPECT_EQ(Text(h, 302), "quad nand");
  SetDlgItemText(h, 301, "*");
  td::RunUntilIdle();
  EXPECT_EQ(VListLines(h, 401).size(), 5u);
  EXPECT_EQ(Text(h, 602), "Full List");
  // Typing a name jumps to the first that begins with it.
  SetDlgItemText(h, 301, "l");
  td::RunUntilIdle();
  EXPECT_EQ(CVListItem(h, 401).GetCurSel(), 3);
  EXPECT_EQ(Text(h, 302), "quad nand") << "LS00 is an alias of 7400";
  // A part chosen in the library browser shows up though filtered out.
  SetDlgItemText(h, 301, "74*");
  td::RunUntilIdle();
  Names libraryLines;
  td::QueueDialogScript([&](HWND lib) {
    dialog_test_support::ChooseLine(lib, 402, 1);
    libraryLines = dialog_test_support::ListLines(lib, 401);
    dialog_test_support::ChooseLine(lib, 401, 1);
    Click(lib, IDOK);
  });
  Click(h, 104);
  td::RunUntilIdle();
  EXPECT_EQ(libraryLines, (Names{"(7400)", "R", "7404"}));
  EXPECT_EQ(VListLines(h, 401), (Names{"7400", "7402", "7404", "R"}));
  EXPECT_EQ(Text(h, 302), "resistor");
  // No schematic window: only the library browser may be the default.
  EXPECT_FALSE(IsEnabled(h, 102));
  EXPECT_FALSE(IsEnabled(h, 103));
  EXPECT_EQ(LOWORD(SendMessage(h, DM_GETDEFID, 0, 0)), 104);
  Click(h, IDCANCEL);
  td::RunUntilIdle();
  EXPECT_FALSE(holder_->IsShown());
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DrevnaPartBrowser, ADescriptionSearchFindingNothingOffersTheOldListAndNoLeavesItEmpty) {
  Configure(kTwoLibraries);
  HWND h = OpenBrowser(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(dialog_test_support::ComboLines(h, 801),
            (Names{"Create New Part List", "Add to Part List", "Search within Part List"}));
  SetDlgItemText(h, 303, "capacitor");
  Click(h, 108);
  td::RunUntilIdle();
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(LastBox().find("There were 0 matches\nDo you want to restore back to the previous list?"),
            std::string::npos)
      << LastBox();
  EXPECT_TRUE(VListLines(h, 401).empty()) << "No (the default) keeps the empty result";
  EXPECT_EQ(Text(h, 602), "Found 0 items");
  // Yes brings the old list back.
  td::QueueMessageBoxAnswer(IDYES);
  Click(h, 108);
  td::RunUntilIdle();
  EXPECT_TRUE(VListLines(h, 401).empty()) << "the list before was the empty one";
  SetDlgItemText(h, 303, "*");
  Click(h, 108);
  td::RunUntilIdle();
  EXPECT_EQ(VListLines(h, 401).size(), 5u);
  SetDlgItemText(h, 303, "nand");
  Click(h, 108);
  td::RunUntilIdle();
  EXPECT_EQ(VListLines(h, 401), (Names{"7400", "LS00"}));
  EXPECT_EQ(Text(h, 602), "Found 2 items");
}

TEST_F(DrevnaPartBrowser, SwitchingTheFormKeepsTheFilterThePartAndThePosition) {
  Configure(kTwoLibraries);
  HWND h = OpenBrowser(false);
  ASSERT_NE(h, nullptr);
  SetDlgItemText(h, 301, "74*");
  td::RunUntilIdle();
  SetWindowPos(h, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Click(h, 105);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(g_partBrowserAdvanced.m_value, 1);
  const std::vector<HWND> advanced = td::FindWindows(nullptr, "Part Browser Advanced");
  ASSERT_EQ(advanced.size(), 1u);
  HWND a = advanced[0];
  EXPECT_TRUE(holder_->IsShown());
  EXPECT_EQ(VListLines(a, 401), (Names{"7400", "7402", "7404"}));
  EXPECT_EQ(Text(a, 301), "7400");
  EXPECT_EQ(Text(a, 304), dir.win("libs/lib1.slb"));
  const RECT r = dialog_test_support::WindowRect(a);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
}

// The advanced form's preview shows the selected symbol: 7400 of
// examples/libraries/layout.slb has a body and pins, so the button holds
// pixels other than its white background; with no part it is all white.
TEST_F(DrevnaPartBrowser, ThePreviewDrawsTheSelectedSymbolAndIsBlankWithoutOne) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/layout.slb", std::ios::binary);
  dir.write("libs/layout.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  Add(dir.win("libs/layout.slb"));
  HWND h = OpenBrowser(true);
  ASSERT_NE(h, nullptr);
  HWND preview = GetDlgItem(h, 109);
  ASSERT_NE(preview, nullptr);
  auto inked = [&] {
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(preview);
    td::RunUntilIdle();
    RECT r{};
    GetClientRect(preview, &r);
    HDC dc = GetDC(preview);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    ReleaseDC(preview, dc);
    return n;
  };
  SetDlgItemText(h, 301, "7400");
  td::RunUntilIdle();
  EXPECT_EQ(Text(h, 302), "Two-input nand gate, one of four in a package");
  EXPECT_GT(inked(), 20);
  SetDlgItemText(h, 301, "ZZ*");
  td::RunUntilIdle();
  EXPECT_TRUE(VListLines(h, 401).empty());
  EXPECT_EQ(inked(), 0);
}

// ---- in the program ----

// The lines of the saved design that place a part of that name.
int PartLines(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string word, number, part;
    if (fields >> word >> number >> part && word == "part" && part == name) ++n;
  }
  return n;
}

TEST_F(DrevnaPartBrowser, SevenFourHundredIsPlacedFromTheBrowserAndSavedAndAFilteredOutNameAsksFirst) {
  CPageEditContext* context = StartOnLayout("layout.slb", "libraries/layout.slb");
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(PartLines(dir.read("work/layout.sch"), "7400"), 2);
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_TRUE(td::PickMenuItem(app_->mainFrame->m_hWnd, "&Draw/&Get New Part..."));
  td::RunUntilIdle();
  const std::vector<HWND> found = td::FindWindows(nullptr, "Part Browser Basic");
  ASSERT_EQ(found.size(), 1u);
  HWND h = found[0];
  EXPECT_EQ(VListLines(h, 401), (Names{"7400", "RES"}));
  EXPECT_TRUE(IsEnabled(h, 102));
  // RES filtered out: the question comes first, and No places nothing.
  SetDlgItemText(h, 301, "74*");
  td::RunUntilIdle();
  EXPECT_EQ(VListLines(h, 401), (Names{"7400"}));
  SetDlgItemText(h, 301, "RES");
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  SetFocus(GetDlgItem(h, 102));
  Click(h, 102);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Part Name 'RES' exists, but is not in the current list.\nDo you want to "
                                        "place anyways?"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(context->foundSymbol, nullptr);
  // 7400 hangs on the pointer and a click puts it on the page.
  SetDlgItemText(h, 301, "7400");
  Click(h, 102);
  td::RunUntilIdle();
  EXPECT_EQ(context->partName, "7400");
  EXPECT_EQ(context->lastCommand, 4610);
  EXPECT_EQ(GetPartBrowser()->RecentNames().back(), "7400");
  HWND viewWindow = view->m_hWnd;
  RECT client{};
  GetClientRect(viewWindow, &client);
  const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
  SendMessage(viewWindow, WM_MOUSEMOVE, 0, at);
  SendMessage(viewWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(viewWindow, WM_LBUTTONUP, 0, at);
  td::RunUntilIdle();
  CEditWindow* window = app_->GetActiveViewEditWindow();
  ASSERT_NE(window, nullptr);
  const std::string saved = dir.win("work/placed.sch");
  ASSERT_EQ(app_->SaveDesign(window, context->shownSchematic, saved.c_str(), 0), 0);
  EXPECT_EQ(PartLines(dir.read("work/placed.sch"), "7400"), 3);
}

// Mark Advanced chooses the marker in the library browser over the
// program's marker library (examples/libraries/marker.slb on LIBPATH).
TEST_F(DrevnaPartBrowser, MarkAdvancedChoosesTheMarkerInTheLibraryBrowser) {
  UseIni("[KESTRAVA]\nLIBPATH=" + dir.win("libs") + "\n[Tornvik]\n");
  CPageEditContext* context = StartOnLayout("marker.slb", "libs/marker.slb");
  ASSERT_NE(context, nullptr);
  std::string title;
  Names libraries, parts;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    libraries = dialog_test_support::ListLines(h, 402);
    parts = dialog_test_support::ListLines(h, 401);
    dialog_test_support::ChooseLine(h, 401, 2);
    Click(h, IDOK);
  });
  ASSERT_TRUE(td::PickMenuItem(app_->mainFrame->m_hWnd, "&Markers/Mark &Advanced..."));
  td::RunUntilIdle();
  EXPECT_EQ(title, "Mark Advanced...");
  EXPECT_EQ(libraries, (Names{dir.win("libs/marker.slb")}));
  EXPECT_EQ(parts, (Names{"nodeMarker", "vdiffMarker", "iMarker"}));
  EXPECT_EQ(context->lastMarkerName, "iMarker");
}

// Escape typed into the open browser, of either form, goes through the
// program's own message loop as the keyboard gives it and closes the
// browser as its Cancel does, from the name field and from the list.
TEST_F(DrevnaPartBrowser, EscapeClosesTheOpenBrowserOfEitherForm) {
  CPageEditContext* context = StartOnLayout("layout.slb", "libraries/layout.slb");
  ASSERT_NE(context, nullptr);
  const struct {
    bool advanced;
    const char* title;
    int field;
  } cases[] = {{false, "Part Browser Basic", CPartBrowserDlg::kNameField},
               {false, "Part Browser Basic", CPartBrowserDlg::kList},
               {true, "Part Browser Advanced", CPartBrowserDlg::kNameField}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + ", focus in control " + std::to_string(c.field));
    g_partBrowserAdvanced.m_value = c.advanced ? 1 : 0;
    ASSERT_TRUE(td::PickMenuItem(app_->mainFrame->m_hWnd, "&Draw/&Get New Part..."));
    td::RunUntilIdle();
    const std::vector<HWND> found = td::FindWindows(nullptr, c.title);
    ASSERT_EQ(found.size(), 1u);
    HWND h = found[0];
    ASSERT_TRUE(IsWindowVisible(h));
    SetFocus(GetDlgItem(h, c.field));
    ASSERT_EQ(GetFocus(), GetDlgItem(h, c.field));
    td::SendKeyChord(GetFocus(), VK_ESCAPE, 27, 0);
    MSG peek;
    for (int i = 0; i < 100000 && PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) && app_->PumpMessage(); ++i) {
    }
    td::RunUntilIdle();
    EXPECT_FALSE(IsWindow(h) && IsWindowVisible(h)) << "the browser is still open";
  }
}

}  // namespace drevna_part_browser_test
}  // namespace
