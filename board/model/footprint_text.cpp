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
  // The text it holds answers the template too (the footprint and the
  // board file go by the attribute's key); an attribute shared with older
  // versions of the text is copied first, so that they stay as they were.
  PCBAttribute* text = GetTextAttribute();
  if (text == nullptr || text->GetKey() == code || OwnText() != 0) return;
  GetTextAttribute()->SetKey(code);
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
