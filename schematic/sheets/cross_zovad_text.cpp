// The cross-zovad text of the objects that have one (see cross_zovad_text.h).
#include "schematic/sheets/cross_zovad_text.h"

#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/wire.h"

// Casts the object to a part, a wire connection point and a wire in turn; the first match's own
// GetLayoutComponentText fills text and code and gives the result.
int GetCrossZovadText(CSchObject* object, char* text, int size, int* code) {
  *code = 0;
  if (size > 0) text[0] = '\0';
  if (auto* part = dynamic_cast<CPartInstance*>(object)) return part->GetLayoutComponentText(text, size, code);
  if (auto* segment = dynamic_cast<CWireConnPoint*>(object)) return segment->GetLayoutComponentText(text, size, code);
  if (auto* wire = dynamic_cast<CWireSeg*>(object)) return wire->GetLayoutComponentText(text, size, code);
  // A null object ends here too, since every cast of it yields null: code stays 0.
  return 0;
}
