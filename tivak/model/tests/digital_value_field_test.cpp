// The toolbar's value field over an edit box double: typing, focus,
// Enter and Escape.
#include <gtest/gtest.h>

#include <string>

#include "tivak/model/bus_value.h"
#include "tivak/model/digital_value_field.h"
#include "tivak/model/radix_letters.h"
#include "tivak/model/stim_options.h"

namespace digital_value_field_test {

struct BoxDouble : DigitalValueBox {
  std::string typed;
  bool shown = true;
  int selections = 0;
  int focusGiven = 0;
  std::string text() const override { return typed; }
  void setText(const std::string& t) override { typed = t; }
  void selectAll() override { ++selections; }
  bool visible() const override { return shown; }
  void focusPlotWindow() override { ++focusGiven; }
};

// The editor's options for one test, their bus radix set.
struct RadixSetting {
  explicit RadixSetting(int radix) {
    options.busRadixDefault.m_value = radix;
    setStimEditorOptions(&options);
  }
  ~RadixSetting() { setStimEditorOptions(nullptr); }
  stimOptions options;
};

TEST(DigitalValueField, LosingTheFocusReadsAndShowsTheNormalText) {
  RadixSetting setting(RADIX_DEC);
  BoxDouble box;
  DigitalValueField field(&box);
  EXPECT_EQ(box.typed, "0");  // the empty value is shown on creation
  EXPECT_EQ(field.radix(), RADIX_DEC);
  EXPECT_EQ(field.value().width(), 255);
  field.notify(DigitalValueField::kEditId, DigitalValueField::kGotFocus);
  EXPECT_EQ(box.selections, 1);
  box.typed = "  +5 ";
  field.notify(DigitalValueField::kEditId, DigitalValueField::kLostFocus);
  EXPECT_EQ(field.signMode(), FIELD_INCREMENT);
  EXPECT_EQ(box.typed, "+5;D");
  busValue out(4);
  field.readValue(&out);
  EXPECT_EQ(out.width(), 255);
  EXPECT_EQ(out.get(0), BIT_1);
  EXPECT_EQ(out.get(1), BIT_0);
  EXPECT_EQ(out.get(2), BIT_1);
  EXPECT_EQ(out.get(3), BIT_0);

  box.typed = "-1f;h";
  field.notify(DigitalValueField::kEditId, DigitalValueField::kLostFocus);
  EXPECT_EQ(field.radix(), RADIX_HEX);
  EXPECT_EQ(box.typed, "-01F;H");  // leading 0 digits dropped down to the one before the 1
  field.setRadix(RADIX_OCT);
  EXPECT_EQ(box.typed, "-037;O");  // 0x1F = 31 = octal 37, its top 0 kept

  // A text without a letter is read in the setting as it is now.
  setting.options.busRadixDefault.m_value = RADIX_BIN;
  box.typed = "10";
  field.notify(DigitalValueField::kEditId, DigitalValueField::kLostFocus);
  EXPECT_EQ(field.radix(), RADIX_BIN);
  EXPECT_EQ(box.typed, "10;B");
}

TEST(DigitalValueField, EscapeDropsTheTypedTextAndEnterLeavesTheBox) {
  RadixSetting setting(RADIX_HEX);
  BoxDouble box;
  DigitalValueField field(&box);
  box.typed = "A5";  // the top 1 of A fills the bits above
  field.readValue();
  field.show();
  EXPECT_EQ(box.typed, "FA5;H");
  box.typed = "0A5";
  field.readValue();
  field.show();
  EXPECT_EQ(box.typed, "0A5;H");
  box.typed = "77";
  field.notify(DigitalValueField::kEditId, DigitalValueField::kEscape);
  EXPECT_EQ(box.typed, "0A5;H");
  EXPECT_EQ(box.focusGiven, 1);
  field.notify(DigitalValueField::kEditId, DigitalValueField::kEnter);
  EXPECT_EQ(box.focusGiven, 2);
  field.notify(DigitalValueField::kEditId + 1, DigitalValueField::kEscape);  // another control
  EXPECT_EQ(box.focusGiven, 2);
  // A hidden field reads nothing.
  box.shown = false;
  box.typed = "Z (High Impedance)";
  field.readValue();
  EXPECT_EQ(field.value().get(0), BIT_1);  // still A5
  box.shown = true;
  field.notify(DigitalValueField::kEditId, DigitalValueField::kLostFocus);
  EXPECT_EQ(field.value().classify(), 5);
  EXPECT_EQ(box.typed, "Z (High Impedance)");
  busValue x(3);
  x.fill(BIT_X);
  field.show(&x);
  EXPECT_EQ(box.typed, "X (Unknown)");
  EXPECT_EQ(field.value().width(), 3);
}

}  // namespace digital_value_field_test
