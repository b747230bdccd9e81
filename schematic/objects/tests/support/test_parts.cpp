// Placed parts for tests that work on pages of real parts.
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"

CPartInstance* AddTestPart(CSchPage* page, CSymbol* symbol, unsigned long id, int x, int y) {
  auto* part = new CPartInstance(symbol->GetName(), symbol);
  part->SetId(id, nullptr);
  const int delta[2] = {x, y};
  part->Move(delta);
  page->GetPartList()->AddTail(part);
  return part;
}
