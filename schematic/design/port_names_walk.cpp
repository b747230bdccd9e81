// The names a design's pages pass beyond themselves, collected over every
// page, and the block pins those of the interface ports make. Pages not in
// memory are read as copies of their parts and ports only, so that the walk
// loads no page.
#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/port_instance.h"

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
    if (const int code = WalkPageCopy(this, i, &page, &copy)) return code;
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

CPtrDList* CSchematic::GetInterfacePins() {
  CPtrDList ports;
  CollectPortNames(nullptr, &ports, nullptr, 0);
  if (ports.GetCount() == 0) return nullptr;
  auto* pins = new CPtrDList;
  for (CPtrDListNode* n = ports.GetTail(); n; n = n->prev) {
    auto* port = static_cast<CSchObject*>(n->data);
    if (auto* interfacePort = dynamic_cast<CPortInstance*>(port))
      pins->AddTail(new CPinSpec(interfacePort->GetLabel(), interfacePort->GetErcLetter()));
    delete port;
  }
  ports.RemoveAll();
  return pins;
}
