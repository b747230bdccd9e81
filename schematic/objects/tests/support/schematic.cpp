// The test design's pages and symbols.
#include <string>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/objects/tests/support/test_objects.h"

void AddTestPage(TestSchematic* schematic, CSchPage* page) {
  schematic->stored.push_back(page);
  const int number = static_cast<int>(schematic->stored.size());
  CPageLoc* entry = new CPageLoc(number, 0, 0, "");
  schematic->pageIndex.AddTail(entry);
  schematic->storedEntries.push_back(entry);
  // The page takes its number from the entry; the entry does not own it.
  page->AttachToSchematic(schematic, entry);
}

TestSchematic::~TestSchematic() {
  // The pages are the test's: the entries let go of them first.
  for (CPtrDListNode* n = pageIndex.GetHead(); n; n = n->next) {
    CPageLoc* entry = static_cast<CPageLoc*>(n->data);
    if (entry->page && StoredPage(entry) == entry->page) entry->page = nullptr;
  }
}

// By the entry AddTestPage made for it: the pages themselves may be gone.
CSchPage* TestSchematic::StoredPage(const CPageLoc* entry) const {
  for (std::size_t k = 0; k < storedEntries.size() && k < stored.size(); ++k)
    if (storedEntries[k] == entry) return stored[k];
  return nullptr;
}

CSymbol* TestSchematic::FindSymbol(const char* name) {
  for (CSymbol* s : symbols)
    if (lstrcmpi(s->GetName(), name) == 0) return s;
  return nullptr;
}

void TestSchematic::MarkLoaded(int i) {
  CPageLoc* entry = pageIndex.Find(i);
  if (entry) entry->page = StoredPage(entry);
}

int TestSchematic::MakeLoadedPage(CPageLoc* entry, CSchPage** page) {
  *page = nullptr;
  CSchPage* mine = StoredPage(entry);
  if (!mine) return CSchematic::MakeLoadedPage(entry, page);
  if (loadError) return loadError;
  ++loads;
  *page = mine;
  return 0;
}

void TestSchematic::FreeLoadedPage(CPageLoc* entry) {
  if (StoredPage(entry) != entry->page) {
    CSchematic::FreeLoadedPage(entry);
    return;
  }
  ++unloads;
  entry->page = nullptr;
}
