// The package definition dialog driven through its two templates: a new
// package completed on opening, an AKO package's buttons and its OK without
// the check, Create Instance and Change AKO, gate types grown and shrunk
// with the pin numbers following the gates, the name checks and the
// consistency check's records and question, the printed report (read back
// with poppler's pdftotext), and View Package Definition showing each
// selected part's package in the view-only form.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_printer.h"
#include "common/mvrecord.h"
#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/commands/layout_commands.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/dialogs/package_definition_dialog.h"
#include "schematic/dialogs/package_definition_viewer.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace package_definition_dialog_test {

namespace td = kstv::testdriver;
using dialog_test_support::ChooseLine;
using dialog_test_support::Click;
using dialog_test_support::ComboLines;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using dialog_test_support::Title;
using Lines = std::vector<std::string>;

// Keeps the text of every record the reporter sends to the message viewer.
class RecordingClient : public CMessageViewerClient {
 public:
  RecordingClient() : CMessageViewerClient(nullptr, "", nullptr) {}
  // Keeps what follows the five characters of "TXT~=" up to the end of that line: "TXT~=abc\n" has
  // its newline at 8, so 8 - 0 - 5 = 3 characters, "abc", are kept. Without a newline the count
  // becomes huge and substr stops at the end of the record. A record without the field is
  // acknowledged with 1 all the same but leaves nothing in texts.
  int SendRecord(const char* record) override {
    const std::string text(record);
    const size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;
};

// Puts a recording client into the shared diagnostics reporter for the length of each test. The
// dialogs are given that same reporter, so what their check reports ends up in client.texts.
class PackageDefinitionDialog : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The call hands back the client that was installed before, which TearDown needs to put things
    // back.
    previous_ = SchDiagReporter().SetViewerClient(&client);
  }
  void TearDown() override {
    // The reporter outlives the fixture and holds a pointer to its member client, so the earlier
    // client has to return before the fixture is destroyed.
    SchDiagReporter().SetViewerClient(previous_);
    DialogTest::TearDown();
  }
  // Parses a package from library text and maps its pins, expecting 0 from both steps. The checks
  // are EXPECT because an ASSERT, which returns without a value, does not compile in a function
  // that returns one.
  std::unique_ptr<CPackageDef> Read(const std::string& text, const char* name) {
    int code = -1;
    auto package = package_test_support::ReadPackageText(dir, text, &code, name);
    EXPECT_EQ(code, 0);
    char message[100];
    EXPECT_EQ(package->MapPins(message, sizeof message), 0);
    return package;
  }
  // Gives the package back as library text, so that one string comparison covers gate types,
  // package types and pin numbers together.
  std::string Written(CPackageDef& package) { return package_test_support::WrittenText(dir, package); }
  // Tells the state at the moment of the call, so it has a meaning only inside a dialog script,
  // while the window still exists.
  static bool Shown(HWND h, int id) { return IsWindowVisible(GetDlgItem(h, id)) != FALSE; }
  // Looks for the text anywhere in any box logged so far. It says nothing about order or number; a
  // test that depends on those compares the log entries themselves.
  static bool Logged(const std::string& text) {
    for (const std::string& box : td::MessageBoxLog())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }

  RecordingClient client;

 private:
  CMessageViewerClient* previous_ = nullptr;
};

// The package starts with a name and nothing else. What opening the dialog adds goes into the
// package itself, which is why it is still there after Cancel.
TEST_F(PackageDefinitionDialog, ANewPackageOpensWithGateTypeOneAndDip14) {
  CPackageDef package("NEW", nullptr, nullptr);
  CPackageDefDlg dlg(&package, nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  Lines pkgTypes, gateTypes;
  std::string title, gates, gateTypeCount, name;
  // The flags start as the opposite of what is expected below, so a script that never ran cannot
  // pass. The other tests set theirs the same way.
  bool editShown = false, akoShown = true;
  // Run does not return until the dialog closes, so the script is queued beforehand and copies
  // what it sees into locals; the controls can no longer be read afterwards.
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    name = Text(h, 301);
    pkgTypes = ComboLines(h, 401);
    gateTypes = ComboLines(h, 402);
    gates = Text(h, 602);
    gateTypeCount = Text(h, 603);
    // With && for the controls that must show and || for those that must not, true below means
    // both edit buttons are visible and false means neither AKO button is. The AKO test turns the
    // operators round for the same reason.
    editShown = Shown(h, 502) && Shown(h, 506);
    akoShown = Shown(h, 508) || Shown(h, 509);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(title, "Package Definition");
  EXPECT_EQ(name, "NEW");
  EXPECT_EQ(pkgTypes, (Lines{"  DIP14"}));
  EXPECT_EQ(gateTypes, (Lines{"1"}));
  EXPECT_EQ(gates, "1");
  EXPECT_EQ(gateTypeCount, "1");
  EXPECT_TRUE(editShown);
  EXPECT_FALSE(akoShown);
  // One gate type "1" without gate names counts as one gate, hence the 1 after @types. Cancel has
  // not taken the completed entries out again.
  EXPECT_EQ(Written(package), "*package NEW\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\n");

  // OK with another name renames the library entry.
  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "NEW2");
    Click(h, IDOK);
  });
  CPackageDefDlg rename(&package, nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(rename.Run(nullptr), IDOK);
  EXPECT_STREQ(package.GetName(), "NEW2");
  // The log covers both runs: a package type without any pins raises no question at OK.
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The base's one pin lacks gate B's number: a package of its own with it
// does not pass the check.
constexpr char kBase[] = "*package BASE\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1\n";

TEST_F(PackageDefinitionDialog, AnAkoPackageShowsItsButtonsAndSkipsTheCheck) {
  auto base = Read(kBase, "BASE");
  CPackageDef package("D", nullptr, nullptr);
  // The base is handed over directly, with null for the other two arguments. It is declared before
  // the package and therefore outlives it.
  ASSERT_EQ(package.ResolveAko(nullptr, nullptr, base.get()), 0);
  bool editShown = true, akoShown = false;
  std::string ako;
  Lines pins;
  td::QueueDialogScript([&](HWND h) {
    editShown = Shown(h, 502) || Shown(h, 503) || Shown(h, 504) || Shown(h, 505) || Shown(h, 506);
    akoShown = Shown(h, 508) && Shown(h, 509);
    ako = Text(h, 601);
    pins = ListLines(h, 403);
    // The edit commands do nothing for it, also by double click.
    Notify(h, 403, LBN_DBLCLK);
    // The button is hidden at this point, so the click reaches the command itself. No script is
    // queued for a nested editor, so none may open here or on the double click above.
    Click(h, 503);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(&package, "D Package Definition - lib", 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_FALSE(editShown);
  EXPECT_TRUE(akoShown);
  EXPECT_EQ(ako, "BASE");
  EXPECT_EQ(pins, (Lines{"IN = 1"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_TRUE(client.texts.empty());
  // Only the reference to the base is written, none of its gate types or pins, although the dialog
  // listed the base's pin. That pin lacks a number for gate B, and still no record or question
  // came from OK.
  EXPECT_EQ(Written(package), "*package D ako BASE\n");

  // Edit AKO closes the dialog with its own command id as the result, so the caller can tell it
  // from OK and Cancel.
  td::QueueDialogScript([&](HWND h) { Click(h, CPackageDefDlg::kEditAko); });
  CPackageDefDlg again(&package, nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(again.Run(nullptr), CPackageDefDlg::kEditAko);

  // Create Instance: the base's definition becomes the package's own, and
  // OK now checks it.
  std::string akoAfter;
  // Both flags still hold the first run's values, false and true, which are again the opposite of
  // what this run has to produce.
  td::QueueDialogScript([&](HWND h) {
    Click(h, CPackageDefDlg::kCreateInstance);
    editShown = Shown(h, 502) && Shown(h, 506);
    akoShown = Shown(h, 508) || Shown(h, 509);
    akoAfter = Text(h, 601);
    // The question opens inside the click on OK and returns only when answered, so the answer must
    // be waiting before the click.
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  CPackageDefDlg instance(&package, nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(instance.Run(nullptr), IDOK);
  EXPECT_TRUE(editShown);
  EXPECT_FALSE(akoShown);
  EXPECT_EQ(akoAfter, "");
  EXPECT_FALSE(package.IsAko());
  ASSERT_EQ(package.gateTypes.size(), 1u);
  // The gate type must be a new object. If the pointer were shared, an edit of the instance would
  // change the base as well; the last check of this test compares the base's text for the same
  // reason.
  EXPECT_NE(package.gateTypes[0], base->gateTypes[0]);
  EXPECT_TRUE(Logged("Warning(s) encountered in package: D."));
  EXPECT_EQ(Written(package), "*package D\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1\n");
  EXPECT_EQ(Written(*base), kBase);
}

TEST_F(PackageDefinitionDialog, ChangeAkoRefusesItsOwnNameAndDetachesOnAnEmptyName) {
  auto base = Read(kBase, "BASE");
  CPackageDef package("D", nullptr, nullptr);
  ASSERT_EQ(package.ResolveAko(nullptr, nullptr, base.get()), 0);
  std::string akoAfterFailure, prompt, askTitle;
  Lines pkgTypes, gateTypes;
  bool editShown = false;
  td::QueueDialogScript([&](HWND h) {
    Click(h, CPackageDefDlg::kChangeAko);
    akoAfterFailure = Text(h, 601);
    Click(h, CPackageDefDlg::kChangeAko);
    pkgTypes = ComboLines(h, 401);
    gateTypes = ComboLines(h, 402);
    editShown = Shown(h, 502);
    Click(h, IDCANCEL);
  });
  // The next three scripts answer the Change AKO question in the order they are queued. The main
  // script clicks the command only twice, so one of the refused names has to bring the question up
  // again within the same click.
  td::QueueDialogScript([&](HWND h) {
    askTitle = Title(h);
    prompt = Text(h, 601);
    EXPECT_EQ(Text(h, 301), "BASE");
    // Lower case against the package's name D: the comparison has to ignore letter case for this
    // to be refused.
    SetDlgItemText(h, 301, "d");  // the package's own name
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "NOPE");  // no library holds it
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(&package, nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  // The dialog ends with Cancel, yet the package is found detached below. Changing the AKO works
  // on the package at once and Cancel does not bring the base back.
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(askTitle, "Change AKO");
  EXPECT_EQ(prompt, "AKO:");
  EXPECT_TRUE(Logged("The AKO name cannot be the same as the package name"));
  EXPECT_TRUE(Logged("Unable to read base part from current library: NOPE"));
  // The two refused names have left the package attached to its old base.
  EXPECT_EQ(akoAfterFailure, "BASE");
  // Detached, the package keeps nothing of the base and is completed.
  EXPECT_FALSE(package.IsAko());
  EXPECT_EQ(pkgTypes, (Lines{"  DIP14"}));
  EXPECT_EQ(gateTypes, (Lines{"1"}));
  EXPECT_TRUE(editShown);
  EXPECT_EQ(Written(*base), kBase);
}

// Two package types of one gate type with gates A and B.
constexpr char kTwoTypes[] =
    "*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1,5\np OUT 3,6\nt SO8\ng G\np IN 11,15\np OUT 13,16\n";

// The gate type editor's first line given a new gate list.
void QueueGateList(const char* gates) {
  // The script runs after this function has returned, so it captures its own copy of the string
  // and not the caller's pointer.
  const std::string list = gates;
  td::QueueDialogScript([list](HWND h) {
    // Choosing a line loads it into the edit fields, so this has to come before the new text is
    // set. The click on 502 then puts the changed gates into the list before OK closes the editor.
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 302, list.c_str());
    Click(h, 502);
    Click(h, IDOK);
  });
}

// Gate numbers are kept by position: growing from two gates to four appends empty places, and
// shrinking back cuts them off. Both package types must follow, not just the one selected.
TEST_F(PackageDefinitionDialog, MoreGatesKeepTheNumbersOfTheFirstAndFewerDropTheRest) {
  auto package = Read(kTwoTypes, "P");
  std::string gateCount, gates;
  Lines dipPins, soPins, backPins;
  td::QueueDialogScript([&](HWND h) {
    Click(h, CPackageDefDlg::kEditGateTypes);
    gateCount = Text(h, 602);
    gates = Text(h, 604);
    dipPins = ListLines(h, 403);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL moves the selection without telling the dialog, so the notification is sent by
    // hand; otherwise the pin list would still show DIP8.
    Notify(h, 401, CBN_SELCHANGE);
    soPins = ListLines(h, 403);
    Click(h, CPackageDefDlg::kEditGateTypes);
    // The selection made before the second edit has survived it: these are still the pins of SO8.
    backPins = ListLines(h, 403);
    Click(h, IDOK);
  });
  // Queued after the main script, so the first Edit Gate Types click takes this list and the
  // second click takes the one below.
  QueueGateList("A,B,C,D");
  QueueGateList("A,B");
  CPackageDefDlg dlg(package.get(), nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(gateCount, "4");
  EXPECT_EQ(gates, "A,B,C,D");
  // IN had 1,5 for A and B; with C and D added there are two more places without a number, which
  // reads as "1,5,,".
  EXPECT_EQ(dipPins, (Lines{"IN = 1,5,,", "OUT = 3,6,,"}));
  EXPECT_EQ(soPins, (Lines{"IN = 11,15,,", "OUT = 13,16,,"}));
  EXPECT_EQ(backPins, (Lines{"IN = 11,15", "OUT = 13,16"}));
  EXPECT_EQ(package->gateCount, 2);
  // Complete again: OK asked nothing.
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Written(*package), kTwoTypes);
}

// Gate types G and H in two package types.
constexpr char kTwoGateTypes[] =
    "*package P\n@types 2\ng G A\ng H B\n@pinout\nt DIP8\ng G\np IN 1\ng H\np X 2\nt SO8\ng G\np IN 11\ng H\np X "
    "12\n";

// Deleting H and adding K in one run of the editor must not hand H's pins on to K, even though K
// ends up in the same place in the list.
TEST_F(PackageDefinitionDialog, GateTypesDeletedAndAddedRebuildEveryPinout) {
  auto package = Read(kTwoGateTypes, "P");
  // Kept outside both scripts so that the nested editor's script can send a command to the package
  // dialog beneath it.
  HWND main = nullptr;
  Lines gateTypes;
  std::string selected, gates, gateCount;
  td::QueueDialogScript([&](HWND h) {
    main = h;
    // H is selected before the editor opens, so that after its deletion the test can tell whether
    // the selection stays at position 1, where K then is.
    SendDlgItemMessage(h, 402, CB_SETCURSEL, 1, 0);
    Notify(h, 402, CBN_SELCHANGE);
    Click(h, CPackageDefDlg::kEditGateTypes);
    gateTypes = ComboLines(h, 402);
    char text[100] = "";
    SendDlgItemMessage(h, 402, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    selected = text;
    gates = Text(h, 604);
    gateCount = Text(h, 602);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    // While the editor runs, the package dialog refuses its commands.
    SendMessage(main, WM_COMMAND, MAKEWPARAM(CPackageDefDlg::kEditPins, BN_CLICKED), 0);
    ChooseLine(h, 401, 1);
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, 503);
    SetDlgItemText(h, 301, "K");
    SetDlgItemText(h, 302, "C, D");
    Click(h, 501);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(package.get(), nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(Logged("Nested dialog must be closed before you can do this."));
  EXPECT_EQ(gateTypes, (Lines{"G", "K"}));
  EXPECT_EQ(selected, "K");  // the same position
  EXPECT_EQ(gates, "C,D");
  // A from gate type G plus C and D from K make 3. The number after @types in the written text is
  // this count of gates, not the count of gate types, which is 2.
  EXPECT_EQ(gateCount, "3");
  const std::string written = Written(*package);
  EXPECT_EQ(written,
            "*package P\n@types 3\ng G A\ng K C,D\n@pinout\nt DIP8\ng G\np IN 1\ng K\nt SO8\ng G\np IN 11\ng K\n");
  // The written package read back by the test tool: the new gate type's
  // gates, and of the deleted one's pins nothing (the report's layout as
  // the package report writes it: numbers right-aligned in 14 columns).
  dir.write("work/p.pkg", written);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(
                {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report", dir.host("work/p.pkg")}, &out),
            0);
  // One layout serves both package types: %2s pads "1" to " 1" and leaves "11" as it is. K has no
  // pins yet and so adds no line.
  const std::string pinout =
      "        Pinout for Package Types (Footprints):\n"
      "          %s\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                    %2s = IN     gate A\n"
      "\n";
  char dip[400], so[400];
  std::snprintf(dip, sizeof dip, pinout.c_str(), "DIP8", "1");
  std::snprintf(so, sizeof so, pinout.c_str(), "SO8", "11");
  EXPECT_EQ(out, std::string("\nPackage:\n  P      from  local copy\n"
                             "    Number of Gates:\n      3\n    Number of Gate Types:\n      2\n"
                             "        Gates for Gate Type G:\n          A\n"
                             "        Gates for Gate Type K:\n          C,D\n") +
                     dip + so);
}

TEST_F(PackageDefinitionDialog, PackageTypesAddedCopyTheFirstEntry) {
  auto package = Read(kTwoTypes, "P");
  Lines combo, pins;
  td::QueueDialogScript([&](HWND h) {
    Click(h, CPackageDefDlg::kEditPkgTypes);
    combo = ComboLines(h, 401);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 1, 0);
    Notify(h, 401, CBN_SELCHANGE);
    pins = ListLines(h, 403);
    Click(h, IDOK);
  });
  // SO8 goes, " SOIC 8 " comes at the end.
  td::QueueDialogScript([](HWND h) {
    // For the question that the deletion below asks; adding and changing an entry ask nothing
    // here.
    td::QueueMessageBoxAnswer(IDYES);
    ChooseLine(h, 401, 1);
    Click(h, 503);
    ChooseLine(h, 401, 1);
    SetDlgItemText(h, 301, " SOIC 8 ");
    Click(h, 501);
    ChooseLine(h, 401, 0);
    SetDlgItemText(h, 301, "DIP8,PDIP8");
    Click(h, 502);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(package.get(), nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  // The blanks go from inside the name as well as from its ends, while "DIP8,PDIP8" with its comma
  // stays a single entry.
  EXPECT_EQ(combo, (Lines{"  DIP8,PDIP8", "  SOIC8"}));
  // The new entry is a copy of the first one as it was, numbers included.
  EXPECT_EQ(pins, (Lines{"IN = 1,5", "OUT = 3,6"}));
  EXPECT_EQ(Written(*package),
            "*package P\n@types 2\ng G A,B\n@pinout\nt DIP8,PDIP8\ng G\np IN 1,5\np OUT 3,6\nt SOIC8\ng G\np IN 1,5\np OUT 3,6\n");
}

// Each editor works on the package type selected in the main dialog, here DIP8, so SO8 must come
// out unchanged. Saving 7 for gate B of OUT turns 3,6 into 3,7.
TEST_F(PackageDefinitionDialog, EditPinsAndSharedPinsGoIntoTheSelectedEntry) {
  auto package = Read(kTwoTypes, "P");
  std::string pinTitle, sharedTitle;
  Lines shared;
  td::QueueDialogScript([&](HWND h) {
    Click(h, CPackageDefDlg::kEditPins);
    Click(h, CPackageDefDlg::kEditSharedPins);
    shared = ListLines(h, 404);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    pinTitle = Title(h);
    SetDlgItemText(h, 302, "B");
    SetDlgItemText(h, 303, "OUT");
    SetDlgItemText(h, 304, "7");
    Click(h, 501);
    Click(h, IDOK);
  });
  td::QueueDialogScript([&](HWND h) {
    sharedTitle = Title(h);
    SetDlgItemText(h, 303, "VCC");
    SetDlgItemText(h, 304, "8");
    Click(h, 501);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(package.get(), nullptr, 0, nullptr, nullptr, &SchDiagReporter());
  // Answers are taken in order. This one reaches the question at OK because neither pin editor
  // raises a box before it.
  td::QueueMessageBoxAnswer(IDYES);  // the shared pin lacks in SO8
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(pinTitle, "P Pin Assignments");
  EXPECT_EQ(sharedTitle, "P Shared Pin Assignments");
  EXPECT_EQ(shared, (Lines{"VCC = 8"}));
  EXPECT_EQ(Written(*package),
            "*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1,5\np OUT 3,7\ns VCC 8\nt SO8\ng G\np IN "
            "11,15\np OUT 13,16\n");
  EXPECT_FALSE(client.texts.empty());
}

// Its pin IN lacks gate B's number and the shared pin VCC any number; the
// symbol of gate type G has IN and OUT, and VCC hidden.
constexpr char kIncomplete[] = "*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1\ns VCC\n";
constexpr char kSymbol[] = "*package S\n@types 1\ng G A\n@pinout\nt T\ng G\np IN 1\np OUT 2\ns VCC 3\n";

// A refused name stops OK before the check. Once the name passes, the check runs anew on every OK,
// so answering No and then Yes reports everything twice.
TEST_F(PackageDefinitionDialog, OkChecksTheNameAndReportsEveryProblem) {
  auto package = Read(kIncomplete, "P");
  auto symbol = Read(kSymbol, "S");
  std::vector<CPackageDef*> symbols = {symbol.get()};
  size_t recordsAtNo = 0;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "P 2");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "");
    Click(h, IDOK);
    SetDlgItemText(h, 301, "P");
    td::QueueMessageBoxAnswer(IDNO);
    Click(h, IDOK);  // No: the dialog stays
    // The count is taken between the two runs, because by the time Run returns the second run has
    // added its own records.
    recordsAtNo = client.texts.size();
    td::QueueMessageBoxAnswer(IDYES);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(package.get(), "P Package Definition - C:\\lib.plb", 0, nullptr, &symbols,
                     &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  const Lines boxes = td::MessageBoxLog();
  // Two refused names and two questions make four boxes. ASSERT stops the test here, since the
  // lines below index into the log.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].find("Please specify a package name"), std::string::npos);
  EXPECT_NE(boxes[1].find("Please specify a package name"), std::string::npos);
  // The title given to the dialog's constructor is also the title of its question; the log puts it
  // before the bar.
  EXPECT_EQ(boxes[2],
            "P Package Definition - C:\\lib.plb|Warning(s) encountered in package: P.\nContinue saving package "
            "definition ?");
  // The records of one run: the package, then each problem and its pins.
  const Lines expected = {"Warning(s) encountered in package:  P",
                          "      Shared pin does not contain an assignment:  VCC (pkg type = DIP8)",
                          "      Pin does not contain assignments for all gates:  IN (gate type = G)",
                          "      Pins on the package do not match pins on corresponding symbol:  (gate type = G)",
                          "            Package missing pin:  OUT"};
  // IN has a number for one gate of two, VCC has none, and OUT exists on the symbol only. VCC is
  // shared here and hidden on the symbol, which agree, so it is not listed as a mismatch.
  ASSERT_EQ(recordsAtNo, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(client.texts[i], expected[i]);
  // Five records from the run answered No and the same five from the run answered Yes make ten.
  EXPECT_EQ(client.texts.size(), 2 * expected.size());
}

TEST_F(PackageDefinitionDialog, TheCheckNamesPinsHiddenOnOneSideOnly) {
  // VCC is a pin of the package's gates but hidden on the symbol; GND is
  // shared on the package but shown on the symbol.
  auto package = Read("*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np IN 1,2\np VCC 3,4\ns GND 5\n", "P");
  auto symbol = Read("*package S\n@types 1\ng G A\n@pinout\nt T\ng G\np IN 1\np GND 2\ns VCC 3\n", "S");
  auto other = Read("*package O\n@types 2\ng G A,B\ng H C\n@pinout\nt DIP8\ng G\np IN 1,2\ng H\np X 3\n", "O");
  std::vector<CPackageDef*> symbols = {symbol.get()};
  CPackageDefDlg dlg(package.get(), nullptr, 0, nullptr, &symbols, &SchDiagReporter());
  // The check can be called without running the dialog. True means that it found something to
  // report, not that the package passed.
  EXPECT_TRUE(dlg.CheckPackage());
  EXPECT_EQ(client.texts, (Lines{"Warning(s) encountered in package:  P",
                                 "      Pins on the package do not match pins on corresponding symbol:  (gate type = G)",
                                 "            Pin is hidden on symbol but non-shared on package:  VCC",
                                 "            Pin is shared on package but not hidden on symbol:  GND"}));
  // A second gate type without a symbol of its own.
  client.texts.clear();
  CPackageDefDlg two(other.get(), nullptr, 0, nullptr, &symbols, &SchDiagReporter());
  EXPECT_TRUE(two.CheckPackage());
  ASSERT_FALSE(client.texts.empty());
  // Only the last record is compared, because gate type G of this package differs from the symbol
  // too (it has no GND) and is reported first.
  EXPECT_EQ(client.texts.back(), "      No symbol has been designated for gate type:  H");
}

TEST_F(PackageDefinitionDialog, PrintPutsTheHeadingOnEveryPage) {
  // pdfinfo, used further down, comes with the same poppler tools, so looking for one of them is
  // enough.
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  ASSERT_EQ(::mkdir(dir.host("print").c_str(), 0755), 0);
  // Sends the printed PDF into the test's own directory and therefore has to be set before the
  // dialog prints.
  setenv("KSTV_PRINT_DIR", dir.host("print").c_str(), 1);
  CWinApp app("Tornvik");
  SetPrinterDefaultsSource(FramePrinterDefaults);  // as the program's start-up does
  // 600 pins: the report runs over several pages.
  std::string text = "*package BIG\n@types 1\ng 1 \n@pinout\nt DIP600\ng 1\n";
  for (int i = 1; i <= 600; ++i) text += "p PIN" + std::to_string(i) + " " + std::to_string(i) + "\n";
  auto package = Read(text, "BIG");
  td::QueueDialogScript([](HWND h) {
    Click(h, CPackageDefDlg::kPrint);
    Click(h, IDOK);
  });
  CPackageDefDlg dlg(package.get(), nullptr, 1, nullptr, nullptr, &SchDiagReporter());
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  // Unset before the next ASSERT: a failing one leaves the test at once, and the variable would
  // stay set for later tests in the process.
  unsetenv("KSTV_PRINT_DIR");
  const std::string pdf = dir.host("print/Package Definition Report.pdf");
  ASSERT_TRUE(dir.exists("print/Package Definition Report.pdf"));
  std::string info;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdfinfo", pdf}, &info), 0);
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  // Skips the six characters of "Pages:"; atoi passes over the blanks that follow.
  const int pages = std::atoi(info.c_str() + at + 6);
  // With a single page the loop below would not show that the heading is repeated.
  EXPECT_GE(pages, 2);
  std::string all;
  for (int page = 1; page <= pages; ++page) {
    std::string pageText;
    const std::string p = std::to_string(page);
    // The same number for -f and -l limits the text to one page, and "-" writes it to standard
    // output, where it is captured.
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-f", p, "-l", p, pdf, "-"}, &pageText), 0);
    EXPECT_NE(pageText.find("** Package Definition **"), std::string::npos) << "page " << page;
    all += pageText;
  }
  // The last pin must be there, so the report is not cut off at a page break.
  EXPECT_NE(all.find("600 = PIN600"), std::string::npos);
  EXPECT_NE(all.find("Package:"), std::string::npos);
  // The report went through a temporary file that is gone again.
  int left = 0;
  if (DIR* d = opendir(dir.host("tmp").c_str())) {
    while (dirent* e = readdir(d)) left += std::string(e->d_name).find(".tmp") != std::string::npos;
    closedir(d);
  }
  EXPECT_EQ(left, 0);
}

TEST_F(PackageDefinitionDialog, ViewPackageDefinitionShowsEachPackageViewOnly) {
  // Without a package type: the view completes a copy, never the package.
  auto package = Read("*package LOGIC\n@types 2\ng G A,B\n", "LOGIC");
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}}));
  AddTestPin(symbol.get(), "A", 0, 0);
  // The parts hold plain pointers to the symbol and the package; both are declared earlier and so
  // are destroyed later.
  std::vector<std::unique_ptr<CPartInstance>> parts;
  for (unsigned long id : {12, 13}) {
    parts.push_back(std::make_unique<CPartInstance>("LOGIC", symbol.get(), "h", 0, 0, id, nullptr));
    ASSERT_EQ(instance_test_support::ReadEmptyRecord(parts.back().get(), "part"), 0);
    parts.back()->SetPackage(package.get());
  }
  std::vector<std::string> seen;
  // One script for each selected part, since the viewer opens its dialog once per part even when
  // the parts share a package.
  for (int i = 0; i < 2; ++i)
    td::QueueDialogScript([&](HWND h) {
      // In the view-only form the edit button does not exist at all, so GetDlgItem returns null;
      // in the editing dialog it exists and may merely be hidden. The OK button is labelled Close
      // here.
      seen.push_back(Title(h) + "|" + Text(h, IDOK) + "|" + Text(h, 301) + "|" + ComboLines(h, 401).front() + "|" +
                     Text(h, 604) + "|" + (GetDlgItem(h, 502) ? "edit" : "view"));
      Click(h, IDOK);
    });
  // The viewer is set for the whole program, so the one it replaces is kept and put back after the
  // command.
  IPackageViewer* previous = SetPackageViewer(GetPackageDefinitionViewer());
  {
    CPageEditContext context;
    for (auto& part : parts) context.selection.objects.AddTail(part.get());
    EXPECT_EQ(OnViewPackage(&context), 0);
    // The selection only borrows the parts, which the vector owns, so it is emptied before the
    // context goes out of scope.
    context.selection.objects.RemoveAll();
  }
  SetPackageViewer(previous);
  for (auto& part : parts) part->SetPackage(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>(2, "Package Definition|Close|LOGIC|  DIP14|A,B|view")));
  // The form showed DIP14, but the package still has no package type, unlike in the editing
  // dialog, where opening completes the package itself.
  EXPECT_TRUE(package->pkgTypes.empty());
  EXPECT_EQ(Written(*package), "*package LOGIC\n@types 2\ng G A,B\n");
}

}  // namespace package_definition_dialog_test
}  // namespace
