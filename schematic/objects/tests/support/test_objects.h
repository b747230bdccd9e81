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
#include "schematic/objects/geometry.h"
#include "schematic/objects/part_base.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/page.h"
#include "schematic/symedit/symbol.h"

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

struct CSchPage::Contents {
  CSchematic* schematic = nullptr;
  int number = 1;
  CPtrDList parts;
  CPtrDList viewpoints;
  CPtrDList annotations;
  CPtrDList editCopies;
  CPtrDList takenOver;
  CPtrDList ports;
  CPtrDList markers;
  CPtrDList wires;
  CPtrDList buses;
  CPtrDList junctions;
  CPtrDList removed;
  // Ids handed out when the page has no schematic.
  unsigned long nextId = 1000;
  // What MergeTouchingNets and ConnectObject do in a test; unset: nothing
  // (null, 0).
  std::function<CNetObject*(CNetObject*, CPtrDList*)> mergeTouchingNets;
  std::function<int(CSchObject*, CPtrDList*, int)> connectObject;
  int level = 0;
  int modified = 0;
  int writes = 0;
  int writeError = 0;
  // Page attributes pushed into title blocks, by well-known index.
  std::string pageSize, pageTitle, pageNo, pageCount;
};

struct CSchematic::Contents {
  std::vector<CSymbol*> symbols;  // not owned
  // Page i (1-based) at index i-1; null while not loaded. Pages are made
  // by the test and kept in stored; loading hands out stored[i-1].
  std::vector<CSchPage*> loaded;
  std::vector<CSchPage*> stored;
  int loadError = 0;
  int loads = 0;
  int unloads = 0;
  unsigned long nextId = 1;
  std::uint32_t flags = 0;
  int dirty = 0;
  int modified = 0;
  AnnotationContext* context = nullptr;
  CPtrDList statusList;
};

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

// What the attribute dialogs do in tests: the answer (1 OK) and any change
// to the list or attribute they are given. Unset: cancel.
extern std::function<int(CSchObject*, CPtrDList*, const char*)> g_attributeEditScript;
extern std::function<int(CAttribute**)> g_singleAttributeScript;
// What the symbol's implementation list editor and pin list dialog answer
// in tests (unset: 1 and 0).
extern std::function<int(CSymbol*)> g_editImplementationsScript;
extern std::function<int(CSymbol*)> g_editPinsScript;
// What the block dialogs do in tests (unset: cancel).
extern std::function<int(CSymbolPin*, CSymbol*)> g_blockPinScript;
extern std::function<int(struct CImplementationRecord*, CPtrDList*)> g_implementationScript;
// The value choice of merged nets: the answer (1 OK) and the value set.
extern std::function<int(CAttribute*, const std::vector<std::string>&)> g_attributeChoiceScript;
