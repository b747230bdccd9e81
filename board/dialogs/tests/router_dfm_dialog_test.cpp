// The manufacturing rule dialog: its lists, Add Testpoints (the children in
// their order, one rule per board or class replaced), the default and layer
// miters, spreading, a rule loaded and made again, Delete, Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/dialogs/router_dfm_dialog.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/dialogs/tests/router_dialogs_fixture.h"
#include "board/model/autorouter_rule.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_rules.h"

namespace router_dfm_dialog_test {

using namespace router_dialogs_fixture;
using D = RouterDfmDialog;

using DfmDialog = RouterDialogs;

TEST_F(DfmDialog, ListsViaPadstacksClassesAndRoutingLayers) {
  std::vector<std::string> padstacks, classes, layers;
  bool onlyClass = false;
  Run<D>([&](HWND hwnd) {
    padstacks = Lines(hwnd, D::kPadstacksId);
    classes = Lines(hwnd, D::kClassesId);
    layers = Lines(hwnd, D::kLayersId);
    onlyClass = Enabled(hwnd, D::kOnlyClassId);
  });
  // SMD has no drill; the others in table order.
  EXPECT_EQ(padstacks, (std::vector<std::string>{"VIA2", "VIA1"}));
  EXPECT_EQ(classes, (std::vector<std::string>{"PWR", "SIG"}));
  // The default layer set's signal layers are its two copper layers.
  const PCBLayerTable* table = design.GetLayerTable();
  EXPECT_EQ(layers, (std::vector<std::string>{table->FirstOfKind(PCB_KIND_TOP)->GetName(),
                                              table->FirstOfKind(PCB_KIND_BOTTOM)->GetName()}));
  EXPECT_TRUE(onlyClass);

  // Without classes "Only for Netclass" is off.
  rules.RemoveNetClass("PWR");
  rules.RemoveNetClass("SIG");
  Run<D>([&](HWND hwnd) { onlyClass = Enabled(hwnd, D::kOnlyClassId); });
  EXPECT_FALSE(onlyClass);
}

TEST_F(DfmDialog, AddTestpointsMakesOneRulePerBoardOrClass) {
  Run<D>([&](HWND hwnd) {
    // Nothing checked: a bare rule for the whole board.
    Press(hwnd, D::kAddTestPointsId);
    // For the class SIG, everything: the children in their fixed order,
    // the padstacks in list order (VIA2 before VIA1).
    Check(hwnd, D::kOnlyClassId, true);
    ChooseLine(hwnd, D::kClassesId, 1);
    Check(hwnd, D::kComponentId, true);
    SelectLines(hwnd, D::kPadstacksId, {1, 0});
    SetDlgItemText(hwnd, D::kDistanceId, "100mil");
    SetDlgItemText(hwnd, D::kGridId, "50mil");
    Check(hwnd, D::kUseGridId, true);
    Check(hwnd, D::kThruPinsId, true);
    Press(hwnd, D::kAddTestPointsId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_DFM),
            (std::vector<std::string>{
                "dofileend addTestPoint ||| 0,0",
                "dofileend addTestPoint SIG||| 0,0 +[child testPointLayer |||front 0,0] +[child testPointPadstack "
                "||VIA2| 0,0] +[child testPointPadstack ||VIA1| 0,0] +[child testPointCCDist ||| 0.1,0] +[child "
                "testPointUseGrid ||| 0.05,0] +[child testPointUsePins ||| 0,0]",
            }));

  // Again for SIG: the first SIG rule is replaced, the board's stays. Both
  // sides give "both"; a filled grid with the box off makes no grid child.
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kOnlyClassId, true);
    ChooseLine(hwnd, D::kClassesId, 1);
    Check(hwnd, D::kComponentId, true);
    Check(hwnd, D::kSolderId, true);
    SetDlgItemText(hwnd, D::kGridId, "50mil");
    Press(hwnd, D::kAddTestPointsId);
    // "Only for Netclass" without a class chosen makes nothing.
    SendDlgItemMessage(hwnd, D::kClassesId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Press(hwnd, D::kAddTestPointsId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_DFM), (std::vector<std::string>{
                                       "dofileend addTestPoint ||| 0,0",
                                       "dofileend addTestPoint SIG||| 0,0 +[child testPointLayer |||both 0,0]",
                                   }));

  // The box on with an empty grid: a grid child of 0; "back" for Solder.
  rules.RemoveRulesByCategory(PCB_RULE_DFM);
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kSolderId, true);
    Check(hwnd, D::kUseGridId, true);
    Press(hwnd, D::kAddTestPointsId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_DFM),
            (std::vector<std::string>{
                "dofileend addTestPoint ||| 0,0 +[child testPointLayer |||back 0,0] +[child testPointUseGrid ||| 0,0]",
            }));
}

// Selecting the rule's line shows it (both padstacks selected); Add
// Testpoints then makes the same rule again, in place of the old one.
TEST_F(DfmDialog, ALoadedTestpointRuleIsMadeAgainAlike) {
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kOnlyClassId, true);
    ChooseLine(hwnd, D::kClassesId, 0);
    Check(hwnd, D::kComponentId, true);
    SelectLines(hwnd, D::kPadstacksId, {0, 1});
    SetDlgItemText(hwnd, D::kDistanceId, "100mil");
    Press(hwnd, D::kAddTestPointsId);
  });
  const std::vector<std::string> made = RulesOf(PCB_RULE_DFM);
  ASSERT_EQ(made.size(), 1u);
  std::vector<int> padstacks;
  int chosenClass = -2;
  bool only = false, component = false, solder = true;
  Run<D>([&](HWND hwnd) {
    ChooseLine(hwnd, D::kRulesId, 0);
    padstacks = Selected(hwnd, D::kPadstacksId);
    chosenClass = static_cast<int>(SendDlgItemMessage(hwnd, D::kClassesId, LB_GETCURSEL, 0, 0));
    only = Checked(hwnd, D::kOnlyClassId);
    component = Checked(hwnd, D::kComponentId);
    solder = Checked(hwnd, D::kSolderId);
    Press(hwnd, D::kAddTestPointsId);
  });
  EXPECT_EQ(padstacks, (std::vector<int>{0, 1}));
  EXPECT_EQ(chosenClass, 0);
  EXPECT_TRUE(only && component && !solder);
  EXPECT_EQ(RulesOf(PCB_RULE_DFM), made);
}

TEST_F(DfmDialog, MitersAndSpreading) {
  const std::vector<std::string> layers = RouterLayerNames(&design);
  ASSERT_GE(layers.size(), 2u);
  Run<D>([&](HWND hwnd) {
    Check(hwnd, D::kMiterBendsId, true);
    SetDlgItemText(hwnd, D::kMaxSetbackId, "20mil");
    SetDlgItemText(hwnd, D::kMinSetbackId, "5mil");
    Check(hwnd, D::kMiterSlantsId, true);
    SetDlgItemText(hwnd, D::kSlantSetbackId, "8mil");
    // A setback typed beside an unchecked box makes no child.
    SetDlgItemText(hwnd, D::kPinExitSetbackId, "9mil");
    Press(hwnd, D::kDefaultMitersId);
    Press(hwnd, D::kDefaultMitersId);  // replaces the first
    SelectLines(hwnd, D::kLayersId, {1, 0});
    Check(hwnd, D::kMiterSlantsId, false);
    Press(hwnd, D::kLayerMitersId);
    SetDlgItemText(hwnd, D::kTryAmountId, "10mil");
    Check(hwnd, D::kWireViaId, true);
    Press(hwnd, D::kSpreadId);
  });
  const std::string bends = "+[child miterBends ||| 0.02,0.005]";
  EXPECT_EQ(RulesOf(PCB_RULE_DFM), (std::vector<std::string>{
                                       "dofileend miter ||| 0,0 " + bends + " +[child miterSlants ||| 0.008,0]",
                                       "dofileend miterLayer |||" + layers[0] + " 0,0 " + bends,
                                       "dofileend miterLayer |||" + layers[1] + " 0,0 " + bends,
                                       "dofileend spreadTraces ||| 0.01,0 +[child spreadWireVia ||| 0,0]",
                                   }));

  // Set Layer Miters with no layer selected removes every layer miter; the
  // default miter and the spreading stay.
  Run<D>([&](HWND hwnd) { Press(hwnd, D::kLayerMitersId); });
  const std::vector<std::string> left = RulesOf(PCB_RULE_DFM);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind("dofileend miter ", 0), 0u);
  EXPECT_EQ(left[1].rfind("dofileend spreadTraces ", 0), 0u);
}

TEST_F(DfmDialog, DeleteRemovesTheSelectedRule) {
  Run<D>([&](HWND hwnd) {
    Press(hwnd, D::kAddTestPointsId);
    Press(hwnd, D::kSpreadId);
    ChooseLine(hwnd, D::kRulesId, 0);
    Press(hwnd, D::kDeleteId);
  });
  ASSERT_EQ(RulesOf(PCB_RULE_DFM).size(), 1u);
  EXPECT_EQ(RulesOf(PCB_RULE_DFM)[0].rfind("dofileend spreadTraces ", 0), 0u);
}

}  // namespace router_dfm_dialog_test
