// The toolbar's digital value field.
#include "tivak/model/digital_value_field.h"

#include <string>

#include "tivak/model/radix_letters.h"
#include "tivak/model/stim_options.h"

DigitalValueField::DigitalValueField(DigitalValueBox* box)
    : box_(box), value_(255), signMode_(FIELD_PLAIN), radix_(stimOptionBusRadix()) {
  show();
}

void DigitalValueField::show(const busValue* value) {
  if (value) value_.assign(*value);
  box_->setText(DigitalFieldText(value_, signMode_, radix_));
}

int DigitalValueField::readValue(busValue* out) {
  int flags = 0;
  if (box_->visible()) flags = ReadDigitalFieldText(box_->text().c_str(), stimOptionBusRadix(), &value_, &signMode_, &radix_);
  if (out) out->assign(value_);
  return flags;
}

void DigitalValueField::setRadix(int radix) {
  radix_ = radix;
  show();
}

void DigitalValueField::notify(int controlId, int code) {
  if (controlId != kEditId) return;
  switch (code) {
    case kGotFocus:
      box_->selectAll();
      break;
    case kLostFocus:
      readValue();
      show();
      break;
    case kEnter:
      box_->focusPlotWindow();
      break;
    case kEscape:
      show();
      box_->focusPlotWindow();
      break;
    default:
      break;
  }
}
