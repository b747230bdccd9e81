#include "board/model/footprint_text.h"

#include "board/model/attribute_keys.h"
#include "board/model/footprint.h"
#include "board/model/fp_pin.h"

PCBFootprintText::PCBFootprintText(PCBAttribute* attribute) {
  if (attribute == nullptr) return;
  // The key first: a text takes only an attribute of its own key.
  SetTemplateCode(attribute->GetKey());
  SetAttribute(attribute);
}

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

void PCBFootprintText::AddToFootprint(PCBItem* footprint, PCBItemContext*) {
  const std::int32_t key = GetTextKey();
  if (key != PCBKey::CTN_TEMPLATE && key != PCBKey::REFDES_TEMPLATE) return;
  auto* target = dynamic_cast<PCBFootprint*>(footprint);
  if (target == nullptr || GetTextAttribute() == nullptr) return;
  target->TakeTemplate(key, GetTextAttribute());
}

void PCBFootprintText::GetPinNumber(FPPinCheck* check, PCBItemContext*) {
  if (check == nullptr) return;
  if (GetTextKey() == PCBKey::REFDES_TEMPLATE) check->flags |= FPPinCheck::REFDES_TEMPLATE_MET;
  if (GetTextKey() == PCBKey::CTN_TEMPLATE) check->flags |= FPPinCheck::TYPE_NAME_TEMPLATE_MET;
}
