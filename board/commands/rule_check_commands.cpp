#include "board/commands/rule_check_commands.h"

#include <cstdio>
#include <string>

#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"

namespace {

// An error's description holds at most this many characters.
constexpr int kDescriptionLength = 500;

std::string Text(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

}  // namespace

PCBDrcCommand::PCBDrcCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) { KeepPrompt(1); }

void PCBDrcCommand::Execute() {
  ClearPrompt();
  PCBWindowCanvas* view = GetCanvas();
  PCBDesign* design = view != nullptr ? view->design : nullptr;
  if (design == nullptr) {
    EnterState(-1);
    return;
  }
  // A component on a substitute footprint would be checked with pads it
  // is not meant to have.
  if (design->ReportFootprintProblems(0, 1)) {
    MsgBoxWarning(Text(PCB_DRC_TEXT_FOOTPRINT_ERRORS).c_str(), view->window);
    EnterState(-1);
    return;
  }
  SetCursor(PCB_CURSOR_HOURGLASS);
  const std::string format = Text(PCB_DRC_TEXT_TOTAL);
  PCBRuleCheck& check = design->GetRuleCheck();
  // The new errors are kept apart until counted: a whole-board check
  // counts the design's active errors besides them, a selection check
  // only them.
  CPtrDList found;
  int count = 0;
  if (view->selection == nullptr || view->selection->GetCount() == 0) {
    check.CheckBoard(design, view, &found);
    count = PCBRuleCheck::CountActiveErrors(&design->GetErrors()) + found.GetCount();
  } else {
    check.CheckSelection(view->selection, design, view, &found);
    count = found.GetCount();
  }
  char text[320];
  std::snprintf(text, sizeof text, format.c_str(), count);
  PCBRuleCheck::AdoptErrors(design, &found);
  found.RemoveAll();
  check.LogErrors(design, PCBRuleCheck::kLogLimit);
  ShowPromptText(text);
  if (design->BoardKeepinExtent(view) == 0.0) MsgBoxWarning(Text(PCB_DRC_TEXT_NO_KEEPIN).c_str(), view->window);
  EnterState(-1);
}

PCBDrcErrorInfoCommand::PCBDrcErrorInfoCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBDrcErrorInfoCommand::Execute() {
  PCBWindowCanvas* view = GetCanvas();
  CPtrDListNode* head = view != nullptr ? view->pickedErrors.GetHead() : nullptr;
  auto* error = head != nullptr ? dynamic_cast<PCBDrcError*>(static_cast<PCBItem*>(head->data)) : nullptr;
  if (error == nullptr || view->selection == nullptr) {
    EnterState(-1);
    return;
  }
  // The old selection loses its marks, on screen and on the items, before
  // the error's objects take their place.
  view->DrawSelection(2);
  view->EmptySelection();
  error->SelectObjects(view->selection);
  view->DrawSelection(0);
  char text[kDescriptionLength + 1] = "";
  error->Describe(view->design, text, sizeof text);
  MsgBoxInfoText(text, PCB_DRC_TEXT_VIOLATION, view->window);
  EnterState(-1);
}
