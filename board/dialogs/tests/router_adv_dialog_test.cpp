// The via and layer rule dialog: its lists and their enabling, Set Via
// Padstack (replaced per target), Set Layer(s) for Net(s) (one rule, a
// child per further layer, a new choice replacing the old), Set for
// Layer(s) (an empty edit only removes), and a rule loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/dialogs/router_adv_dialog.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/dialogs/tests/router_dialogs_fixture.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"

namespace router_adv_dialog_test {

using namespace router_dialogs_fixture;
using D = RouterAdvDialog;

class AdvDialog : public RouterDialogs {
 protected:
  void SetUp() override {
    RouterDialogs::SetUp();
    layers = RouterLayerNames(&design);
    ASSERT_GE(layers.size(), 2u);
  }
  std::vector<std::string> layers;
};

TEST_F(AdvDialog, ListsAndTheirEnabling) {
  std::vector<std::string> vias, route, width;
  bool netsRadio = false, classRadio = false;
  Run<D>([&](HWND hwnd) {
    vias = Lines(hwnd, D::kViaId);
    route = Lines(hwnd, D::kRouteLayersId);
    width = Lines(hwnd, D::kWidthLayersId);
    netsRadio = Enabled(hwnd, D::kNetsRadioId);
    classRadio = Enabled(hwnd, D::kClassRadioId);
  });
  EXPECT_EQ(vias, (std::vector<std::string>{"VIA2", "VIA1"}));
  EXPECT_EQ(route, layers);
  EXPECT_EQ(width, layers);
  EXPECT_TRUE(netsRadio && classRadio);

  // No nets: "Net(s)" and the selection buttons off; no classes: "Net Class".
  rules.ExportNets().RemoveAll();
  rules.RemoveNetClass("PWR");
  rules.RemoveNetClass("SIG");
  std::vector<bool> enabled;
  Run<D>([&](HWND hwnd) {
    for (int id : {D::kNetsRadioId, D::kSelectAllId, D::kClearAllId, D::kClassRadioId})
      enabled.push_back(Enabled(hwnd, id));
  });
  EXPECT_EQ(enabled, (std::vector<bool>(4, false)));
}

TEST_F(AdvDialog, SetButtonsReplaceTheTargetsRules) {
  Run<D>([&](HWND hwnd) {
    SelectLines(hwnd, D::kNetsId, {0});
    // Without a padstack chosen nothing is made.
    Press(hwnd, D::kSetViaId);
    ChooseLine(hwnd, D::kViaId, 0);
    Press(hwnd, D::kSetViaId);
    ChooseLine(hwnd, D::kViaId, 1);
    Press(hwnd, D::kSetViaId);  // A's second via replaces the first
    // Layers: the first selected names the rule, the next is its child.
    SelectLines(hwnd, D::kRouteLayersId, {1});
    Press(hwnd, D::kSetLayersId);
    SelectLines(hwnd, D::kRouteLayersId, {0, 1});
    Press(hwnd, D::kSetLayersId);  // a new choice replaces the old
    // Width for two layers, clearance empty.
    SetDlgItemText(hwnd, D::kWidthId, "12mil");
    SelectLines(hwnd, D::kWidthLayersId, {0, 1});
    Press(hwnd, D::kSetForLayersId);
  });
  const std::string& l0 = layers[0];
  const std::string& l1 = layers[1];
  EXPECT_EQ(RulesOf(PCB_RULE_ADV), (std::vector<std::string>{
                                       "net useVia A||VIA1| 0,0",
                                       "net useLayer A|||" + l0 + " 0,0 +[net useLayer A|||" + l1 + " 0,0]",
                                       "net widthForLayer A|||" + l0 + " 0.012,0",
                                       "net widthForLayer A|||" + l1 + " 0.012,0",
                                   }));

  // Clearance only, for the first layer: A's width rule there goes.
  Run<D>([&](HWND hwnd) {
    SelectLines(hwnd, D::kNetsId, {0});
    SetDlgItemText(hwnd, D::kClearanceId, "9mil");
    SelectLines(hwnd, D::kWidthLayersId, {0});
    Press(hwnd, D::kSetForLayersId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_ADV), (std::vector<std::string>{
                                       "net useVia A||VIA1| 0,0",
                                       "net useLayer A|||" + l0 + " 0,0 +[net useLayer A|||" + l1 + " 0,0]",
                                       "net widthForLayer A|||" + l1 + " 0.012,0",
                                       "net clearanceForLayer A|||" + l0 + " 0.009,0",
                                   }));
}

TEST_F(AdvDialog, ClassRulesAndLoading) {
  std::vector<int> routeShown;
  int viaShown = -2, classShown = -2;
  bool classChosen = false;
  Run<D>([&](HWND hwnd) {
    ChooseLine(hwnd, D::kClassesId, 0);
    ChooseLine(hwnd, D::kViaId, 0);
    Press(hwnd, D::kSetViaId);
    SelectLines(hwnd, D::kRouteLayersId, {0, 1});
    Press(hwnd, D::kSetLayersId);
    ChooseLine(hwnd, D::kClassesId, 1);
    // Loading PWR's layer rule: its class and both layers selected.
    ChooseLine(hwnd, D::kRulesId, 1);
    routeShown = Selected(hwnd, D::kRouteLayersId);
    classShown = static_cast<int>(SendDlgItemMessage(hwnd, D::kClassesId, LB_GETCURSEL, 0, 0));
    classChosen = Checked(hwnd, D::kClassRadioId);
    ChooseLine(hwnd, D::kRulesId, 0);
    viaShown = static_cast<int>(SendDlgItemMessage(hwnd, D::kViaId, LB_GETCURSEL, 0, 0));
  });
  EXPECT_EQ(RulesOf(PCB_RULE_ADV),
            (std::vector<std::string>{
                "class useVia PWR||VIA2| 0,0",
                "class useLayer PWR|||" + layers[0] + " 0,0 +[class useLayer PWR|||" + layers[1] + " 0,0]",
            }));
  EXPECT_EQ(routeShown, (std::vector<int>{0, 1}));
  EXPECT_EQ(classShown, 0);
  EXPECT_TRUE(classChosen);
  EXPECT_EQ(viaShown, 0);
}

}  // namespace router_adv_dialog_test
