// Test definition of the page operation the symbol relinking code owns:
// re-placing the attribute texts of a page's instances counts the calls per
// page, reports one text moved and marks the page modified.
#include <map>

#include "schematic/objects/tests/support/test_objects.h"

namespace {
std::map<const CSchPage*, int>& RelinkCounts() {
  static std::map<const CSchPage*, int> counts;
  return counts;
}
}  // namespace

int CSchPage::RefreshAttributePlacement(int* count) {
  ++RelinkCounts()[this];
  if (count) *count = 1;
  SetModified(0);
  return 0;
}

int PageRelinkCount(const CSchPage* page) {
  auto it = RelinkCounts().find(page);
  return it == RelinkCounts().end() ? 0 : it->second;
}

void ClearPageRelinkCounts() { RelinkCounts().clear(); }
