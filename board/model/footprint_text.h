// A text of the footprint editor: a board text that may be a template,
// the place where a placed component shows its reference designator
// (REFDES_TEMPLATE) or its type name (CTN_TEMPLATE).
#pragma once

#include <cstdint>

#include "board/model/text_item.h"

class PCBFootprintText : public PCBTextItem {
 public:
  // Empty, as a board text is.
  PCBFootprintText() = default;
  // A text at (x, y) as a board text of the style on layer.
  PCBFootprintText(double x, double y, const char* text, const TextStyle* style, PCBLayer* layer,
                   PCBDesign* design)
      : PCBTextItem(x, y, text, style, layer, design) {}

  // Makes the text the template of code (the key CTN_TEMPLATE or
  // REFDES_TEMPLATE); any other code is ignored.
  void SetTemplateCode(std::int32_t code);

  // A footprint text sharing this one's attribute, as a board text's
  // clone does; its copies and duplicates stay footprint texts.
  PCBItem* Clone() override;
};
