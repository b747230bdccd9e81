// The choice lists: the letter tables with their selections and texts, a
// text missing from the string table, the layer list, the symbol names of
// a library and the pin editor's controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/choice_lists.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace choice_lists_test {

namespace td = kstv::testdriver;

// Copies list.count names in row order, so a list left empty yields an empty vector and pairs is
// not touched.
std::vector<std::string> Texts(const CChoiceList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) out.push_back(list.pairs[i].name);
  return out;
}

// The tables as the dialogs show them; letters the tables lack, and no
// letter, select the first row.
TEST(ChoiceLists, LetterListsHoldTheTableTextsAndSelectTheCurrentLetter) {
  // One fill and its expected outcome. kind picks the Fill method and is also the index into
  // CChoiceLists::lists; a current of 0 stands for no letter at all.
  struct Case {
    CChoiceLists::Kind kind;
    char current;
    int selected;
    std::vector<std::string> texts;
  };
  // The order is what turns a letter into a row number. The texts are compared exactly, including
  // the two blanks in "clock  (long)".
  const std::vector<std::string> graphics = {"normal", "bubble", "clock", "inv clock", "ANSI in", "ANSI out",
                                             "ANSI inv clock", "zero length", "normal (long)", "bubble (long)",
                                             "clock  (long)", "inv clock (long)"};
  const std::vector<std::string> types = {"don't care", "input", "output", "bidir", "highZ", "open collector",
                                          "open emitter", "power"};
  // A letter has meaning only within its own table: 'n' gives row 1, "normal", among the vertical
  // justifications but row 2, "UniqueNet", among the unconnected choices. 'u' reaches row 11, the
  // last of the twelve graphics.
  const Case cases[] = {
      {CChoiceLists::kPinGraphic, 'k', 3, graphics},
      {CChoiceLists::kPinGraphic, 'u', 11, graphics},
      {CChoiceLists::kPinGraphic, 'q', 0, graphics},  // unknown: "normal"
      {CChoiceLists::kPinGraphic, 0, 0, graphics},
      {CChoiceLists::kOrientation, 'd', 3, {"horizontal", "vertical", "upsidedown", "down"}},
      {CChoiceLists::kHJustify, 'r', 2, {"left", "center", "right"}},
      {CChoiceLists::kVJustify, 'n', 1, {"bottom", "normal", "top"}},
      {CChoiceLists::kPinType, 'e', 6, types},
      {CChoiceLists::kPinType, 'p', 7, types},
      {CChoiceLists::kUnconnected, 'n', 2, {"Error", "RtoGND", "UniqueNet"}},
  };
  // Emptied before the loop, so that the check after it speaks for these fills alone and not for
  // boxes left by an earlier test.
  td::ClearMessageBoxLog();
  for (const Case& c : cases) {
    // A zero letter would put a NUL character into the trace text, so it is shown as the digit
    // '0'.
    SCOPED_TRACE(std::string(1, c.current ? c.current : '0'));
    CChoiceLists lists;
    switch (c.kind) {
      case CChoiceLists::kPinGraphic: lists.FillPinGraphics(nullptr, c.current, 401); break;
      case CChoiceLists::kOrientation: lists.FillOrientations(nullptr, c.current, 402); break;
      case CChoiceLists::kHJustify: lists.FillHJustifications(nullptr, c.current, 403); break;
      case CChoiceLists::kVJustify: lists.FillVJustifications(nullptr, c.current, 404); break;
      case CChoiceLists::kPinType: lists.FillPinTypes(nullptr, c.current, 405); break;
      default: lists.FillUnconnected(nullptr, c.current, 406); break;
    }
    EXPECT_EQ(lists.lists[c.kind].selected, c.selected);
    EXPECT_EQ(Texts(lists.lists[c.kind]), c.texts);
    // The way back from row to letter is tested only where the letter was really found. For 'q'
    // the selection falls back to row 0, whose letter is not 'q', and for a current of 0 there is
    // no letter to get back.
    if (c.current && c.selected > 0) {
      EXPECT_EQ(CChoiceLists::LetterAt(c.kind, c.selected), c.current);
    }
  }
  // A text missing from the string table would have raised a box, so an empty log means every text
  // was found.
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // Pins of type l offer no graphic: the list stays empty.
  CChoiceLists lists;
  lists.FillPinGraphics(nullptr, 'l', 401);
  EXPECT_EQ(lists.lists[CChoiceLists::kPinGraphic].count, 0);
  // The eight pin types occupy rows 0 to 7; row 8 is one past the end and gives 0 instead of a
  // letter.
  EXPECT_EQ(CChoiceLists::LetterAt(CChoiceLists::kPinType, 8), 0);
}

TEST(ChoiceLists, ATextMissingFromTheStringTableWarnsOnceAndShowsTheLetter) {
  // An empty text for 23811 ("normal") in a table registered later reads
  // as none; the real text is put back afterwards.
  static const StringTableEntry kGone[] = {{23811, ""}};
  // Both tables are static, so their entries stay valid after the test returns.
  static const StringTableEntry kBack[] = {{23811, "normal"}};
  RegisterStringTable(kGone, 1);
  td::ClearMessageBoxLog();
  CChoiceLists lists;
  lists.FillPinGraphics(nullptr, 'n', 401);
  // Must stay ahead of the ASSERT below: a failing ASSERT leaves the test at once, and the emptied
  // text would then remain in force for the tests that follow.
  RegisterStringTable(kBack, 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("No such string in resource.n"), std::string::npos) << td::MessageBoxLog()[0];
  // Only the row whose text is missing falls back to its letter, here 'n'; the next row keeps its
  // normal text.
  EXPECT_EQ(Texts(lists.lists[CChoiceLists::kPinGraphic])[0], "n");
  EXPECT_EQ(Texts(lists.lists[CChoiceLists::kPinGraphic])[1], "bubble");
}

// The display names of layers, as the display map gives them (label, else
// name).
std::string LayerName(int layer) {
  const CDisplayElement& e = GetDisplayMap().GetItem(layer);
  return e.m_label.IsEmpty() ? e.m_name.c_str() : e.m_label.c_str();
}

TEST(ChoiceLists, TheLayerListHoldsTheAlwaysListedLayersAndTheCurrentOne) {
  // Always listed, in table order: 1 2 9 11 3 13 5 6 7 8 32 33; 16 15 24 4
  // 12 28 only when current.
  const std::vector<int> always = {1, 2, 9, 11, 3, 13, 5, 6, 7, 8, 32, 33};
  // layers holds layer numbers in the expected order; the test turns them into display names
  // before comparing. selected is a row, selectedLayer the layer number at that row.
  struct Case {
    int current;
    std::vector<int> layers;
    int selected;
    int selectedLayer;
  };
  // Layer 12 is inserted at its table place between 2 and 9, which makes it row 2 of thirteen.
  // Layer 33 is listed anyway, so it is not added a second time and stays at row 11 of twelve.
  const Case cases[] = {
      {12, {1, 2, 12, 9, 11, 3, 13, 5, 6, 7, 8, 32, 33}, 2, 12},
      {10, always, 0, 1},  // not in the table: the first is selected
      {33, always, 11, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    CChoiceLists lists;
    lists.FillLayers(nullptr, c.current, 407);
    std::vector<std::string> want;
    for (int layer : c.layers) want.push_back(LayerName(layer));
    EXPECT_EQ(Texts(lists.layers), want);
    EXPECT_EQ(lists.layers.selected, c.selected);
    EXPECT_EQ(lists.GetSelectedLayer(), c.selectedLayer);
    // A selection the list does not hold counts as its first entry.
    lists.layers.selected = 17;
    EXPECT_EQ(lists.GetSelectedLayer(), 1);
  }
}

TEST(ChoiceLists, SymbolNamesShowAliasesInParenthesesAndDerivedPartsWithTheirBase) {
  kstv::testing::TestDir dir;
  dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
  // FillSymbolNames sets both the array and its length; the caller owns the array and gives it
  // back through FreeNamePairs with the same count.
  CNamePair* names = nullptr;
  int count = 0;
  FillSymbolNames(nullptr, 401, &library, &names, &count, 0);
  std::vector<std::string> shown;
  for (int i = 0; i < count; ++i) shown.push_back(names[i].name);
  EXPECT_EQ(shown, (std::vector<std::string>{"R1", "(RES)", "(RESISTOR)", "CAP", "(C)", "RSMD  (AKO R1)", "FILTER"}));
  // Row 5 is the derived part: its name is the whole line "RSMD  (AKO R1)", while text holds the
  // base name alone. The flag is 1 for the alias in row 1 and 0 for the symbol in row 0.
  EXPECT_STREQ(names[5].text, "R1");
  EXPECT_EQ(names[1].flag, 1);
  EXPECT_EQ(names[0].flag, 0);
  CSchDialog::FreeNamePairs(names, count);
}

// ---- the pin editor ----

class PinEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before DesktopReset, so that whatever is set up afterwards already finds
    // this test's own directory.
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
  }
  // Drops a script that was queued but never run, which would otherwise answer the first dialog of
  // a later test.
  void TearDown() override { td::ClearDialogScripts(); }
  kstv::testing::TestDir dir;
};

// A copy of the control states taken while the dialog is open, because the controls can no longer
// be read once Run has returned.
struct Shown {
  std::string name, size, net, number;
  bool nameShown = false, hidden = false, modelled = false;
  std::vector<std::string> combos;  // selected texts of 401..406
  std::vector<bool> enabled;        // 1, 301..304, 501, 401..406, 201..203
};

// The order fixes the positions in Shown::enabled: 303 is at index 3 and 406 at index 11, and the
// tests below use those numbers directly.
const int kAllControls[] = {1, 301, 302, 303, 304, 501, 401, 402, 403, 404, 405, 406, 201, 202, 203};

// Fills the pin editor inside a running dialog and returns what its controls show. The script is
// queued before Run, since Run does not return until the dialog ends. row may be null when the
// caller has no use for it.
Shown ShowPin(CSymbolPin* pin, CSymbol* symbol, CChoiceLists* lists, CPinEditorRow* row) {
  CSchDialog dlg;
  dlg.SetTemplate("PINTESTDLG");
  Shown s;
  // Capturing by reference is sound here because the script runs inside Run, while all these
  // locals still exist.
  td::QueueDialogScript([&](HWND h) {
    lists->FillPinEditor(pin, symbol, &dlg, row, 1);
    char buf[128];
    s.name = dlg.GetItemText(301, buf, sizeof buf);
    s.size = dlg.GetItemText(302, buf, sizeof buf);
    s.net = dlg.GetItemText(303, buf, sizeof buf);
    s.number = dlg.GetItemText(304, buf, sizeof buf);
    s.nameShown = dlg.IsItemChecked(201) == BST_CHECKED;
    s.hidden = dlg.IsItemChecked(202) == BST_CHECKED;
    s.modelled = dlg.IsItemChecked(203) == BST_CHECKED;
    for (int id = 401; id <= 406; ++id) {
      // Emptied for each combo, so one without a selection records "" and not the text of the one
      // before. An entry is pushed either way, which keeps combos[4] tied to 405.
      buf[0] = '\0';
      if (dlg.GetComboCurSel(id) >= 0) dlg.GetComboSelText(id, buf);
      s.combos.push_back(buf);
    }
    for (int id : kAllControls) s.enabled.push_back(IsWindowEnabled(GetDlgItem(h, id)) != FALSE);
    // Without this the dialog would stay open and Run would not return.
    dlg.EndOk();
  });
  dlg.Run(nullptr);
  return s;
}

// A null list counts as 0, so an object without an attribute list can be compared too.
int CountAttributes(CPtrDList* list) { return list ? list->GetCount() : 0; }

TEST_F(PinEditorTest, APinGetsTheAttributesItLacksAndShowsItsValues) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("LOGIC", 'p', {}));
  // The pin sits at (0, 10) with graphic 'c' and is hidden; PIN is therefore expected at (0+2,
  // 10+7) = (2, 17).
  CSymbolPin* pin = AddTestPin(symbol.get(), "VCC", 0, 10, 'c', 1);
  pin->SetDirection('d');
  CChoiceLists lists;
  CPinEditorRow row;
  const Shown s = ShowPin(pin, symbol.get(), &lists, &row);

  // The hidden pin's net, PIN (below the pin, at (+2, +7) for orientation
  // d) and ERC x were made.
  CAttribute* net = symbol->FindIpinAttribute("VCC");
  ASSERT_NE(net, nullptr);
  EXPECT_STREQ(net->GetValue(), "");
  CAttribute* number = pin->FindAttr(CAttribute::WK_PIN);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetPosition()->x, 2);
  EXPECT_EQ(number->GetPosition()->y, 17);
  EXPECT_EQ(pin->GetErc(), 'x');
  ASSERT_NE(pin->FindAttr(CAttribute::WK_ERC), nullptr);

  EXPECT_EQ(s.name, "VCC");
  EXPECT_EQ(s.size, "100");
  EXPECT_TRUE(s.hidden);
  EXPECT_TRUE(s.modelled);
  EXPECT_EQ(s.combos, (std::vector<std::string>{"clock", "down", "left", "normal", "don't care", "Error"}));
  for (size_t i = 0; i < s.enabled.size(); ++i) EXPECT_TRUE(s.enabled[i]) << kAllControls[i];
  // The row receives the letters, not the combo rows: 'd' for "down", which is row 3 of its list.
  // 'e' goes with "Error", the first unconnected choice.
  EXPECT_EQ(row.orientation, 'd');
  EXPECT_EQ(row.graphic, 'c');
  EXPECT_EQ(row.unconnected, 'e');
  EXPECT_EQ(row.hidden, 1);

  // Shown again nothing more is made; a pin that is not modelled keeps 406
  // disabled, and a pin that is not hidden has no net.
  const int pinAttributes = CountAttributes(pin->GetAttributes());
  // Both baselines are taken after the first showing and before SetFloat, so the one extra pin
  // attribute expected below is FLOAT alone.
  const int symbolAttributes = CountAttributes(symbol->GetAttributes());
  pin->SetFloat('u');
  pin->SetHidden(0);
  const Shown again = ShowPin(pin, symbol.get(), &lists, nullptr);
  EXPECT_EQ(CountAttributes(pin->GetAttributes()), pinAttributes + 1);  // FLOAT, set by the test
  EXPECT_EQ(CountAttributes(symbol->GetAttributes()), symbolAttributes);
  EXPECT_FALSE(again.modelled);
  EXPECT_FALSE(again.hidden);
  EXPECT_FALSE(again.enabled[11]) << "406";
  EXPECT_FALSE(again.enabled[3]) << "303";
}

TEST_F(PinEditorTest, APinOfADerivedSymbolIsShownAsItIsWithEveryControlDisabled) {
  std::unique_ptr<CSymbol> base(MakeTestSymbol("BASE", 'p', {}));
  AddTestPin(base.get(), "EN", 0, 0, 'b', 1);
  // Declared after base and therefore destroyed before it.
  std::unique_ptr<CSymbol> derived(new CSymbol("DERIVED"));
  ASSERT_EQ(derived->SetAkoBase("BASE", nullptr, base.get()), 0);
  // No pin was added to the derived symbol itself; pin 0 is there because of its base.
  CSymbolPin* pin = derived->GetPin(0);
  ASSERT_NE(pin, nullptr);
  const int pinAttributes = CountAttributes(pin->GetAttributes());
  const int symbolAttributes = CountAttributes(derived->GetAttributes());
  CChoiceLists lists;
  const Shown s = ShowPin(pin, derived.get(), &lists, nullptr);
  EXPECT_EQ(CountAttributes(pin->GetAttributes()), pinAttributes) << "no attribute made";
  EXPECT_EQ(CountAttributes(derived->GetAttributes()), symbolAttributes);
  // EN is hidden just as VCC was in the test above, yet showing it makes no net on the derived
  // symbol.
  EXPECT_EQ(derived->FindIpinAttribute("EN"), nullptr);
  EXPECT_EQ(s.combos[4], "don't care") << "no ERC shows x";
  // Control 1 is the OK button (IDOK), so it is disabled along with the fields.
  for (size_t i = 0; i < s.enabled.size(); ++i) EXPECT_FALSE(s.enabled[i]) << kAllControls[i];
}

}  // namespace choice_lists_test
}  // namespace
