// The autorouter rule dialogs, run headless from their templates with
// scripted clicks: the setup dialog over the two-layer example board (with
// a second via padstack) and the net rules dialog over a rule set of a few
// nets. Lengths are typed in mils (the units are set to mil), so "10" is
// 0.010 inch; expected rules are written out by hand from what each button
// is to make.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/net_class_dialog.h"
#include "board/dialogs/router_net_rules_dialog.h"
#include "board/dialogs/router_rule_frame.h"
#include "board/dialogs/router_setup_dialog.h"
#include "board/model/autorouter_rule.h"
#include "board/model/environment.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace router_dialogs_test {

namespace td = kstv::testdriver;

void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
void SetCheck(HWND dialog, int id, bool on) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// A single-selection list's line chosen as the user does.
void Choose(HWND dialog, int id, int line) {
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
void ChooseCombo(HWND dialog, int id, const char* text) {
  SendDlgItemMessage(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}
std::string ComboText(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  char text[64] = "";
  if (at >= 0) SendDlgItemMessage(dialog, id, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}
std::vector<std::string> Lines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1024] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
std::vector<int> SelectedLines(HWND dialog, int id) {
  std::vector<int> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendDlgItemMessage(dialog, id, LB_GETSEL, i, 0) > 0) lines.push_back(i);
  return lines;
}
std::string Field(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A rule as the tests write it: kind and parameter keywords, the texts that
// are set, the value (inches for a length) and the children's parameters.
std::string Describe(const PCBRule& rule) {
  std::string text = PCBRule::KindKeyword(rule.kind) + " " + rule.param->keyword;
  for (const std::string* t : {&rule.name, &rule.padstack, &rule.layer})
    if (!t->empty()) text += " " + *t;
  char value[32];
  std::snprintf(value, sizeof value, " %g", rule.value);
  text += value;
  for (int i = 0; i < rule.ChildCount(); ++i) text += std::string(" +") + rule.ChildAt(i)->param->keyword;
  return text;
}
std::vector<std::string> RulesOf(const PCBNetRules& rules, int category) {
  std::vector<std::string> out;
  for (const auto& rule : rules.Rules())
    if (rule->category == category) out.push_back(Describe(*rule));
  return out;
}

// Runs a dialog of the family over record with script, then closes it
// with button; its answer.
template <class Dialog>
int RunScripted(const PCBRouterRuleRecord& record, const std::function<void(HWND)>& script, int button) {
  Dialog dialog(record);
  bool ran = false;
  td::QueueDialogScript([&](HWND hwnd) {
    ran = true;
    script(hwnd);
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
  });
  const int answer = dialog.DoModal(nullptr);
  EXPECT_TRUE(ran) << "the template was not found";
  return answer;
}

// ---- the setup dialog

class RouterSetupDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // The example board with a second padstack fit for a via.
    std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza");
    std::stringstream text;
    text << in.rdbuf();
    std::string board = text.str();
    const std::size_t at = board.find("*component ");
    ASSERT_NE(at, std::string::npos);
    board.insert(at,
                 "@padStack VIA50 0.005 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.025 0 0.01\n"
                 "onLayer: Component [Top] round 0.05 0.05 0.025 0 0.01\n"
                 "onLayer: Solder [Bottom] round 0.05 0.05 0.025 0 0.01\n");
    dir.write("board.tza", board);
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile file(CPathName(dir.host("board.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &file), 0);
    design.GetEnvironment().SetUnits(1);
    copy = std::make_unique<PCBNetRules>(design.GetNetRules());
    td::ClearMessageBoxLog();
  }

  // Runs the dialog over the copy with script, then closes it with button.
  int Run(const std::function<void(HWND)>& script, int button = IDOK) {
    PCBRouterRuleRecord record;
    record.design = &design;
    record.rules = copy.get();
    return RunScripted<RouterSetupDialog>(record, script, button);
  }
  void AddBasic(int kind, int param, const char* padstack, const char* layer, double value) {
    copy->AddRule(std::make_unique<PCBRule>(kind, PCB_RULE_BASIC, param, nullptr, nullptr, padstack, layer, value, 0.0));
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  std::unique_ptr<PCBNetRules> copy;
};

using S = RouterSetupDialog;

// The lists: the routing layers, the padstacks fit for a via (SMD is
// square, so not), the vias in use (the default only); the defaults shown
// in mils from the board's "0.012000 0.008000 0.010000 VIA40". OK without a
// touch makes the two grid rules of 1 mil and nothing else.
TEST_F(RouterSetupDialogs, OkUntouchedMakesOnlyTheTwoGridRules) {
  std::vector<std::string> layers, padstacks, vias;
  std::string width, clearance, viaClearance, traceGrid, style;
  int chosenPadstack = -1;
  bool daisyKindsOff = false, offGrid = false, starNotDaisy = false, fanout = false;
  EXPECT_EQ(Run([&](HWND hwnd) {
              char caption[64] = "";
              GetWindowText(hwnd, caption, sizeof caption);
              EXPECT_STREQ(caption, "QDT Setup");
              layers = Lines(hwnd, S::kLayersId);
              padstacks = Lines(hwnd, S::kPadstacksId);
              vias = Lines(hwnd, S::kViasId);
              chosenPadstack = static_cast<int>(SendDlgItemMessage(hwnd, S::kPadstacksId, LB_GETCURSEL, 0, 0));
              width = Field(hwnd, S::kWidthId);
              clearance = Field(hwnd, S::kClearanceId);
              viaClearance = Field(hwnd, S::kViaClearanceId);
              traceGrid = Field(hwnd, S::kTraceGridId);
              style = ComboText(hwnd, S::kStyleComboId);
              daisyKindsOff = !Enabled(hwnd, S::kMidDrivenId) && !Enabled(hwnd, S::kSimpleDaisyId);
              offGrid = Checked(hwnd, S::kOffGridId);
              starNotDaisy = Checked(hwnd, S::kStarNotDaisyId) && !Checked(hwnd, S::kAnyCopperId);
              fanout = Checked(hwnd, S::kFanoutViaId);
            }),
            IDOK);
  EXPECT_EQ(layers, (std::vector<std::string>{"Component", "Solder"}));
  EXPECT_EQ(padstacks, (std::vector<std::string>{"VIA40", "VIA50"}));
  EXPECT_EQ(chosenPadstack, 0);
  EXPECT_EQ(vias, (std::vector<std::string>{"VIA40"}));
  EXPECT_EQ(width, "12mil");
  EXPECT_EQ(clearance, "8mil");
  EXPECT_EQ(viaClearance, "10mil");
  EXPECT_EQ(traceGrid, "1mil");
  EXPECT_EQ(style, "starburst");
  EXPECT_TRUE(daisyKindsOff && offGrid && starNotDaisy && fanout);
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASIC),
            (std::vector<std::string>{"general traceGrid 0.001", "general viaGrid 0.001"}));
  EXPECT_DOUBLE_EQ(copy->defaultWidth, 0.012);
  EXPECT_DOUBLE_EQ(copy->defaultClearance, 0.008);
  EXPECT_DOUBLE_EQ(copy->viaClearance, 0.010);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// The loaded rules are shown and OK makes them again, in OK's order; a
// rule of another category stays as it was.
TEST_F(RouterSetupDialogs, LoadedRulesComeBackInOksOrder) {
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_TRACE_GRID, nullptr, nullptr, 0.005);
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_GRID_LAYER, nullptr, "Solder", 0.002);
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_GRID_VIA, "VIA40", nullptr, 0.003);
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_STAY_ON_GRID, nullptr, nullptr, 0.0);
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_NO_T_JUNCTION, nullptr, nullptr, 0.0);
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_MAX_BENDS_PER_CONN, nullptr, nullptr, 4.0);
  AddBasic(PCB_RULE_CONTROL, PCB_RULE_SAME_NET_CHECKING, nullptr, nullptr, 0.0);
  auto style = std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_ROUTING_STYLE, nullptr, nullptr,
                                         nullptr, nullptr, 1.0, 0.0);
  style->AddChild(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_BASIC, PCB_RULE_DAISY_BALANCED, nullptr,
                                            nullptr, nullptr, nullptr, 0.0, 0.0));
  copy->AddRule(std::move(style));
  copy->AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, "GND", nullptr,
                                          nullptr, nullptr, 0.02, 0.0));
  std::vector<std::string> layers, vias;
  std::string bends, style_;
  bool balanced = false, pinsAndVias = false, offGrid = true;
  EXPECT_EQ(Run([&](HWND hwnd) {
              layers = Lines(hwnd, S::kLayersId);
              vias = Lines(hwnd, S::kViasId);
              bends = Field(hwnd, S::kBendsId);
              style_ = ComboText(hwnd, S::kStyleComboId);
              balanced = Checked(hwnd, S::kBalancedId) && Enabled(hwnd, S::kBalancedId);
              pinsAndVias = Checked(hwnd, S::kPinsAndViasId) && !Checked(hwnd, S::kStarNotDaisyId);
              offGrid = Checked(hwnd, S::kOffGridId);
            }),
            IDOK);
  EXPECT_EQ(layers, (std::vector<std::string>{"Component", "Solder - 2mil"}));
  EXPECT_EQ(vias, (std::vector<std::string>{"VIA40 - 3mil"}));
  EXPECT_EQ(bends, "4");
  EXPECT_EQ(style_, "daisychain");
  EXPECT_TRUE(balanced && pinsAndVias && !offGrid);
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASIC),
            (std::vector<std::string>{"general routingStyle 1 +daisyBalanced", "general stayOnGrid 0",
                                      "control sameNetChecking 0", "general maxBendsPerConn 4",
                                      "general noTJunction 0", "general traceGrid 0.005", "general viaGrid 0.001",
                                      "general gridLayer Solder 0.002", "general gridVia VIA40 0.003"}));
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASICNET), (std::vector<std::string>{"net net_trace_width GND 0.02"}));
}

// The routing style and the check boxes, one case each.
TEST_F(RouterSetupDialogs, StyleAndChecksMakeTheirRules) {
  struct Case {
    const char* name;
    std::function<void(HWND)> script;
    std::vector<std::string> extra;  // before the two grids
  } cases[] = {
      {"daisychain, Simple Daisy", [](HWND h) { ChooseCombo(h, S::kStyleComboId, "daisychain"); },
       {"general routingStyle 1"}},
      {"daisychain, Mid-Driven",
       [](HWND h) {
         ChooseCombo(h, S::kStyleComboId, "daisychain");
         SetCheck(h, S::kSimpleDaisyId, false);
         SetCheck(h, S::kMidDrivenId, true);
       },
       {"general routingStyle 1 +daisyMid"}},
      {"starburst again", [](HWND h) {
         ChooseCombo(h, S::kStyleComboId, "daisychain");
         ChooseCombo(h, S::kStyleComboId, "starburst");
       }, {}},
      {"off-grid unchecked, fan-out unchecked, no diagonals",
       [](HWND h) {
         SetCheck(h, S::kOffGridId, false);
         SetCheck(h, S::kFanoutViaId, false);
         SetCheck(h, S::kNoDiagonalsId, true);
       },
       {"general stayOnGrid 0", "control noDiagonals 0", "general useFanoutViaAsWell 0"}},
      {"any copper, numbers and lengths",
       [](HWND h) {
         SetCheck(h, S::kStarNotDaisyId, false);
         SetCheck(h, S::kAnyCopperId, true);
         Type(h, S::kStubId, "25");
         Type(h, S::kViasPerConnId, "3");
         Type(h, S::kViasPerNetId, "x");  // not a number: 0
         Type(h, S::kWrongWayId, "1mm");
       },
       {"general maxWrongWay 0.0393701", "general tJunction 0", "general stubFromPin 0.025", "general maxViasPerConn 3",
        "general maxTotalVias 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copy = std::make_unique<PCBNetRules>(design.GetNetRules());
    bool simpleOnDaisy = true;
    EXPECT_EQ(Run([&](HWND hwnd) {
                c.script(hwnd);
                if (ComboText(hwnd, S::kStyleComboId) == "daisychain")
                  simpleOnDaisy = Enabled(hwnd, S::kSimpleDaisyId);
              }),
              IDOK);
    std::vector<std::string> expected = c.extra;
    expected.push_back("general traceGrid 0.001");
    expected.push_back("general viaGrid 0.001");
    EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASIC), expected);
    EXPECT_TRUE(simpleOnDaisy);
  }
}

// Apply to Layer puts the typed spacing on the chosen line, replacing one
// before; an empty spacing takes the line back to the bare name, and no
// gridLayer rule is made for it. Apply to Via does the same on the vias.
TEST_F(RouterSetupDialogs, ApplyGridPutsOrRemovesALinesOwnGrid) {
  std::vector<std::string> afterTwo, afterEmpty, vias;
  EXPECT_EQ(Run([&](HWND hwnd) {
              Choose(hwnd, S::kLayersId, 0);
              Type(hwnd, S::kTraceGridId, "3");
              Press(hwnd, S::kApplyLayerId);
              Choose(hwnd, S::kLayersId, 1);
              Press(hwnd, S::kApplyLayerId);
              Type(hwnd, S::kTraceGridId, "2");
              Choose(hwnd, S::kLayersId, 0);
              Press(hwnd, S::kApplyLayerId);
              afterTwo = Lines(hwnd, S::kLayersId);
              Type(hwnd, S::kTraceGridId, "");
              Choose(hwnd, S::kLayersId, 1);
              Press(hwnd, S::kApplyLayerId);
              afterEmpty = Lines(hwnd, S::kLayersId);
              Type(hwnd, S::kViaGridId, "4");
              Choose(hwnd, S::kViasId, 0);
              Press(hwnd, S::kApplyViaId);
              vias = Lines(hwnd, S::kViasId);
            }),
            IDOK);
  EXPECT_EQ(afterTwo, (std::vector<std::string>{"Component - 2", "Solder - 3"}));
  EXPECT_EQ(afterEmpty, (std::vector<std::string>{"Component - 2", "Solder"}));
  EXPECT_EQ(vias, (std::vector<std::string>{"VIA40 - 4"}));
  // The trace grid edit was left empty: no traceGrid rule.
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASIC),
            (std::vector<std::string>{"general viaGrid 0.004", "general gridLayer Component 0.002", "general gridVia VIA40 0.004"}));
}

// Choosing another via padstack moves the blind/buried via rules of the
// old default to the new one and makes it the copy's default; the list of
// vias in use follows. Cancel then leaves the BASIC rules alone.
TEST_F(RouterSetupDialogs, ChoosingAViaRenamesItsBlindBuriedRules) {
  for (double value : {1.0, 0.0})
    copy->AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr,
                                            nullptr, "VIA40", nullptr, value, 0.0));
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_MAX_BENDS_PER_CONN, nullptr, nullptr, 4.0);
  std::vector<std::string> vias;
  EXPECT_EQ(Run(
                [&](HWND hwnd) {
                  Choose(hwnd, S::kPadstacksId, 1);
                  vias = Lines(hwnd, S::kViasId);
                  SetCheck(hwnd, S::kOffGridId, false);
                },
                IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(vias, (std::vector<std::string>{"VIA50"}));
  EXPECT_STREQ(copy->GetViaPadstack(), "VIA50");
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_HYB),
            (std::vector<std::string>{"general bbViaPadstack VIA50 1", "general bbViaPadstack VIA50 0"}));
  EXPECT_EQ(RulesOf(*copy, PCB_RULE_BASIC), (std::vector<std::string>{"general maxBendsPerConn 4"}));
}

// A loaded grid whose line would pass 99 characters is left and said.
TEST_F(RouterSetupDialogs, ALineTooLongForTheListIsSaid) {
  design.GetNetRules().SetViaPadstack(std::string(98, 'V').c_str());
  copy = std::make_unique<PCBNetRules>(design.GetNetRules());
  AddBasic(PCB_RULE_GENERAL, PCB_RULE_GRID_VIA, std::string(98, 'V').c_str(), nullptr, 0.002);
  std::vector<std::string> vias;
  Run([&](HWND hwnd) { vias = Lines(hwnd, S::kViasId); }, IDCANCEL);
  EXPECT_EQ(vias, (std::vector<std::string>{std::string(98, 'V')}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Name too large for buffer" + std::string(98, 'V')), std::string::npos);
}

// ---- the net rules dialog

// The sub-dialogs and the class editor as a script: each answer given
// with what it does to the copy it is handed.
class ScriptedDialogs : public CCommandDialogs {
 public:
  using Step = std::function<int(CDialogRecord*)>;
  void Then(std::string templateName, Step step) { steps.emplace_back(std::move(templateName), std::move(step)); }
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (next >= steps.size()) {
      ADD_FAILURE() << "a dialog nobody expected: " << templateName;
      return IDCANCEL;
    }
    auto& [expected, step] = steps[next++];
    EXPECT_EQ(expected, templateName);
    return expected == templateName ? step(record) : IDCANCEL;
  }
  bool Done() const { return next == steps.size(); }
  std::vector<std::pair<std::string, Step>> steps;
  std::size_t next = 0;
};

class RouterNetRulesDialogs : public testing::Test {
 protected:
  void SetUp() override {
    units.SetUnits(1);
    previous = SetBoardUnits(&units);
    for (const char* name : {"GND", "R1", "R10", "R2", "VCC", "XR1"}) {
      nets.push_back(std::make_unique<PCBNet>());
      nets.back()->SetName(name);
      rules.ExportNets().AddTail(static_cast<PCBItem*>(nets.back().get()));
    }
    auto power = std::make_unique<PCBNetClass>("POWER");
    power->AddNetName("GND");
    power->AddNetName("VCC");
    rules.AddNetClass(std::move(power));
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    rules.ExportNets().RemoveAll();
    SetBoardUnits(previous);
  }
  int Run(const std::function<void(HWND)>& script, int button = IDOK) {
    PCBRouterRuleRecord record;
    record.rules = &rules;
    record.dialogs = &dialogs;
    return RunScripted<RouterNetRulesDialog>(record, script, button);
  }
  void AddNetRule(int kind, int param, const char* name, double value) {
    rules.AddRule(std::make_unique<PCBRule>(kind, PCB_RULE_BASICNET, param, name, nullptr, nullptr, nullptr, value,
                                            0.0));
  }

  PCBEnvironment units;
  PCBUnits* previous = nullptr;
  PCBNetRules rules{nullptr};
  std::vector<std::unique_ptr<PCBNet>> nets;
  ScriptedDialogs dialogs;
};

using N = RouterNetRulesDialog;

// "R*" in the filter selects R1, R10 and R2 and nothing else; Set Width on
// them makes one rule each, replacing R1's earlier one; Set Width with an
// empty edit removes theirs and leaves GND's.
TEST_F(RouterNetRulesDialogs, SetWidthOnTheFilteredNetsThenEmptyRemoves) {
  AddNetRule(PCB_RULE_NET, PCB_RULE_NET_TRACE_WIDTH, "R1", 0.005);
  AddNetRule(PCB_RULE_NET, PCB_RULE_NET_TRACE_WIDTH, "GND", 0.030);
  std::vector<int> filtered;
  std::vector<std::string> shown;
  bool selectAll = false, clearAll = false;
  EXPECT_EQ(Run([&](HWND hwnd) {
              char caption[64] = "";
              GetWindowText(hwnd, caption, sizeof caption);
              EXPECT_STREQ(caption, "QDT Net Rules");
              Type(hwnd, PCBRouterRuleDialog::kNetFilterId, "R*");
              filtered = SelectedLines(hwnd, PCBRouterRuleDialog::kNetsId);
              selectAll = Enabled(hwnd, PCBRouterRuleDialog::kSelectAllId);
              clearAll = Enabled(hwnd, PCBRouterRuleDialog::kClearAllId);
              Type(hwnd, N::kWidthId, "10");
              Press(hwnd, N::kSetWidthId);
              shown = Lines(hwnd, PCBRouterRuleDialog::kRulesId);
            }),
            IDOK);
  EXPECT_EQ(filtered, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(selectAll && clearAll);
  EXPECT_EQ(RulesOf(rules, PCB_RULE_BASICNET),
            (std::vector<std::string>{"net net_trace_width GND 0.03", "net net_trace_width R1 0.01",
                                      "net net_trace_width R10 0.01", "net net_trace_width R2 0.01"}));
  EXPECT_EQ(shown.size(), 4u);

  EXPECT_EQ(Run([&](HWND hwnd) {
              Type(hwnd, PCBRouterRuleDialog::kNetFilterId, "R*");
              Press(hwnd, N::kSetWidthId);
            }),
            IDOK);
  EXPECT_EQ(RulesOf(rules, PCB_RULE_BASICNET), (std::vector<std::string>{"net net_trace_width GND 0.03"}));
}

// A plain name in the filter moves the list to the first net it begins and
// selects nothing; "*" selects every net.
TEST_F(RouterNetRulesDialogs, FilterTextsMoveOrSelect) {
  int caret = -1;
  std::vector<int> plain, all;
  Run([&](HWND hwnd) {
    Type(hwnd, PCBRouterRuleDialog::kNetFilterId, "vc");
    caret = static_cast<int>(SendDlgItemMessage(hwnd, PCBRouterRuleDialog::kNetsId, LB_GETCARETINDEX, 0, 0));
    plain = SelectedLines(hwnd, PCBRouterRuleDialog::kNetsId);
    Type(hwnd, PCBRouterRuleDialog::kNetFilterId, "*");
    all = SelectedLines(hwnd, PCBRouterRuleDialog::kNetsId);
  });
  EXPECT_EQ(caret, 4);
  EXPECT_TRUE(plain.empty());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// With "Net Class" chosen and no class selected a Set button does nothing;
// daisychain with Balanced on POWER makes one class rule with its child,
// and choosing its line shows it, with Set Fixed closed for a class.
TEST_F(RouterNetRulesDialogs, ClassRoutingStyleIsMadeAndShownAgain) {
  std::vector<std::string> before;
  std::string style;
  bool balanced = false, classChosen = false, fixedOpen = true;
  Run([&](HWND hwnd) {
    Press(hwnd, PCBRouterRuleDialog::kClassRadioId);
    SetCheck(hwnd, PCBRouterRuleDialog::kClassRadioId, true);
    SetCheck(hwnd, PCBRouterRuleDialog::kNetsRadioId, false);
    Type(hwnd, N::kPriorityId, "5");
    Press(hwnd, N::kSetPriorityId);
    before = RulesOf(rules, PCB_RULE_BASICNET);
    Choose(hwnd, PCBRouterRuleDialog::kClassesId, 0);
    ChooseCombo(hwnd, N::kStyleComboId, "daisychain");
    SetCheck(hwnd, N::kSimpleDaisyId, false);
    SetCheck(hwnd, N::kBalancedId, true);
    Press(hwnd, N::kSetStyleId);
    // Another choice in between, then the rule's line.
    ChooseCombo(hwnd, N::kStyleComboId, "starburst");
    Choose(hwnd, PCBRouterRuleDialog::kRulesId, 0);
    style = ComboText(hwnd, N::kStyleComboId);
    balanced = Checked(hwnd, N::kBalancedId) && !Checked(hwnd, N::kSimpleDaisyId) && Enabled(hwnd, N::kBalancedId);
    classChosen = Checked(hwnd, PCBRouterRuleDialog::kClassRadioId) && !Checked(hwnd, PCBRouterRuleDialog::kNetsRadioId);
    fixedOpen = Enabled(hwnd, N::kSetFixedId);
  });
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(RulesOf(rules, PCB_RULE_BASICNET), (std::vector<std::string>{"class routingStyle POWER 1 +daisyBalanced"}));
  EXPECT_EQ(style, "daisychain");
  EXPECT_TRUE(balanced && classChosen && !fixedOpen);
}

// The pin/via group removes the target's five rules first, then adds what
// it holds: here only the vias per connection (-1 counts as empty, "Any
// Copper for Star" adds no junction rule). The net control group likewise.
TEST_F(RouterNetRulesDialogs, SetRulesGroupsReplaceTheirParameters) {
  for (int param : {PCB_RULE_T_JUNCTION, PCB_RULE_STUB_FROM_PIN, PCB_RULE_MAX_TOTAL_VIAS, PCB_RULE_MAX_BENDS_PER_CONN})
    AddNetRule(PCB_RULE_NET, param, "VCC", 2.0);
  AddNetRule(PCB_RULE_NET, PCB_RULE_MAX_VIAS_PER_CONN, "GND", 2.0);
  Run([&](HWND hwnd) {
    Choose(hwnd, PCBRouterRuleDialog::kNetsId, 4);  // VCC
    SendDlgItemMessage(hwnd, PCBRouterRuleDialog::kNetsId, LB_SETSEL, TRUE, 4);
    SetCheck(hwnd, N::kAnyCopperId, false);
    SetCheck(hwnd, N::kStarNotDaisyId, true);
    Type(hwnd, N::kStubId, "-1");
    Type(hwnd, N::kViasPerConnId, "3");
    Press(hwnd, N::kSetPinViaId);
    Type(hwnd, N::kCrossingsId, "7");
    Type(hwnd, N::kMixedLayerId, "250");
    Press(hwnd, N::kSetNetControlId);
  });
  EXPECT_EQ(RulesOf(rules, PCB_RULE_BASICNET),
            (std::vector<std::string>{"net maxViasPerConn GND 2", "net maxViasPerConn VCC 3",
                                      "net maxTraceOnMixedLayer VCC 0.25", "net maxCrossingsPerConn VCC 7"}));
}

// Delete takes every rule equal to the chosen one; with no line chosen
// nothing goes. Set Fixed "On" makes the rule, "Off" only removes.
TEST_F(RouterNetRulesDialogs, DeleteRemovesEqualRulesAndFixedOffOnlyRemoves) {
  AddNetRule(PCB_RULE_NET, PCB_RULE_ROUTING_PRIORITY, "R2", 3.0);
  AddNetRule(PCB_RULE_NET, PCB_RULE_ROUTING_PRIORITY, "R2", 3.0);
  AddNetRule(PCB_RULE_NET, PCB_RULE_ROUTING_PRIORITY, "R1", 3.0);
  std::vector<std::string> afterNone, afterDelete, afterOn;
  Run([&](HWND hwnd) {
    Press(hwnd, PCBRouterRuleDialog::kDeleteId);
    afterNone = RulesOf(rules, PCB_RULE_BASICNET);
    Choose(hwnd, PCBRouterRuleDialog::kRulesId, 0);
    Press(hwnd, PCBRouterRuleDialog::kDeleteId);
    afterDelete = RulesOf(rules, PCB_RULE_BASICNET);
    Choose(hwnd, PCBRouterRuleDialog::kNetsId, 0);
    SendDlgItemMessage(hwnd, PCBRouterRuleDialog::kNetsId, LB_SETSEL, FALSE, -1);
    SendDlgItemMessage(hwnd, PCBRouterRuleDialog::kNetsId, LB_SETSEL, TRUE, 0);
    SetCheck(hwnd, N::kFixedOffId, false);
    SetCheck(hwnd, N::kFixedOnId, true);
    Press(hwnd, N::kSetFixedId);
    afterOn = RulesOf(rules, PCB_RULE_BASICNET);
    SetCheck(hwnd, N::kFixedOnId, false);
    SetCheck(hwnd, N::kFixedOffId, true);
    Press(hwnd, N::kSetFixedId);
  });
  EXPECT_EQ(afterNone.size(), 3u);
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"net routingPriority R1 3"}));
  EXPECT_EQ(afterOn, (std::vector<std::string>{"net routingPriority R1 3", "net net_fixed GND 0"}));
  EXPECT_EQ(RulesOf(rules, PCB_RULE_BASICNET), (std::vector<std::string>{"net routingPriority R1 3"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A sub-dialog runs over a copy: on OK ADV's and FST's result comes back
// with the net classes, DFM's and HYB's without them; Cancel drops it.
// Edit Classes takes only the classes back.
TEST_F(RouterNetRulesDialogs, SubDialogsWorkOnCopiesTakenBackOnOk) {
  struct Case {
    int button;
    const char* templateName;
    int answer;
    bool rulesBack, classesBack;
  } cases[] = {
      {N::kAdvId, kRouterAdvTemplate, IDOK, true, true},
      {N::kFstId, kRouterFstTemplate, IDOK, true, true},
      {N::kDfmId, kRouterDfmTemplate, IDOK, true, false},
      {N::kHybId, kRouterHybTemplate, IDOK, true, false},
      {N::kAdvId, kRouterAdvTemplate, IDCANCEL, false, false},
      {PCBRouterRuleDialog::kEditClassesId, kNetClassEditTemplate, IDOK, false, true},
      {PCBRouterRuleDialog::kEditClassesId, kNetClassEditTemplate, IDCANCEL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + (c.answer == IDOK ? " OK" : " Cancel"));
    PCBNetRules* handed = nullptr;
    dialogs.Then(c.templateName, [&](CDialogRecord* r) {
      PCBNetRules* copy = nullptr;
      if (auto* rule = dynamic_cast<PCBRouterRuleRecord*>(r)) copy = rule->rules;
      if (auto* edit = dynamic_cast<PCBNetClassEditRecord*>(r)) copy = edit->rules;
      EXPECT_NE(copy, nullptr);
      if (copy == nullptr) return IDCANCEL;
      handed = copy;
      copy->AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_LAYER, "R1", nullptr, nullptr,
                                              "Top", 0.0, 0.0));
      copy->AddNetClass(std::make_unique<PCBNetClass>("NEW"));
      return c.answer;
    });
    std::vector<std::string> classes;
    Run([&](HWND hwnd) {
      Press(hwnd, c.button);
      classes = Lines(hwnd, PCBRouterRuleDialog::kClassesId);
    });
    EXPECT_TRUE(dialogs.Done());
    EXPECT_NE(handed, &rules);
    EXPECT_EQ(RulesOf(rules, PCB_RULE_ADV).size(), c.rulesBack ? 1u : 0u);
    EXPECT_EQ(rules.NetClasses().size(), c.classesBack ? 2u : 1u);
    EXPECT_EQ(classes.size(), rules.NetClasses().size());
    rules.RemoveRulesByCategory(PCB_RULE_ADV);
    rules.RemoveNetClass("NEW");
  }
}

}  // namespace router_dialogs_test
