// A small page for tests of what lies on it: parts of a 40 x 20 resistor
// with pins at (0,10) and (40,10), annotations of a title block, border or
// note symbol, and wires of straight segments numbered after their wire.
#pragma once

#include <memory>
#include <vector>

#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/wire.h"

namespace schematic_test {

struct CTestPageBuilder {
  CTestPageBuilder()
      : part(MakeTestSymbol("RES", 'p', {}, CSchRect(0, 0, 40, 20))),
        title(MakeTestSymbol("TITLE", 'k', {}, CSchRect(0, 0, 100, 50))),
        border(MakeTestSymbol("BORDER", 'b', {}, CSchRect(0, 0, 1000, 800))),
        note(MakeTestSymbol("NOTE", 'a', {}, CSchRect(0, 0, 20, 10))) {
    AddTestPin(part.get(), "1", 0, 10);
    AddTestPin(part.get(), "2", 40, 10);
  }

  CPartInstance* Part(unsigned long id, int x, int y) {
    auto* p = new CPartInstance("RES", part.get(), "h", x, y, id, &page);
    page.GetPartList()->AddTail(p);
    return p;
  }
  CAnnotationInstance* Annotation(CSymbol* symbol, unsigned long id, int x, int y) {
    auto* a = new CAnnotationInstance(symbol->GetName(), symbol, "h", x, y, id);
    page.GetTitleBlockList()->AddTail(a);
    return a;
  }
  CWireSeg* Wire(unsigned long id, std::vector<CSchRect> segments) {
    auto* wire = new CWireSeg;
    wire->SetId(id, nullptr);
    unsigned long segmentId = id * 10;
    for (const CSchRect& r : segments) {
      CSchPoint a(r.left, r.top);
      auto* s = new CWireConnPoint(&a);
      s->SetEnd(CSchPoint(r.right, r.bottom));
      s->SetId(++segmentId, nullptr);
      wire->AddSegment(s);
    }
    page.GetWireList()->AddTail(wire);
    return wire;
  }

  // The symbols outlive the page, whose objects point at them.
  std::unique_ptr<CSymbol> part, title, border, note;
  CSchPage page;
};

}  // namespace schematic_test
