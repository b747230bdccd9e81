// Stand-ins for the neighbours of the placed objects in tests: symbols with
// attributes and a box, pages and schematics with their lists, and a part
// class that takes designators.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/geometry.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/page.h"

class CAttribute;
class CGraphicItem;
class CNetObject;

// Appends a pin named name at symbol point (x, y); answers it.
CSymbolPin* AddTestPin(CSymbol* symbol, const char* name, int x, int y, char type = 'i', int hidden = 0);

// A symbol of that type whose attributes are name=value pairs (well-known
// names take their index), each flagged as shared, drawn as one box of the
// extent.
CSymbol* MakeTestSymbol(const char* name, char type, const std::vector<std::pair<std::string, std::string>>& attrs,
                        const CSchRect& extent = CSchRect(0, 0, 40, 20));

// A part of symbol at (x, y) with id, sharing the symbol's attributes as a
// placed part does, appended to page's part list (the page owns it).
class CPartInstance* AddTestPart(CSchPage* page, CSymbol* symbol, unsigned long id, int x, int y);

// A page whose objects belong to the test that put them there: when it
// goes, every object leaves its lists undeleted (the page attributes are
// still the page's).
class CTestPage : public CSchPage {
 public:
  using CSchPage::CSchPage;
  ~CTestPage() { ForgetObjects(); }
  void ForgetObjects() {
    for (CPtrDList* list : {static_cast<CPtrDList*>(GetJunctionList()), static_cast<CPtrDList*>(GetPartList()),
                            static_cast<CPtrDList*>(GetPortList()), static_cast<CPtrDList*>(GetWireList()),
                            static_cast<CPtrDList*>(GetGraphicList()), static_cast<CPtrDList*>(GetBusList()),
                            static_cast<CPtrDList*>(GetViewpointList()), static_cast<CPtrDList*>(GetTitleBlockList()),
                            static_cast<CPtrDList*>(GetMarkerList()), static_cast<CPtrDList*>(GetRemovedList())})
      list->RemoveAll();
  }
};

// A design of the tests: pages are made by the test and kept in stored
// (page i at index i-1, with an index entry each: AddTestPage); loading
// page i hands out stored[i-1] (loadError, when set, instead) and
// unloading only forgets it: the pages stay the test's. An entry without a
// stored page loads from its block as any design's. Symbols are looked up
// in symbols alone (not owned).
struct TestSchematic : CSchematic {
  using CSchematic::CSchematic;
  ~TestSchematic() override;
  CSymbol* FindSymbol(const char* name) override;
  // Makes stored page i the loaded page of its entry, as if loaded.
  void MarkLoaded(int i);
  std::vector<CSymbol*> symbols;
  std::vector<CSchPage*> stored;
  std::vector<CPageLoc*> storedEntries;  // the entry AddTestPage made for each
  int loadError = 0;
  int loads = 0;
  int unloads = 0;

 protected:
  int MakeLoadedPage(CPageLoc* entry, CSchPage** page) override;
  void FreeLoadedPage(CPageLoc* entry) override;

 private:
  CSchPage* StoredPage(const CPageLoc* entry) const;
};
void AddTestPage(TestSchematic* schematic, CSchPage* page);


// A part of the tests: a pinned instance that takes designators the way
// the part classes do and enters the page's part list.
class CTestPart : public CPartBase {
 public:
  CTestPart(const char* name, CSymbol* symbol) : CPartBase(name, symbol) {}
  int AttachToPage(CSchPage* page, int) override;
  int DetachFromPage(CSchPage*, int) override { return 0; }
  CSchObject* Clone() override { return nullptr; }
  void* AddToPageList(CSchPage* page) override;
  int ChangeSymbol(CSchPage*, const char*, CSymbol* symbol, int, int) override {
    m_symbol = symbol;
    return 0;
  }
  // The REFDES value, "" when none.
  std::string RefDes();
};

