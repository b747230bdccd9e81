// Workspace calls the operations need that the workspace does not offer
// yet; they go once the workspace has its own.
#include "orvath/workspace/design_workspace.h"

void DesignWorkspace::appendSelectedFileItems(List<fileItem*>& list) {
  if (list.isEmpty()) {
    for (DesignFileItem* item : items)
      if (item->isSelected()) list.append(item);
    return;
  }
  // Merged by the order of the item list, equal neighbours dropped.
  std::vector<fileItem*> merged;
  auto* n = list.first();
  for (DesignFileItem* item : items) {
    if (!item->isSelected()) continue;
    while (n) {
      auto* d = dynamic_cast<DesignFileItem*>(n->item);
      if (!d || d->compareItems(*item) >= 0) break;
      merged.push_back(n->item);
      n = list.next(n);
    }
    if (n && n->item == item) n = list.next(n);
    if (merged.empty() || merged.back() != item) merged.push_back(item);
  }
  for (; n; n = list.next(n)) merged.push_back(n->item);
  list.makeEmpty();
  for (fileItem* f : merged) list.append(f);
}

void DesignWorkspace::selectWorkspaceFileItems() {
  for (DesignFileItem* item : items)
    if (item->isLocal()) item->select();
}
