// IFOcopy's members of subcategories: the files of a design file's System
// Files subcategories (and of its output subcategories, on request) go
// with it.
#include <cctype>
#include <memory>
#include <string>

#include "orvath/items/callback.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/workspace/design_workspace.h"

namespace {

// Members lie beside their design file under its name: the full path
// without extension, tidied, in lower case.
std::string NameKey(const fileItem* item) {
  pathstring path(item->getPath());
  path.tidyUp(0);
  std::string key = path.getNameNoExt();
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

bool IFOcopy::sharesItsName(fileItem* x) {
  DesignWorkspace* ws = sourceWorkspace();
  if (!ws) return true;
  if (ws != namedWorkspace) {
    namedWorkspace = ws;
    namedItems.clear();
    itemsByName.clear();
  }
  // The workspace only gains items while the copy runs: those not counted
  // yet are counted.
  const auto& items = ws->getItems();
  if (items.size() != namedItems.size())
    for (DesignFileItem* item : items)
      if (namedItems.insert(item).second) ++itemsByName[NameKey(item)];
  auto it = itemsByName.find(NameKey(x));
  return it == itemsByName.end() || it->second > 1;
}

void IFOcopy::addSubCategoryMembers(fileItem* x, bool output) {
  // A file that no other file of the workspace shares its name with has no
  // members; asking its subcategories would list the workspace per member
  // type for nothing.
  if (!sharesItsName(x)) return;
  std::unique_ptr<List<fileItem*>> subCategories(output ? x->getOutputSubCategories()
                                                        : x->getSystemFileSubCategories());
  if (!subCategories) return;
  dummyCallback quiet;
  for (fileItem* sub : *subCategories) {
    std::unique_ptr<List<fileItem*>> members(sub->getDependencies(&quiet, 0));
    if (members)
      for (fileItem* member : *members) add(member);
  }
}
