// subCategoryCheckpoints: the checkpoints of a design file, kept between
// listings so that the tree shows the same items again.
#include "orvath/checkpoints/checkpoint.h"
#include "orvath/items/subcategory_items.h"
#include "orvath/paths/pathstring.h"
#include "platform/kernel/strings.h"

namespace {

pathstring DesignPath(const DesignFileItem* parent) {
  pathstring path(parent->getPath());
  path.tidyUp(0);
  return path;
}

}  // namespace

subCategoryCheckpoints::~subCategoryCheckpoints() {
  if (!checkpoints) return;
  for (fileItem* item : *checkpoints) delete item;
  delete checkpoints;
}

int subCategoryCheckpoints::hasDependencies(int suppress, callBack*) {
  if (suppress) return 0;
  return hasCheckPoints(DesignPath(getParent()).c_str()) ? 1 : 0;
}

List<fileItem*>* subCategoryCheckpoints::getDependencies(callBack*, int suppress) {
  if (suppress) return new List<fileItem*>;
  auto* found = new List<fileItem*>;
  getCheckPoints(DesignPath(getParent()).c_str(), found);
  if (!checkpoints) {
    checkpoints = found;
  } else {
    // New checkpoints join the held list; the mark tells them from the
    // ones already there, which go again.
    for (fileItem* item : *found) {
      bool known = false;
      for (fileItem* held : *checkpoints) known = known || lstrcmpi(held->getPath(), item->getPath()) == 0;
      if (!known) {
        checkpoints->append(item);
        item->select();
      }
    }
    for (fileItem* item : *found) {
      if (!item->isSelected())
        delete item;
      else
        item->deselect();
    }
    delete found;
  }
  auto* list = new List<fileItem*>;
  for (fileItem* item : *checkpoints) list->append(item);
  return list;
}
