#include "board/tools/eco_review.h"

#include <cstddef>
#include <vector>

#include "common/command_dialogs.h"
#include "common/ptrlist.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/dialogs/eco_list_dialog.h"

namespace {

// The room of a record's description in the list.
constexpr int kDescriptionRoom = 133;

// A record as the list shows it: its kind and its description.
CEcoListRecord Described(CEcoItem* item) {
  char text[kDescriptionRoom] = "";
  const char* described = item->Describe(text, sizeof text);
  return {item->kind, described != nullptr ? described : ""};
}

}  // namespace

int ReviewForwardChanges(CCommandDialogs* dialogs, UINT titleId, CEcoFileReader* list, CEcoFile* second) {
  if (dialogs == nullptr || list == nullptr) return 0;
  CEcoListRun run;
  const bool forward = second != nullptr;
  run.setup.variant = forward ? kEcoListForward : kEcoListPreview;
  run.setup.captionId = titleId;
  run.setup.helpId = forward ? kForwardReviewHelpId : kPlainReviewHelpId;
  run.setup.changeLog = forward;
  std::vector<CEcoItem*> items;
  for (CPtrDListNode* n = list->mainList.GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<CEcoItem*>(n->data);
    run.records.push_back(Described(item));
    items.push_back(item);
  }
  // The board's own changes are what "View PCB Changes..." shows.
  if (forward) {
    run.setup.changeRecords.emplace();
    for (CPtrDListNode* n = second->mainList.GetHead(); n != nullptr; n = n->next)
      run.setup.changeRecords->push_back(Described(static_cast<CEcoItem*>(n->data)));
  }
  if (dialogs->RunDialog(forward ? CEcoListRun::kForwardTemplate : kPlainReviewTemplate, &run) != IDOK) return 0;
  // Accepted with no line kept selected: the list answers 0, which takes
  // every record as it stands; only an Apply with lines selected chooses.
  if (run.choice == CEcoListDlg::kChoiceApplyNone) return 1;
  if (run.choice != CEcoListDlg::kChoiceApply) return 0;
  CPtrDList dropped;
  for (std::size_t index : run.unselected)
    if (index < items.size()) dropped.AddTail(items[index]);
  list->DiscardItems(&dropped);
  return 1;
}
