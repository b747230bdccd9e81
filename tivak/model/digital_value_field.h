// The toolbar's digital value field: the value new digital transitions
// get, typed with an optional sign ("+" an increment, "-" a decrement) and
// radix letter. The window layer gives it its edit box.
#pragma once

#include <string>

#include "tivak/model/bus_value.h"

// What the field needs of its edit box and its window.
class DigitalValueBox {
 public:
  virtual ~DigitalValueBox() = default;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
  virtual void selectAll() = 0;
  // False while the toolbar is not shown.
  virtual bool visible() const = 0;
  // Gives the focus to the current plot window, when there is one.
  virtual void focusPlotWindow() = 0;
};

class DigitalValueField {
 public:
  // The edit box's control id.
  static constexpr int kEditId = 40960;
  // Notifications of the edit box.
  static constexpr int kGotFocus = 256;
  static constexpr int kLostFocus = 512;
  static constexpr int kEnter = 772;
  static constexpr int kEscape = 773;

  // A plain all-0 value of 255 bits, shown at once in the editor's bus
  // radix setting (which also reads texts typed without a radix letter).
  explicit DigitalValueField(DigitalValueBox* box);

  // Copies value in first when one is given, then puts the text into the
  // box.
  void show(const busValue* value = nullptr);
  // Reads the box's text into the field (only while it is visible), then
  // copies the value out when out is given. Answers the parse flags.
  int readValue(busValue* out = nullptr);
  // The radix becomes the field's and the value is shown again in it.
  void setRadix(int radix);
  // A notification of an edit box; other control ids are ignored.
  void notify(int controlId, int code);

  const busValue& value() const { return value_; }
  int signMode() const { return signMode_; }
  int radix() const { return radix_; }

 private:
  DigitalValueBox* box_;
  busValue value_;
  int signMode_;
  int radix_;
};
