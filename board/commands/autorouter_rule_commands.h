// "QDT: &Setup..." and "QDT: &Net Rules...": the autorouter rule dialogs
// run over a working copy of the board's rule set, which the command holds
// and deletes when it ends. OK takes the copy back into the board's set and
// brings the do-file beside the board up to date from it; Cancel leaves
// both as they were.
#pragma once

#include <memory>

#include "board/commands/pcb_tool.h"

class PCBNetRules;

class PCBRouterRuleCommand : public PCBTool {
 public:
  explicit PCBRouterRuleCommand(PCBWindowCanvas* canvas);
  ~PCBRouterRuleCommand() override;

 protected:
  // The board saved (else false and nothing else), its rule set given
  // defaults when it has no via padstack, and the copy made and brought up
  // to date under the wait cursor. lookUpVia: the via padstack is looked up
  // once first, which loads the padstack library into a board without one.
  bool PrepareCopy(bool lookUpVia);
  // The dialog of templateName over the copy: IDOK or IDCANCEL.
  int RunRuleDialog(const char* templateName);

  std::unique_ptr<PCBNetRules> m_copy;
};

class PCBRouterSetupCommand : public PCBRouterRuleCommand {
 public:
  explicit PCBRouterSetupCommand(PCBWindowCanvas* canvas) : PCBRouterRuleCommand(canvas) {}

  void Execute() override;
  // The setup dialog over a fresh copy: on OK the copy's settings and
  // rules, not its net classes, become the board's, and the do-file is
  // brought up to date. IDOK, or IDCANCEL (also when the board was not
  // saved).
  int Run();
};

class PCBRouterNetRulesCommand : public PCBRouterRuleCommand {
 public:
  explicit PCBRouterNetRulesCommand(PCBWindowCanvas* canvas) : PCBRouterRuleCommand(canvas) {}

  // The net rules dialog over a fresh copy: on OK the do-file is brought up
  // to date from the copy, its net rules that net attributes can hold
  // become the nets' attributes, and everything of the copy, net classes
  // included, becomes the board's set.
  void Execute() override;
};
