// Find through the board window's command table with a scripted "FIND"
// dialog: Find All selects exactly the items whose value the pattern
// matches (the expected sets were worked out by Python's
// fnmatch.fnmatchcase on case-folded values), Find Next walks the matches
// one by one and says when it went round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/commands/find_commands.h"
#include "board/model/attribute_keys.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/shape_records.h"
#include "board/view/command_table.h"
#include "board/view/status_bar.h"
#include "board/view/tests/support/board_window.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "board/model/pcb_item_context.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/window.h"

namespace {
namespace find_commands_test {

constexpr unsigned kFind = 57636;

// An item with one reference designator and a rule-check box of 0.2 inch
// around its place.
class TaggedItem : public PCBItem {
 public:
  TaggedItem(const char* refdes, double x, double y) : refdes(refdes) {
    extent.left = x - 0.1;
    extent.right = x + 0.1;
    extent.bottom = y - 0.1;
    extent.top = y + 0.1;
  }
  std::uint32_t* GetFlagWord() override { return &flags; }
  int GetAttribute(PCBAttribute* attr) override {
    if (attr == nullptr || attr->GetKey() != PCBKey::REFDES) return 0;
    attr->SetValue(refdes.c_str());
    return 1;
  }
  PCBItemExtent* GetExtent(PCBItemContext*) override { return &extent; }
  std::string refdes;
  std::uint32_t flags = 0;
  PCBItemExtent extent;
};

// "FIND" scripted: the record as the command filled it is kept, then the
// dialog puts in one REFDES pattern and the two choices.
class FindDialog : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    EXPECT_STREQ(templateName, "FIND");
    auto* find = dynamic_cast<PCBFindRecord*>(record);
    if (find == nullptr) return 2;
    ++runs;
    shownCriteria.clear();
    for (PCBAttribute* a = find->criteria.First(); a != nullptr; a = find->criteria.Next())
      shownCriteria.push_back(a->GetValue());
    shownClear = find->clearSelection;
    shownAll = find->selectAll;
    // The choices are clicked before the dialog ends, whichever way.
    find->clearSelection = clearSelection;
    find->selectAll = selectAll;
    if (answer != 1) return answer;
    find->criteria.DeleteAll();
    if (!pattern.empty()) {
      auto* wanted = new PCBAttribute(PCBKey::REFDES);
      wanted->SetValue(pattern.c_str());
      find->criteria.Append(wanted);
    }
    return 1;
  }
  std::string pattern;
  int clearSelection = 0;
  int selectAll = 1;
  int answer = 1;
  int runs = 0;
  std::vector<std::string> shownCriteria;
  int shownClear = -1;
  int shownAll = -1;
};

class FindCommand : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    core->SetDialogs(&dialog);
    SetFindCriteria(nullptr);
    FindClearSelection = 0;
    FindSelectAll = 0;
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    core->SetDialogs(nullptr);
    BoardWindowTest::TearDown();
    SetFindCriteria(nullptr);
  }
  TaggedItem* Add(const char* refdes, double x = 0.0, double y = 0.0) {
    auto* item = new TaggedItem(refdes, x, y);
    design.AddToHistory(item);
    items.push_back(item);
    return item;
  }
  void Find() { DispatchBoardCommand(*core, nullptr, kFind, CN_COMMAND, nullptr, nullptr); }
  void Select(PCBItem* item) {
    item->SetSelected(1);
    canvas->selection->AddTail(item);
  }
  std::vector<std::string> Selection() {
    std::vector<std::string> names;
    for (CPtrDListNode* node = canvas->selection->GetHead(); node != nullptr; node = node->next)
      names.push_back(static_cast<TaggedItem*>(static_cast<PCBItem*>(node->data))->refdes);
    return names;
  }
  std::string Status() {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    return bar != nullptr ? bar->GetPaneText(1).str() : std::string();
  }
  FindDialog dialog;
  std::vector<TaggedItem*> items;
};

// The values, and for each pattern of letters, "*" and "?" a mark per
// value: which values fnmatch.fnmatchcase matches once both are
// case-folded (random values and patterns, seed 11223).
const char* const kValues[] = {"a",   "A1AbB", "aA",   "ABbA", "A",     "ABB",   "b",     "bbaa1", "ab",   "1ab1",
                               "1B1b1", "ba",  "b1",   "Bb1AB", "BBaAb", "1bAA", "a1B",   "Ab",    "B",    "aa",
                               "B11Ab", "bb1", "Aa1",  "BB",   "BAaB",  "A1ab",  "1b1A",  "bB",    "a1aAA", "Aaa1B",
                               "BBbbb", "bA",  "1AB11", "AbbBb", "1a",   "1BbB",  "aBa",   "BbA",   "AAaab", "1bB"};
const struct {
  const char* pattern;
  const char* marks;
} kPatterns[] = {
    {"*b", "0100011010000110111010011101011001010011"},   {"aA", "0010000000000000000100000000000000000000"},
    {"*a", "1011100000010001000100000010100100101100"},   {"a", "1000100000000000000000000000000000000000"},
    {"?*A", "0011000000010001000100000010100100101100"},  {"Ba", "0000000000010000000000000000000100000000"},
    {"Ba?A", "0000000000000000000000000000000000000000"}, {"*?", "1111111111111111111111111111111111111111"},
    {"bb", "0000000000000000000000010001000000000000"},   {"aA?A", "0000000000000000000000000000000000000000"},
    {"**B", "0100011010000110111010011101011001010011"},  {"AaAB", "0000000000000000000000000000000000000000"},
    {"aaB", "0000000000000000000000000000000000000000"},  {"B?*", "0000000100011110000011011001001100000100"},
    {"A*", "1111110010000000110100100100110001001010"},   {"B?A", "0000000000000000000000000000000000000100"},
    {"AA", "0010000000000000000100000000000000000000"},   {"?bBB", "0000000000000000000000000000000000010000"},
    {"?*", "1111111111111111111111111111111111111111"},   {"ABa", "0000000000000000000000000000000000001000"},
    {"??*?", "0101010101100111100011101110111011011111"}, {"AbB", "0000010000000000000000000000000000000000"},
    {"A?", "0010000010000000010100000000000000000000"},   {"*?a", "0011000000010001000100000010100100101100"},
    {"aBB", "0000010000000000000000000000000000000000"},  {"?Bb", "0000010000000000000000000000000000000001"},
    {"B", "0000001000000000001000000000000000000000"},    {"*B", "0100011010000110111010011101011001010011"},
    {"?", "1000101000000000001000000000000000000000"},    {"aaaA", "0000000000000000000000000000000000000000"},
};

TEST_F(FindCommand, FindAllSelectsExactlyWhatTheCaseFoldedShellMatchSelects) {
  for (const char* value : kValues) Add(value);
  dialog.selectAll = 1;
  dialog.clearSelection = 1;
  for (const auto& row : kPatterns) {
    SCOPED_TRACE(row.pattern);
    dialog.pattern = row.pattern;
    Find();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::strlen(row.marks); ++i)
      if (row.marks[i] == '1') expected.push_back(kValues[i]);
    EXPECT_EQ(Selection(), expected);
    // The items' own marks agree with the list.
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->IsSelected(), row.marks[i] == '1') << kValues[i];
    if (expected.empty())
      EXPECT_EQ(Status(), "No object found matching criteria");
    else
      EXPECT_EQ(Status(), std::to_string(expected.size()) + " objects found matching criteria");
  }
}

// "\" makes the next character literal; letters compare without case.
TEST_F(FindCommand, PatternEdgeCases) {
  const struct {
    const char* pattern;
    std::vector<std::string> found;
  } cases[] = {
      {"A*", {"a12", "a*b", "axb"}},
      {"R?", {"R5"}},
      {"a\\*b", {"a*b"}},
      {"a*b", {"a*b", "axb"}},
  };
  for (const char* value : {"a12", "BA", "R5", "R10", "a*b", "axb"}) Add(value);
  dialog.selectAll = 1;
  dialog.clearSelection = 1;
  for (const auto& c : cases) {
    dialog.pattern = c.pattern;
    Find();
    EXPECT_EQ(Selection(), c.found) << c.pattern;
  }
}

// Without "Clear current selection" Find All adds to what is selected, and
// the dialog opens next time with what the last OK chose; Cancel keeps
// everything.
TEST_F(FindCommand, SelectionGrowsAndTheChoicesAreKept) {
  TaggedItem* u1 = Add("U1");
  Add("R1");
  Add("R2");
  Select(u1);
  dialog.selectAll = 1;
  dialog.clearSelection = 0;
  dialog.pattern = "r*";
  Find();
  EXPECT_EQ(Selection(), (std::vector<std::string>{"U1", "R1", "R2"}));
  EXPECT_EQ(Status(), "2 objects found matching criteria");
  dialog.answer = 2;
  Find();
  EXPECT_EQ(dialog.shownCriteria, std::vector<std::string>{"r*"});
  EXPECT_EQ(dialog.shownAll, 1);
  EXPECT_EQ(dialog.shownClear, 0);
  EXPECT_EQ(Selection(), (std::vector<std::string>{"U1", "R1", "R2"}));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(design.GetEditLevel(), 0);  // finding is no edit
}

// The choices clicked in a dialog that is then cancelled are the next
// Find's; its criteria are not.
TEST_F(FindCommand, ChoicesClickedBeforeCancelAreKept) {
  Add("R1");
  dialog.pattern = "r*";
  Find();
  dialog.answer = 2;
  dialog.selectAll = 0;
  dialog.clearSelection = 1;
  dialog.pattern = "u*";
  Find();
  Find();
  EXPECT_EQ(dialog.shownAll, 0);
  EXPECT_EQ(dialog.shownClear, 1);
  EXPECT_EQ(dialog.shownCriteria, std::vector<std::string>{"r*"});
}

// Find Next on two matches selects the first, then the second, then says
// the search is done; the view centres on what it found.
TEST_F(FindCommand, FindNextWalksTheMatchesThenSaysItIsDone) {
  Add("X1", 5.0, 5.0);
  Add("M1", 1.0, 2.0);
  Add("X2", 5.0, 5.0);
  Add("M2", 3.0, 4.0);
  dialog.selectAll = 0;
  dialog.clearSelection = 0;
  dialog.pattern = "m?";
  const struct {
    std::vector<std::string> selection;
    double x, y;
  } steps[] = {{{"M1"}, 1.0, 2.0}, {{"M1", "M2"}, 3.0, 4.0}};
  for (const auto& step : steps) {
    Find();
    EXPECT_EQ(Selection(), step.selection);
    double x = 0.0, y = 0.0;
    canvas->GetCentre(&x, &y);
    EXPECT_NEAR(x, step.x, 1e-9);
    EXPECT_NEAR(y, step.y, 1e-9);
    EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  }
  Find();
  EXPECT_EQ(Selection(), (std::vector<std::string>{"M1", "M2"}));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "FIND|Incremental search done");
}

// A first selected item that is no match, with every match selected
// already: the search goes round once and stops.
TEST_F(FindCommand, FindNextStopsAfterOneRoundWhenTheStartIsNoMatch) {
  TaggedItem* x1 = Add("X1");
  TaggedItem* m1 = Add("M1");
  TaggedItem* m2 = Add("M2");
  Select(x1);
  Select(m1);
  Select(m2);
  dialog.selectAll = 0;
  dialog.pattern = "M*";
  Find();
  EXPECT_EQ(Selection(), (std::vector<std::string>{"X1", "M1", "M2"}));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "FIND|Incremental search done");
}

// With "Clear current selection" Find Next starts after the item that was
// selected first and leaves only its find selected; no criteria: nothing.
TEST_F(FindCommand, FindNextWithClearingAndWithoutCriteria) {
  TaggedItem* m1 = Add("M1");
  Add("M2");
  Add("M3");
  Select(m1);
  dialog.selectAll = 0;
  dialog.clearSelection = 1;
  dialog.pattern = "M*";
  Find();
  EXPECT_EQ(Selection(), std::vector<std::string>{"M2"});
  EXPECT_FALSE(m1->IsSelected());
  dialog.pattern = "";
  Find();
  EXPECT_EQ(Selection(), std::vector<std::string>{"M2"});
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// On the example board the three parts answer "r?" themselves; the nets,
// which have no reference designator, nor have their segments and vias,
// match nothing.
TEST_F(FindCommand, FindAllOnTheExampleBoard) {
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = canvas.get();
  const std::string example = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
  CManagedFile in(CPathName(example.c_str()), "rb");
  ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  dialog.selectAll = 1;
  dialog.pattern = "r?";
  Find();
  ASSERT_EQ(canvas->selection->GetCount(), 3);
  for (const char* refdes : {"R1", "R2", "R3"}) EXPECT_TRUE(canvas->selection->Contains(design.FindComponentByRefdes(refdes)));
  EXPECT_EQ(Status(), "3 objects found matching criteria");
}

// --- Highlight Net(s) and Clear Highlights

constexpr unsigned kHighlight = 32916, kClearHighlights = 32917;

class HighlightNets : public FindCommand {
 protected:
  PCBNet* AddNet(const char* name) {
    auto* net = new PCBNet;
    net->SetName(name);
    design.AddToHistory(net);
    return net;
  }
  void Run(unsigned id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  // What "Select Nets" showed: its caption, its lines, which were ticked,
  // and whether "&Select All" and "&Unselect All" were enabled.
  struct Shown {
    std::string caption;
    std::vector<std::string> lines;
    std::vector<int> ticked;
    bool selectAll = false;
    bool unselectAll = false;
  };
  // The dialog's next run: what it shows is read, the lines of tick are
  // ticked, and the button answer pressed.
  void ScriptSelectNets(Shown* shown, std::vector<int> tick, int answer) {
    kstv::testdriver::QueueDialogScript([shown, tick, answer](HWND window) {
      char caption[128] = "";
      GetWindowText(window, caption, sizeof caption);
      shown->caption = caption;
      const int n = static_cast<int>(SendDlgItemMessage(window, 401, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char line[128] = "";
        SendDlgItemMessage(window, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        shown->lines.push_back(line);
        shown->ticked.push_back(SendDlgItemMessage(window, 401, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0);
      }
      shown->selectAll = IsWindowEnabled(GetDlgItem(window, 501)) != FALSE;
      shown->unselectAll = IsWindowEnabled(GetDlgItem(window, 502)) != FALSE;
      for (int line : tick) SendDlgItemMessage(window, 401, LB_SETSEL, TRUE, line);
      SendMessage(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    });
  }
};

// A part is no net: the nets are offered by name, none ticked; the ticked
// one becomes the only highlighted net and the selection ends empty.
TEST_F(HighlightNets, APartSelectedOpensSelectNets) {
  PCBNet* vcc = AddNet("VCC");
  PCBNet* gnd = AddNet("GND");
  PCBNet* in = AddNet("IN");
  Select(Add("R1"));
  Shown shown;
  ScriptSelectNets(&shown, {0}, IDOK);
  Run(kHighlight);
  EXPECT_EQ(shown.caption, "Highlight Nets");
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"GND", "IN", "VCC"}));
  EXPECT_EQ(shown.ticked, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(shown.selectAll);
  EXPECT_FALSE(shown.unselectAll);
  EXPECT_EQ(gnd->IsHighlighted(), 1);
  EXPECT_EQ(in->IsHighlighted(), 0);
  EXPECT_EQ(vcc->IsHighlighted(), 0);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  EXPECT_FALSE(items[0]->IsSelected());

  // Opened again, the dialog ticks what is highlighted; Cancel changes
  // nothing.
  Shown again;
  ScriptSelectNets(&again, {1, 2}, IDCANCEL);
  Run(kHighlight);
  EXPECT_EQ(again.ticked, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(gnd->IsHighlighted(), 1);
  EXPECT_EQ(in->IsHighlighted(), 0);
}

// A selected net is highlighted without the dialog, the others' highlight
// cleared; Clear Highlights clears them all. The selection ends empty.
TEST_F(HighlightNets, SelectedNetsAreHighlightedAndClearedAgain) {
  PCBNet* a = AddNet("A");
  PCBNet* b = AddNet("B");
  Run(kClearHighlights);
  Select(b);
  Run(kHighlight);
  EXPECT_EQ(b->IsHighlighted(), 1);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  Select(a);
  Run(kHighlight);
  EXPECT_EQ(a->IsHighlighted(), 1);
  EXPECT_EQ(b->IsHighlighted(), 0);
  Select(b);
  Run(kClearHighlights);
  EXPECT_EQ(a->IsHighlighted(), 0);
  EXPECT_EQ(b->IsHighlighted(), 0);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  EXPECT_FALSE(b->IsSelected());
}

}  // namespace find_commands_test
}  // namespace
