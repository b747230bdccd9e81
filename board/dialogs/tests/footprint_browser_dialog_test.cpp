// The board editor's footprint browser over a real footprint library (the
// example board library with a pinless SMT mark added): the pin filter,
// Search, the layouts and the setting that remembers them, OK's refusals
// and the footprint it hands over, Statistics; and the footprint problem
// dialog's Browse and Statistics through it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/footprint_browser_dialog.h"
#include "board/dialogs/footprint_problem_dialogs.h"
#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/pathname.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"

namespace footprint_browser_dialog_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using D = PcbFootprintBrowserDialog;

std::string Field(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

Lines Shown(HWND dialog) {
  Lines lines;
  CVListItem list(dialog, D::kList);
  const int total = list.GetTotal();
  for (int i = 0; i < total; ++i) {
    char text[256] = "";
    list.GetText(i, text);
    lines.push_back(text);
  }
  return lines;
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

int Width(HWND dialog) {
  RECT frame{};
  GetWindowRect(dialog, &frame);
  return frame.right - frame.left;
}

void Click(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void Choose(HWND dialog, int row) {
  CVListItem(dialog, D::kList).SetCurSel(kVListThis, row);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(D::kList, LBN_SELCHANGE), 0);
}

Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

class FootprintBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAdvanced_ = g_fpBrowserAdvanced.m_value;
    g_fpBrowserAdvanced.m_value = 0;
    g_fpBrowserAdvanced.m_changed = 0;
    td::ClearMessageBoxLog();
    // The example's three footprints (DIP14 14 pins, DIP4 4, AXIAL 2, all
    // THRU) and MARK, a pinless SMT footprint appended after their bodies,
    // which take 812 + 500 + 678 = 1990 bytes.
    std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(source), {});
    const std::string mark = "*footprint MARK 0 SMT\n@graphics\nline [BoundaryTop] 0 0 0.1 0 0 0\n";
    const std::string axial = "symloc AXIAL 1312 678 2 THRU\n";
    const size_t at = text.find(axial);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + axial.size(), "symloc MARK 1990 " + std::to_string(mark.size()) + " 0 SMT\n");
    text += mark;
    dir_.write("work/board.flb", text);
    path_ = dir_.win("work/board.flb");
    auto* library = new FPLibrary;
    ASSERT_EQ(library->Read(CPathName(path_.c_str())), 0);
    libraries_.libraries.AddTail(library);
    libraries_.ownsLibraries = 1;
    libraries_.loaded = 1;
    design_.GetComponentSources().footprintLibraries = &libraries_;
  }
  void TearDown() override {
    design_.GetComponentSources().footprintLibraries = nullptr;
    g_fpBrowserAdvanced.m_value = savedAdvanced_;
  }
  // A browser whose Statistics lands in statistics_.
  std::unique_ptr<D> Browser() {
    return std::make_unique<D>(&design_, &libraries_, [this](PCBFootprint* f) { statistics_.push_back(f->GetName()); });
  }

  kstv::testing::TestDir dir_;
  std::string path_;
  CFootprintLibraryList libraries_;
  PCBDesign design_;
  Lines statistics_;
  int savedAdvanced_ = 0;
};

// The pin filter after Search: a count keeps the footprints of that many
// pins; a text that is no number ("abc") and a negative one ("-3") both
// ask for 0 pins, so MARK alone is left; "ALL" lists everything, sorted
// by name. The library filter and its buttons are hidden.
TEST_F(FootprintBrowserTest, PinFilterTextsThatAreNoCountAskForNoPins) {
  const struct {
    const char* pins;
    Lines shown;
  } cases[] = {{"abc", {"MARK"}},
               {"-3", {"MARK"}},
               {"4", {"DIP4"}},
               {"ALL", {"AXIAL", "DIP14", "DIP4", "MARK"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pins);
    Lines shown;
    bool filterShown = true;
    td::QueueDialogScript([&](HWND h) {
      filterShown = Visible(h, D::kLibraries) || Visible(h, D::kSelectAll) || Visible(h, D::kUnselectAll);
      if (std::string(c.pins) == "ALL") SetDlgItemText(h, D::kPinFilter, "2");
      if (std::string(c.pins) == "ALL") Click(h, D::kSearchId);
      SetDlgItemText(h, D::kPinFilter, c.pins);
      Click(h, D::kSearchId);
      shown = Shown(h);
      PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    auto browser = Browser();
    EXPECT_EQ(browser->DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(filterShown);
    EXPECT_EQ(browser->SelectedFootprint(), nullptr);
  }
}

// Each browser lists the libraries as they are when it opens: a library
// joining the list after a first browser has listed it shows its
// footprint (PLUG) in the next one.
TEST_F(FootprintBrowserTest, EachBrowserListsTheLibrariesAsTheyAreWhenItOpens) {
  Lines first, second;
  td::QueueDialogScript([&](HWND h) {
    first = Shown(h);
    PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Browser()->DoModal(nullptr), IDCANCEL);
  // The record starts the library's records, so it is at 0; its length is
  // the text's.
  const std::string plug = "*footprint PLUG 0 SMT\n@graphics\nline [BoundaryTop] 0 0 0.1 0 0 0\n";
  dir_.write("work/extra.flb",
             "*version 8.0 207336334\n@index\nsymloc PLUG 0 " + std::to_string(plug.size()) + " 0 SMT\n" + plug);
  auto* extra = new FPLibrary;
  ASSERT_EQ(extra->Read(CPathName(dir_.win("work/extra.flb").c_str())), 0);
  libraries_.libraries.AddTail(extra);
  td::QueueDialogScript([&](HWND h) {
    second = Shown(h);
    PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Browser()->DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(first, (Lines{"AXIAL", "DIP14", "DIP4", "MARK"}));
  EXPECT_EQ(second, (Lines{"AXIAL", "DIP14", "DIP4", "MARK", "PLUG"}));
}

// Advanced, then Cancel: the advanced controls replace the basic buttons,
// the dialog is 1.3 times as wide, and PcbFPBrowserAdvanced becomes ON
// (marked changed), so the next browser starts advanced; that one switched
// back to basic and closed with OK turns the setting off again. A browser
// closed in the layout it started with leaves the setting alone.
TEST_F(FootprintBrowserTest, TheLayoutABrowserClosesInIsTheNextOnesStart) {
  int basicWidth = 0, advancedWidth = 0;
  bool basicButtons = true, advancedButtons = false;
  td::QueueDialogScript([&](HWND h) {
    EXPECT_FALSE(Visible(h, D::kPreviewId));
    EXPECT_TRUE(Visible(h, D::kAdvancedId));
    basicWidth = Width(h);
    Click(h, D::kAdvancedId);
    advancedWidth = Width(h);
    basicButtons = Visible(h, IDOK) || Visible(h, IDCANCEL) || Visible(h, D::kAdvancedId);
    advancedButtons = Visible(h, D::kPreviewId) && Visible(h, D::kPreviewFrameId) && Visible(h, D::kStatisticsId) &&
                      Visible(h, D::kAdvancedOkId) && Visible(h, D::kAdvancedCancelId) && Visible(h, D::kBasicId);
    Click(h, D::kAdvancedCancelId);
  });
  auto first = Browser();
  EXPECT_EQ(first->DoModal(nullptr), IDCANCEL);
  EXPECT_FALSE(basicButtons);
  EXPECT_TRUE(advancedButtons);
  EXPECT_NEAR(advancedWidth, basicWidth * 1.3, 1.0);
  EXPECT_EQ(g_fpBrowserAdvanced.m_value, 1);
  EXPECT_EQ(g_fpBrowserAdvanced.m_changed, 1);

  g_fpBrowserAdvanced.m_changed = 0;
  bool startedAdvanced = false;
  td::QueueDialogScript([&](HWND h) {
    startedAdvanced = Visible(h, D::kPreviewId) && !Visible(h, IDOK);
    Click(h, D::kBasicId);
    Click(h, IDOK);
  });
  auto second = Browser();
  EXPECT_EQ(second->DoModal(nullptr), IDOK);
  EXPECT_TRUE(startedAdvanced);
  EXPECT_EQ(g_fpBrowserAdvanced.m_value, 0);
  EXPECT_EQ(g_fpBrowserAdvanced.m_changed, 1);

  g_fpBrowserAdvanced.m_changed = 0;
  td::QueueDialogScript([&](HWND h) { Click(h, IDCANCEL); });
  auto third = Browser();
  EXPECT_EQ(third->DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(g_fpBrowserAdvanced.m_value, 0);
  EXPECT_EQ(g_fpBrowserAdvanced.m_changed, 0);
}

// The first footprint is selected when the browser opens, with its
// library shown. OK refuses an empty name and a name no library holds,
// staying open; a pattern filters and selects the first footprint it
// leaves; a footprint chosen in the list shows its pin count in the pin
// filter, and OK hands it over, read from its library.
TEST_F(FootprintBrowserTest, OkRefusesWhatItCannotHandOverAndFiltersAPattern) {
  std::string first, firstLibrary, afterPattern, pins;
  Lines refusals, patterned;
  td::QueueDialogScript([&](HWND h) {
    first = Field(h, D::kNameField);
    firstLibrary = Field(h, D::kLibraryShownId);
    SetDlgItemText(h, D::kNameField, "  ");
    Click(h, IDOK);
    SetDlgItemText(h, D::kNameField, "NOPE");
    Click(h, IDOK);
    refusals = TakeBoxes();
    SetDlgItemText(h, D::kNameField, "DIP*");
    Click(h, IDOK);
    EXPECT_TRUE(IsWindow(h));
    patterned = Shown(h);
    afterPattern = Field(h, D::kNameField);
    Choose(h, 1);
    pins = Field(h, D::kPinFilter);
    Click(h, IDOK);
  });
  auto browser = Browser();
  EXPECT_EQ(browser->DoModal(nullptr), IDOK);
  EXPECT_EQ(first, "AXIAL");
  EXPECT_EQ(firstLibrary, path_);
  EXPECT_EQ(refusals, (Lines{"Cannot have an empty footprint name.", "No footprint definition found: NOPE"}));
  EXPECT_EQ(patterned, (Lines{"DIP14", "DIP4"}));
  EXPECT_EQ(afterPattern, "DIP14");
  EXPECT_EQ(pins, "4");
  ASSERT_NE(browser->SelectedFootprint(), nullptr);
  EXPECT_STREQ(browser->SelectedFootprint()->GetName(), "DIP4");
  EXPECT_EQ(browser->GetName(), "DIP4");
  EXPECT_EQ(browser->SelectedLibrary(), path_);
}

// A technology picked applies the pin filter typed beside it as well and
// clears the name: SMT with "0" typed leaves MARK; THRU with "ALL" the
// three through-hole footprints.
TEST_F(FootprintBrowserTest, ATechnologyPickedFiltersWithThePinsTypedAndClearsTheName) {
  const struct {
    int technology;  // line of 801: ALL, SMT, THRU
    const char* pins;
    Lines shown;
  } cases[] = {{1, "0", {"MARK"}}, {2, "ALL", {"AXIAL", "DIP14", "DIP4"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pins);
    Lines shown;
    std::string name = "(unread)";
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, D::kPinFilter, c.pins);
      SendDlgItemMessage(h, D::kTechnologyBox, CB_SETCURSEL, c.technology, 0);
      SendMessage(h, WM_COMMAND, MAKEWPARAM(D::kTechnologyBox, CBN_CLOSEUP), 0);
      shown = Shown(h);
      name = Field(h, D::kNameField);
      PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    auto browser = Browser();
    EXPECT_EQ(browser->DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(name, "");
  }
}

// Statistics reports the loaded footprint; with none (a filter that leaves
// nothing) it asks for a selection first.
TEST_F(FootprintBrowserTest, StatisticsNeedAFootprint) {
  Lines boxes;
  std::string library;
  td::QueueDialogScript([&](HWND h) {
    Click(h, D::kAdvancedId);
    Click(h, D::kStatisticsId);
    SetDlgItemText(h, D::kPinFilter, "99");
    Click(h, D::kSearchId);
    library = Field(h, D::kLibraryShownId);
    Click(h, D::kStatisticsId);
    boxes = TakeBoxes();
    Click(h, D::kAdvancedCancelId);
  });
  auto browser = Browser();
  EXPECT_EQ(browser->DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(statistics_, (Lines{"AXIAL"}));
  EXPECT_EQ(library, "");
  EXPECT_EQ(boxes, (Lines{"Please make a selection before you click 'Statistics'"}));
}

// The problem dialog of a package without footprint (kind 3, U1 of
// package SO8): Statistics reports nothing for a name no library holds;
// Browse then Cancel keeps the dialog; Browse with DIP4 chosen puts DIP4
// on U1, says every problem is resolved and ends with 1.
TEST_F(FootprintBrowserTest, TheProblemDialogBrowsesForTheFootprintItPuts) {
  PCBItemContext ctx;
  ctx.design = &design_;
  ctx.layers = design_.GetLayerTable();
  PCBFootprint* none = design_.AdoptFootprint(std::make_unique<PCBFootprint>("NONE"));
  CPackageDef* package = design_.AdoptPackage(std::make_unique<CPackageDef>("SO8", nullptr, nullptr));
  auto* binding = new PCBFootprintBinding(package, none);
  design_.GetComponentSources().bindings.push_back(binding);
  int counter = 0;
  auto* component = new PCBComponent(0.0, 0.0, binding, "U1", design_.GetLayerTable()->GetTop(), &ctx);
  *component->GetFlagWord() |= PCB_COMP_NOT_ASSIGNED;
  design_.AddReadItem(&counter, component);
  bool stayed = false;
  Lines fixedBoxes;
  td::QueueDialogScript([&](HWND h) {
    Click(h, FootprintProblemDialog::kStatisticsId);
    td::QueueDialogScript([](HWND browser) { Click(browser, IDCANCEL); });
    Click(h, FootprintProblemDialog::kBrowseId);
    stayed = IsWindow(h) != FALSE;
    TakeBoxes();
    td::QueueDialogScript([](HWND browser) {
      SetDlgItemText(browser, D::kNameField, "DIP4*");
      Click(browser, IDOK);
      Click(browser, IDOK);
    });
    PostMessage(h, WM_COMMAND, MAKEWPARAM(FootprintProblemDialog::kBrowseId, BN_CLICKED), 0);
  });
  FootprintProblemDialog dialog(&design_, &ctx, 3, "SO8", {"U1"}, nullptr,
                                [this](PCBFootprint* f) { statistics_.push_back(f->GetName()); });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(statistics_.empty());
  auto* fixed = dynamic_cast<PCBComponent*>(design_.FindComponentByRefdes("U1"));
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(fixed->GetFootprint(), nullptr);
  EXPECT_STREQ(fixed->GetFootprint()->GetName(), "DIP4");
  const Lines boxes = TakeBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "All footprint problems have been resolved.");

  // Statistics of a package whose name a library footprint has.
  td::QueueDialogScript([](HWND h) {
    Click(h, FootprintProblemDialog::kStatisticsId);
    PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  FootprintProblemDialog named(&design_, &ctx, 2, "DIP14", {"U1"}, nullptr,
                               [this](PCBFootprint* f) { statistics_.push_back(f->GetName()); });
  EXPECT_EQ(named.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(statistics_, (Lines{"DIP14"}));
}

}  // namespace footprint_browser_dialog_test
