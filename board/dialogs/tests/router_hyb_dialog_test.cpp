// The blind and buried via dialog: its padstack lines (the useVia rules'
// padstacks and the default via, sorted), the enabling of its controls,
// what OK rebuilds, and a set loaded and stored again unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/dialogs/router_adv_dialog.h"
#include "board/dialogs/router_dfm_dialog.h"
#include "board/dialogs/router_hyb_dialog.h"
#include "board/dialogs/tests/router_dialogs_fixture.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"

namespace router_hyb_dialog_test {

using namespace router_dialogs_fixture;
using D = RouterHybDialog;

class HybDialog : public RouterDialogs {
 protected:
  void SetUp() override {
    RouterDialogs::SetUp();
    // The via lines: VIA1 (the default), VIA2 and ZAP from useVia rules.
    AddRule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "A", nullptr, 0.0);
    rules.Rules().back()->padstack = "ZAP";
    AddRule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "B", nullptr, 0.0);
    rules.Rules().back()->padstack = "VIA2";
  }
};

TEST_F(HybDialog, StartsWithTheDefaultViaSelectedAndTheBlindBuriedControlsOff) {
  std::vector<std::string> lines;
  std::vector<int> selected;
  std::vector<bool> enabled;
  std::string caption;
  EXPECT_EQ(Run<D>([&](HWND hwnd) {
              char text[64] = "";
              GetWindowText(hwnd, text, sizeof text);
              caption = text;
              lines = Lines(hwnd, D::kPadstacksId);
              selected = Selected(hwnd, D::kPadstacksId);
              for (int id : {D::kUnderSmdId, D::kFitSmdId, D::kGridSmdId, D::kBuriedGapId, D::kPadstacksId})
                enabled.push_back(Enabled(hwnd, id));
            }, IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(caption, "HYB");
  EXPECT_EQ(lines, (std::vector<std::string>{"VIA1", "VIA2", "ZAP"}));
  EXPECT_EQ(selected, (std::vector<int>{0}));
  EXPECT_EQ(enabled, (std::vector<bool>(5, false)));
  EXPECT_TRUE(RulesOf(PCB_RULE_HYB).empty());
}

// OK with "Use Blind and Buried Vias" unchecked still marks the selected
// line (the default via) with value 0; the vias-under-pads rule takes the
// children of its two boxes; the gap is a length.
TEST_F(HybDialog, OkWithTheBoxOffMakesValueZeroPadstackRules) {
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kUnderSmdId, true);
    Check(hwnd, D::kGridSmdId, true);
    SetDlgItemText(hwnd, D::kBuriedGapId, "12mil");
  });
  EXPECT_EQ(RulesOf(PCB_RULE_HYB), (std::vector<std::string>{
                                       "general viasUnderSMD ||| 0,0 +[child viaGridSMD ||| 0,0]",
                                       "general buriedViaGap ||| 0.012,0",
                                       "general bbViaPadstack ||VIA1| 0,0",
                                   }));
  EXPECT_FALSE(rules.IsBlindBuriedVia("VIA1"));
}

// Checking 201 enables the controls and selects every line, so OK marks
// every listed via as blind or buried; OK rebuilds the category, so an
// earlier HYB rule goes and rules of other categories stay.
TEST_F(HybDialog, CheckingTheBoxSelectsEveryLineAndOkMarksEachVia) {
  AddRule(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BURIED_VIA_GAP, nullptr, nullptr, 0.05);
  std::vector<int> selected;
  std::vector<bool> enabled;
  Run<D>([&](HWND hwnd) {
    SetDlgItemText(hwnd, D::kBuriedGapId, "");
    Check(hwnd, D::kBlindBuriedId, true);
    Press(hwnd, D::kBlindBuriedId);
    selected = Selected(hwnd, D::kPadstacksId);
    for (int id : {D::kUnderSmdId, D::kFitSmdId, D::kGridSmdId, D::kBuriedGapId, D::kPadstacksId})
      enabled.push_back(Enabled(hwnd, id));
  });
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(enabled, (std::vector<bool>(5, true)));
  EXPECT_EQ(RulesOf(PCB_RULE_HYB), (std::vector<std::string>{
                                       "general bbViaPadstack ||VIA1| 1,0",
                                       "general bbViaPadstack ||VIA2| 1,0",
                                       "general bbViaPadstack ||ZAP| 1,0",
                                   }));
  EXPECT_EQ(RulesOf(PCB_RULE_ADV).size(), 2u);
  for (const char* via : {"VIA1", "VIA2", "ZAP"}) EXPECT_TRUE(rules.IsBlindBuriedVia(via)) << via;
}

// The set's rules come back into the controls, and OK untouched writes the
// same rules; a padstack the list lacks selects nothing and is dropped.
TEST_F(HybDialog, LoadsTheSetsRulesAndStoresThemAgain) {
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_VIAS_UNDER_SMD, nullptr, nullptr,
                                          nullptr, nullptr, 0.0, 0.0));
  rules.Rules().back()->AddChild(std::make_unique<PCBRule>(PCB_RULE_CHILD, PCB_RULE_HYB, PCB_RULE_VIA_FIT_SMD, nullptr,
                                                           nullptr, nullptr, nullptr, 0.0, 0.0));
  AddRule(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BURIED_VIA_GAP, nullptr, nullptr, 0.02);
  for (const char* via : {"VIA2", "GONE"}) {
    rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr,
                                            via, nullptr, 1.0, 0.0));
  }
  std::vector<bool> checks;
  std::vector<int> selected;
  std::string gap;
  bool listEnabled = false;
  Run<D>([&](HWND hwnd) {
    for (int id : {D::kBlindBuriedId, D::kUnderSmdId, D::kFitSmdId, D::kGridSmdId}) checks.push_back(Checked(hwnd, id));
    selected = Selected(hwnd, D::kPadstacksId);
    gap = Text(hwnd, D::kBuriedGapId);
    listEnabled = Enabled(hwnd, D::kPadstacksId);
  });
  EXPECT_EQ(checks, (std::vector<bool>{true, true, true, false}));
  // The default via's line stays selected beside VIA2's.
  EXPECT_EQ(selected, (std::vector<int>{0, 1}));
  EXPECT_TRUE(listEnabled);
  EXPECT_FALSE(gap.empty());
  EXPECT_EQ(RulesOf(PCB_RULE_HYB), (std::vector<std::string>{
                                       "general viasUnderSMD ||| 0,0 +[child viaFitSMD ||| 0,0]",
                                       "general buriedViaGap ||| 0.02,0",
                                       "general bbViaPadstack ||VIA1| 1,0",
                                       "general bbViaPadstack ||VIA2| 1,0",
                                   }));
}

TEST_F(HybDialog, CancelLeavesTheSet) {
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kBlindBuriedId, true);
    Press(hwnd, D::kBlindBuriedId);
  }, IDCANCEL);
  EXPECT_TRUE(RulesOf(PCB_RULE_HYB).empty());
}

// Every list of the via, layer and manufacturing dialogs takes a bar along
// its bottom as wide as the sample rule text, so that a long line can be
// read to its end: the list has the style for the bar and an extent wider
// than itself.
using RuleDialogLists = RouterDialogs;

TEST_F(RuleDialogLists, EachListScrollsAcrossTheSampleText) {
  auto without = [](HWND hwnd, std::initializer_list<int> ids) {
    std::vector<int> lacking;
    for (int id : ids) {
      HWND list = GetDlgItem(hwnd, id);
      RECT client{};
      GetClientRect(list, &client);
      const bool bar = (GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL) != 0;
      const LRESULT extent = SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0);
      if (!bar || extent <= client.right - client.left) lacking.push_back(id);
    }
    return lacking;
  };
  std::vector<int> adv{-1}, hyb{-1}, dfm{-1};
  Run<RouterAdvDialog>([&](HWND hwnd) { adv = without(hwnd, {401, 402, 403, 404, 405, 406}); });
  Run<RouterHybDialog>([&](HWND hwnd) { hyb = without(hwnd, {401}); });
  Run<RouterDfmDialog>([&](HWND hwnd) { dfm = without(hwnd, {401, 402, 403, 404}); });
  EXPECT_EQ(adv, std::vector<int>{});
  EXPECT_EQ(hyb, std::vector<int>{});
  EXPECT_EQ(dfm, std::vector<int>{});
}

}  // namespace router_hyb_dialog_test
