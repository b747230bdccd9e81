#include "board/model/footprint_text.h"

#include "board/model/attribute_keys.h"

void PCBFootprintText::SetTemplateCode(std::int32_t code) {
  if (code != PCBKey::CTN_TEMPLATE && code != PCBKey::REFDES_TEMPLATE) return;
  SetTextKey(code);
  // A text already held under the former key answers the template now.
  if (PCBAttribute* text = GetTextAttribute()) text->SetKey(code);
}

PCBItem* PCBFootprintText::Clone() {
  auto* copy = new PCBFootprintText;
  CopyInto(copy);
  return copy;
}
