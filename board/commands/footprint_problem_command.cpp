/*
 * Gathers the components that still have a given footprint problem and runs the dialog that fits
 * it. With a component given in item, the design is not searched and the confirmation dialog is
 * used; otherwise the problem's kind selects both the search and the template. A Create answer is
 * passed on through the command's create fields for its caller to act on. Whatever the outcome,
 * once there is a design the history is compacted and the board redrawn.
 */
#include "board/commands/footprint_problem_command.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "board/model/component.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"

// Execute also uses the null result as its test for an unknown kind, which then opens no dialog
// and shows no message.
const char* PCBFootprintProblemRecord::TemplateOfKind(int kind) {
  switch (kind) {
    case PCB_FP_PROBLEM_NAME_MATCH:
      return kKind1Template;
    case PCB_FP_PROBLEM_SYNTHESIZED:
      return kKind2Template;
    case PCB_FP_PROBLEM_PACKAGE_SYNTHESIZED:
      return kKind3Template;
    case PCB_FP_PROBLEM_ALTERNATE:
      return kKind4Template;
    default:
      return nullptr;
  }
}

PCBFootprintProblemCommand::PCBFootprintProblemCommand(PCBWindowCanvas* canvas, int kind, const char* name,
                                                       int quiet)
    : PCBTool(canvas), kind(kind), name(name != nullptr ? name : ""), quiet(quiet) {}

namespace {

// The reference designator of a component ("" for any other item).
std::string RefdesOf(PCBItem* item) {
  auto* component = dynamic_cast<PCBComponent*>(item);
  const char* refdes = component != nullptr ? component->GetRefdesText() : nullptr;
  return refdes != nullptr ? refdes : "";
}

// Adds refdes to names unless it is empty or there already (without
// regard to case).
void AddName(std::vector<std::string>* names, const std::string& refdes) {
  // The first spelling stays: after "U1", a later "u1" is not added.
  if (refdes.empty()) return;
  for (const std::string& have : *names)
    if (strcasecmp(have.c_str(), refdes.c_str()) == 0) return;
  names->push_back(refdes);
}

}  // namespace

void PCBFootprintProblemCommand::Execute() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  PCBFootprintProblemRecord record;
  record.kind = kind;
  record.name = name;
  // Stays null when there is nothing to show, which skips the dialog.
  const char* templateName = nullptr;
  if (item != nullptr) {
    AddName(&components, RefdesOf(item));
    templateName = PCBFootprintProblemRecord::kKind4Template;
  } else if (PCBFootprintProblemRecord::TemplateOfKind(kind) != nullptr) {
    std::vector<PCBItem*> found;
    design->CollectItemsWithProblem(kind, name.c_str(), &found);
    for (PCBItem* component : found) AddName(&components, RefdesOf(component));
    // Sorted as text without regard to case, so "R10" comes before "R2".
    std::sort(components.begin(), components.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    // Tests the items found and not the names, so components without a designator still bring up
    // the dialog.
    if (!found.empty()) {
      templateName = PCBFootprintProblemRecord::TemplateOfKind(kind);
    } else if (!quiet) {
      MsgBoxInfoId(kPCBFootprintProblemFixed, 0, nullptr);
      ClearPrompt();
    }
  }
  if (templateName != nullptr) {
    record.components = components;
    // A copy, so setting the canvas leaves the design's own context alone. The record points to it
    // just while the dialog runs.
    PCBItemContext ctx = *design->GetBindingContext();
    ctx.canvas = GetCanvas();
    record.design = design;
    record.ctx = &ctx;
    CCommandDialogs* dialogs = Dialogs();
    // Without dialogs the answer counts as 2, Close.
    const int answer = dialogs != nullptr ? dialogs->RunDialog(templateName, &record) : 2;
    if (answer == PCBFootprintProblemRecord::kCreate) {
      create = 1;
      createName = record.createName;
      createLibrary = record.createLibrary;
    }
  }
  // The dialogs change footprints of components: what the history holds
  // from before would undo into assignments that no longer exist.
  design->CompactHistory(GetCanvas());
  EndEditRedraw();
}
