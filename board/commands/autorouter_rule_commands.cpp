/*
 * Lets the user edit the board's autorouter rules on a private copy. PrepareCopy needs a saved
 * layout, copies the rules and cleans the copy; RunRuleDialog then edits it. Only an OK carries
 * the copy back to the board and updates the do-file, and the copy is dropped after either answer.
 */
#include "board/commands/autorouter_rule_commands.h"

#include "board/dialogs/router_rule_frame.h"
#include "board/model/environment.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "common/command_dialogs.h"
#include "platform/controls/controls.h"

PCBRouterRuleCommand::PCBRouterRuleCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

PCBRouterRuleCommand::~PCBRouterRuleCommand() = default;

bool PCBRouterRuleCommand::PrepareCopy(bool lookUpVia) {
  m_copy.reset();
  PCBDesign* design = GetDesign();
  if (design == nullptr || EnsureSaved() == 0) return false;
  PCBNetRules& rules = design->GetNetRules();
  // Runs on the board's own rules before they are copied, so the defaults stay on the board even
  // when the dialog is cancelled.
  if (rules.GetViaPadstack() == nullptr) {
    const TraceStyle* style = design->GetEnvironment().GetCurrentTraceStyle();
    rules.FillDefaults(style != nullptr ? *style : TraceStyle());
  }
  m_copy = std::make_unique<PCBNetRules>(rules);
  SetCursor(PCB_CURSOR_HOURGLASS);
  if (lookUpVia) {
    // Only for its side effect: a board without padstacks gets the library's.
    PCBPadstack* via = nullptr;
    rules.FindViaPadstack(Host() != nullptr ? Host()->GetDocumentLink() : nullptr, &via);
  }
  m_copy->DropInvalidRules();
  m_copy->CollectExportItems();
  // The attributes' lengths read in the board's own units.
  m_copy->LoadNetRulesFromAttributes(design->GetBindingContext());
  m_copy->DropStaleRules();
  SetCursor(PCB_CURSOR_ARROW);
  return true;
}

// Any answer but IDOK, and a missing dialog host or copy, counts as a cancel, so callers test for
// IDOK alone.
int PCBRouterRuleCommand::RunRuleDialog(const char* templateName) {
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr || m_copy == nullptr) return IDCANCEL;
  PCBRouterRuleRecord record;
  record.design = GetDesign();
  record.rules = m_copy.get();
  record.dialogs = dialogs;
  return dialogs->RunDialog(templateName, &record) == IDOK ? IDOK : IDCANCEL;
}

void PCBRouterSetupCommand::Execute() {
  Run();
  EnterState(-1);
}

int PCBRouterSetupCommand::Run() {
  if (!PrepareCopy(true)) return IDCANCEL;
  const int answer = RunRuleDialog(kRouterSetupTemplate);
  if (answer == IDOK) {
    // Takes over settings and rules only, whereas the net rules command copies with CopyFrom.
    GetDesign()->GetNetRules().CopySettingsAndRulesFrom(*m_copy);
    m_copy->UpdateDoFile();
  }
  m_copy.reset();
  return answer;
}

void PCBRouterNetRulesCommand::Execute() {
  // The order matters: RunRuleDialog needs the copy, and a failed PrepareCopy skips the dialog.
  if (PrepareCopy(false) && RunRuleDialog(kRouterNetRulesTemplate) == IDOK) {
    m_copy->UpdateDoFile();
    m_copy->StoreNetRulesAsAttributes(GetDesign()->GetBindingContext());
    GetDesign()->GetNetRules().CopyFrom(*m_copy);
  }
  m_copy.reset();
  EnterState(-1);
}
