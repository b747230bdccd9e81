// The package wizard driven headless page by page through the test driver:
// each queued script answers one page (or a dialog a page opens), message
// boxes take the queued answers. Expected rows, numbers and texts follow
// from the fixture packages by hand; message texts are those of the string
// tables. The end-to-end case edits a package of examples/libraries,
// writes the library and compares `kstv-schtool pkg-report` of the written
// package with a report written by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "platform/testing/tools.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/wizards/package_wizard.h"
#include "schematic/wizards/package_wizard_pages.h"

namespace {
namespace package_wizard_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Text;
using dialog_test_support::Title;
using Lines = std::vector<std::string>;

// Next and Cancel have the values of IDOK and IDCANCEL, while 101 and 102 are ids of the wizard's
// own buttons. The same numbers serve for clicking a button, asking whether it is enabled, and
// comparing with DefaultId.
constexpr int kNext = 1;
constexpr int kCancel = 2;
constexpr int kBack = 101;
constexpr int kFinish = 102;

// One gate with one number for each pin and a footprint, so the package counts as complete: Finish
// is already enabled on the later pages before a script has changed anything.
const char kOneGate[] = "*package ONE\n@types 1\ng INV A\n@pinout\nt TO92\ng INV\np IN 1\np OUT 2\n";
// A number list holds one number per gate, in gate order: OUT 3,6,8,11 puts gate 1 on pin 3 and
// gate 4 on pin 11. The s lines give the shared pins VCC and GND, which have a single number for
// the whole package.
const char kFourNumbered[] = "*package QUAD\n@types 4\ng NAND 1,2,3,4\n@pinout\nt DIP14\ng NAND\n"
                             "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";
// Without s lines these two packages have no shared pins, so the multi-gate page opens with radio
// 204 set and a test that wants the shared page has to choose 203 itself.
const char kTwoNoShared[] = "*package TWO\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1,3\np OUT 2,4\n";
const char kThreeGates[] = "*package TRI\n@types 3\ng G A,B,C\n@pinout\nt DIP14\ng G\np IN 1,2,3\np OUT 4,5,6\n";

// A column-list line: every cell between tabs.
std::string Row(const std::vector<std::string>& cells) {
  // A tab goes on both sides of each cell, so neighbours are two tabs apart: the cells IN and 1
  // give tab, IN, tab, tab, 1, tab. An empty cell still leaves its two tabs, which keeps a blank
  // number or marker visible in a comparison.
  std::string line;
  for (const std::string& cell : cells) line += "\t" + cell + "\t";
  return line;
}

// Zero-based indices of the selected rows. The count is asked first because LB_GETSELITEMS needs a
// buffer of that size; a negative count, which is how a list box reports an error, gives an empty
// result like no selection does.
std::vector<int> Selected(HWND h) {
  const int count = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) SendDlgItemMessage(h, 401, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data()));
  return rows;
}

// The selection of field 301.
void Selection(HWND h, int* start, int* end) {
  // With both pointers null, EM_GETSEL packs the range into its result, start in the low word and
  // end in the high word. The end is the position after the last selected character, so equal
  // values mean a bare caret.
  const LRESULT sel = SendDlgItemMessage(h, 301, EM_GETSEL, 0, 0);
  *start = LOWORD(sel);
  *end = HIWORD(sel);
}

// DM_GETDEFID puts a flag in the high word, so the low word has to be taken before comparing with
// a button id. A dialog without a default button gives 0.
int DefaultId(HWND h) { return LOWORD(SendMessage(h, DM_GETDEFID, 0, 0)); }

// A radio pair set as a click leaves it.
void Choose(HWND h, int on, int off) {
  // BM_SETCHECK neither clears the other button of the group nor notifies the dialog, so both
  // states are set here. Setting just one could leave both radios checked when the page reads
  // them.
  SendDlgItemMessage(h, on, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessage(h, off, BM_SETCHECK, BST_UNCHECKED, 0);
}

// The list row chosen alone, as a click does.
void Pick(HWND h, int row) {
  // Row -1 with FALSE clears the whole selection of a multiple-selection list; without that step
  // an earlier row would stay selected beside the new one. LB_SETSEL sends no notification, so
  // LBN_SELCHANGE is sent by hand to make the page fill its fields from the row.
  SendDlgItemMessage(h, 401, LB_SETSEL, FALSE, -1);
  SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, row);
  dialog_test_support::Notify(h, 401, LBN_SELCHANGE);
}

// The pin fields typed, then the button pressed (103 Assign, 104 New).
void Enter(HWND h, const char* name, const char* numbers, int button) {
  // A null name leaves field 302 as Pick filled it, so Assign changes just the number of the
  // chosen row. An empty number string is still written, which is how a test asks for the refusal
  // of a blank number.
  if (name) SetDlgItemText(h, 302, name);
  SetDlgItemText(h, 304, numbers);
  Click(h, button);
}

// Questions and notes of the wizard carry its own caption, whereas refusals are logged as
// "Error|...". A test's list of boxes therefore also shows which kind of box appeared.
std::string Box(const char* text) { return std::string("Package Wizard|") + text; }

// Fixture for the tests: a package is read from text, edited in place by a wizard run, and
// examined afterwards together with the log of message boxes. The log is compared as a whole, so
// one unexpected box fails a test.
class PackageWizard : public dialog_test_support::DialogTest {
 protected:
  // The position shared by the pages is static and would carry over from one test to the next, so
  // it is reset here. The ini names no footprint libraries; with none configured the footprint
  // page lets TO92 pass without a question. Tests that need libraries call UseIni again.
  void SetUp() override {
    DialogTest::SetUp();
    CWizardPage::ResetSharedPosition();
    UseIni("[Tornvik]\n");
  }
  // The caller owns the package and must keep it alive through the run, as the wizard gets a bare
  // pointer and changes that very object. The checks are EXPECT because ASSERT returns without a
  // value and cannot be used in a function that returns one. The code starts at -1, so an unset
  // result does not pass as success.
  std::unique_ptr<CPackageDef> Read(const char* text) {
    int code = -1;
    auto package = package_test_support::ReadPackageText(dir, text, &code, "P");
    EXPECT_EQ(code, 0);
    char message[100] = "";
    EXPECT_EQ(package->MapPins(message, sizeof message), 0);
    return package;
  }
  // The message boxes shown so far ("caption|text").
  static Lines Boxes() { return td::MessageBoxLog(); }
};

// ---- the first page ----

TEST_F(PackageWizard, AnAkoOrInconsistentPackageGetsOneMessageAndNoPage) {
  auto base = Read(kFourNumbered);
  CPackageDef derived("D", nullptr, nullptr);
  ASSERT_EQ(derived.ResolveAko("", nullptr, base.get()), 0);
  bool shown = false;
  // Queued to catch a page that should not open: it would set the flag and cancel. As no page
  // takes it, it is still waiting during the second run below and serves there too, and it has to
  // be cleared at the end of the test.
  td::QueueDialogScript([&](HWND h) {
    shown = true;
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(&derived, 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_FALSE(shown);
  EXPECT_EQ(Boxes(), (Lines{"Error|The packaging can not be used to edit AKO packages."}));

  // Shared pins that differ between the package types: the general text,
  // then the check's own.
  td::ClearMessageBoxLog();
  auto two = Read(kFourNumbered);
  ASSERT_EQ(two->AddPkgType("SO14"), 0);
  ASSERT_EQ(two->RemoveSharedPin("VCC"), 0);
  // VCC goes back into the first package type alone, so DIP14 has a shared pin that SO14 lacks.
  // This is the disagreement that the check made before the first page reports.
  two->pkgTypes[0]->Shared()->AddPin("VCC");
  EXPECT_EQ(RunPackageWizard(two.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_FALSE(shown);
  EXPECT_EQ(Boxes(), (Lines{"Error|Internal Error: Package information inconsistent.\n"
                            "Shared pin names are not consistent between package types."}));
  td::ClearDialogScripts();
}

// ---- set-up and multi-gate pages ----

TEST_F(PackageWizard, ThreeGatesByLettersRenameAndDropTheFourthAfterTheQuestion) {
  auto package = Read(kFourNumbered);
  std::string gatesShown, pinsShown, third;
  StringList gatesWhileHeld;
  // Scripts are taken in the order queued, one per dialog opened, and they run inside
  // RunPackageWizard. Capturing locals by reference is sound because that call returns before they
  // go out of scope.
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Set Up Packaging");
    EXPECT_EQ(Text(h, 301), "P");
    EXPECT_TRUE(IsChecked(h, 201));
    EXPECT_TRUE(IsChecked(h, 204));
    EXPECT_FALSE(IsEnabled(h, kBack)) << "the first page of a wizard run on its own";
    EXPECT_FALSE(IsEnabled(h, kFinish));
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Set Up Multi-Gate Package");
    gatesShown = Text(h, 301);
    pinsShown = Text(h, 302);
    EXPECT_TRUE(IsChecked(h, 201)) << "letters by default";
    EXPECT_TRUE(IsChecked(h, 203)) << "the package has shared pins";
    SetDlgItemText(h, 301, "1");
    Click(h, kNext);  // refused: fewer than 2 gates
    SetDlgItemText(h, 301, "3");
    // The answer is queued right before the click whose question should take it. Queued before the
    // refused "1", it would be used up by that error box. The second Next has no queued answer and
    // goes on as with OK.
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, kNext);  // the question, Cancel: the page holds
    // Read while the page is held, to show that the question comes before any change: after Cancel
    // all four gates still have their old names.
    gatesWhileHeld = package->gateTypes[0]->gates;
    Click(h, kNext);  // the question again, OK
  });
  td::QueueDialogScript([&](HWND h) {
    third = Title(h);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(gatesShown, "4");
  // IN1, IN2 and OUT are counted; the shared VCC and GND are not.
  EXPECT_EQ(pinsShown, "3");
  EXPECT_EQ(gatesWhileHeld, (StringList{"1", "2", "3", "4"}));
  EXPECT_EQ(third, "Specify Footprint");
  // Next on the second page has already written to the package, and Cancel on the third page does
  // not take that back. The remaining gates are renamed to letters, and each pin loses its last
  // number: OUT 3,6,8,11 becomes 3,6,8.
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{"A", "B", "C"}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"3", "6", "8"}));
  EXPECT_EQ(Boxes(), (Lines{"Error|Multi-gate packages must have at least 2 gates.",
                            Box("Reducing the number of gates may discard some pin assignments."),
                            Box("Reducing the number of gates may discard some pin assignments.")}));
}

// Only the first package type is numbered by the wizard: the second keeps
// its numbers.
TEST_F(PackageWizard, MultiGateOnClearsEveryNumberOfTheGatePins) {
  auto package = Read("*package ONE\n@types 1\ng INV A\n@pinout\nt TO92\ng INV\np IN 1\np OUT 2\n"
                      "t SOT23\ng INV\np IN 3\np OUT 4\n");
  std::string gates;
  td::QueueDialogScript([&](HWND h) {
    EXPECT_TRUE(IsChecked(h, 202));
    Choose(h, 201, 202);
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    gates = Text(h, 301);
    EXPECT_EQ(Text(h, 302), "2");
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(gates, "2") << "at least two gates are offered";
  // The numbers are cleared by Next on the first page, since the second page is cancelled. A
  // cleared pin keeps one empty entry rather than an empty list, so the comparison is with a list
  // holding "".
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("IN")->numbers, (StringList{""}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{""}));
  EXPECT_EQ(package->pkgTypes[1]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"4"}));
}

// The name typed on the first page: its own name passes without a library
// to be unique in, a name with a blank is refused and the page holds.
TEST_F(PackageWizard, ThePackageNameIsCheckedOnTheFirstPage) {
  auto library = std::make_unique<CPackageLibrary>();
  library->index->Add(CLibEntry::FromText(&library->names, "OTHER", 0, 0));
  auto package = Read(kOneGate);
  std::string shownAfterRefusal;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "A B");
    Click(h, kNext);
    // The index holds OTHER, and "other" is refused, so names are compared without regard to case.
    // The refused clicks leave the same dialog open, which lets one script go on to "p"; that name
    // is then stored in the case in which it was typed.
    SetDlgItemText(h, 301, "other");
    Click(h, kNext);
    shownAfterRefusal = Title(h);
    SetDlgItemText(h, 301, "p");
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) { Click(h, kCancel); });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, library.get(), 0, 0, 1), kWizardCancel);
  EXPECT_EQ(shownAfterRefusal, "Set Up Packaging");
  EXPECT_STREQ(package->GetName(), "p");
  EXPECT_EQ(Boxes(), (Lines{"Error|Package name may not contain spaces.",
                            "Error|The current package library already contains a package with this name."}));
}

// Without a package library there is no library whose names a new name
// could clash with: the name is taken and the wizard goes on.
TEST_F(PackageWizard, WithoutAPackageLibraryAnyGoodNameIsTaken) {
  auto package = Read(kOneGate);
  std::string nextTitle;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "Q");
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    nextTitle = Title(h);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(nextTitle, "Specify Footprint");
  // The name is written to the package when Next accepts it, so it remains although the run ends
  // with Cancel on the following page.
  EXPECT_STREQ(package->GetName(), "Q");
  EXPECT_EQ(Boxes(), Lines{});
}

// The set-up page opens with the name of the package being defined, as the
// wizard's data gives it; a rename through the data is what it gives next.
TEST_F(PackageWizard, TheSetUpPageOpensWithThePackagesName) {
  auto package = Read(kOneGate);
  std::string shown;
  td::QueueDialogScript([&](HWND h) {
    shown = Text(h, 301);
    Click(h, kCancel);
  });
  // The wizard object is made directly here, because RunPackageWizard returns just the result and
  // the data behind the pages has to be examined after the run.
  CPackageWizard wizard(package.get(), 1, nullptr, 0, 0, 1);
  EXPECT_EQ(wizard.Run(), kWizardCancel);
  EXPECT_EQ(shown, package->GetName());
  EXPECT_EQ(shown, wizard.data.GetPackageName());
  EXPECT_FALSE(shown.empty());
  // SetPackageName returns 0 on success and renames the package itself, not a copy held by the
  // data, as the two comparisons that follow show.
  EXPECT_EQ(wizard.data.SetPackageName("RENAMED"), 0);
  EXPECT_STREQ(wizard.data.GetPackageName(), "RENAMED");
  EXPECT_STREQ(package->GetName(), "RENAMED");
}

// ---- footprints ----

TEST_F(PackageWizard, FootprintsAreRefusedForABlankAndLookedUpOneByOne) {
  dir.write("libs/thru.flb", package_test_support::Fixture("footprints_thru.flb"));
  dir.write("libs/smt.flb", package_test_support::Fixture("footprints_smt.flb"));
  // This ini replaces the bare one from SetUp. The libraries are written to the test directory,
  // and their paths are entered in Windows form.
  UseIni("[Tornvik]\n[TRAZELON FOOTPRINTS]\nLIB1=" + dir.win("libs/thru.flb") + "\nLIB2=" + dir.win("libs/smt.flb") +
         "\n");
  auto package = Read(kOneGate);
  int selStart = -1, selEnd = -1, blankStart = -1, blankEnd = -1;
  std::string next;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Text(h, 301), "TO92");
    SetDlgItemText(h, 301, "DIP14, SO14");
    Click(h, kNext);
    // A refusal selects the offending part of the field. In "DIP14, SO14" the five letters and the
    // comma take positions 0 to 5, so the blank is the range 6 to 7. In "DIP14,SO14" the unknown
    // name SO14 is the range 6 to 10.
    Selection(h, &blankStart, &blankEnd);
    SetDlgItemText(h, 301, "");
    Click(h, kNext);
    // DIP14 is in the first library, SO14 in neither: one question, for
    // SO14; No selects it and holds the page.
    SetDlgItemText(h, 301, "DIP14,SO14");
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, kNext);
    Selection(h, &selStart, &selEnd);
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    next = Title(h);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(blankStart, 6);
  EXPECT_EQ(blankEnd, 7);
  EXPECT_EQ(selStart, 6);
  EXPECT_EQ(selEnd, 10);
  EXPECT_EQ(next, "Assign Pins (Single Gate)");
  // The list of footprints stays one string in the name of one package type; it is not split into
  // a type for each footprint.
  EXPECT_EQ(package->pkgTypes[0]->name, "DIP14,SO14");
  const std::string question =
      Box("Footprint, SO14, does not exist in the set of configured libraries.\nContinue anyway?");
  EXPECT_EQ(Boxes(),
            (Lines{"Error|Spaces are not allowed in package types.", "Error|Footprint is required.", question, question}));
}

// The footprint browser's name is added after a comma, or replaces the
// selected part of the field.
TEST_F(PackageWizard, BrowseAddsOrReplacesAFootprint) {
  dir.write("libs/thru.flb", package_test_support::Fixture("footprints_thru.flb"));
  UseIni("[Tornvik]\n[TRAZELON FOOTPRINTS]\nLIB1=" + dir.win("libs/thru.flb") + "\n");
  auto package = Read(kOneGate);
  std::string added, replaced;
  // Has to be called before the click on Browse, because that click does not return until the
  // browser has closed. The name is copied into the queued script, which runs after this lambda
  // has returned and its parameter is gone.
  auto choose = [](const char* name) {
    const std::string chosen = name;
    td::QueueDialogScript([chosen](HWND browser) {
      EXPECT_EQ(Title(browser), "Footprint Browser");
      SetDlgItemText(browser, 301, chosen.c_str());
      Click(browser, IDOK);
    });
  };
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  bool finishOn = false;
  td::QueueDialogScript([&](HWND h) {
    finishOn = IsEnabled(h, kFinish);
    // The focused field opens with its text selected: the caret at the end
    // leaves no selection.
    SendDlgItemMessage(h, 301, EM_SETSEL, 4, 4);
    choose("DIP8");
    Click(h, CPkgFootprintPage::kBrowseId);
    added = Text(h, 301);
    // In "TO92,DIP8" positions 5 to 9 are exactly DIP8, so the browser's DIP14 takes its place and
    // the comma before it stays.
    SendDlgItemMessage(h, 301, EM_SETSEL, 5, 9);
    choose("DIP14");
    Click(h, CPkgFootprintPage::kBrowseId);
    replaced = Text(h, 301);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_TRUE(finishOn) << "the package is complete";
  EXPECT_EQ(added, "TO92,DIP8");
  EXPECT_EQ(replaced, "TO92,DIP14");
  // A wizard that does not allow Finish never enables it.
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  // The same package is run again with the last argument 0 instead of 1, so that argument is what
  // keeps Finish disabled here.
  td::QueueDialogScript([&](HWND h) {
    finishOn = IsEnabled(h, kFinish);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 0), kWizardCancel);
  EXPECT_FALSE(finishOn);
}

// ---- pin assignment ----

TEST_F(PackageWizard, SingleGateRefusesACommaAndTwoPinsOnOneNumberBlockNext) {
  auto package = Read(kOneGate);
  Lines rows, after;
  std::vector<int> selected;
  // Each flag starts with the opposite of what is expected, so a script that never ran cannot let
  // the test pass.
  bool finishWhenComplete = false, finishWithDuplicate = true;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Assign Pins (Single Gate)");
    EXPECT_EQ(Text(h, 301), "TO92");
    rows = ListLines(h, 401);
    finishWhenComplete = IsEnabled(h, kFinish);
    EXPECT_EQ(DefaultId(h), kNext) << "every pin has its number";
    // Another name typed makes New the default; a double-click on a row
    // makes it Assign.
    Pick(h, 0);
    SetDlgItemText(h, 302, "in");
    dialog_test_support::Notify(h, 302, EN_CHANGE);
    EXPECT_EQ(DefaultId(h), kNext) << "the row's own name, in another case";
    SetDlgItemText(h, 302, "INB");
    dialog_test_support::Notify(h, 302, EN_CHANGE);
    EXPECT_EQ(DefaultId(h), 104);
    dialog_test_support::Notify(h, 401, LBN_DBLCLK);
    EXPECT_EQ(DefaultId(h), 103);
    // Picking the row again puts its own name back into field 302 in place of INB, so the Assign
    // that follows concerns the number alone.
    Pick(h, 0);
    Enter(h, nullptr, "1,2", 103);  // refused
    Pick(h, 1);
    EXPECT_EQ(Text(h, 302), "OUT");
    // Assign accepts a number that another pin already has: the list shows 1 for both IN and OUT,
    // and Finish goes off at once. The message comes with Next, which also selects both rows; with
    // two rows selected the name field is empty.
    Enter(h, nullptr, "1", 103);
    after = ListLines(h, 401);
    finishWithDuplicate = IsEnabled(h, kFinish);
    Click(h, kNext);  // held: number 1 twice
    selected = Selected(h);
    EXPECT_EQ(Text(h, 302), "");
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(rows, (Lines{Row({"IN", "1"}), Row({"OUT", "2"})}));
  EXPECT_TRUE(finishWhenComplete);
  EXPECT_EQ(after, (Lines{Row({"IN", "1"}), Row({"OUT", "1"})}));
  EXPECT_FALSE(finishWithDuplicate);
  EXPECT_EQ(selected, (std::vector<int>{0, 1}));
  EXPECT_EQ(Boxes(), (Lines{"Error|Commas are not allowed in pin numbers for single gate packages.",
                            "Error|Duplicate pin assignment: 1"}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("IN")->numbers, (StringList{"1"}));
}

TEST_F(PackageWizard, NewPinsStepNameAndNumberAndAFailedAssignKeepsThePin) {
  auto package = Read(kOneGate);
  std::string name, number;
  Lines rows;
  int defaultAfterNew = 0;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    Pick(h, 1);
    // After New the page offers the following name and number, pin1 with 5 giving pin2 with 6, and
    // New stays the default button. A run of pins can thus be entered by pressing the button
    // repeatedly.
    Enter(h, "pin1", "5", 104);
    name = Text(h, 302);
    number = Text(h, 304);
    defaultAfterNew = DefaultId(h);
    Click(h, 104);  // as Enter does: pin2 with 6
    // A rename onto a pin in use is refused; the pin keeps name and number.
    Pick(h, 0);
    Enter(h, "pin2", "9", 103);
    // A new name with a refused number is taken back.
    Enter(h, "INX", "", 103);
    rows = ListLines(h, 401);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(name, "pin2");
  EXPECT_EQ(number, "6");
  EXPECT_EQ(defaultAfterNew, 104);
  EXPECT_EQ(rows, (Lines{Row({"IN", "1"}), Row({"OUT", "2"}), Row({"pin1", "5"}), Row({"pin2", "6"})}));
  EXPECT_EQ(Boxes(), (Lines{"Error|Duplicate pin name: pin2", "Error|Pin number is required."}));
  StringList pins;
  package->AddBlockPinNames(&pins, "INV", nullptr);
  // New writes to the package straight away, so both pins are there although the page was left
  // with Cancel. The refused names did not get in: IN is neither pin2 nor INX.
  EXPECT_EQ(pins, (StringList{"IN", "OUT", "pin1", "pin2"}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("IN")->numbers, (StringList{"1"}));
}

TEST_F(PackageWizard, PinsFromASymbolCanOnlyBeNumbered) {
  auto package = Read(kOneGate);
  // The second argument of the run is 0 in this test. That fixes the set of pins and their names,
  // so the name field, New and Delete are off, while Assign stays on for the numbers.
  bool nameOn = true, newOn = true, deleteOn = true, assignOn = false;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    Pick(h, 0);
    nameOn = IsEnabled(h, 302);
    newOn = IsEnabled(h, 104);
    deleteOn = IsEnabled(h, 105);
    assignOn = IsEnabled(h, 103);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 0, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_FALSE(nameOn);
  EXPECT_FALSE(newOn);
  EXPECT_FALSE(deleteOn);
  EXPECT_TRUE(assignOn);
}

TEST_F(PackageWizard, ThreeGatesTakeThreeDistinctNumbers) {
  auto package = Read(kThreeGates);
  Lines rows;
  std::string gateNames;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_TRUE(IsChecked(h, 204)) << "no shared pins";
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Assign Pins (Multi Gate)");
    EXPECT_FALSE(IsEnabled(h, 201)) << "shared pins are off";
    gateNames = Text(h, 1201);
    Pick(h, 0);
    // Three attempts for gates A, B and C: "7,8" has two numbers for three gates, "7,8,8" has the
    // right count but repeats 8, and "7,8,9" is taken. The list read after the loop shows the last
    // one.
    for (const char* numbers : {"7,8", "7,8,8", "7,8,9"}) {
      SetDlgItemText(h, 304, numbers);
      Click(h, 103);
    }
    rows = ListLines(h, 401);
    Click(h, kCancel);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(gateNames, "A,B,C");
  // The first column is the mark for shared pins, "*" or blank, so rows of the multi-gate page
  // have three cells where those of the single-gate page have two.
  EXPECT_EQ(rows, (Lines{Row({"", "IN", "7,8,9"}), Row({"", "OUT", "4,5,6"})}));
  EXPECT_EQ(Boxes(), (Lines{"Error|The pin number must have one pin assignment for each gate (e.g., 1,2,...).",
                            "Error|Duplicate number in assignment."}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("IN")->numbers, (StringList{"7", "8", "9"}));
}

TEST_F(PackageWizard, TheSharedPageWithoutSharedPinsAsksAndGoesOnWithSharedOff) {
  auto package = Read(kTwoNoShared);
  int defaultId = 0;
  bool sharedBoxOn = true;
  // Starts with a dummy row, so that an empty list afterwards proves that the page was opened and
  // its list was read.
  Lines sharedRows{"?"};
  std::string last;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    Choose(h, 203, 204);
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Assign Shared Pins");
    sharedRows = ListLines(h, 401);
    defaultId = DefaultId(h);
    // Applies to the first of the two clicks below; the second finds no queued answer and counts
    // as OK. Going on then switches shared pins off in the wizard's data, which also disables the
    // shared box on the next page.
    td::QueueMessageBoxAnswer(IDCANCEL);
    Click(h, kNext);  // held
    Click(h, kNext);  // OK
  });
  td::QueueDialogScript([&](HWND h) {
    last = Title(h);
    sharedBoxOn = IsEnabled(h, 201);
    Click(h, kCancel);
  });
  CPackageWizard wizard(package.get(), 1, nullptr, 0, 0, 1);
  EXPECT_EQ(wizard.Run(), kWizardCancel);
  EXPECT_TRUE(sharedRows.empty());
  EXPECT_EQ(defaultId, CPkgSharedPinsPage::kBrowseId);
  EXPECT_EQ(last, "Assign Pins (Multi Gate)");
  EXPECT_FALSE(sharedBoxOn);
  EXPECT_FALSE(wizard.data.sharedPins);
  EXPECT_EQ(Boxes(), (Lines{Box("No shared pins were specified."), Box("No shared pins were specified.")}));
}

TEST_F(PackageWizard, BrowseMovesTheChosenPinsToTheSharedPins) {
  auto package = Read(kTwoNoShared);
  Lines sharedRows, gateRows;
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    Choose(h, 203, 204);
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) { Click(h, kNext); });
  td::QueueDialogScript([&](HWND h) {
    // Queued from inside the page's script because Browse opens a dialog within the page. The
    // click on Browse returns after this inner script has closed the selection dialog, so the
    // page's list can be read directly after it.
    td::QueueDialogScript([&](HWND select) {
      EXPECT_EQ(Title(select), "Shared Pins");
      EXPECT_EQ(ListLines(select, 401), (Lines{"IN", "OUT"}));
      SendDlgItemMessage(select, 401, LB_SETSEL, TRUE, 1);
      dialog_test_support::Notify(select, 401, LBN_SELCHANGE);
      Click(select, IDOK);
    });
    Click(h, CPkgSharedPinsPage::kBrowseId);
    // OUT arrives without a number: its 2,4 held one number for each gate, and a shared pin has
    // one for the package. It then gets 8 through Assign, and the multi-gate page lists it after
    // the gate pins with the shared mark.
    sharedRows = ListLines(h, 401);
    EXPECT_EQ(Selected(h), (std::vector<int>{0}));
    EXPECT_EQ(DefaultId(h), 103) << "the new shared pin has no number";
    Enter(h, nullptr, "8", 103);
    // Scripts are taken in order: the next page's is queued after the
    // selection dialog's.
    td::QueueDialogScript([&](HWND gates) {
      gateRows = ListLines(gates, 401);
      Click(gates, kCancel);
    });
    Click(h, kNext);
  });
  EXPECT_EQ(RunPackageWizard(package.get(), 1, nullptr, 0, 0, 1), kWizardCancel);
  EXPECT_EQ(sharedRows, (Lines{Row({"OUT", ""})}));
  EXPECT_EQ(gateRows, (Lines{Row({"", "IN", "1,3"}), Row({"*", "OUT", "8"})}));
}

// ---- the nested run ----

TEST_F(PackageWizard, NestedTheWizardAsksNoNameAndShowsNoClosingPage) {
  auto package = Read(kOneGate);
  bool nameField = true, backOn = false;
  Lines titles;
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    // Nested, the page has no name field at all, which is more than a disabled one, so the test
    // asks for the control itself. Back is enabled even on this first page, as there is a calling
    // wizard to return to.
    nameField = GetDlgItem(h, 301) != nullptr;
    backOn = IsEnabled(h, kBack);
    Click(h, kNext);
  });
  for (int i = 0; i < 2; ++i)
    td::QueueDialogScript([&](HWND h) {
      titles.push_back(Title(h));
      Click(h, kNext);
    });
  // Next on the last pin page ends a nested run with kWizardNext, so the caller can go on with its
  // own pages. Two scripts after the first are enough because no closing page opens.
  EXPECT_EQ(RunPackageWizard(package.get(), 0, nullptr, 1, 1, 1), kWizardNext);
  EXPECT_FALSE(nameField);
  EXPECT_TRUE(backOn);
  EXPECT_EQ(titles, (Lines{"Set Up Packaging", "Specify Footprint", "Assign Pins (Single Gate)"}));
  // Back on its first page goes back to the calling wizard.
  td::QueueDialogScript([&](HWND h) { Click(h, kBack); });
  EXPECT_EQ(RunPackageWizard(package.get(), 0, nullptr, 1, 1, 1), kWizardBack);
}

// ---- end to end ----

// DUAL2 of examples/libraries/packages.plb edited through every page: OUT
// gets 7,3, a new pin EN 9,10, the swap group taken apart and made again;
// the library written, read back, the package exported and reported by
// the tool. The expected report was written by hand from those numbers:
// lines by number value, each with its gate, shared pins marked.
TEST_F(PackageWizard, ALibraryPackageEditedInTheWizardIsWrittenAndReported) {
  // The test works on a copy in its own directory, and the edited library is later written under
  // another name, so the fixture stays as it is.
  dir.write("work/packages.plb", package_test_support::Fixture("packages.plb"));
  CPackageLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/packages.plb").c_str())), 0);
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(library.GetPackage("DUAL2", &package, &loadedNow), 0);
  Lines titles, assignRows, swapPins;
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_EQ(Text(h, 301), "DUAL2");
    EXPECT_TRUE(IsChecked(h, 203)) << "DUAL2 has a swap group";
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_EQ(Text(h, 301), "2");
    EXPECT_EQ(Text(h, 302), "3");
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_EQ(Text(h, 301), "DIP8,SO8");
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_EQ(ListLines(h, 401), (Lines{Row({"VCC", "8"}), Row({"GND", "4"})}));
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    Pick(h, 2);
    // Row 2 is OUT. The numbers follow the order of the gates and are not sorted: "7,3" puts gate
    // A on 7 and gate B on 3, which is how the report below lists them.
    Enter(h, nullptr, "7,3", 103);
    Enter(h, "EN", "9,10", 104);
    assignRows = ListLines(h, 401);
    Click(h, kNext);  // four pins where three were asked: OK
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_EQ(ListLines(h, 402), (Lines{"IN1,IN2"}));
    EXPECT_FALSE(IsEnabled(h, 103));
    EXPECT_FALSE(IsEnabled(h, 104));
    // Taking the group apart frees its pins, and the list on this page then offers all four
    // non-shared pins in order of name: EN, IN1, IN2, OUT. Rows 1 and 2 selected further down are
    // therefore IN1 and IN2, and joining them restores the old group.
    SendDlgItemMessage(h, 402, LB_SETSEL, TRUE, 0);
    dialog_test_support::Notify(h, 402, LBN_SELCHANGE);
    Click(h, 104);
    swapPins = ListLines(h, 401);
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 1);
    SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, 2);
    dialog_test_support::Notify(h, 401, LBN_SELCHANGE);
    Click(h, 103);
    EXPECT_EQ(ListLines(h, 402), (Lines{"IN1,IN2"}));
    Click(h, kNext);
  });
  td::QueueDialogScript([&](HWND h) {
    titles.push_back(Title(h));
    EXPECT_TRUE(IsEnabled(h, kFinish));
    EXPECT_FALSE(IsEnabled(h, kNext));
    Click(h, kFinish);
  });
  ASSERT_EQ(RunPackageWizard(package, 1, &library, 0, 0, 1), kWizardFinish);
  EXPECT_EQ(titles, (Lines{"Set Up Packaging", "Set Up Multi-Gate Package", "Specify Footprint", "Assign Shared Pins",
                           "Assign Pins (Multi Gate)", "Set Up Package Pin Swaps", "Finished"}));
  EXPECT_EQ(assignRows, (Lines{Row({"", "IN1", "1,5"}), Row({"", "IN2", "2,6"}), Row({"", "OUT", "7,3"}),
                               Row({"", "EN", "9,10"}), Row({"*", "VCC", "8"}), Row({"*", "GND", "4"})}));
  EXPECT_EQ(swapPins, (Lines{"EN", "IN1", "IN2", "OUT"}));
  // Three pins were asked for on the multi-gate page and EN makes a fourth. The note does not stop
  // the wizard, and as no answer is queued it is passed with OK.
  EXPECT_EQ(Boxes(), (Lines{Box("The actual number of non-shared pins is greater than the number requested in the "
                                "setup dialog.")}));

  package->SetModified();
  // The written file is read into a second library object, so the report depends on what reached
  // the disk and not on the package still in memory.
  ASSERT_EQ(library.WriteCopy(dir.win("work/edited.plb").c_str()), 0);
  CPackageLibrary again;
  ASSERT_EQ(again.Read(CPathName(dir.win("work/edited.plb").c_str())), 0);
  CPackageDef* written = nullptr;
  ASSERT_EQ(again.GetPackage("DUAL2", &written, &loadedNow), 0);
  // The package is stored in a file of its own, which is what the tool reads. Paths for the
  // library code are in Windows form, while the tool is given the same file by its host path.
  ASSERT_EQ(written->Store(dir.win("work/dual2.pkg").c_str(), nullptr, nullptr, nullptr), 0);
  std::string report;
  ASSERT_EQ(kstv::testing::RunCapture(
                {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report", dir.host("work/dual2.pkg")}, &report),
            0);
  // Numbers are right-aligned to one column and sorted by value, so 10 follows 9 and not 1. The
  // gap after a name is a fixed five blanks, so EN does not line up with IN1. EN 9,10 appears as
  // gate A on 9 and gate B on 10.
  const std::string expected =
      "\n"
      "Package:\n"
      "  DUAL2      from  local copy\n"
      "    Number of Gates:\n"
      "      2\n"
      "        Gates:\n"
      "          A,B\n"
      "        Pinout for Package Types (Footprints):\n"
      "          DIP8\n"
      "          SO8\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                     1 = IN1     gate A\n"
      "                     2 = IN2     gate A\n"
      "                     3 = OUT     gate B\n"
      "                     4 = GND     shared\n"
      "                     5 = IN1     gate B\n"
      "                     6 = IN2     gate B\n"
      "                     7 = OUT     gate A\n"
      "                     8 = VCC     shared\n"
      "                     9 = EN     gate A\n"
      "                    10 = EN     gate B\n"
      "\n";
  EXPECT_EQ(report, expected);
}

}  // namespace package_wizard_test
}  // namespace
