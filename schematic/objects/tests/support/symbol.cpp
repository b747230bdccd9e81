// Test helpers that build real symbols.
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/test_objects.h"


// Builds symbols in memory from pins, one box and attributes; the symbol reader also adds its pins
// through AddTestPin.
CSymbolPin* AddTestPin(CSymbol* symbol, const char* name, int x, int y, char type, int hidden) {
  CSymbolPin* pin = new CSymbolPin(name, type, nullptr);
  pin->SetLocalPosition(CSchPoint(x, y));
  pin->SetHidden(hidden);
  symbol->AddPin(pin);
  return pin;
}

CSymbol* MakeTestSymbol(const char* name, char type, const std::vector<std::pair<std::string, std::string>>& attrs,
                        const CSchRect& extent) {
  CSymbol* symbol = new CSymbol(name);
  symbol->SetType(type);
  CSchRect box = extent;
  // Corners may come in any order: (10,40) to (0,0) still gives a size of 10 by 40.
  box.Normalize();
  symbol->SetSize(box.right - box.left, box.bottom - box.top);
  symbol->AddGraphic(new CBoxItem(box.left, box.top, box.right, box.bottom, symbol->GetDisplayElement()));
  for (const auto& [n, v] : attrs) {
    CAttribute* a = new CAttribute(n.c_str(), v.c_str());
    // The shared bits are added to the flags the constructor set, which stay in force.
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kSharedMask);
    symbol->GetAttributes()->AddTail(a);
  }
  return symbol;
}
