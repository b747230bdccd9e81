// The symbol wizard's model-library road run headless through its pages, as
// a user clicks them: entry page, model and symbol library pages, the
// new-library or replace page, the subcircuit page with its sub-wizards and
// the save page. Afterwards the symbol library is read back through the
// library reader, the ini file through crudini.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/wizards/existing_symbol_pages.h"
#include "schematic/wizards/model_library_pages.h"
#include "schematic/wizards/subcircuit_pages.h"
#include "schematic/wizards/wizard_page.h"

namespace {
namespace model_library_pages_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::CrudiniValue;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using dialog_test_support::Title;
using dialog_test_support::WindowRect;

// The acceptance library: a diode model, DIV (two 1k resistors from IN to
// OUT to GND) and AMP with an optional supply pin and a gain parameter.
const char kModels[] =
    "* fixture models\n"
    ".model D1N4148 D(IS=2.52n RS=.568)\n"
    "*$\n"
    ".subckt DIV IN OUT GND\n"
    "R1 IN OUT 1k\n"
    "R2 OUT GND 1k\n"
    ".ends\n"
    "*$\n"
    ".subckt AMP IN OUT OPTIONAL: VCC=$G_VCC PARAMS: GAIN=10\n"
    "E1 OUT 0 IN 0 {GAIN}\n"
    ".ends\n";

// The symbol wizard's first page over no symbol editor.
class TestHost : public CWizard {
 public:
  TestHost() : CWizard(nullptr, 0, 0, 0) {}
  IWizardPage* CreateFirstPage() override { return MakeSymbolWizardEntryPage(nullptr); }
  int OnFinish() override { return 1; }
  int OnCancel() override { return 1; }
};

// A click on a line of a multiple-selection list (it toggles).
void ClickLine(HWND dlg, int id, int row) {
  const LRESULT now = SendDlgItemMessage(dlg, id, LB_GETSEL, static_cast<WPARAM>(row), 0);
  SendDlgItemMessage(dlg, id, LB_SETSEL, now > 0 ? FALSE : TRUE, static_cast<LPARAM>(row));
  SendDlgItemMessage(dlg, id, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
  Notify(dlg, id, LBN_SELCHANGE);
}

int LineOf(HWND dlg, int id, const std::string& text) {
  const std::vector<std::string> lines = ListLines(dlg, id);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return static_cast<int>(i);
  return -1;
}

std::string Value(CSymbol* symbol, const char* name) {
  CAttribute* a = symbol ? symbol->FindAttributeNamedLike(name) : nullptr;
  return a && a->GetValue() ? a->GetValue() : "<none>";
}

// Whether a symbol library is left in the test's temporary directory.
bool TemporaryLibrariesLeft(const kstv::testing::TestDir& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("tmp"), error))
    if (entry.path().extension() == ".slb" || entry.path().extension() == ".SLB") {
      ADD_FAILURE() << "left: " << entry.path();
      return true;
    }
  return false;
}

// A configured library with a three-pin body DIV can take and a four-pin
// one it cannot.
std::string BodyLibrary() {
  auto body = [](const std::string& name, const std::vector<std::string>& pins) {
    std::string text = "*symbol " + name + "\nd body " + name + "\n@type p\n@attributes\n" +
                       "a 0 u 13 0 0 0 hln 100 REFDES=U?\n@pins\n";
    int y = 0;
    for (const std::string& pin : pins) text += "p 2 2 22 hln 100 " + pin + " l 0 " + std::to_string(y += 10) + " h\n";
    return text + "@graphics 40 40 0 0 10\n";
  };
  return LibraryText({{"BOX3", body("BOX3", {"A", "B", "C"})},
                      {"BOX4", body("BOX4", {"A", "B", "C", "D"})}});
}

// The bytes of the one symbol library in the test's temporary directory.
std::string TemporaryLibraryBytes(const kstv::testing::TestDir& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("tmp"), error))
    if (entry.path().extension() == ".slb") return dir.read("tmp/" + entry.path().filename().string());
  return "";
}

// A page placing DIV (its pins A, B, C 10 apart down its left edge, as
// BOX3 has them) at (200, 90) and the example library's VDC V1 (+ at its
// origin, - 40 below) at (100, 100): IN from V1's + to A, OUT from B to
// the example library's capacitor C1 (1 at its origin, 2 40 below; open
// at the operating point, it only keeps B from floating), V1's -, C and
// C1's 2 each wired to a ground port.
std::string DividerPage() {
  return "*page 1 0 0 0 iA\n@ports\nport 10 GND 100 160 h\nport 11 GND 200 160 h\nport 15 GND 180 160 h\n@parts\n"
         "part 1 VDC 100 100 h\na 0 s 13 0 14 12 hln 100 REFDES=V1\na 0 u 13 0 14 24 hln 100 DC=10V\n"
         "a 0 s 0:13 0 0 0 hln 100 PKGREF=V1\n"
         "part 2 DIV 200 90 h\na 0 s 13 0 0 0 hln 100 REFDES=X1\na 0 s 0:13 0 0 0 hln 100 PKGREF=X1\n"
         "part 3 C 180 110 h\na 0 s 13 0 14 12 hln 100 REFDES=C1\na 0 u 13 0 14 24 hln 100 VALUE=1n\n"
         "a 0 s 0:13 0 0 0 hln 100 PKGREF=C1\n"
         "@conn\n"
         "w 4\na 0 s 3 0 150 96 hln 100 LABEL=IN\ns 100 100 200 100 5\na 0 s 3 0 150 96 hln 100 LABEL=IN\n"
         "w 6\na 0 s 3 0 180 106 hln 100 LABEL=OUT\ns 200 110 180 110 7\na 0 s 3 0 180 106 hln 100 LABEL=OUT\n"
         "w 8\ns 100 140 100 160 9\n"
         "w 12\ns 200 120 200 160 13\n"
         "w 16\ns 180 150 180 160 17\n"
         "@junction\n"
         "j 100 100\n+ p 1 +\n+ w 4\nj 200 100\n+ w 4\n+ p 2 A\nj 200 110\n+ p 2 B\n+ w 6\n"
         "j 100 140\n+ p 1 -\n+ w 8\nj 100 160\n+ w 8\n+ s 10\n"
         "j 200 120\n+ p 2 C\n+ w 12\nj 200 160\n+ w 12\n+ s 11\n"
         "j 180 110\n+ w 6\n+ p 3 1\nj 180 150\n+ p 3 2\n+ w 16\nj 180 160\n+ w 16\n+ s 15\n"
         "@attributes\n@graphics\n";
}

class ModelLibraryRoadTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CWizardPage::ResetSharedPosition();
    argv.Make(dir);
    UseIni("[PART LIBS]\r\n[TORNVIK NETLIST]\r\nLINE1=.inc \"x.inc\"\r\n[KESTRAVA]\r\nINKVARETCMD=" +
           argv.Command("") + "\r\n");
    dir.write("work/models.lib", kModels);
    dir.write("work/parts.slb", BodyLibrary());
    AddConfiguredLibrary(Win("work/parts.slb").c_str(), nullptr);
    dir.write("tmp/.keep", "");
    setenv("TMPDIR", dir.host("tmp").c_str(), 1);
  }
  void TearDown() override {
    DestroySymbolLibraryRegistry();
    DialogTest::TearDown();
    CWizardPage::ResetSharedPosition();
  }
  std::string Win(const std::string& rel) const { return dir.win(rel); }
  // The entry page (model-library road) and the model library page on
  // work/models.lib.
  void QueueToSymbolLibraryPage() {
    td::QueueDialogScript([](HWND h) {
      Click(h, 201);
      Click(h, 1);
    });
    td::QueueDialogScript([this](HWND h) {
      SetDlgItemText(h, 301, PathRemoveExt(Win("work/models.lib").c_str()));
      Click(h, 1);
    });
  }
  // The scripts of the pages up to the subcircuit page, which runs
  // subcircuits (it is given the page).
  void QueueRoadTo(const std::function<void(HWND)>& subcircuits) {
    td::QueueDialogScript([&](HWND h) {
      entryTitle = Title(h);
      scratchFirst = IsChecked(h, 202);
      Click(h, 201);
      Click(h, 1);
    });
    td::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, PathRemoveExt(Win("work/missing").c_str()));
      Click(h, 1);  // no such model library: the page stays
      SetDlgItemText(h, 301, PathRemoveExt(Win("work/models.lib").c_str()));
      Click(h, 1);
    });
    td::QueueDialogScript([&](HWND h) {
      symbolField = Text(h, 301);
      Click(h, 1);
    });
    td::QueueDialogScript([&](HWND h) {
      newLibraryTitle = Title(h);
      Click(h, 202);
      noDisablesNext = !IsEnabled(h, 1);
      Click(h, 201);
      Click(h, 1);
    });
    td::QueueDialogScript([=](HWND h) { subcircuits(h); });
  }
  std::string entryTitle, symbolField, newLibraryTitle;
  bool scratchFirst = false, noDisablesNext = false;
  std::string browserTitle, fourPins, requirement;
  bool nextWithFour = true, nextWithThree = false;
  std::vector<std::string> matched, block;
  ArgvLogger argv;
  std::vector<std::string> browserList;
};

TEST_F(ModelLibraryRoadTest, SymbolsForModelsAndSubcircuitsReachTheLibraryAndTheIniFile) {
  kstv::testing::Watchdog dog(120);
  std::vector<std::string> before, after;
  QueueRoadTo([&](HWND h) {
    before = ListLines(h, 401);
    ClickLine(h, 401, LineOf(h, 401, "AMP"));
    EXPECT_TRUE(IsEnabled(h, 104));
    Click(h, 104);  // the description page runs (script below)
    after = ListLines(h, 401);
    ClickLine(h, 401, LineOf(h, 401, ">> 3 Nodes: IN OUT GND"));
    Click(h, 103);  // Existing Symbol: browser, matching, description
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    EXPECT_EQ(Title(h), "Symbol Wizard: Describe the symbol");
    EXPECT_FALSE(IsEnabled(h, 101));  // the first page of its wizard
    SetDlgItemText(h, 301, "an amplifier");
    Click(h, 102);
  });
  td::QueueDialogScript([&](HWND h) {
    browserTitle = Title(h);
    browserList = ListLines(h, 401);
    SetDlgItemText(h, 301, "BOX4");
    fourPins = Text(h, 611);
    nextWithFour = IsEnabled(h, 1);
    SetDlgItemText(h, 301, "BOX3");
    requirement = Text(h, 610);
    nextWithThree = IsEnabled(h, 1);
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    Click(h, 1);  // nothing matched: the page stays
    Click(h, 104);
    matched = ListLines(h, 401);
    block = ListLines(h, 403);
    Click(h, 103);  // View Library File
    Click(h, 1);
  });
  td::QueueDialogScript([](HWND h) { Click(h, 102); });  // DIV's description: Finish
  td::QueueDialogScript([](HWND h) { Click(h, 102); });  // the save page
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardFinish);
  }  // the pages go with their wizard, the temporary library with them

  EXPECT_EQ(entryTitle, "Symbol Wizard");
  EXPECT_TRUE(scratchFirst);
  EXPECT_EQ(symbolField, std::string(PathRemoveExt(Win("work/models.slb").c_str())));
  EXPECT_EQ(newLibraryTitle, "Symbol Wizard: Create a new symbol library?");
  EXPECT_TRUE(noDisablesNext);
  EXPECT_EQ(before, (std::vector<std::string>{">> 3 Nodes: IN OUT GND", "DIV", "", ">> 3 Nodes: IN OUT VCC=$G_VCC",
                                              "AMP"}));
  EXPECT_EQ(after, (std::vector<std::string>{">> 3 Nodes: IN OUT GND", "DIV"}));
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().front().find("You must specify a valid model library name."), std::string::npos);

  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Win("work/models.slb").c_str())), 0);
  CSymbol* diode = nullptr;
  CSymbol* amp = nullptr;
  CSymbol* div = nullptr;
  EXPECT_EQ(library.FindEntry("D1N4148", &diode), 0);
  ASSERT_EQ(library.FindEntry("AMP", &amp), 0);
  ASSERT_EQ(library.FindEntry("DIV", &div), 0);
  EXPECT_STREQ(amp->GetDescription(), "an amplifier");
  EXPECT_EQ(Value(amp, "PART"), "AMP");
  EXPECT_EQ(Value(amp, "MODEL"), "AMP");
  EXPECT_EQ(Value(amp, "REFDES"), "U?");  // the box symbol's own
  EXPECT_EQ(Value(amp, "ipin(VCC)"), "$G_VCC");
  EXPECT_EQ(Value(amp, "GAIN"), "10");
  const std::string templ = Value(amp, "TEMPLATE");
  EXPECT_NE(templ.find("@MODEL PARAMS: ?GAIN|GAIN=@GAIN||GAIN=10|"), std::string::npos) << templ;
  EXPECT_EQ(Value(div, "PART"), "DIV");
  EXPECT_EQ(Value(div, "TEMPLATE"), "X^@REFDES %A %B %C @MODEL");
  EXPECT_STREQ(div->GetDescription(), "body BOX3");
  EXPECT_EQ(browserTitle, "Symbol Wizard: Select an existing symbol");
  // The configured library's symbols and those made earlier in this run.
  for (const char* name : {"BOX3", "BOX4", "AMP", "D1N4148"})
    EXPECT_NE(std::find(browserList.begin(), browserList.end(), name), browserList.end()) << name;
  EXPECT_EQ(requirement, "Make sure it has 3 pins and 0 hidden pins.");
  EXPECT_EQ(fourPins, "The selected symbol is invalid. It has\n  4 pins and\n  0 hidden pins.");
  EXPECT_FALSE(nextWithFour);
  EXPECT_TRUE(nextWithThree);
  EXPECT_EQ(matched, (std::vector<std::string>{"IN\tA", "OUT\tB", "GND\tC"}));
  EXPECT_EQ(block, (std::vector<std::string>{".subckt DIV IN OUT GND", "R1 IN OUT 1k", "R2 OUT GND 1k", ".ends"}));
  // The text editor got the line option (DIV's block begins on line 4) and
  // the model library as arguments of their own.
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].rfind("[\"/g4\", \"", 0), 0u) << runs[0];
  EXPECT_NE(runs[0].find("models.lib\"]"), std::string::npos) << runs[0];
  bool warned = false;
  for (const std::string& box : td::MessageBoxLog())
    warned = warned || box.find("Not all of the subcircuits terminals are matched") != std::string::npos;
  EXPECT_TRUE(warned);

  EXPECT_EQ(CrudiniValue(dir, "PART LIBS", "LIB1"),
            "\"" + std::string(PathRemoveExt(Win("work/models.slb").c_str())) + "\"  [.slb]");
  EXPECT_EQ(CrudiniValue(dir, "PART LIBS", "LIB2"),
            "\"" + std::string(PathRemoveExt(Win("work/parts.slb").c_str())) + "\"  [.slb]");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE1"), ".inc \"x.inc\"");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE2"), ".lib \"" + Win("work/models.lib") + "\"");
  EXPECT_FALSE(TemporaryLibrariesLeft(dir));

  // The library as the schematic tool lists it.
  std::string listed;
  ASSERT_EQ(kstv::testing::RunCapture(
                {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "lib-list", Win("work/models.slb")}, &listed,
                true),
            0)
      << listed;
  for (const char* name : {"D1N4148", "DIV", "AMP"}) EXPECT_NE(listed.find(name), std::string::npos) << listed;

  // DIV placed, its device line made by the netlister's template
  // expansion, run by ngspice with the model library: 10 V at IN gives 5 V
  // at OUT through the two 1k resistors. (ngspice's ".lib" wants a section
  // name: the library is included.) AMP placed with GAIN=3 passes its own
  // value, as the template's conditional term says; ngspice does not read
  // the suite's "OPTIONAL:" pins, so its line is compared as text.
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  netlist_test_support::PartBench bench;
  CNetlistPart* x1 = bench.Record(bench.Place(div, {{"REFDES", "X1"}}));
  bench.Name(x1, "A", "IN");
  bench.Name(x1, "B", "OUT");
  bench.Name(x1, "C", "0");
  std::string divLine, ampLine, alias;
  ASSERT_EQ(bench.Expand(x1, Value(div, "TEMPLATE").c_str(), &divLine, &alias), 0);
  CNetlistPart* x2 = bench.Record(bench.Place(amp, {{"REFDES", "X2"}, {"GAIN", "3"}}));
  bench.Name(x2, "IN", "OUT");
  bench.Name(x2, "OUT", "AOUT");
  bench.Name(x2, "VCC", "0");  // the supply the subcircuit does not use
  ASSERT_EQ(bench.Expand(x2, templ.c_str(), &ampLine, &alias), 0) << templ;
  const std::string deck = "wizard symbols\nV1 IN 0 DC 10\n" + divLine + "\n.include \"" +
                           dir.host("work/models.lib") +
                           "\"\n.op\n.control\nrun\nprint v(out)\n.endc\n.end\n";
  dir.write("work/placed.cir", deck);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({ngspice, "-b", dir.host("work/placed.cir")}, &out, true), 0) << deck << out;
  EXPECT_NE(out.find("v(out) = 5.000000e+00"), std::string::npos) << deck << out;
  EXPECT_EQ(ampLine, "X_X2    OUT AOUT 0 AMP PARAMS: GAIN=3");

  // The same through the schematic tool: a design placing DIV from the
  // made library, fed 10 V at IN by a source of the example library,
  // netlisted by kstv-schtool; the deck keeps the circuit file's lines
  // but those ngspice cannot read (the alias file, the suite's viewer
  // request, the ini's library lines in the suite's path form and its
  // include of a file that is not there), and includes the model library.
  dir.write("work/sim.slb", ReadHostFile(kstv::testing::SourceDir() + "/examples/libraries/sim.slb"));
  dir.write("work/divider.sch", DesignFileText({DividerPage()}, 30, {"\"models\" [.slb]", "\"sim\" [.slb]"}));
  std::string netlisted;
  ASSERT_EQ(kstv::testing::RunCapture(
                {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "netlist", Win("work/divider.sch")}, &netlisted,
                true),
            0)
      << netlisted;
  // The device lines the templates give: the source's, DIV's pins A B C
  // on IN, OUT and the ground's net 0, the capacitor's.
  const std::string devices = dir.read("work/divider.net");
  EXPECT_NE(devices.find("V_V1    IN 0 DC 10V\n"), std::string::npos) << devices;
  EXPECT_NE(devices.find("X_X1    IN OUT 0 DIV\n"), std::string::npos) << devices;
  EXPECT_NE(devices.find("C_C1    OUT 0 1n\n"), std::string::npos) << devices;
  std::string toolDeck;
  std::istringstream circuit(dir.read("work/divider.cir"));
  for (std::string line; std::getline(circuit, line);) {
    if (line == ".END") break;
    const bool suiteOnly = line == ".zovad" || line == ".INC \"divider.als\"" || line.rfind(".lib ", 0) == 0 ||
                           line.rfind(".inc \"x.inc\"", 0) == 0;
    if (!suiteOnly) toolDeck += line + "\n";
  }
  ASSERT_NE(toolDeck.find(".INC \"divider.net\""), std::string::npos) << toolDeck;
  toolDeck += ".include \"" + dir.host("work/models.lib") + "\"\n.op\n.control\nrun\nprint v(out)\n.endc\n.end\n";
  dir.write("work/divider_run.cir", toolDeck);
  ASSERT_EQ(kstv::testing::RunCapture({ngspice, "-b", dir.host("work/divider_run.cir")}, &out, true), 0)
      << toolDeck << out;
  EXPECT_NE(out.find("v(out) = 5.000000e+00"), std::string::npos) << toolDeck << out;
}

TEST_F(ModelLibraryRoadTest, CancelInASubWizardAndBackOutLeaveNothingBehind) {
  kstv::testing::Watchdog dog(120);
  std::string temporaryBefore, temporaryAfter;
  bool askedBack = false;
  QueueRoadTo([&](HWND h) {
    ClickLine(h, 401, 0);  // DIV's group
    temporaryBefore = TemporaryLibraryBytes(dir);
    Click(h, 104);  // its description page: Cancel (below)
    temporaryAfter = TemporaryLibraryBytes(dir);
    EXPECT_EQ(ListLines(h, 401).size(), 5u);
    Click(h, 101);  // Back asks; Cancel keeps the page
    askedBack = dialog_test_support::DialogTest::LastBox().find("Really go back?") != std::string::npos;
    Click(h, 2);
  });
  td::QueueDialogScript([](HWND h) { Click(h, 2); });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_TRUE(askedBack);
  EXPECT_FALSE(temporaryBefore.empty());
  EXPECT_EQ(temporaryAfter, temporaryBefore);
  EXPECT_FALSE(PathIsFile(Win("work/models.slb").c_str()));
  EXPECT_FALSE(TemporaryLibrariesLeft(dir));
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE1"), ".inc \"x.inc\"");
}

// A model library without models or subcircuits makes no symbols: Finish
// asks first (Cancel keeps the save page), and OK makes no library.
TEST_F(ModelLibraryRoadTest, FinishWithNoSymbolsMadeAsksAndMakesNoLibrary) {
  dir.write("work/models.lib", "* nothing to make symbols for\n");
  std::string question;
  bool stayed = false;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // symbol library page
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // new library page: Yes
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // no subcircuits
  td::QueueDialogScript([&](HWND h) {
    td::QueueMessageBoxAnswer(MSGBOX_CANCEL);
    Click(h, 102);
    question = dialog_test_support::DialogTest::LastBox();
    stayed = IsWindow(h) && Title(h) == "Symbol Wizard: Save the symbol library";
    td::QueueMessageBoxAnswer(MSGBOX_OK);
    Click(h, 102);
  });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardFinish);
  }
  EXPECT_NE(question.find("Symbol Wizard: No symbols created"), std::string::npos) << question;
  EXPECT_NE(question.find("You have not created any symbols."), std::string::npos) << question;
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(PathIsFile(Win("work/models.slb").c_str()));
  EXPECT_FALSE(TemporaryLibrariesLeft(dir));
}

TEST_F(ModelLibraryRoadTest, TheReplacePageCountsSameNamesAndNoKeepsTheLibrarySymbols) {
  kstv::testing::Watchdog dog(120);
  dir.write("work/models.lib", ".model D1N4148 D(IS=2.52n)\n.model D2 D(IS=1n)\n");
  dir.write("work/models.slb",
            LibraryText({{"D1N4148", "*symbol D1N4148\nd the old one\n@type p\n@attributes\n@graphics 40 20 0 0 10\n"}}));
  std::string counts;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([](HWND h) { Click(h, 1); });
  td::QueueDialogScript([&](HWND h) {
    counts = Text(h, 601);
    EXPECT_TRUE(IsChecked(h, 202));
    Click(h, 1);
  });
  td::QueueDialogScript([](HWND h) { Click(h, 1); });    // no subcircuits
  td::QueueDialogScript([](HWND h) { Click(h, 102); });  // save
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardFinish);
  }
  EXPECT_EQ(counts,
            "The symbol wizard can automatically create symbols for 2 of the models in this library.  Of these models, "
            "the number that has symbols with identical names is 1.  Do you want to replace these symbols?");
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Win("work/models.slb").c_str())), 0);
  CSymbol* old = nullptr;
  CSymbol* added = nullptr;
  ASSERT_EQ(library.FindEntry("D1N4148", &old), 0);
  EXPECT_STREQ(old->GetDescription(), "the old one");
  EXPECT_EQ(library.FindEntry("D2", &added), 0);
}

// A symbol library name typed longer than a hundred characters is taken
// whole: the symbols go into the library the field names, and another
// library whose path is only the name's beginning is not written (nor its
// symbol of the same name replaced).
TEST_F(ModelLibraryRoadTest, ALongSymbolLibraryNameIsTakenWhole) {
  kstv::testing::Watchdog dog(120);
  dir.write("work/models.lib", ".model D2 D(IS=1n)\n");
  const std::string typed = Win("work") + "\\" + std::string(120, 'n');
  ASSERT_GT(typed.size(), 120u);
  const std::string beginning = typed.substr(0, 99);
  const std::string other =
      LibraryText({{"D2", "*symbol D2\nd the other one\n@type p\n@attributes\n@graphics 40 20 0 0 10\n"}});
  const std::string otherRel = "work/" + beginning.substr(beginning.rfind('\\') + 1) + ".slb";
  dir.write(otherRel, other);
  ASSERT_TRUE(PathIsFile((beginning + ".slb").c_str()));
  std::string next;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, typed.c_str());
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    next = Title(h);
    Click(h, 1);
  });
  td::QueueDialogScript([](HWND h) { Click(h, 1); });    // no subcircuits
  td::QueueDialogScript([](HWND h) { Click(h, 102); });  // save
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardFinish);
  }
  EXPECT_EQ(next, "Symbol Wizard: Create a new symbol library?");
  EXPECT_EQ(dir.read(otherRel), other);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName((typed + ".slb").c_str())), 0);
  CSymbol* made = nullptr;
  EXPECT_EQ(library.FindEntry("D2", &made), 0);
}

// A model library name longer than a hundred characters is taken whole:
// the library it names is accepted, and the symbol library page starts
// from that whole name, not from a library named by its beginning.
TEST_F(ModelLibraryRoadTest, ALongModelLibraryNameIsTakenWhole) {
  const std::string typed = Win("work") + "\\" + std::string(120, 'm');
  dir.write("work/" + std::string(120, 'm') + ".lib", ".model D2 D(IS=1n)\n");
  std::string symbolField;
  bool refused = true;
  td::QueueDialogScript([](HWND h) {
    Click(h, 201);
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, typed.c_str());
    Click(h, 1);
    // A refusal tells, and the page stays for Cancel.
    refused = !td::MessageBoxLog().empty();
    if (refused) Click(h, 2);
  });
  td::QueueDialogScript([&](HWND h) {
    symbolField = Text(h, 301);
    Click(h, 2);
  });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_FALSE(refused) << td::MessageBoxLog().size();
  EXPECT_EQ(symbolField, typed);
}

// The subcircuit page counts a subcircuit as having a symbol only when an
// entry of the library is named after it: an alias of another entry is not.
TEST_F(ModelLibraryRoadTest, AnAliasOfAnotherSymbolLeavesTheSubcircuitWithoutASymbol) {
  dir.write("work/models.slb",
            LibraryText({{"BOX,DIV", "*symbol BOX\nd a box\n@type p\n@attributes\n@graphics 40 20 0 0 10\n"},
                         {"AMP", "*symbol AMP\nd an amp\n@type p\n@attributes\n@graphics 40 20 0 0 10\n"}}));
  std::vector<std::string> without, with;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // symbol library page
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // replace page
  td::QueueDialogScript([&](HWND h) {
    without = ListLines(h, 401);
    with = ListLines(h, 402);
    Click(h, 2);
  });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_EQ(without, (std::vector<std::string>{">> 3 Nodes: IN OUT GND", "DIV"}));
  EXPECT_EQ(with, (std::vector<std::string>{">> 3 Nodes: IN OUT VCC=$G_VCC", "AMP"}));
}

// A block entry of the library is an entry too: the subcircuit named
// like it has its symbol.
TEST_F(ModelLibraryRoadTest, ABlockEntryNamedLikeTheSubcircuitGivesItASymbol) {
  const std::string block = "*symbol DIV b\nd a block\n@type b\n@attributes\n@graphics 40 20 0 0 10\n";
  dir.write("work/models.slb",
            "*version 8.0 0\n@index\nsymloc DIV 0 " + std::to_string(block.size()) + " b\n" + block);
  std::vector<std::string> without, with;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // symbol library page
  td::QueueDialogScript([](HWND h) { Click(h, 1); });  // replace page
  td::QueueDialogScript([&](HWND h) {
    without = ListLines(h, 401);
    with = ListLines(h, 402);
    Click(h, 2);
  });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_EQ(without, (std::vector<std::string>{">> 3 Nodes: IN OUT VCC=$G_VCC", "AMP"}));
  EXPECT_EQ(with, (std::vector<std::string>{">> 3 Nodes: IN OUT GND", "DIV"}));
}

// The symbol library page's advanced options: the base library field is
// disabled until "existing symbol library" is chosen, and what is typed
// there is kept in the setting for the next run.
TEST_F(ModelLibraryRoadTest, TheAdvancedOptionsKeepTheBaseSymbolLibrary) {
  kstv::testing::Watchdog dog(120);
  bool compactHidesChoice = false, defaultChosen = false, baseDisabled = false, baseEnabled = false;
  bool secondRow = false, secondRowKept = false;
  std::string rowStates, compactStates;
  long compact = 0, expanded = 0, reopened = 0;
  std::string nextTo, backTo;
  QueueToSymbolLibraryPage();
  td::QueueDialogScript([&](HWND h) {
    compactHidesChoice = !IsWindowVisible(GetDlgItem(h, 201)) && IsWindowVisible(GetDlgItem(h, 104)) &&
                         !IsWindowVisible(GetDlgItem(h, 107));
    compact = WindowRect(h).bottom - WindowRect(h).top;
    compactStates = std::to_string(IsEnabled(h, 1)) + std::to_string(IsEnabled(h, 101)) +
                    std::to_string(IsEnabled(h, 102));
    Click(h, 104);
    expanded = WindowRect(h).bottom - WindowRect(h).top;
    defaultChosen = IsChecked(h, 201) && IsWindowVisible(GetDlgItem(h, 201)) && !IsWindowVisible(GetDlgItem(h, 104));
    // The expanded form's own button row stands for the compact one.
    secondRow = IsWindowVisible(GetDlgItem(h, 107)) && IsWindowVisible(GetDlgItem(h, 111)) &&
                !IsWindowVisible(GetDlgItem(h, 1)) && !IsWindowVisible(GetDlgItem(h, 102));
    rowStates = std::to_string(IsEnabled(h, 1)) + std::to_string(IsEnabled(h, 101)) +
                std::to_string(IsEnabled(h, 102)) + " " + std::to_string(IsEnabled(h, 107)) +
                std::to_string(IsEnabled(h, 108)) + std::to_string(IsEnabled(h, 111));
    baseDisabled = !IsEnabled(h, 302);
    Click(h, 202);
    baseEnabled = IsEnabled(h, 302);
    SetDlgItemText(h, 302, PathRemoveExt(Win("work/parts.slb").c_str()));
    Click(h, 107);  // acts as Next
  });
  td::QueueDialogScript([&](HWND h) {
    nextTo = Title(h);
    Click(h, 101);
  });
  td::QueueDialogScript([&](HWND h) {
    // Reopened by Back, the page keeps its expanded form.
    reopened = WindowRect(h).bottom - WindowRect(h).top;
    secondRowKept = IsWindowVisible(GetDlgItem(h, 107)) && IsChecked(h, 202);
    Click(h, 108);  // acts as Back
  });
  td::QueueDialogScript([&](HWND h) {
    backTo = Title(h);
    Click(h, 2);
  });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_TRUE(compactHidesChoice);
  EXPECT_TRUE(defaultChosen);
  EXPECT_TRUE(secondRow);
  // Next, Back and Finish of the second row as enabled as the first's were.
  EXPECT_EQ(rowStates, compactStates + " " + compactStates) << rowStates;
  EXPECT_TRUE(baseDisabled);
  EXPECT_TRUE(baseEnabled);
  EXPECT_EQ(nextTo, "Symbol Wizard: Create a new symbol library?");
  EXPECT_EQ(backTo, "Symbol Wizard: Select a model library");
  EXPECT_TRUE(secondRowKept);
  // The expanded height is the compact one times the template's 1.76.
  ASSERT_GT(compact, 0);
  EXPECT_NEAR(static_cast<double>(expanded), compact * 1.76, 1.0) << compact << " " << expanded;
  EXPECT_EQ(reopened, expanded);
  // String settings are written quoted (the profile reader takes the quotes
  // off again).
  EXPECT_EQ(CrudiniValue(dir, "Tornvik", "SymWizardBaseSymbolFile"), "\"" + Win("work/parts.slb") + "\"");
}

// Typing in the name field acts as in the part browser: a wildcard pattern
// filters the list and shows its first name; a plain text jumps to the
// first name that begins with it, searching from the current line on and
// going round.
TEST_F(ModelLibraryRoadTest, TypingInTheSymbolBrowserFiltersAndJumpsAsThePartBrowserDoes) {
  subcktLib models{CPathName(Win("work/models.lib").c_str())};
  CSymbol* built = nullptr;
  CSymbolBrowserPage page({"DIV"}, &models, &built, "");
  struct Step {
    const char* typed;
    std::vector<std::string> lines;
    int selected;
    const char* description;
  };
  const Step steps[] = {
      {"BOX", {"BOX3", "BOX4"}, 0, "body BOX3"},
      {"*4", {"BOX4"}, 0, "body BOX4"},
      {"*", {"BOX3", "BOX4"}, 0, "body BOX3"},
      {"box4", {"BOX3", "BOX4"}, 1, "body BOX4"},
      // From the current line on, past the end round to the top.
      {"box3", {"BOX3", "BOX4"}, 0, "body BOX3"},
  };
  struct Seen {
    std::vector<std::string> lines;
    int selected;
    std::string description;
  };
  std::vector<Seen> seen;
  td::QueueDialogScript([&](HWND h) {
    for (const Step& step : steps) {
      SetDlgItemText(h, 301, step.typed);
      seen.push_back({ListLines(h, 401), static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0)),
                      Text(h, 302)});
    }
    Click(h, 2);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardCancel);
  ASSERT_EQ(seen.size(), std::size(steps));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(steps[i].typed);
    EXPECT_EQ(seen[i].lines, steps[i].lines);
    EXPECT_EQ(seen[i].selected, steps[i].selected);
    EXPECT_EQ(seen[i].description, steps[i].description);
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
  delete built;
}

// Shown again (Back from the next page), the browser keeps its loaded
// symbol, and so Next, but starts with an empty picture.
TEST_F(ModelLibraryRoadTest, TheSymbolBrowserShownAgainKeepsItsSymbolWithAnEmptyPicture) {
  subcktLib models{CPathName(Win("work/models.lib").c_str())};
  CSymbol* built = nullptr;
  CSymbolBrowserPage page({"DIV"}, &models, &built, "");
  CSymbol* pictureFirst = nullptr;
  bool pictureEmptyAgain = false, nextAgain = false;
  std::string nameAgain;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "BOX3");
    pictureFirst = page.GetSymbol();
    Click(h, 1);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardNext);
  td::QueueDialogScript([&](HWND h) {
    pictureEmptyAgain = page.GetSymbol() == nullptr;
    nextAgain = IsEnabled(h, 1);
    nameAgain = Text(h, 301);
    Click(h, 2);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardCancel);
  EXPECT_NE(pictureFirst, nullptr);
  EXPECT_TRUE(pictureEmptyAgain);
  EXPECT_NE(page.GetLoaded(), nullptr);
  EXPECT_TRUE(nextAgain);
  EXPECT_EQ(nameAgain, "BOX3");
  delete built;
}

TEST_F(ModelLibraryRoadTest, TheSymbolBrowserSearchesDescriptionsAndTakesTheLibraryBrowsersChoice) {
  kstv::testing::Watchdog dog(120);
  subcktLib models{CPathName(Win("work/models.lib").c_str())};
  CSymbol* built = nullptr;
  CSymbolBrowserPage page({"DIV"}, &models, &built, "");
  std::vector<std::string> modes, created, added, within, restored, validOnly;
  std::string chosenName, chosenVerdict, restoreBox;
  bool searchDefault = false;
  td::QueueDialogScript([&](HWND h) {
    modes = dialog_test_support::ComboLines(h, 801);
    Notify(h, 303, EN_SETFOCUS);
    searchDefault = LOWORD(SendMessage(h, DM_GETDEFID, 0, 0)) == 103;
    Notify(h, 303, EN_KILLFOCUS);
    // The bodies' descriptions are "body BOX3" and "body BOX4".
    auto search = [&](int mode, const char* text) {
      SendDlgItemMessage(h, 801, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
      SetDlgItemText(h, 303, text);
      Click(h, 103);
      return ListLines(h, 401);
    };
    created = search(0, "BOX4");
    added = search(1, "BOX3");
    within = search(2, "BOX3");
    td::QueueMessageBoxAnswer(MSGBOX_YES);  // nothing found: the former list back
    restored = search(0, "nothing");
    restoreBox = LastBox();
    // The library browser's choice is made visible, shown and loaded.
    td::QueueDialogScript([](HWND b) {
      SetDlgItemText(b, 301, "BOX4");
      Click(b, IDOK);
    });
    Click(h, 104);
    chosenName = Text(h, 301);
    chosenVerdict = Text(h, 611);
    Click(h, 1000);
    validOnly = ListLines(h, 401);
    Click(h, 2);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardCancel);
  EXPECT_EQ(modes, (std::vector<std::string>{"Create New Symbol List", "Add to Symbol List",
                                             "Search within Symbol List"}));
  EXPECT_TRUE(searchDefault);
  EXPECT_EQ(created, (std::vector<std::string>{"BOX4"}));
  EXPECT_EQ(added, (std::vector<std::string>{"BOX3", "BOX4"}));
  EXPECT_EQ(within, (std::vector<std::string>{"BOX3"}));
  EXPECT_EQ(restored, (std::vector<std::string>{"BOX3"}));
  EXPECT_NE(restoreBox.find("There were 0 matches"), std::string::npos) << restoreBox;
  EXPECT_EQ(chosenName, "BOX4");
  EXPECT_EQ(chosenVerdict, "The selected symbol is invalid. It has\n  4 pins and\n  0 hidden pins.");
  // DIV's three terminals: of the two only BOX3 fits.
  EXPECT_EQ(validOnly, (std::vector<std::string>{"BOX3"}));
  delete built;
}

TEST(ValidSymbolsProgress, TheTextGivesTheMatchesTheElapsedMinutesAndSecondsAndTheAdvice) {
  KernelSetFakeTime(1000000);
  const DWORD start = GetTickCount();
  KernelAdvanceFakeTime(75000);
  const std::string text = ValidSymbolsProgressText("3 matches so far", start);
  KernelClearFakeTime();
  EXPECT_EQ(text, "3 matches so far. Elapsed time: 01:15\nReduce the list first to speed this up.");
}

// Whether the pixel is the window background's white.
bool IsWhite(COLORREF pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// A pin clicked for the selected terminal matches it and the next terminal
// is selected; after the last terminal no terminal is, and a further pin
// click matches nothing.
TEST_F(ModelLibraryRoadTest, MatchingMovesToTheNextTerminalAndAfterTheLastToNone) {
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Win("work/parts.slb").c_str())), 0);
  CSymbol* loaded = nullptr;
  ASSERT_EQ(library.FindEntry("BOX3", &loaded), 0);
  CSymbol* symbol = new CSymbol("DIV");
  symbol->AssignFrom(*loaded);
  subcktLib models{CPathName(Win("work/models.lib").c_str())};
  CTerminalMatchPage page({"DIV"}, &models, &symbol);
  struct Step {
    int terminal;  // selected before the pin click (-1: left as it is)
    int pin;
    int selectedAfter;
  };
  const Step steps[] = {{0, 0, 1}, {2, 2, -1}, {-1, 1, -1}};
  std::vector<int> after;
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND h) {
    for (const Step& step : steps) {
      if (step.terminal >= 0) SendDlgItemMessage(h, 401, LB_SETCURSEL, static_cast<WPARAM>(step.terminal), 0);
      dialog_test_support::ChooseLine(h, 402, step.pin);
      after.push_back(static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0)));
    }
    lines = ListLines(h, 401);
    Click(h, 2);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardCancel);
  EXPECT_EQ(after, (std::vector<int>{1, -1, -1}));
  EXPECT_EQ(lines, (std::vector<std::string>{"IN\tA", "OUT", "GND\tC"}));
  delete symbol;
}

TEST_F(ModelLibraryRoadTest, TheTerminalPageDrawsItsListsInColumnsAndShowsThePinNames) {
  kstv::testing::Watchdog dog(120);
  const std::string longTerminal(60, 'T');
  dir.write("work/long.lib", "*$\n.subckt LONG " + longTerminal + " B C\nR1 B C 1k\n.ends\n");
  // A three-pin body whose pin names are not shown (element 0).
  std::string body = "*symbol HID3\nd hidden names\n@type p\n@attributes\n@pins\n";
  for (int i = 0; i < 3; ++i)
    body += std::string("p 0 2 22 hln 100 ") + static_cast<char>('A' + i) + " l 0 " + std::to_string(10 * i + 10) +
            " h\n";
  dir.write("work/hidden.slb", LibraryText({{"HID3", body + "@graphics 40 40 0 0 10\n"}}));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(Win("work/hidden.slb").c_str())), 0);
  CSymbol* loaded = nullptr;
  ASSERT_EQ(library.FindEntry("HID3", &loaded), 0);
  CSymbol* symbol = new CSymbol("LONG");
  symbol->AssignFrom(*loaded);
  subcktLib models{CPathName(Win("work/long.lib").c_str())};
  CTerminalMatchPage page({"LONG"}, &models, &symbol);
  std::vector<std::string> shown;
  int headerStop = -1;
  HFONT libraryFont = nullptr;
  COLORREF plain = 0, selected = 0, deselected = 0;
  int inked = 0;
  td::QueueDialogScript([&](HWND h) {
    shown = ListLines(h, 401);
    headerStop = WindowRect(GetDlgItem(h, 1202)).left - WindowRect(GetDlgItem(h, 1201)).left - 2;
    libraryFont = reinterpret_cast<HFONT>(SendDlgItemMessage(h, 403, WM_GETFONT, 0, 0));
    // The first terminal's item drawn into a bitmap: the background
    // white, inverted when selected and back on a selection change.
    HDC screen = GetDC(h);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 16);
    HGDIOBJ old = SelectObject(memory, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlID = 401;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(h, 401);
    item.hDC = memory;
    item.rcItem = RECT{0, 0, 300, 16};
    page.OnDrawItem(401, &item);
    plain = GetPixel(memory, 299, 8);
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 16; ++y) inked += IsWhite(GetPixel(memory, x, y)) ? 0 : 1;
    item.itemState = ODS_SELECTED;
    page.OnDrawItem(401, &item);
    selected = GetPixel(memory, 299, 8);
    item.itemAction = ODA_SELECT;
    item.itemState = 0;
    page.OnDrawItem(401, &item);
    deselected = GetPixel(memory, 299, 8);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(h, screen);
    Click(h, 104);
    Click(h, 1);
  });
  EXPECT_EQ(page.Run(nullptr), kWizardNext);
  // The pin column starts 2 pixels before its header does; the list cuts
  // the long terminal to its column, the match keeps it whole.
  EXPECT_EQ(page.GetTabStop(), headerStop);
  const int column = page.GetTerminalColumn();
  EXPECT_GT(column, 0);
  EXPECT_LT(column, 60);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::string(static_cast<std::size_t>(column), 'T'));
  EXPECT_EQ(page.GetMatch().GetLines()[0], longTerminal + "\tA");
  EXPECT_EQ(Value(symbol, "TEMPLATE"), "X^@REFDES %A %B %C @MODEL");
  EXPECT_TRUE(IsWhite(plain));
  EXPECT_GT(inked, 0);
  EXPECT_EQ(selected & 0xFFFFFF, 0u);
  EXPECT_TRUE(IsWhite(deselected));
  // The library text in a fixed-pitch font without a face name.
  ASSERT_NE(libraryFont, nullptr);
  EXPECT_EQ(libraryFont, page.GetFixedFont());
  LOGFONT font{};
  ASSERT_GT(GetObject(libraryFont, sizeof font, &font), 0);
  EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(font.lfFaceName[0], '\0');
  // The picture's copy shows the pin names; the symbol keeps its own.
  const CSymbol* picture = page.GetPictureCopy();
  ASSERT_NE(picture, nullptr);
  EXPECT_STREQ(picture->GetName(), "modSym");
  ASSERT_EQ(picture->GetPinCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(picture->GetPin(i)->GetNameText()->GetElement(), DE_PINNAME) << i;
    EXPECT_EQ(symbol->GetPin(i)->GetNameText()->GetElement(), 0) << i;
  }
  delete symbol;
}

TEST_F(ModelLibraryRoadTest, ALongListIsSearchedOnlyAfterAsking) {
  std::vector<std::pair<std::string, std::string>> bodies;
  for (int i = 0; i < 1001; ++i) {
    const std::string name = "S" + std::to_string(i);
    std::string body = "*symbol " + name + "\nd s\n@type p\n@attributes\n@pins\n";
    for (int p = 0; p < (i % 2 ? 3 : 2); ++p)
      body += "p 2 2 22 hln 100 P" + std::to_string(p) + " l 0 " + std::to_string(10 * (p + 1)) + " h\n";
    bodies.emplace_back(name, body + "@graphics 40 40 0 0 10\n");
  }
  dir.write("work/many.slb", LibraryText(bodies));
  AddConfiguredLibrary(Win("work/many.slb").c_str(), nullptr);
  dir.write("work/one.lib", ".subckt REF A B C\n.ends\n");
  subcktLib models{CPathName(Win("work/one.lib").c_str())};
  CSymbol* built = nullptr;
  CSymbolBrowserPage page({"REF"}, &models, &built, "");
  page.BuildList();
  const int all = page.GetList().VisibleCount();
  EXPECT_GE(all, 1001);
  td::QueueMessageBoxAnswer(MSGBOX_CANCEL);
  EXPECT_FALSE(page.SearchValidSymbols());
  EXPECT_EQ(page.GetList().VisibleCount(), all);
  EXPECT_NE(LastBox().find("Do you really want to search thru all " + std::to_string(all) + " symbols"),
            std::string::npos)
      << LastBox();
  td::QueueMessageBoxAnswer(MSGBOX_OK);
  EXPECT_TRUE(page.SearchValidSymbols());
  // The odd ones have three pins; BOX3 of the parts library fits as well.
  EXPECT_EQ(page.GetList().VisibleCount(), 500 + 1);
}

// The from-scratch road's pages belong to the new-symbol wizard: the entry
// page hands it the record in new-symbol mode.
CNewSymbolWizardData* g_handed = nullptr;
IWizardPage* RecordingFactory(CNewSymbolWizardData* data) {
  g_handed = data;
  return nullptr;
}

TEST_F(ModelLibraryRoadTest, FromScratchAsksTheNewSymbolPageFactory) {
  kstv::testing::Watchdog dog(120);
  NewSymbolPageFactory previous = SetNewSymbolPageFactory(RecordingFactory);
  int mode = -1;
  td::QueueDialogScript([&](HWND h) { Click(h, 1); });  // "From scratch" is chosen at first
  // No page follows yet: the entry page shows again.
  td::QueueDialogScript([&](HWND h) { Click(h, 2); });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
    mode = g_handed ? g_handed->newSymbolMode : -1;
  }
  SetNewSymbolPageFactory(previous);
  EXPECT_EQ(mode, 1);
}

// Browse on the symbol library page takes a library that does not exist
// yet (the new symbols go into it), proposed in the folder of the path the
// field holds; Browse on the model library page wants a file that exists.
TEST_F(ModelLibraryRoadTest, BrowseForTheSymbolLibraryTakesANewNameInTheFieldsFolder) {
  kstv::testing::Watchdog dog(120);
  dir.write("work/models.lib", ".model D1N4148 D(IS=2.52n)\n");
  dir.write("work/lib/old.slb", "x");
  auto answer = [](const char* file) {
    td::CommonDialogAnswer a;
    a.ok = true;
    a.files.push_back(file);
    td::QueueCommonDialogAnswer(a);
  };
  std::string modelField, modelBox, symbolField;
  td::QueueDialogScript([](HWND h) {
    Click(h, 201);
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, Win("work/models.lib").c_str());
    answer("nothere.lib");
    Click(h, 103);
    modelField = Text(h, 301);
    modelBox = dialog_test_support::DialogTest::LastBox();
    Click(h, 1);
  });
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, Win("work/lib/old.slb").c_str());
    answer("brandnew.slb");
    Click(h, 103);
    symbolField = Text(h, 301);
    Click(h, 2);
  });
  td::QueueDialogScript([](HWND h) { Click(h, 2); });
  {
    TestHost host;
    EXPECT_EQ(host.Run(), kWizardCancel);
  }
  EXPECT_EQ(modelField, Win("work/models.lib")) << "a model library that does not exist is refused";
  EXPECT_NE(modelBox.find("File not found."), std::string::npos) << modelBox;
  EXPECT_EQ(PathCompare(symbolField.c_str(), Win("work/lib/brandnew.slb").c_str()), 0) << symbolField;
}

}  // namespace model_library_pages_test
}  // namespace
