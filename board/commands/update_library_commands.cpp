/*
 * Both commands run the same steps in Execute: list the names held by the board, let the user
 * choose and confirm, compact the history, replace the chosen ones in turn and rebuild the canvas.
 * ChooseAndConfirm reads offered and leaves positions in chosen, so offered must be filled first
 * and in the order of the board's own list. Execute ends in EnterState(-1) on success,
 * cancellation and error alike.
 */
#include "board/commands/update_library_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/update_dialog_records.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The answers of the replacements that end the command (the library has
// nothing to replace with) and the one that asks (pins in use missing).
constexpr int kNoFootprintDefinition = 10153;
constexpr int kNoComponentDefinition = 10151;
// Ends the packaging command just as kNoComponentDefinition does; the two are tested together.
constexpr int kPackageLosesFootprints = 10169;

// "<name> : <text of code>".
std::string ProblemText(const char* name, int code) {
  constexpr int kTextRoom = 512;
  // A null name counts as empty, so the text then starts with " : ".
  return std::string(name != nullptr ? name : "") + " : " + StringTableText(static_cast<unsigned>(code), kTextRoom);
}

}  // namespace

// False when the dialogs or offered are missing, the list is cancelled, nothing is picked or the
// undo warning is refused. In that last case chosen is already filled, so callers must go by the
// result and not by chosen.
bool PCBLibraryUpdateCommand::ChooseAndConfirm() {
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr || offered == nullptr) return false;
  PCBUpdateListRecord record;
  record.titleId = GetTitleId();
  record.names = *offered;
  if (dialogs->RunDialog(PCBUpdateListRecord::kTemplate, &record) != 1 || record.chosen.empty()) return false;
  chosen = std::make_unique<std::vector<int>>(record.chosen);
  chosenCount = static_cast<int>(chosen->size());
  PCBWindowCanvas* view = GetCanvas();
  return MsgBoxOkCancelId(kPCBUndoLostQuestion, GetTitleId(), view != nullptr ? view->window : nullptr, 1) ==
         MSGBOX_OK;
}

void PCBUpdateFootprintsCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || view == nullptr) {
    EnterState(-1);
    return;
  }
  offered = std::make_unique<std::vector<std::string>>();
  CPtrDList& footprints = design->GetFootprints();
  for (CPtrDListNode* n = footprints.GetHead(); n != nullptr; n = n->next)
    offered->emplace_back(static_cast<PCBFootprint*>(n->data)->GetFootprintName());
  if (!ChooseAndConfirm()) {
    EnterState(-1);
    return;
  }
  // Compacting waits for both answers, so a cancelled command leaves the history as it was.
  design->CompactHistory(view);
  const std::vector<PCBComponent*> snapshot = design->ComponentSnapshot();
  // A copy, so that setting the canvas does not touch the design's own context.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = view;
  for (int position : *chosen) {
    // A replacement takes the place of the one it replaces, so the
    // positions chosen stay those of the list shown.
    CPtrDListNode* node = footprints.GetHead();
    // Position 2 follows next twice and reaches the third footprint; a position past the end
    // leaves null and is skipped.
    for (int i = 0; node != nullptr && i < position; ++i) node = node->next;
    if (node == nullptr) continue;
    auto* old = static_cast<PCBFootprint*>(node->data);
    const std::string name = old->GetFootprintName();
    PCBFootprint* replacement = nullptr;
    std::vector<PCBComponent*> components;
    std::vector<PCBFootprintBinding*> links;
    const int result = design->LoadReplacementFootprint(old, &replacement, snapshot, &components, &links);
    if (result == kNoFootprintDefinition) {
      MsgBoxInfoText(ProblemText(name.c_str(), result).c_str(), kPCBUpdateFootprintsProblem, view->window);
      break;
    }
    // Result 0 replaces without asking. Other codes that get this far ask first, and an answer
    // other than Yes moves on to the next chosen footprint.
    if (result != 0 && MsgBoxYesNoText(ProblemText(name.c_str(), result).c_str(), kPCBUpdateFootprintsProblem,
                                       view->window, 1) != MSGBOX_YES)
      continue;
    design->ReplaceFootprint(&ctx, old, replacement, links, components);
  }
  // The footprints replaced before a problem that ended the loop stay so:
  // the canvas's links and the fills follow them either way.
  view->RebuildItems();
  design->MarkFillsForPadstackChange();
  EndEditRedraw();
  EnterState(-1);
}

void PCBUpdatePackagingCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || view == nullptr) {
    EnterState(-1);
    return;
  }
  // The design's own vector by reference: the positions chosen from offered index it directly
  // below.
  std::vector<CPackageDef*>& packages = design->GetComponentSources().packages;
  offered = std::make_unique<std::vector<std::string>>();
  for (CPackageDef* package : packages) offered->emplace_back(package->GetName());
  if (!ChooseAndConfirm()) {
    EnterState(-1);
    return;
  }
  design->CompactHistory(view);
  for (int position : *chosen) {
    if (position < 0 || position >= static_cast<int>(packages.size())) continue;
    CPackageDef* old = packages[static_cast<std::size_t>(position)];
    const std::string name = old->GetName();
    std::unique_ptr<CPackageDef> replacement;
    std::vector<PCBFootprintBinding*> links;
    const int result = design->LoadReplacementPackage(old, &replacement, &links);
    if (result == kNoComponentDefinition || result == kPackageLosesFootprints) {
      MsgBoxInfoText(ProblemText(name.c_str(), result).c_str(), kPCBUpdatePackagesProblem, view->window);
      // Leaves the loop but not the method, so packages already replaced still reach RebuildItems.
      break;
    }
    if (result != 0 && MsgBoxYesNoText(ProblemText(name.c_str(), result).c_str(), kPCBUpdatePackagesProblem,
                                       view->window, 1) != MSGBOX_YES)
      continue;
    // Ownership of the new package is handed over here; after a refusal the unique_ptr frees what
    // was loaded as the iteration ends.
    design->ReplacePackage(old, std::move(replacement), links);
  }
  view->RebuildItems();
  EndEditRedraw();
  EnterState(-1);
}
