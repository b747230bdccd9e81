// The model-library road of the symbol wizard apart from its pages: typed
// paths, the netlist library lines, the subcircuit lists and their
// selection, the subcircuit's block, terminal matching and the pin counts
// a symbol needs, and the save into the symbol library. Expected lines are
// worked out by hand from the rules stated with each function; the ini
// file written is read back with crudini, an independent ini reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/wizards/subcircuit_lists.h"
#include "schematic/wizards/symbol_wizard_files.h"
#include "schematic/wizards/terminal_matching.h"
#include "schematic/wizards/tests/subcircuit_block_fuzz.h"

namespace {
namespace symbol_wizard_road_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

using dialog_test_support::CrudiniValue;

TEST(SymbolWizardPaths, TypedNamesTakeTheirExtension) {
  struct Case {
    const char* typed;
    const char* extension;
    const char* path;
  } cases[] = {
      {"mylib", "lib", "mylib.lib"},     {"mylib", "slb", "mylib.slb"},       {"mylib.LIB", "lib", "mylib.LIB"},
      {"mylib.txt", "lib", "mylib.txt.lib"}, {"", "lib", ""},                 {"C:\\w.d\\m", "lib", "C:\\w.d\\m.lib"},
  };
  for (const Case& c : cases) EXPECT_EQ(WizardPathFromText(c.typed, c.extension), c.path) << c.typed;
}

TEST(NetlistLibraryLines, TheModelLibraryGoesFirstAndOtherLinesStay) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* model;
    std::vector<std::string> expected;
  } cases[] = {
      {"a library, an include, a bare .lib",
       {".lib \"a.lib\"", ".inc \"x.inc\"", ".lib"},
       "c.lib",
       {".lib \"c.lib\"", ".inc \"x.inc\"", ".lib \"a.lib\""}},
      {"listed already", {".lib \"c.lib\"", ".lib \"a.lib\""}, "c.lib", {".lib \"c.lib\"", ".lib \"a.lib\""}},
      {"no lines", {}, "c.lib", {".lib \"c.lib\""}},
      {"no library line: after the others", {".inc \"x.inc\""}, "c.lib", {".inc \"x.inc\"", ".lib \"c.lib\""}},
      {"an empty quoted name is nom.lib", {".LIB \"\""}, "c.lib", {".lib \"c.lib\"", ".lib \"nom.lib\""}},
      {"the first library line is where writing starts",
       {".inc \"x.inc\"", ".lib \"a b.lib\"", ".stmlib \"s.stl\""},
       "c.lib",
       {".inc \"x.inc\"", ".lib \"c.lib\"", ".stmlib \"s.stl\"", ".lib \"a b.lib\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigureLibraryLines(c.lines, c.model), c.expected) << c.what;
}

TEST(NetlistLibraryLines, TheIniKeysAreRewrittenInPlace) {
  TestDir dir;
  dir.write("windows/kstv.ini",
            "[TORNVIK NETLIST]\r\nLINE1=.lib \"a.lib\"\r\nLINE2=.inc \"x.inc\"\r\nLINE3=.lib\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  ConfigureModelLibraryForNetlist("C:\\models\\c.lib");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE1"), ".lib \"C:\\models\\c.lib\"");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE2"), ".inc \"x.inc\"");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE3"), ".lib \"a.lib\"");
  EXPECT_EQ(CrudiniValue(dir, "TORNVIK NETLIST", "LINE4"), "<none>");
}

// A model library of five subcircuits: A and B share terminals 1 2 3, C has
// them in another order, D has two terminals and an optional one (three in
// all), E none.
const char kLibrary[] =
    "* test library\n.model D1 D(IS=1e-14)\n"
    ".subckt A 1 2 3\nR1 1 2 1k\n.ends\n"
    ".subckt C 1 3 2\nR1 1 2 1k\n.ends\n"
    ".subckt B 1 2 3\nR1 1 3 1k\n.ends\n"
    ".SUBCKT D IN OUT OPTIONAL: VCC=$G_VCC PARAMS: GAIN=10\nR1 IN OUT 1k\n.ends\n"
    ".subckt E\n.ends\n";

TEST(SubcircuitLists, GroupsOfEqualTerminalsSplitBySymbols) {
  TestDir dir;
  dir.write("m.lib", kLibrary);
  subcktLib library(CPathName(dir.win("m.lib").c_str()));
  const CSubcircuitLists none = BuildSubcircuitLists(library, {}, " Nodes: ");
  // Groups of one count in the order of their first subcircuit; E (no
  // terminals) is not listed.
  EXPECT_EQ(none.without, (std::vector<std::string>{">> 3 Nodes: 1 2 3", "A", "B", "", ">> 3 Nodes: 1 3 2", "C", "",
                                                     ">> 3 Nodes: IN OUT VCC=$G_VCC", "D"}));
  EXPECT_TRUE(none.with.empty());
  const CSubcircuitLists some = BuildSubcircuitLists(library, {"b", "d"}, " Nodes: ");
  EXPECT_EQ(some.without, (std::vector<std::string>{">> 3 Nodes: 1 2 3", "A", "", ">> 3 Nodes: 1 3 2", "C"}));
  EXPECT_EQ(some.with, (std::vector<std::string>{">> 3 Nodes: 1 2 3", "B", "", ">> 3 Nodes: IN OUT VCC=$G_VCC", "D"}));
}

std::vector<int> Selected(const CSubcircuitListState& s) {
  std::vector<int> out;
  for (std::size_t i = 0; i < s.selected.size(); ++i)
    if (s.selected[i]) out.push_back(static_cast<int>(i));
  return out;
}

TEST(SubcircuitLists, AClickSelectsWithinOneGroupOfOneList) {
  CSubcircuitListState list{{">> 3 Nodes: 1 2 3", "A", "B", "", ">> 3 Nodes: 1 3 2", "C"}, {}};
  CSubcircuitListState other{{">> 1 Nodes: X", "Q"}, {false, true}};
  list.selected.assign(list.lines.size(), false);
  auto click = [&](int line) {
    list.selected[line] = !list.selected[line];
    ApplySubcircuitClick(&list, &other, line);
  };
  click(0);  // the header: its group
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Selected(other).empty());
  click(0);  // again: the list is cleared
  EXPECT_TRUE(Selected(list).empty());
  click(1);
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
  click(2);  // every subcircuit of the group: the header too
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SelectedSubcircuits(list), (std::vector<std::string>{"A", "B"}));
  click(5);  // another group: the first one is left
  EXPECT_EQ(Selected(list), (std::vector<int>{4, 5}));
  click(3);  // an empty line changes nothing else
  EXPECT_EQ(Selected(list), (std::vector<int>{4, 5}));
}

TEST(SubcircuitBlock, TheBlockStartsAfterTheNearestMarkBeforeIt) {
  const std::vector<std::string> lines = {"* header", "*$", "", "* DIV: a divider", ".subckt DIV IN OUT GND",
                                          "R1 IN OUT 1k", ".ends", "", ".subckt DIV2 A", ".ends", "*$",
                                          ".SUBCKT AMP IN OUT", ".ENDS"};
  EXPECT_EQ(FindSubcircuitBlock(lines, "DIV"), 3);
  EXPECT_EQ(SubcircuitBlockLines(lines, "div"),
            (std::vector<std::string>{"* DIV: a divider", ".subckt DIV IN OUT GND", "R1 IN OUT 1k", ".ends"}));
  EXPECT_EQ(FindSubcircuitBlock(lines, "DIV2"), 7 + 1);
  EXPECT_EQ(FindSubcircuitBlock(lines, "AMP"), 11);
  // Without a mark before it: the first line. A missing one: from the end.
  EXPECT_EQ(FindSubcircuitBlock({".subckt X 1", ".ends"}, "X"), 0);
  EXPECT_EQ(FindSubcircuitBlock(lines, "NONE"), 11);
  EXPECT_EQ(FindSubcircuitBlock({}, "X"), 0);
  // The name ends with the line's word: a DIV2 before DIV is not DIV's
  // block.
  EXPECT_EQ(FindSubcircuitBlock({"*$", ".subckt DIV2 A", ".ends", "*$", ".subckt DIV IN OUT GND", ".ends"}, "DIV"), 4);
}

TEST(SubcircuitBlockFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/wizards/tests/subcircuit_block_corpus", 8, SubcircuitBlockFuzzOne);
}

// A symbol with pins of those names, hidden ones beginning with '>' (and a
// FLOAT=u pin when asked).
std::unique_ptr<CSymbol> SymbolWithPins(const std::vector<std::string>& names, const char* templ = nullptr) {
  std::vector<std::pair<std::string, std::string>> attrs;
  if (templ) attrs.emplace_back("TEMPLATE", templ);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BODY", 'p', attrs));
  int y = 0;
  for (const std::string& n : names) {
    const bool hidden = n[0] == '>';
    CSymbolPin* pin = AddTestPin(symbol.get(), hidden ? n.c_str() + 1 : n.c_str(), 0, y += 10, 'i', hidden ? 1 : 0);
    (void)pin;
  }
  return symbol;
}

TEST(TerminalMatching, PinsPairedWithTerminalsGiveTheTemplate) {
  std::unique_ptr<CSymbol> symbol = SymbolWithPins({"A", "Y", ">VCC"});
  CTerminalMatch match;
  match.SetTerminals({"IN", "OUT", ">VCC=$G_VCC"});
  match.FillPins(*symbol);
  EXPECT_EQ(match.GetPins(), (std::vector<std::string>{"A", "Y", ">VCC"}));
  EXPECT_FALSE(match.Match(2, 0));  // a visible pin on an optional terminal
  EXPECT_EQ(match.PinOf(2), "");
  EXPECT_TRUE(match.Match(0, 1));
  EXPECT_TRUE(match.Match(1, 1));  // taken from IN
  EXPECT_EQ(match.PinOf(0), "");
  EXPECT_FALSE(match.WriteTemplate(symbol.get()));  // IN is unmatched
  EXPECT_EQ(symbol->FindAttributeOfKind(CAttribute::WK_TEMPLATE), nullptr);
  EXPECT_TRUE(match.Match(0, 0));
  EXPECT_TRUE(match.Match(2, 2));
  EXPECT_EQ(match.GetLines()[2], ">VCC=$G_VCC\t>VCC");
  ASSERT_TRUE(match.WriteTemplate(symbol.get()));
  EXPECT_STREQ(symbol->FindAttributeOfKind(CAttribute::WK_TEMPLATE)->GetValue(), "X^@REFDES %A %Y %VCC @MODEL");
  CAttribute* ipin = symbol->FindIpinAttribute("VCC");
  ASSERT_NE(ipin, nullptr);
  EXPECT_STREQ(ipin->GetValue(), "$G_VCC");
  EXPECT_EQ(ipin->GetShownElement(), 0);
}

TEST(TerminalMatching, DefaultPinNamesFollowTheTemplateElseTheOrder) {
  std::unique_ptr<CSymbol> templated = SymbolWithPins({"3", "1", "2"}, "X^@REFDES %1 %2 %3 @MODEL");
  CTerminalMatch a;
  a.SetTerminals({"IN", "OUT", "GND"});
  a.FillPins(*templated);
  EXPECT_EQ(a.GetPins(), (std::vector<std::string>{"1", "2", "3"}));  // the TEMPLATE's order first
  a.SetDefaultPinNames(*templated);
  EXPECT_EQ(a.PinOf(0) + a.PinOf(1) + a.PinOf(2), "123");

  std::unique_ptr<CSymbol> plain = SymbolWithPins({"P", "Q", "R"});
  CTerminalMatch b;
  b.SetTerminals({"IN", "OUT", "GND"});
  b.FillPins(*plain);
  b.SetDefaultPinNames(*plain);
  EXPECT_EQ(b.PinOf(0) + b.PinOf(1) + b.PinOf(2), "PQR");
}

TEST(SymbolBrowserCounts, ASymbolFitsWithEqualPinAndHiddenCounts) {
  TestDir dir;
  dir.write("m.lib", ".subckt S A B C OPTIONAL: VDD=$G_VDD\n.ends\n");
  subcktLib library(CPathName(dir.win("m.lib").c_str()));
  const CPinNeeds needs = SubcircuitPinNeeds(library, "s");
  ASSERT_TRUE(needs.found);
  EXPECT_EQ(needs.terminals - needs.optional, 3);
  EXPECT_EQ(needs.optional, 1);
  EXPECT_TRUE(SymbolFitsSubcircuit(*SymbolWithPins({"1", "2", "3", ">VDD"}), needs));
  std::unique_ptr<CSymbol> visible = SymbolWithPins({"1", "2", "3", "4"});
  EXPECT_FALSE(SymbolFitsSubcircuit(*visible, needs));
  int pins = 0, hidden = 0;
  CountSymbolPins(*visible, &pins, &hidden);
  EXPECT_EQ(pins - hidden, 4);
  EXPECT_EQ(hidden, 0);
  EXPECT_FALSE(SubcircuitPinNeeds(library, "T").found);
}

std::string Body(const std::string& name, const std::string& description) {
  return "*symbol " + name + "\nd " + description + "\n@type p\n@attributes\n@graphics 40 20 0 0 10\n";
}

std::string Description(CSymbolLibrary& library, const char* name) {
  CSymbol* symbol = nullptr;
  if (library.FindEntry(name, &symbol) != 0 || !symbol) return "<none>";
  return symbol->GetDescription() ? symbol->GetDescription() : "";
}

class SaveWizardSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    dir_.write("windows/kstv.ini", "[PART LIBS]\r\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  void TearDown() override { DestroySymbolLibraryRegistry(); }
  TestDir dir_;
};

TEST_F(SaveWizardSymbolsTest, NewSymbolsReplaceTheirNamesAndTheLibraryIsConfigured) {
  dir_.write("tmp.slb", LibraryText({{"X", Body("X", "new x")}, {"Z", Body("Z", "new z")}}));
  dir_.write("lib.slb", LibraryText({{"X", Body("X", "old x")}, {"Y", Body("Y", "old y")}}));
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("lib.slb").c_str()), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("lib.slb").c_str())), 0);
  EXPECT_EQ(Description(library, "X"), "new x");
  EXPECT_EQ(Description(library, "Y"), "old y");
  EXPECT_EQ(Description(library, "Z"), "new z");
  const std::string lib1 = CrudiniValue(dir_, "PART LIBS", "LIB1");
  EXPECT_EQ(lib1, "\"" + std::string(PathRemoveExt(dir_.win("lib.slb").c_str())) + "\"  [.slb]");
}

// A library the program has loaded from its configured list is written
// too (the loaded copy gives its file up), old symbols kept, and no error
// box comes up.
TEST_F(SaveWizardSymbolsTest, ALoadedConfiguredLibraryIsWrittenToo) {
  dir_.write("tmp.slb", LibraryText({{"X", Body("X", "new x")}}));
  dir_.write("lib.slb", LibraryText({{"X", Body("X", "old x")}, {"Y", Body("Y", "old y")}}));
  AddConfiguredLibrary(dir_.win("lib.slb").c_str(), nullptr);
  ASSERT_NE(GetSymbolLibraryRegistry()->FindByPath(dir_.win("lib.slb").c_str()), nullptr);
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("lib.slb").c_str()), 1);
  for (const std::string& box : td::MessageBoxLog()) ADD_FAILURE() << "message box: " << box;
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("lib.slb").c_str())), 0);
  EXPECT_EQ(Description(library, "X"), "new x");
  EXPECT_EQ(Description(library, "Y"), "old y");
}

TEST_F(SaveWizardSymbolsTest, ANewLibraryIsMadeForTheSymbols) {
  dir_.write("tmp.slb", LibraryText({{"X", Body("X", "new x")}}));
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("made.slb").c_str()), 1);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("made.slb").c_str())), 0);
  EXPECT_EQ(Description(library, "X"), "new x");
}

// A new symbol whose body cannot be loaded is told by its name and left
// out; the others are saved and the library's symbol of that name stays.
TEST_F(SaveWizardSymbolsTest, ANewSymbolThatCannotBeLoadedIsToldAndSkipped) {
  const std::string x = Body("X", "new x");
  // Q's body lies past the end of the file.
  dir_.write("tmp.slb", "*version 8.0 0\n@index\nsymloc X 0 " + std::to_string(x.size()) +
                            "\nsymloc Q 100000 40\n" + x);
  dir_.write("lib.slb", LibraryText({{"Q", Body("Q", "old q")}, {"X", Body("X", "old x")}}));
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("lib.slb").c_str()), 1);
  bool toldQ = false;
  for (const std::string& box : td::MessageBoxLog()) toldQ = toldQ || box.find("Q") != std::string::npos;
  EXPECT_TRUE(toldQ) << td::MessageBoxLog().size();
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("lib.slb").c_str())), 0);
  EXPECT_EQ(Description(library, "X"), "new x");
  EXPECT_EQ(Description(library, "Q"), "old q");
}

// A new symbol that cannot be stored (here: a temporary folder no file can
// be made in, even by root, holds no body) is told by its name and the save goes on to write the library
// with what it holds; that write needs the temporary folder too, so it is
// refused and told with the library's path, and the file stays as it was.
TEST_F(SaveWizardSymbolsTest, ANewSymbolThatCannotBeStoredIsToldAndTheSaveGoesOn) {
  const std::string old = LibraryText({{"X", Body("X", "old x")}, {"Y", Body("Y", "old y")}});
  dir_.write("tmp.slb", LibraryText({{"X", Body("X", "new x")}, {"Z", Body("Z", "new z")}}));
  dir_.write("lib.slb", old);
  setenv("TMPDIR", "/proc", 1);
  const int saved = SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("lib.slb").c_str());
  setenv("TMPDIR", (dir_.root() + "/tmp").c_str(), 1);
  EXPECT_EQ(saved, 0);
  const std::vector<std::string> boxes = td::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("X"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("Z"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find(dir_.win("lib.slb")), std::string::npos) << boxes[2];
  EXPECT_EQ(dir_.read("lib.slb"), old);
}

TEST_F(SaveWizardSymbolsTest, AnUnreadableLibraryStopsTheSaveWithoutWriting) {
  const std::string old = LibraryText({{"X", Body("X", "old x")}});
  dir_.write("lib.slb", old);
  dir_.write("tmp.slb", "not a library\n");
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("lib.slb").c_str()), 0);
  EXPECT_EQ(dir_.read("lib.slb"), old);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find(dir_.win("tmp.slb")), std::string::npos) << td::MessageBoxLog().back();
  EXPECT_EQ(CrudiniValue(dir_, "PART LIBS", "LIB1"), "<none>");

  // A symbol library that cannot be read is not overwritten either.
  td::ClearMessageBoxLog();
  dir_.write("tmp.slb", LibraryText({{"X", Body("X", "new x")}}));
  dir_.write("broken.slb", "not a library\n");
  EXPECT_EQ(SaveWizardSymbols(dir_.win("tmp.slb").c_str(), dir_.win("broken.slb").c_str()), 0);
  EXPECT_EQ(dir_.read("broken.slb"), "not a library\n");
}

}  // namespace symbol_wizard_road_test
}  // namespace
