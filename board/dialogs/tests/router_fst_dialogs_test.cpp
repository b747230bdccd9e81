// The high-speed rule dialogs: FST's length rules and differential pairs
// (10475 unless exactly two nets), its three sub-dialogs over copies (OK
// takes the copy back, Cancel leaves the FST set as it was); the delay
// rules (values below 0 leave rules alone, 10474 for nets); the noise rules
// (equal rules replaced, others kept; the weighting factor's layers); the
// parallelism rules of nets, classes and class pairs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/dialogs/router_fst_dialogs.h"
#include "board/dialogs/router_rule_lists.h"
#include "board/dialogs/tests/router_dialogs_fixture.h"
#include "board/model/autorouter_rule.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"

namespace router_fst_dialogs_test {

using namespace router_dialogs_fixture;
using F = RouterFstDialog;
using Delay = RouterDelayDialog;
using Noise = RouterNoiseDialog;
using Parallel = RouterParallelDialog;

class FstDialogs : public RouterDialogs {
 protected:
  // Runs dialog D over the set, chooses net GND and then each line of 401
  // in turn, and describes what the line put into the dialog: the non-empty
  // fields among ids first to last ("id=text"), the target ("nets" and the
  // selected lines of 402 with "Net(s)" checked, else "class" and the line
  // of 403), then what extra says of the dialog's own controls.
  template <typename D>
  std::vector<std::string> LoadEachLine(int first, int last, const std::function<std::string(HWND)>& extra,
                                        const std::function<void(HWND)>& before = nullptr) {
    std::vector<std::string> shown;
    Run<D>([&](HWND hwnd) {
      if (before) before(hwnd);
      const int count = static_cast<int>(SendDlgItemMessage(hwnd, D::kRulesId, LB_GETCOUNT, 0, 0));
      for (int line = 0; line < count; ++line) {
        SelectLines(hwnd, D::kNetsId, {3});
        ChooseLine(hwnd, D::kRulesId, line);
        std::string text;
        for (int id = first; id <= last; ++id)
          if (!Text(hwnd, id).empty()) text += std::to_string(id) + "=" + Text(hwnd, id) + " ";
        if (Checked(hwnd, D::kNetsRadioId) && !Checked(hwnd, D::kClassRadioId)) {
          text += "| nets";
          for (int net : Selected(hwnd, D::kNetsId)) text += " " + std::to_string(net);
        } else {
          text += "| class " + std::to_string(SendDlgItemMessage(hwnd, D::kClassesId, LB_GETCURSEL, 0, 0));
        }
        shown.push_back(text + " | " + extra(hwnd));
      }
    }, IDCANCEL);
    return shown;
  }
  void AddRule(std::unique_ptr<PCBRule> rule) { rules.AddRule(std::move(rule)); }
  using RouterDialogs::AddRule;
  static std::unique_ptr<PCBRule> Rule(int kind, int category, int paramId, const char* name, const char* name2,
                                       const char* layer, double value, double value2) {
    return std::make_unique<PCBRule>(kind, category, paramId, name, name2, nullptr, layer, value, value2);
  }
  static std::unique_ptr<PCBRule> Child(int category, int paramId, double value) {
    return Rule(PCB_RULE_CHILD, category, paramId, "", nullptr, nullptr, value, 0.0);
  }
  static std::string Cur(HWND hwnd, int id) { return std::to_string(SendDlgItemMessage(hwnd, id, LB_GETCURSEL, 0, 0)); }
};

// Nets in list order: A 0, B 1, C 2, GND 3; classes PWR 0, SIG 1.

TEST_F(FstDialogs, LengthRulesAreAlwaysMadeAndReplaced) {
  Run<F>([&](HWND hwnd) {
    // Both edits empty: still a rule, of values 0.
    SelectLines(hwnd, F::kNetsId, {0});
    Press(hwnd, F::kSetLengthId);
    SetDlgItemText(hwnd, F::kMaxId, "2in");
    SetDlgItemText(hwnd, F::kMinId, "500mil");
    Check(hwnd, F::kActualLengthId, false);
    Check(hwnd, F::kRatioId, true);
    Press(hwnd, F::kSetLengthId);  // replaces A's
    // For the class SIG.
    ChooseLine(hwnd, F::kClassesId, 1);
    SetDlgItemText(hwnd, F::kGapId, "15mil");
    Press(hwnd, F::kSetGapId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_FST), (std::vector<std::string>{
                                       "net minMaxLength A||| 2,0.5 +[child ratioLength ||| 0,0]",
                                       "class accordianGap SIG||| 0.015,0",
                                   }));
}

TEST_F(FstDialogs, ADifferentialPairNeedsExactlyTwoNets) {
  struct Case {
    const char* what;
    std::initializer_list<int> nets;
    bool chooseClass;
  } refused[] = {
      {"three nets", {0, 1, 2}, false},
      {"one net", {3}, false},
      {"two nets but Net Class chosen", {0, 1}, true},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    Run<F>([&](HWND hwnd) {
      SelectLines(hwnd, F::kNetsId, c.nets);
      if (c.chooseClass) ChooseLine(hwnd, F::kClassesId, 0);
      SetDlgItemText(hwnd, F::kPairGapId, "6mil");
      Press(hwnd, F::kDiffPairId);
    });
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"This rule requires that you select exactly two nets"}));
    EXPECT_TRUE(RulesOf(PCB_RULE_FST).empty());
  }

  // Two nets: a class rule naming the first and, as its layer, the second;
  // the same pair again replaces it, the pair the other way round does not.
  td::ClearMessageBoxLog();
  std::vector<int> shown;
  std::string gap;
  Run<F>([&](HWND hwnd) {
    SelectLines(hwnd, F::kNetsId, {2, 0});
    SetDlgItemText(hwnd, F::kPairGapId, "6mil");
    Press(hwnd, F::kDiffPairId);
    SetDlgItemText(hwnd, F::kPairGapId, "8mil");
    Press(hwnd, F::kDiffPairId);
    Press(hwnd, F::kClearAllId);
    // Selecting its line selects both nets again.
    ChooseLine(hwnd, F::kRulesId, 0);
    shown = Selected(hwnd, F::kNetsId);
    gap = Text(hwnd, F::kPairGapId);
  });
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_CLASS, PCB_RULE_FST, PCB_RULE_DIFF_PAIR, "C", nullptr, nullptr, "A",
                                          0.01, 0.0));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(shown, (std::vector<int>{0, 2}));
  EXPECT_FALSE(gap.empty());
  EXPECT_EQ(RulesOf(PCB_RULE_FST), (std::vector<std::string>{
                                       "class diffPair A|||C 0.008,0",
                                       "class diffPair C|||A 0.01,0",
                                   }));
}

// FST opens the delay, noise and parallelism dialogs over copies of its
// set: OK takes the copy back whole, Cancel leaves the FST set as it was.
TEST_F(FstDialogs, SubDialogsWorkOnCopies) {
  std::vector<std::string> during;
  Run<F>([&](HWND hwnd) {
    // Delay Rules, changed, then Cancel.
    td::QueueDialogScript([&](HWND delay) {
      SelectLines(delay, Delay::kNetsId, {0});
      SetDlgItemText(delay, Delay::kMaxId, "5");
      Press(delay, Delay::kSetDelayId);
      PostMessage(delay, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    });
    Press(hwnd, F::kDelayId);
    // Noise Rules, changed, then OK.
    td::QueueDialogScript([&](HWND noise) {
      SelectLines(noise, Noise::kNetsId, {1});
      SetDlgItemText(noise, Noise::kMaxNoiseId, "3");
      Press(noise, Noise::kSetMaxNoiseId);
      PostMessage(noise, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    });
    Press(hwnd, F::kNoiseId);
    during = Lines(hwnd, F::kRulesId);
  }, IDCANCEL);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGQDTFSTDELAY", "DLGQDTFSTNOISE"}));
  EXPECT_TRUE(RulesOf(PCB_RULE_DELAY).empty());
  EXPECT_EQ(RulesOf(PCB_RULE_NOISE), (std::vector<std::string>{"net maxNoise B||| 3,0"}));
  // The FST list shows only FST rules.
  EXPECT_TRUE(during.empty());
}

TEST_F(FstDialogs, DelayValuesBelowZeroLeaveTheRuleAlone) {
  AddRule(PCB_RULE_CLASS, PCB_RULE_DELAY, PCB_RULE_MAX_DELAY, "SIG", nullptr, 9.0);
  AddRule(PCB_RULE_CLASS, PCB_RULE_DELAY, PCB_RULE_NET_DELAY_PER_LENGTH, "SIG", nullptr, 1.0);
  bool sameDelayWithNets = true, sameDelayWithClass = false;
  Run<Delay>([&](HWND hwnd) {
    sameDelayWithNets = Enabled(hwnd, Delay::kSameDelayId);
    // The class with only "Per Unit Length:" filled: that rule replaced,
    // the max delay kept.
    ChooseLine(hwnd, Delay::kClassesId, 1);
    sameDelayWithClass = Enabled(hwnd, Delay::kSameDelayId) && Enabled(hwnd, Delay::kToleranceId);
    SetDlgItemText(hwnd, Delay::kPerLengthId, "2.5");
    Press(hwnd, Delay::kSetDelayId);
    // A typed -1 counts as empty.
    SetDlgItemText(hwnd, Delay::kPerLengthId, "");
    SetDlgItemText(hwnd, Delay::kMaxId, "-1");
    SetDlgItemText(hwnd, Delay::kMinId, "0");
    Press(hwnd, Delay::kSetDelayId);
    SetDlgItemText(hwnd, Delay::kToleranceId, "0.5");
    Press(hwnd, Delay::kSameDelayId);
    // Layer factors, one per selected layer.
    SetDlgItemText(hwnd, Delay::kFactorId, "1.5");
    SelectLines(hwnd, Delay::kLayersId, {0, 1});
    Press(hwnd, Delay::kLayerFactorId);
  });
  EXPECT_FALSE(sameDelayWithNets);
  EXPECT_TRUE(sameDelayWithClass);
  const std::vector<std::string> layers = RouterLayerNames(&design);
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(RulesOf(PCB_RULE_DELAY), (std::vector<std::string>{
                                         "class maxDelay SIG||| 9,0",
                                         "class netDelayPerLength SIG||| 2.5,0",
                                         "class minDelay SIG||| 0,0",
                                         "class sameDelay SIG||| 0.5,0",
                                         "qdtlayer delayPerLength " + layers[0] + "||| 1.5,0",
                                         "qdtlayer delayPerLength " + layers[1] + "||| 1.5,0",
                                     }));

  // "Set Same Delay" with "Net(s)" chosen: 10474 and nothing else.
  td::ClearMessageBoxLog();
  Run<Delay>([&](HWND hwnd) {
    SendDlgItemMessage(hwnd, Delay::kNetsRadioId, BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemText(hwnd, Delay::kToleranceId, "1");
    Press(hwnd, Delay::kSameDelayId);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"This rule can only apply to net classes"}));
  EXPECT_EQ(RulesOf(PCB_RULE_DELAY).size(), 6u);
}

TEST_F(FstDialogs, NoiseAmountsReplaceOnlyEqualRules) {
  const std::vector<std::string> layers = RouterLayerNames(&design);
  ASSERT_GE(layers.size(), 2u);
  Run<Noise>([&](HWND hwnd) {
    SelectLines(hwnd, Noise::kNetsId, {0});
    SetDlgItemText(hwnd, Noise::kSameAmountId, "2");
    SetDlgItemText(hwnd, Noise::kSameGapId, "10mil");
    Press(hwnd, Noise::kSameLayerId);
    Press(hwnd, Noise::kSameLayerId);  // the same: still one
    SetDlgItemText(hwnd, Noise::kSameGapId, "20mil");
    Press(hwnd, Noise::kSameLayerId);  // another gap: a second rule
    SetDlgItemText(hwnd, Noise::kSameThresholdId, "30mil");
    Press(hwnd, Noise::kSameLayerId);  // and a threshold: a third
    // An amount of 0 makes nothing.
    SetDlgItemText(hwnd, Noise::kAdjacentAmountId, "0");
    Press(hwnd, Noise::kAdjacentLayersId);
    // A shield needs a shield net: none listed on this board, nothing made.
    Press(hwnd, Noise::kShieldId);
    // The weighting factor: one layer stands for both.
    SetDlgItemText(hwnd, Noise::kWeightId, "4");
    ChooseLine(hwnd, Noise::kSecondLayerId, 1);
    Press(hwnd, Noise::kWeightingId);
    // The same layer in both lists makes a rule of the same form: it
    // replaces the first.
    ChooseLine(hwnd, Noise::kLayerId, 1);
    SetDlgItemText(hwnd, Noise::kWeightId, "5");
    Press(hwnd, Noise::kWeightingId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_NOISE),
            (std::vector<std::string>{
                "net noisePerLengthH A||| 2,0 +[child noisePerLengthGap ||| 0.01,0]",
                "net noisePerLengthH A||| 2,0 +[child noisePerLengthGap ||| 0.02,0]",
                "net noisePerLengthH A||| 2,0 +[child noisePerLengthGap ||| 0.02,0] +[child noisePerLengthThresh ||| "
                "0.03,0]",
                "qdtlayer noiseLayerWeight " + layers[1] + "|||" + layers[1] + " 5,0",
            }));
}

// The shield net comes from combo 801 (the board's plane nets; none on
// this board, so the test lists one itself): the rule names it second,
// and loading the rule chooses it again.
TEST_F(FstDialogs, AShieldRuleNamesTheShieldNet) {
  std::string shown;
  std::string width;
  Run<Noise>([&](HWND hwnd) {
    EXPECT_EQ(SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_GETCOUNT, 0, 0), 0);
    SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("GND"));
    SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_SETCURSEL, 0, 0);
    SelectLines(hwnd, Noise::kNetsId, {0});
    SetDlgItemText(hwnd, Noise::kShieldWidthId, "10mil");
    Press(hwnd, Noise::kShieldId);
    SetDlgItemText(hwnd, Noise::kShieldGapId, "4mil");
    Press(hwnd, Noise::kShieldId);  // replaces A's
    ChooseLine(hwnd, Noise::kRulesId, 0);
    char text[64] = "";
    GetDlgItemText(hwnd, Noise::kShieldNetId, text, sizeof text);
    shown = text;
    width = Text(hwnd, Noise::kShieldWidthId);
  });
  EXPECT_EQ(RulesOf(PCB_RULE_NOISE), (std::vector<std::string>{"net shieldWith A|GND|| 0.01,0.004"}));
  EXPECT_EQ(shown, "GND");
  EXPECT_FALSE(width.empty());
}

// An item of one layer and area: a net's copper fill or the board's signal
// keep-in.
class AreaItem : public PCBItem {
 public:
  AreaItem(PCBLayer* layer, double area) : area(area), m_layer(layer) {}
  PCBLayer* GetLayer() override { return m_layer; }
  double ComputeArea() override { return area; }
  double area;

 private:
  PCBLayer* m_layer;
};

// Combo 801 lists the plane nets: the nets with copper fill on an inner
// routing layer whose nets' fills together cover at least QDTPlanePercent
// (80) percent of the keep-in's area. On the inner layer "Plane" A holds 1
// and GND 85, 86 together; B's 95 on the top layer never makes a plane.
TEST_F(FstDialogs, TheShieldNetsAreThePlaneNets) {
  PCBLayerTable* table = design.GetLayerTable();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetBoardKeepin(), nullptr);
  auto* plane = new PCBUserLayer("Plane", 0);
  table->InsertBefore(table->IndexOfId(table->GetBottom()->GetId()), plane);
  table->RebuildDisplayOrder(0);
  nets[0]->AddFill(new AreaItem(plane, 1));
  nets[3]->AddFill(new AreaItem(plane, 85));
  nets[1]->AddFill(new AreaItem(table->GetTop(), 95));
  auto* keepin = new AreaItem(table->GetBoardKeepin(), 0);
  design.AddToHistory(keepin);
  struct Case {
    double keepin;
    std::vector<std::string> shields;
  } cases[] = {
      {100.0, {"A", "GND"}},  // 86 x 100 against 80 x 100
      {107.5, {"A", "GND"}},  // 8600 against 8600: reached
      {108.0, {}},            // 8600 against 8640
  };
  for (const Case& c : cases) {
    keepin->area = c.keepin;
    std::vector<std::string> listed;
    Run<Noise>([&](HWND hwnd) {
      const int count = static_cast<int>(SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = "";
        SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        listed.push_back(text);
      }
    }, IDCANCEL);
    EXPECT_EQ(listed, c.shields) << c.keepin;
  }
}

TEST_F(FstDialogs, ParallelRunsOfNetsClassesAndClassPairs) {
  std::vector<std::string> secondClasses;
  Run<Parallel>([&](HWND hwnd) {
    secondClasses = Lines(hwnd, Parallel::kSecondClassId);
    // An empty distance counts as -1: nothing.
    SelectLines(hwnd, Parallel::kNetsId, {0, 1});
    SetDlgItemText(hwnd, Parallel::kSameGapId, "10mil");
    Press(hwnd, Parallel::kSameLayerId);
    SetDlgItemText(hwnd, Parallel::kSameDistanceId, "1in");
    Press(hwnd, Parallel::kSameLayerId);  // one rule per net
    // Between classes with no second class: nothing.
    ChooseLine(hwnd, Parallel::kClassesId, 0);
    Check(hwnd, Parallel::kBetweenClassesId, true);
    SetDlgItemText(hwnd, Parallel::kAdjacentGapId, "5mil");
    SetDlgItemText(hwnd, Parallel::kAdjacentDistanceId, "2in");
    Press(hwnd, Parallel::kAdjacentLayersId);
    ChooseLine(hwnd, Parallel::kSecondClassId, 1);
    Press(hwnd, Parallel::kAdjacentLayersId);
    // Without 201 a class rule.
    Check(hwnd, Parallel::kBetweenClassesId, false);
    Press(hwnd, Parallel::kAdjacentLayersId);
  });
  EXPECT_EQ(secondClasses, (std::vector<std::string>{"PWR", "SIG"}));
  EXPECT_EQ(RulesOf(PCB_RULE_PARALLEL), (std::vector<std::string>{
                                            "net maxRunAtGapH A||| 0.01,1",
                                            "net maxRunAtGapH B||| 0.01,1",
                                            "classclass maxRunAtGapV PWR|SIG|| 0.005,2",
                                            "class maxRunAtGapV PWR||| 0.005,2",
                                        }));

  // Loading the class pair checks 201 and "Net Class" and selects both
  // classes.
  bool between = false, classChosen = false;
  int first = -1, second = -1;
  Run<Parallel>([&](HWND hwnd) {
    ChooseLine(hwnd, Parallel::kRulesId, 2);
    between = Checked(hwnd, Parallel::kBetweenClassesId);
    classChosen = Checked(hwnd, Parallel::kClassRadioId) && !Checked(hwnd, Parallel::kNetsRadioId);
    first = static_cast<int>(SendDlgItemMessage(hwnd, Parallel::kClassesId, LB_GETCURSEL, 0, 0));
    second = static_cast<int>(SendDlgItemMessage(hwnd, Parallel::kSecondClassId, LB_GETCURSEL, 0, 0));
  }, IDCANCEL);
  EXPECT_TRUE(between);
  EXPECT_TRUE(classChosen);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// Selecting a rule's line puts its values back where its button reads
// them. Expected texts by reasoning: lengths in the board's default unit
// (mil, "%.8g" and "mil"), plain numbers with "%lf" (delay) and "%f"
// (noise). GND is chosen before each line: a net or class rule replaces
// that choice with its own target, a layer rule leaves nothing chosen.
TEST_F(FstDialogs, SelectingALineShowsTheRuleInItsFields) {
  const std::vector<std::string> layers = RouterLayerNames(&design);
  ASSERT_GE(layers.size(), 2u);

  auto length = Rule(PCB_RULE_NET, PCB_RULE_FST, PCB_RULE_MIN_MAX_LENGTH, "A", nullptr, nullptr, 0.002, 0.001);
  length->AddChild(Child(PCB_RULE_FST, PCB_RULE_RATIO_LENGTH, 0));
  AddRule(std::move(length));
  AddRule(PCB_RULE_CLASS, PCB_RULE_FST, PCB_RULE_SAME_LENGTH, "SIG", nullptr, 0.003);
  AddRule(PCB_RULE_NET, PCB_RULE_FST, PCB_RULE_VIA_LENGTH, "B", nullptr, 0.004);
  AddRule(PCB_RULE_NET, PCB_RULE_FST, PCB_RULE_ACCORDIAN_GAP, "C", nullptr, 0.005);
  AddRule(PCB_RULE_CLASS, PCB_RULE_FST, PCB_RULE_ACCORDIAN_HT, "PWR", nullptr, 0.006);
  AddRule(PCB_RULE_NET, PCB_RULE_FST, PCB_RULE_MIN_MAX_LENGTH, "GND", nullptr, 0.01);
  EXPECT_EQ(LoadEachLine<F>(F::kMaxId, F::kPairGapId,
                            [](HWND hwnd) {
                              return std::string(Checked(hwnd, F::kRatioId) && !Checked(hwnd, F::kActualLengthId)
                                                     ? "ratio"
                                                     : "actual");
                            }),
            (std::vector<std::string>{
                "301=2mil 302=1mil | nets 0 | ratio",
                "303=3mil | class 1 | actual",
                "304=4mil | nets 1 | actual",
                "305=5mil | nets 2 | actual",
                "306=6mil | class 0 | actual",
                "301=10mil 302=0mil | nets 3 | actual",
            }));

  AddRule(PCB_RULE_NET, PCB_RULE_DELAY, PCB_RULE_MAX_DELAY, "A", nullptr, 5);
  AddRule(PCB_RULE_NET, PCB_RULE_DELAY, PCB_RULE_MIN_DELAY, "B", nullptr, 1);
  AddRule(PCB_RULE_CLASS, PCB_RULE_DELAY, PCB_RULE_NET_DELAY_PER_LENGTH, "SIG", nullptr, 2.5);
  AddRule(PCB_RULE_CLASS, PCB_RULE_DELAY, PCB_RULE_SAME_DELAY, "PWR", nullptr, 0.5);
  AddRule(PCB_RULE_QDTLAYER, PCB_RULE_DELAY, PCB_RULE_DELAY_PER_LENGTH, layers[1].c_str(), nullptr, 1.5);
  EXPECT_EQ(LoadEachLine<Delay>(Delay::kMaxId, Delay::kPerLengthId,
                                [](HWND hwnd) {
                                  const bool on =
                                      Enabled(hwnd, Delay::kSameDelayId) && Enabled(hwnd, Delay::kToleranceId);
                                  std::string text = on ? "same on |" : "same off |";
                                  for (int layer : Selected(hwnd, Delay::kLayersId))
                                    text += " " + std::to_string(layer);
                                  return text;
                                }),
            (std::vector<std::string>{
                "301=5.000000 | nets 0 | same off |",
                "302=1.000000 | nets 1 | same off |",
                "305=2.500000 | class 1 | same on |",
                "303=0.500000 | class 0 | same on |",
                "304=1.500000 | nets | same off | 1",
            }));

  AddRule(Rule(PCB_RULE_NET, PCB_RULE_NOISE, PCB_RULE_SHIELD_WITH, "A", "GND", nullptr, 0.01, 0.004));
  AddRule(Rule(PCB_RULE_NET, PCB_RULE_NOISE, PCB_RULE_SHIELD_WITH, "B", "GND", nullptr, 0.0, 0.0));
  AddRule(PCB_RULE_NET, PCB_RULE_NOISE, PCB_RULE_MAX_NOISE, "C", nullptr, 3);
  auto same = Rule(PCB_RULE_CLASS, PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_H, "SIG", nullptr, nullptr, 2, 0);
  same->AddChild(Child(PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_GAP, 0.01));
  same->AddChild(Child(PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_THRESH, 0.02));
  AddRule(std::move(same));
  auto adjacent = Rule(PCB_RULE_NET, PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_V, "A", nullptr, nullptr, 4, 0);
  adjacent->AddChild(Child(PCB_RULE_NOISE, PCB_RULE_NOISE_PER_LENGTH_GAP, 0.005));
  AddRule(std::move(adjacent));
  AddRule(Rule(PCB_RULE_QDTLAYER, PCB_RULE_NOISE, PCB_RULE_NOISE_LAYER_WEIGHT, layers[0].c_str(), nullptr,
               layers[1].c_str(), 7, 0));
  EXPECT_EQ(LoadEachLine<Noise>(
                Noise::kShieldWidthId, Noise::kAdjacentThresholdId,
                [](HWND hwnd) {
                  return "shield " + Text(hwnd, Noise::kShieldNetId) + " | " + Cur(hwnd, Noise::kLayerId) + " " +
                         Cur(hwnd, Noise::kSecondLayerId);
                },
                // No plane nets on this board: the test lists two shield
                // nets, the first of which begins with the name of the
                // second.
                [](HWND hwnd) {
                  for (const char* net : {"GNDX", "GND"})
                    SendDlgItemMessage(hwnd, Noise::kShieldNetId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(net));
                }),
            (std::vector<std::string>{
                "301=10mil 302=4mil | nets 0 | shield GND | -1 -1",
                "| nets 1 | shield GND | -1 -1",
                "303=3.000000 | nets 2 | shield  | -1 -1",
                "304=2.000000 305=10mil 306=20mil | class 1 | shield  | -1 -1",
                "308=4.000000 309=5mil | nets 0 | shield  | -1 -1",
                "307=7.000000 | nets | shield  | 0 1",
            }));

  AddRule(Rule(PCB_RULE_NET, PCB_RULE_PARALLEL, PCB_RULE_MAX_RUN_AT_GAP_H, "A", nullptr, nullptr, 0.01, 1));
  AddRule(Rule(PCB_RULE_CLASS, PCB_RULE_PARALLEL, PCB_RULE_MAX_RUN_AT_GAP_V, "PWR", nullptr, nullptr, 0.005, 2));
  EXPECT_EQ(LoadEachLine<Parallel>(Parallel::kSameGapId, Parallel::kAdjacentDistanceId,
                                   [](HWND hwnd) {
                                     const bool on = Checked(hwnd, Parallel::kBetweenClassesId);
                                     return std::string(on ? "201 on " : "201 off ") +
                                            Cur(hwnd, Parallel::kSecondClassId);
                                   }),
            (std::vector<std::string>{
                "301=10mil 302=1000mil | nets 0 | 201 off -1",
                "303=5mil 304=2000mil | class 0 | 201 off -1",
            }));
}

}  // namespace router_fst_dialogs_test
