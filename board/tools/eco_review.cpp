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
    char text[kDescriptionRoom] = "";
    const char* described = item->Describe(text, sizeof text);
    run.records.push_back({item->kind, described != nullptr ? described : ""});
    items.push_back(item);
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
