// The names a design's pages pass beyond themselves, collected over every
// page. Pages not in memory are read as copies of their parts and ports
// only, so that the walk loads no page.
#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"

int CSchematic::CollectPortNames(std::vector<std::string>* globals, CPtrDList* interfacePorts,
                                 std::vector<std::string>* hierNames, int includeUnnamed,
                                 std::vector<int>* portPages) {
  // The copies listed after the pages so far: a page appends copies or
  // replaces a listed one in place, and either is the page's.
  std::vector<void*> listed;
  if (portPages) portPages->clear();
  int result = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    std::unique_ptr<CSchPage> copy;
    if (FindLoadedPage(i, &page) != 0 || !page) {
      CSchPage* read = nullptr;
      const int code = ReadPageCopy(i, &read);
      copy.reset(read);
      if (code != 0) return code;
      page = copy.get();
    }
    const int code = page->CollectPortNames(globals, interfacePorts, hierNames, includeUnnamed);
    if (!result) result = code;
    if (!portPages || !interfacePorts) continue;
    std::size_t k = 0;
    for (CPtrDListNode* n = interfacePorts->GetHead(); n; n = n->next, ++k) {
      if (k >= listed.size()) {
        listed.push_back(n->data);
        portPages->push_back(i);
      } else if (listed[k] != n->data) {
        listed[k] = n->data;
        (*portPages)[k] = i;
      }
    }
  }
  return result;
}
