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
  // An empty text holding attribute (SetAttribute), the template of its key
  // when that is CTN_TEMPLATE or REFDES_TEMPLATE (else the text key stays).
  explicit PCBFootprintText(PCBAttribute* attribute);

  // Makes the text the template of code (the key CTN_TEMPLATE or
  // REFDES_TEMPLATE); any other code is ignored.
  void SetTemplateCode(std::int32_t code);

  // A footprint text sharing this one's attribute, as a board text's
  // clone does (not superseded, no link, edit level 0); its copies and
  // duplicates stay footprint texts.
  PCBItem* Clone() override;

  // A template text back into its footprint (a PCBFootprint): that
  // template's displays become copies of the text's and its length the
  // length of the text's value (1..80). Any other text, or another kind of
  // footprint, changes nothing.
  void AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) override;
  // The footprint check learns which templates the footprint has
  // (REFDES_TEMPLATE_MET, TYPE_NAME_TEMPLATE_MET); nothing for null.
  void GetPinNumber(FPPinCheck* check, PCBItemContext* ctx) override;
};
