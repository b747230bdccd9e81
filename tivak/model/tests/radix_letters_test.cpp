// Radix letters and the digital value field's text, shown and read back.
#include <gtest/gtest.h>

#include <string>

#include "tivak/model/bus_value.h"
#include "tivak/model/radix_letters.h"

namespace radix_letters_test {

TEST(RadixLetters, LettersAndRadicesMap) {
  const char* letters = "HhXxDdOo8BbQ0";
  const int radices[] = {1, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 0, 0};
  for (int i = 0; letters[i]; ++i) EXPECT_EQ(RadixFromLetter(letters[i]), radices[i]) << letters[i];
  EXPECT_EQ(RadixFromLetter('\0'), 0);
  const char written[] = {0, 'H', 'D', 'O', 'B', 0};
  for (int r = 0; r <= 5; ++r) EXPECT_EQ(RadixLetter(r), written[r]) << r;
}

TEST(RadixLetters, SplitsDigitsFromTheirRadix) {
  struct Case {
    const char* text;
    int radix;
    const char* digits;
  } cases[] = {
      {"FF;H", 1, "FF"},      {"FF:h", 1, "FF"},     {"'FF'x", 1, "FF"},  {"1010", 0, "1010"},
      {"'1:0;B", 0, "1"},     {"'10;B", 4, "10"},    {"12;Q", 0, "12"},   {"12;", 0, "12"},
      {"1:2;D", 0, "1"},      {"7;8", 3, "7"},       {"", 0, ""},         {"'", 0, ""},
      {"'a;b'D", 2, "a;b"},
  };
  for (const Case& c : cases) {
    const char* start = nullptr;
    int length = -1;
    EXPECT_EQ(ParseRadixSuffix(c.text, &start, &length), c.radix) << c.text;
    EXPECT_EQ(std::string(start, static_cast<std::size_t>(length)), c.digits) << c.text;
  }
}

TEST(DigitalValueField, ReadsSignRadixAndNamedValues) {
  struct Case {
    const char* typed;
    int sign;
    int radix;
    const char* shown;
  } cases[] = {
      {"+5", FIELD_INCREMENT, RADIX_DEC, "+5;D"},
      {"  -1F;h\t", FIELD_DECREMENT, RADIX_HEX, "-1F;H"},
      // The letter must follow the ";": read in decimal, where F and the blank are skipped.
      {"1F ; H", FIELD_PLAIN, RADIX_DEC, "1;D"},
      {"1F;H", FIELD_PLAIN, RADIX_HEX, "1F;H"},
      {"'101'B", FIELD_PLAIN, RADIX_BIN, "101;B"},  // the top 1 extends: 1111 1101
      {"all bits 1", FIELD_PLAIN, RADIX_DEC, "All bits 1"},
      {"z (high impedance)", FIELD_PLAIN, RADIX_DEC, "Z (High Impedance)"},
      {"0", FIELD_PLAIN, RADIX_DEC, "0"},
      {"X;O", FIELD_PLAIN, RADIX_OCT, "X (Unknown)"},
  };
  for (const Case& c : cases) {
    busValue v(8);
    int sign = 0;
    int radix = RADIX_DEC;
    ReadDigitalFieldText(c.typed, RADIX_DEC, &v, &sign, &radix);
    EXPECT_EQ(sign, c.sign) << c.typed;
    EXPECT_EQ(radix, c.radix) << c.typed;
    EXPECT_EQ(DigitalFieldText(v, sign, radix), c.shown) << c.typed;
  }
}

// A value the chosen radix cannot write comes back in one that can, so
// that reading the shown text gives the value again.
TEST(DigitalValueField, ShowsInARadixThatCanWriteTheValue) {
  struct Case {
    const char* bits;  // most significant first
    int radix;
    const char* shown;
  } cases[] = {
      {"0000XXXX", RADIX_OCT, "0X;H"},
      {"0000XXXX", RADIX_DEC, "0X;H"},
      {"00001X01", RADIX_DEC, "01X01;B"},
      {"00001X01", RADIX_HEX, "01X01;B"},
      {"00101100", RADIX_OCT, "054;O"},
  };
  for (const Case& c : cases) {
    busValue v(8);
    for (int i = 0; i < 8; ++i) v.set(7 - i, static_cast<std::uint8_t>(std::string("01XRFZ").find(c.bits[i])));
    const std::string shown = DigitalFieldText(v, FIELD_PLAIN, c.radix);
    EXPECT_EQ(shown, c.shown) << c.bits;
    busValue back(8);
    int sign = 0;
    int radix = 0;
    EXPECT_EQ(ReadDigitalFieldText(shown.c_str(), c.radix, &back, &sign, &radix), 0) << shown;
    EXPECT_TRUE(back.equals(v)) << shown;
  }
  // 40 bits with bit 35 set: decimal would drop it, hexadecimal keeps it.
  busValue wide(40);
  wide.set(35, BIT_1);
  wide.set(0, BIT_1);
  EXPECT_EQ(DigitalFieldText(wide, FIELD_PLAIN, RADIX_DEC), "0800000001;H");
}

}  // namespace radix_letters_test
