// The part browser's name list, the library browser, the part choice
// dialog and the footprint browser over libraries written by hand (index
// lines and bodies counted here), the dialogs driven through their
// controls (the part browser dialog itself: app/tests, with the program). Expected lists
// follow from the fixture names sorted by hand; message texts are those
// of the string tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/footprint_browser_dialog.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/part_browser_list.h"
#include "schematic/dialogs/tests/browser_test_support.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/name_filter.h"
#include "schematic/library/symbol_library.h"

namespace {
namespace browser_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using browser_test_support::LibraryText;
using browser_test_support::Names;
using browser_test_support::kTwoLibraries;
using browser_test_support::Part;
using browser_test_support::VListLines;


// Fixture for the tests that need configured symbol libraries. Configure fills the shared
// registry, BuildTwoLibraries then copies its libraries into set_ and builds list_ from that set,
// so a test of the name list starts from one call. The tests of the dialogs call Configure alone
// and gather a set of their own.
class BrowserDialogs : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    UseIni("[Tornvik]\n");
  }
  // The registry is reached through a global function and not held by the fixture, so it is
  // destroyed here. Otherwise the libraries of one test would still be configured in the next and
  // shift its indexes.
  void TearDown() override {
    DestroySymbolLibraryRegistry();
    DialogTest::TearDown();
  }
  // Writes the libraries and makes them the configured ones, in order.
  void Configure(const std::vector<std::vector<Part>>& libraries) {
    // The order of the vector is the order of registration, and the tests rely on it: libraries[0]
    // becomes lib1.slb at index 0, and a name held twice counts as belonging to the earlier one.
    for (size_t i = 0; i < libraries.size(); ++i) {
      const std::string name = "libs/lib" + std::to_string(i + 1) + ".slb";
      dir.write(name, LibraryText(libraries[i]));
      // A failed ASSERT returns from this helper only, not from the test that called it. A caller
      // that must not go on has to wrap the call in ASSERT_NO_FATAL_FAILURE.
      ASSERT_EQ(GetSymbolLibraryRegistry()->AddByName(dir.win(name).c_str(), 0, 1, nullptr), 0) << name;
    }
  }
  // The two libraries configured and the list built over them.
  void BuildTwoLibraries() {
    Configure(kTwoLibraries);
    GetSymbolLibraryRegistry()->AppendLibraries(&set_, 0);
    ASSERT_EQ(list_.Build(set_), 0);
  }
  CPartBrowserList list_;
  CSymbolLibraryList set_;
};


// ---- the name list ----

TEST_F(BrowserDialogs, TheListHoldsEveryNameAndAliasOnceSortedAndFindsThemByBinarySearch) {
  // Ends the test if the list could not be built, since everything below reads its entries.
  ASSERT_NO_FATAL_FAILURE(BuildTwoLibraries());
  CPartBrowserList& list = list_;
  Names names;
  for (const CPartListEntry& e : list.Entries()) names.push_back(e.name);
  // 7400 of both libraries once; the block entry left out.
  EXPECT_EQ(names, (Names{"7400", "7402", "7404", "LS00", "R"}));
  // Find answers the position in the sorted entries and ignores case: 7400, 7402, 7404, LS00, R
  // puts "ls00" at 3. The three misses cover a gap between entries ("7401"), a name past the last
  // ("ZZZ") and one before the first ("0").
  EXPECT_EQ(list.Find("ls00"), 3);
  EXPECT_EQ(list.Find("7400"), 0);
  EXPECT_EQ(list.Find("R"), 4);
  EXPECT_EQ(list.Find("7401"), -1);
  EXPECT_EQ(list.Find("ZZZ"), -1);
  EXPECT_EQ(list.Find("0"), -1);
  // The filter only marks entries as visible. "74*" marks 7400, 7402 and 7404, three of the five,
  // and the entries themselves stay in place.
  list.ApplyFilter("74*");
  EXPECT_EQ(list.VisibleCount(), 3);
  list.ApplyFilter("");
  EXPECT_EQ(list.VisibleCount(), 3) << "an empty pattern keeps the marks";
  list.ApplyFilter("*");
  EXPECT_TRUE(list.AllVisible());
}

TEST_F(BrowserDialogs, DescriptionSearchesCreateAddAndSearchWithin) {
  ASSERT_NO_FATAL_FAILURE(BuildTwoLibraries());
  CPartBrowserList& list = list_;
  CSymbolLibraryList& set = set_;
  // Collects the marked names in entry order, so the expected lists below are sorted too. The
  // marks carry over from one search to the next, which makes the order of the calls part of the
  // test.
  auto visible = [&] {
    Names out;
    for (const CPartListEntry& e : list.Entries())
      if (e.visible) out.push_back(e.name);
    return out;
  };
  CNameFilterSet nand, quad;
  nand.filter.Parse("nand");
  quad.filter.Parse("quad");
  // Starts true so that the check after the first search proves the call cleared it.
  bool stopped = true;
  // 7400 and its alias LS00 are the first library's "quad nand".
  EXPECT_EQ(list.SearchCreate(set, nand, nullptr, &stopped), 2);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(visible(), (Names{"7400", "LS00"}));
  // "resistor" adds R; only the new match counts.
  CNameFilterSet resistor;
  resistor.filter.Parse("resistor");
  EXPECT_EQ(list.SearchAdd(set, resistor, nullptr, &stopped), 1);
  EXPECT_EQ(visible(), (Names{"7400", "LS00", "R"}));
  // Within the list, "quad" keeps the two quad names.
  EXPECT_EQ(list.SearchWithin(set, quad, nullptr, &stopped), 2);
  EXPECT_EQ(visible(), (Names{"7400", "LS00"}));
  // A progress that asks to stop stops the search.
  list.ApplyFilter("*");
  EXPECT_EQ(list.SearchCreate(set, nand, [](int, const char*) { return false; }, &stopped), 0);
  EXPECT_TRUE(stopped);
}

// ---- the library browser ----

TEST_F(BrowserDialogs, APartOfAnEarlierLibraryIsShownInParenthesesAndRefusedThere) {
  Configure({{{"7400", "first"}}, {{"R", "resistor"}}, {{"7400", "third"}, {"C", "cap"}}});
  CSymbolLibraryList set;
  GetSymbolLibraryRegistry()->AppendLibraries(&set, 0);
  LibBrowseRequest request;
  request.set = &set;
  Names libraries, first, third;
  std::string refusal, description;
  // The script is only queued here and runs while Run shows the dialog. It captures by reference,
  // so the variables it fills must outlive Run and are checked after it.
  td::QueueDialogScript([&](HWND h) {
    libraries = ListLines(h, 402);
    first = ListLines(h, 401);
    ChooseLine(h, 402, 2);
    third = ListLines(h, 401);
    ChooseLine(h, 401, 0);
    description = Text(h, 302);
    // The refusal leaves the dialog up, so the script still has to cancel it for Run to return.
    Click(h, IDOK);
    refusal = LastBox();
    Click(h, IDCANCEL);
  });
  CLibBrowserDlg dlg(&request, nullptr, 0);
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(libraries, (Names{dir.win("libs/lib1.slb"), dir.win("libs/lib2.slb"), dir.win("libs/lib3.slb")}));
  EXPECT_EQ(first, (Names{"7400"}));
  EXPECT_EQ(third, (Names{"(7400)", "C"}));
  EXPECT_EQ(description, "third");
  EXPECT_NE(refusal.find("This symbol also appears in a previous library"), std::string::npos) << refusal;
}

// The alias is not in the library shown: the set is searched.
TEST_F(BrowserDialogs, ATypedAliasIsFoundInTheFirstLibraryHoldingItAndAnswersTheEntrysName) {
  // LS00 is an alias in the second library only, while the dialog opens on R in the first. The
  // typed "ls00" must therefore give library index 1 and the entry's own name, 7400.
  Configure({{{"R", "resistor"}}, {{"7400,LS00", "quad nand"}}});
  CSymbolLibraryList set;
  GetSymbolLibraryRegistry()->AppendLibraries(&set, 0);
  LibBrowseRequest request;
  request.set = &set;
  request.partName = "R";
  std::string startLine;
  td::QueueDialogScript([&](HWND h) {
    startLine = Text(h, 301);
    SetDlgItemText(h, 301, "ls00");
    Click(h, IDOK);
  });
  CLibBrowserDlg dlg(&request, "Mark Advanced...", 0);
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(startLine, "R");
  EXPECT_EQ(request.partName, "7400");
  EXPECT_EQ(request.libraryIndex, 1);
  EXPECT_EQ(request.chosenLibrary, dir.win("libs/lib2.slb"));
  EXPECT_NE(request.foundEntry, nullptr);
}

TEST_F(BrowserDialogs, ABrowserOverNoLibraryCanOnlyBeCancelled) {
  CSymbolLibraryList none;
  LibBrowseRequest request;
  request.set = &none;
  // Both start with values the checks reject, so a script that never ran would fail the test.
  bool okEnabled = true;
  Names lines{"x"};
  td::QueueDialogScript([&](HWND h) {
    okEnabled = IsEnabled(h, IDOK);
    lines = ListLines(h, 401);
    Click(h, IDOK);
    Click(h, IDCANCEL);
  });
  CLibBrowserDlg dlg(&request, nullptr, 0);
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(lines.empty());
}

TEST_F(BrowserDialogs, ThePartChoiceListsKindOfReferencesAndRefusesARepeatedName) {
  Configure({{{"X:Y", "derived"}, {"Y", "base"}, {"Z,Y", "repeats Y"}}});
  auto* library = dynamic_cast<CSymbolLibrary*>(GetSymbolLibraryRegistry()->GetAt(0));
  ASSERT_NE(library, nullptr);
  Names lines;
  std::string picked, refusal;
  td::QueueDialogScript([&](HWND h) {
    lines = ListLines(h, 401);
    ChooseLine(h, 401, 3);
    Click(h, IDOK);
    refusal = LastBox();
    ChooseLine(h, 401, 0);
    // The field holds the bare name, without the "(AKO Y)" of the list line.
    picked = Text(h, 301);
    Click(h, IDOK);
  });
  CGetPartDlg dlg(library, nullptr, nullptr);
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(lines, (Names{"X  (AKO Y)", "Y", "Z", "(Y)"}));
  EXPECT_NE(refusal.find("This symbol name or alias appears previously in this library"), std::string::npos);
  EXPECT_EQ(picked, "X");
  EXPECT_EQ(dlg.GetName(), "X");
  EXPECT_EQ(dlg.GetIndex(), 0);
}

// ---- the footprint browser ----

class FootprintBrowser : public BrowserDialogs {
 protected:
  // Calls DialogTest::SetUp directly, passing over the one of BrowserDialogs, because the settings
  // written here must name the footprint libraries. The inherited TearDown still runs.
  void SetUp() override {
    DialogTest::SetUp();
    // Bodies of 10 bytes each ("*fp xxxxx\n"); pin counts and technology
    // on the index lines.
    dir.write("libs/a.flb",
              "*version 8.0 0\n@index\nsymloc SO8 0 10 8 smt\nsymloc SO14 10 10 14 SMT\n"
              "symloc MOUNT 20 10 0 THRU\n*fp SO8  \n*fp SO14 \n*fp MOUNT\n");
    dir.write("libs/b.flb",
              "*version 8.0 0\n@index\nsymloc DIP14 0 10 14 THRU\nsymloc SO8 10 10 8 SMT\n"
              "*fp DIP14\n*fp SO8  \n");
    UseIni("[Tornvik]\n[TRAZELON FOOTPRINTS]\nLIB1=" + dir.win("libs/a.flb") + "\nLIB2=" + dir.win("libs/b.flb") +
           "\n");
  }
  // Hides the part list of the same name in the base class; the footprint tests mean this one.
  CFootprintLibraryList list_;
};

TEST_F(FootprintBrowser, APatternWithOkFiltersAndASelectedNameCloses) {
  Names all, so, both;
  std::string status;
  td::QueueDialogScript([&](HWND h) {
    all = VListLines(h, 401);
    both = ListLines(h, 402);
    EXPECT_EQ(Text(h, 304), "ALL");
    EXPECT_EQ(Text(h, 601), "Full List");
    // The first OK finds a pattern in the name field, so it filters and keeps the dialog open.
    // Only the second, with a name selected, closes it.
    SetDlgItemText(h, 301, "SO*");
    Click(h, IDOK);
    so = VListLines(h, 401);
    status = Text(h, 601);
    // Position 1 of the filtered list, SO14 then SO8, is SO8. The script sends the selection
    // notice itself, and the pin count and technology fields are read after it.
    CVListItem(h, 401).SetCurSel(kVListThis, 1);
    Notify(h, 401, LBN_SELCHANGE);
    EXPECT_EQ(Text(h, 302), "8");
    EXPECT_EQ(Text(h, 303), "SMT");
    Click(h, IDOK);
  });
  CFootprintBrowserDlg dlg(&list_);
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  // SO8 of both libraries once.
  EXPECT_EQ(all, (Names{"DIP14", "MOUNT", "SO14", "SO8"}));
  EXPECT_EQ(both, (Names{dir.win("libs/a.flb"), dir.win("libs/b.flb")}));
  EXPECT_EQ(so, (Names{"SO14", "SO8"}));
  EXPECT_EQ(status, "Partial List - SO*");
  EXPECT_EQ(dlg.GetName(), "SO8");
}

TEST_F(FootprintBrowser, ANegativePinCountKeepsTheFootprintsWithoutPinsAndNoLibraryShowsNothing) {
  Names zero, none, thru;
  std::string status;
  td::QueueDialogScript([&](HWND h) {
    // With -5 only MOUNT stays, the one footprint whose index line gives 0 pins. "ALL" then lifts
    // the limit, so the technology choice below works on the full set again.
    SetDlgItemText(h, 304, "-5");
    Click(h, IDOK);
    zero = VListLines(h, 401);
    SetDlgItemText(h, 304, "ALL");
    Click(h, IDOK);
    // CB_SETCURSEL sends the parent no notification, so the closing of the list is reported by
    // hand. The names change on that notice, without OK.
    SendDlgItemMessage(h, 801, CB_SETCURSEL, 2, 0);
    Notify(h, 801, CBN_CLOSEUP);
    thru = VListLines(h, 401);
    Click(h, 102);
    none = VListLines(h, 401);
    status = Text(h, 601);
    Click(h, IDCANCEL);
  });
  CFootprintBrowserDlg dlg(&list_);
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(zero, (Names{"MOUNT"}));
  EXPECT_EQ(thru, (Names{"DIP14", "MOUNT"}));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(status, "Partial List - *");
}

// The name typed by hand after the last selection is the answer: the name
// the field shows, not the one chosen before.
TEST_F(FootprintBrowser, OkAnswersTheNameTheFieldShows) {
  td::QueueDialogScript([&](HWND h) {
    CVListItem(h, 401).SetCurSel(kVListThis, 0);
    Notify(h, 401, LBN_SELCHANGE);
    EXPECT_EQ(Text(h, 301), "DIP14");
    SetDlgItemText(h, 301, "SO14");
    Click(h, IDOK);
  });
  CFootprintBrowserDlg dlg(&list_);
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(dlg.GetName(), "SO14");
}

}  // namespace browser_dialogs_test
}  // namespace
