// QDT Setup and QDT Net Rules over the two-layer example board saved in a
// directory of its own: the dialog gets a prepared copy, never the board's
// set; Cancel leaves the board's set and the do-file as they were (the file
// compared byte for byte); OK takes the copy back (Setup without its net
// classes, Net Rules with them, the net attributes holding what they can)
// and writes the do-file; an unsaved board the user will not save opens no
// dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/commands/autorouter_rule_commands.h"
#include "board/commands/tests/packaging_support.h"
#include "board/dialogs/router_rule_frame.h"
#include "board/model/autorouter_rule.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace autorouter_rule_commands_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

// What the board's set holds, as one list of texts.
std::vector<std::string> Snapshot(const PCBNetRules& rules) {
  std::vector<std::string> out;
  out.push_back("width " + std::to_string(rules.defaultWidth));
  out.push_back(std::string("via ") + (rules.GetViaPadstack() != nullptr ? rules.GetViaPadstack() : "-"));
  for (const auto& cls : rules.NetClasses()) out.push_back("class " + cls->GetName());
  for (const auto& rule : rules.Rules()) out.push_back(rule->Statement(0));
  return out;
}
bool HasRule(const PCBNetRules& rules, int param, const char* name) {
  for (const auto& rule : rules.Rules())
    if (rule->ParamId() == param && rule->name == name) return true;
  return false;
}

class AutorouterRuleCommands : public testing::Test {
 protected:
  AutorouterRuleCommands() : canvas_(&design_, &window_) {}
  void SetUp() override {
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/two-layer.tza").c_str()), "rb");
    PCBItemContext ctx;
    ctx.design = &design_;
    ctx.layers = design_.GetLayerTable();
    ASSERT_EQ(design_.ReadBoardFile(&ctx, &in), 0);
    dir_.write("work/board.tza", "");
    design_.SetName(dir_.win("work/board.tza").c_str());
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override { td::ClearMessageBoxAnswers(); }

  // The next dialog is templateName: change edits the copy it is handed,
  // then button answers. The copy is kept to be compared with the board's.
  void Then(const char* templateName, int button, std::function<void(PCBNetRules&)> change) {
    window_.Then(templateName, [=, this](CDialogRecord* r) {
      auto* record = dynamic_cast<PCBRouterRuleRecord*>(r);
      EXPECT_NE(record, nullptr);
      if (record == nullptr || record->rules == nullptr) return 2;
      EXPECT_NE(record->rules, &design_.GetNetRules());
      EXPECT_EQ(record->design, &design_);
      EXPECT_EQ(record->dialogs, &window_);
      handed_ = Snapshot(*record->rules);
      change(*record->rules);
      return button;
    });
  }
  static void Change(PCBNetRules& copy) {
    copy.defaultWidth = 0.02;
    copy.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_MAX_BENDS_PER_CONN, "GND",
                                           nullptr, nullptr, nullptr, 4.0, 0.0));
    copy.AddNetClass(std::make_unique<PCBNetClass>("NEW"));
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  std::vector<std::string> handed_;
};

TEST_F(AutorouterRuleCommands, CancelKeepsTheBoardsSetAndTheDoFile) {
  const std::string userDoFile = "# the user's own\nbestsave on $\\board.wre\nroute 25\n";
  dir_.write("work/board.do", userDoFile);
  const std::vector<std::string> before = Snapshot(design_.GetNetRules());
  for (const char* templateName : {kRouterSetupTemplate, kRouterNetRulesTemplate}) {
    SCOPED_TRACE(templateName);
    Then(templateName, IDCANCEL, Change);
    if (templateName == kRouterSetupTemplate) {
      PCBRouterSetupCommand command(&canvas_);
      EXPECT_EQ(command.Run(), IDCANCEL);
    } else {
      PCBRouterNetRulesCommand command(&canvas_);
      command.Execute();
    }
    EXPECT_TRUE(window_.Done());
    // The copy handed over was the board's set as it stood.
    EXPECT_EQ(handed_, before);
    EXPECT_EQ(Snapshot(design_.GetNetRules()), before);
    EXPECT_EQ(dir_.read("work/board.do"), userDoFile);
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(AutorouterRuleCommands, SetupOkTakesSettingsAndRulesButNotClassesAndWritesTheDoFile) {
  Then(kRouterSetupTemplate, IDOK, Change);
  PCBRouterSetupCommand command(&canvas_);
  EXPECT_EQ(command.Run(), IDOK);
  EXPECT_TRUE(window_.Done());
  const PCBNetRules& rules = design_.GetNetRules();
  EXPECT_DOUBLE_EQ(rules.defaultWidth, 0.02);
  EXPECT_TRUE(HasRule(rules, PCB_RULE_MAX_BENDS_PER_CONN, "GND"));
  EXPECT_EQ(rules.HasNetClass("NEW"), 0);
  // No do-file was there: a new one names the route file the read-back
  // takes.
  const std::string doFile = dir_.read("work/board.do");
  EXPECT_NE(doFile.find("$\\board.rte"), std::string::npos) << doFile;
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// OK takes everything back, the classes too; the priority, which a net
// attribute holds, goes to the net and comes back as a rule in the next
// run's copy, while the board's set keeps none.
TEST_F(AutorouterRuleCommands, NetRulesOkTakesEverythingAndStoresAttributes) {
  Then(kRouterNetRulesTemplate, IDOK, [](PCBNetRules& copy) {
    Change(copy);
    copy.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_ROUTING_PRIORITY, "GND", nullptr,
                                           nullptr, nullptr, 3.0, 0.0));
  });
  {
    PCBRouterNetRulesCommand command(&canvas_);
    command.Execute();
  }
  const PCBNetRules& rules = design_.GetNetRules();
  EXPECT_DOUBLE_EQ(rules.defaultWidth, 0.02);
  EXPECT_TRUE(HasRule(rules, PCB_RULE_MAX_BENDS_PER_CONN, "GND"));
  EXPECT_EQ(rules.HasNetClass("NEW"), 1);
  EXPECT_FALSE(HasRule(rules, PCB_RULE_ROUTING_PRIORITY, "GND"));
  EXPECT_NE(dir_.read("work/board.do").find("$\\board.rte"), std::string::npos);

  bool priorityBack = false;
  window_.Then(kRouterNetRulesTemplate, [&](CDialogRecord* r) {
    auto* record = dynamic_cast<PCBRouterRuleRecord*>(r);
    priorityBack = record != nullptr && HasRule(*record->rules, PCB_RULE_ROUTING_PRIORITY, "GND");
    return 2;
  });
  PCBRouterNetRulesCommand again(&canvas_);
  again.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(priorityBack);
}

// A board without a via padstack gets its defaults before the copy is
// made: the grids of 0.001 inch.
TEST_F(AutorouterRuleCommands, ABoardWithoutAViaGetsItsDefaultsFirst) {
  design_.GetNetRules().SetViaPadstack(nullptr);
  bool grids = false;
  window_.Then(kRouterSetupTemplate, [&](CDialogRecord* r) {
    auto* record = dynamic_cast<PCBRouterRuleRecord*>(r);
    grids = record != nullptr && record->rules->FindRule(PCB_RULE_TRACE_GRID, PCB_RULE_GENERAL, "") != nullptr &&
            record->rules->FindRule(PCB_RULE_VIA_GRID, PCB_RULE_GENERAL, "") != nullptr;
    return 2;
  });
  PCBRouterSetupCommand command(&canvas_);
  EXPECT_EQ(command.Run(), IDCANCEL);
  EXPECT_TRUE(grids);
  EXPECT_NE(design_.GetNetRules().FindRule(PCB_RULE_TRACE_GRID, PCB_RULE_GENERAL, ""), nullptr);
}

// The board file is gone: the user is asked to save and says No, so no
// dialog opens and nothing is written.
TEST_F(AutorouterRuleCommands, AnUnsavedBoardOpensNoDialog) {
  design_.SetName(dir_.win("work/elsewhere.tza").c_str());
  const std::vector<std::string> before = Snapshot(design_.GetNetRules());
  for (int run = 0; run < 2; ++run) {
    td::QueueMessageBoxAnswer(IDNO);
    if (run == 0) {
      PCBRouterSetupCommand command(&canvas_);
      EXPECT_EQ(command.Run(), IDCANCEL);
    } else {
      PCBRouterNetRulesCommand command(&canvas_);
      command.Execute();
    }
  }
  EXPECT_TRUE(window_.shown.empty());
  EXPECT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(Snapshot(design_.GetNetRules()), before);
  EXPECT_FALSE(dir_.exists("work/elsewhere.do"));
}

}  // namespace autorouter_rule_commands_test
