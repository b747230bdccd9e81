// The digital value: its states, arithmetic and the texts of the four
// radices. Values in the comments are written most significant bit first.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "tivak/model/bus_value.h"

namespace bus_value_test {

// A value from a text of state characters, most significant first.
busValue Bits(const std::string& states) {
  // The position in chars is the state's number, so X is stored as 2 and Z as 5. The first
  // character goes to the top bit: in "1X01" the 1 at index 0 lands in bit 3.
  busValue v(static_cast<int>(states.size()));
  const std::string chars = "01XRFZ";
  for (std::size_t i = 0; i < states.size(); ++i)
    v.set(static_cast<int>(states.size() - 1 - i), static_cast<std::uint8_t>(chars.find(states[i])));
  return v;
}

// The inverse of Bits, from the top bit down; a value of width 0 gives an empty text.
std::string States(const busValue& v) {
  std::string s;
  for (int i = v.width() - 1; i >= 0; --i) s += busStateChar(v.get(i));
  return s;
}

// The buffer has one byte more than the size passed on, so size 0 still has a valid pointer;
// nothing is then read from it. The default 300 holds 255 binary digits and the NUL.
std::string Format(const busValue& v, int radix, int* flags = nullptr, bool compact = false, std::size_t size = 300) {
  std::vector<char> buffer(size + 1, '#');
  const int f = compact ? v.formatCompact(buffer.data(), size, radix) : v.format(buffer.data(), size, radix);
  if (flags) *flags = f;
  return size ? std::string(buffer.data()) : std::string();
}

// Digits fill the value from bit 0 up, and what exceeds the width falls away: 1F in 6 bits keeps
// the low six of 0001 1111, which is 011111. Above a short text parse puts 0, while parseCompact
// repeats the state of the top bit read, so 8 in 8 bits becomes 1111 1000. A bad digit in
// hexadecimal turns its four bits into X, but in decimal it is skipped.
TEST(BusValue, ParsesEachRadixIntoTheWidth) {
  struct Case {
    const char* text;
    int radix;
    int width;
    bool compact;
    const char* states;
    int flags;
  } cases[] = {
      {"1F", RADIX_HEX, 8, false, "00011111", 0},
      {"1F", RADIX_HEX, 6, false, "011111", 0},
      {"1F", RADIX_HEX, 3, false, "111", 0},
      {"1f", RADIX_HEX, 8, false, "00011111", 0},
      {"300", RADIX_DEC, 8, false, "00101100", PARSE_TOO_BIG},  // 300 - 256 = 44
      {"12a", RADIX_DEC, 8, false, "00001100", PARSE_BAD_DIGIT},
      {"255", RADIX_DEC, 8, false, "11111111", 0},
      {"R", RADIX_OCT, 6, false, "000RRR", 0},
      {"R", RADIX_OCT, 6, true, "RRRRRR", 0},
      {"Z", RADIX_DEC, 4, true, "ZZZZ", 0},
      // F is the digit fifteen in hexadecimal, its top 1 extended (formatCompact
      // writes 1111 1111 as F); read whole it is 0000 1111.
      {"F", RADIX_HEX, 8, true, "11111111", 0},
      {"F", RADIX_HEX, 8, false, "00001111", 0},
      {"F", RADIX_BIN, 8, true, "FFFFFFFF", 0},
      {"1", RADIX_BIN, 4, true, "1111", 0},
      {"01", RADIX_BIN, 4, true, "0001", 0},
      {"8", RADIX_HEX, 8, true, "11111000", 0},
      {"", RADIX_HEX, 4, true, "0000", 0},
      {"x", RADIX_HEX, 8, true, "XXXXXXXX", 0},  // a lower-case x is a digit, extended
      {"1G", RADIX_HEX, 8, false, "0001XXXX", PARSE_BAD_DIGIT},
      {"7X", RADIX_OCT, 6, false, "111XXX", 0},
      {"10RFZ1", RADIX_BIN, 6, false, "10RFZ1", 0},
      {"Z5", RADIX_HEX, 8, false, "ZZZZ0101", 0},
      {"12345", RADIX_HEX, 8, false, "01000101", 0},  // surplus digits ignored
      {"1F", 7, 8, false, "00000000", 0},
  };
  for (const Case& c : cases) {
    busValue v(c.width);
    // Starting from Z shows up any bit the reader leaves unwritten, since it would not match the 0
    // expected there.
    v.fill(BIT_Z);
    const int flags = c.compact ? v.parseCompact(c.text, c.radix) : v.parse(c.text, c.radix);
    EXPECT_EQ(States(v), c.states) << c.text << " radix " << c.radix;
    EXPECT_EQ(flags, c.flags) << c.text << " radix " << c.radix;
  }
}

TEST(BusValue, TheEndBoundsTheText) {
  busValue v(8);
  const char* text = "1F;H";
  // The end points just past the F, so the semicolon and the H are not read as digits.
  EXPECT_EQ(v.parse(text, RADIX_HEX, text + 2), 0);
  EXPECT_EQ(States(v), "00011111");
}

// A decimal number is taken over the whole bus width, so a wide bus holds
// numbers above 32 bits; only what exceeds the width is flagged.
TEST(BusValue, DecimalTextsFillWideBuses) {
  busValue v(40);
  EXPECT_EQ(v.parse("1099511627775", RADIX_DEC), 0);  // 2^40 - 1
  // Class 7 means that every bit is 1, so this one number checks all 40 bits.
  EXPECT_EQ(v.classify(), 7);
  EXPECT_EQ(v.parse("1099511627776", RADIX_DEC), PARSE_TOO_BIG);  // 2^40 wraps to 0
  EXPECT_EQ(v.classify(), 0);
  EXPECT_EQ(v.parse("4294967296", RADIX_DEC), 0);  // 2^32: only bit 32
  EXPECT_EQ(States(v), "0000000100000000000000000000000000000000");
  // A value without bits can hold only zero, so 0 fits and 1 is already too big.
  busValue none(0);
  EXPECT_EQ(none.parse("0", RADIX_DEC), 0);
  EXPECT_EQ(none.parse("1", RADIX_DEC), PARSE_TOO_BIG);
}

// Text and format are both walked from their last character, each format digit giving the bits its
// text digit takes. In the row with format 21 the last digit stores its one bit, then the 2 is
// refused as a digit width, and the bits above stay 0.
TEST(BusValue, ParsesWithAFormatPerDigit) {
  struct Case {
    const char* text;
    const char* format;
    int width;
    const char* states;
    int flags;
  } cases[] = {
      {"A71", "431", 8, "10101111", 0},  // bit 0: 1, bits 1-3: 7, bits 4-7: A
      {"A71", "431", 12, "000010101111", 0},
      {"F1", "41", 8, "00011111", 0},
      {"51", "21", 4, "0001", PARSE_BAD_FORMAT},
      {"Q", "1", 2, "0X", PARSE_BAD_DIGIT},
      {"R1", "31", 6, "00RRR1", 0},
      {"111", "1", 4, "0001", 0},  // the format is used up first
  };
  for (const Case& c : cases) {
    busValue v(c.width);
    const int flags = v.parseWithFormat(c.text, c.format);
    EXPECT_EQ(flags, c.flags) << c.text << " " << c.format;
    EXPECT_EQ(States(v), c.states) << c.text << " " << c.format;
  }
}

// The compact form drops leading digits that the top bit of the next one would restore. 0000 0000
// 1111 must stay 0F, because a lone F would read back as all ones, while 1111 1111 1000 can shrink
// to F8. Hexadecimal has no digit for four R bits, as F there is fifteen, so they come out as X
// with the mixed flag; octal and binary do have R. In decimal an X bit counts as 0, so 1X1 gives
// 5.
TEST(BusValue, FormatsEachRadix) {
  struct Case {
    const char* states;
    int radix;
    bool compact;
    const char* text;
    int flags;
  } cases[] = {
      {"01X1", RADIX_HEX, false, "X", FORMAT_MIXED},
      {"01X1", RADIX_BIN, false, "01X1", 0},
      {"000000001111", RADIX_HEX, true, "0F", 0},
      {"111111111000", RADIX_HEX, true, "F8", 0},
      {"000000001111", RADIX_HEX, false, "00F", 0},
      {"1111", RADIX_BIN, true, "1", 0},
      {"0001", RADIX_BIN, true, "01", 0},
      {"00011111", RADIX_OCT, false, "037", 0},
      {"RRRRRR", RADIX_OCT, false, "RR", 0},
      {"RRRRRR", RADIX_OCT, true, "R", 0},
      {"RRRR", RADIX_HEX, false, "X", FORMAT_MIXED},
      {"RRRR", RADIX_HEX, true, "X", FORMAT_MIXED},
      {"ZZZZ0101", RADIX_HEX, false, "Z5", 0},
      {"00000000", RADIX_HEX, true, "0", 0},
      {"XXXXXX", RADIX_DEC, true, "X", 0},
      {"ZZ", RADIX_BIN, true, "Z", 0},
      {"FFFF", RADIX_BIN, true, "F", 0},
      {"11111000", RADIX_HEX, true, "F8", 0},
      {"11000", RADIX_HEX, true, "F8", 0},  // the top digit extended with its 1: 1111 1000
      {"10101", RADIX_DEC, false, "21", 0},
      {"1X1", RADIX_DEC, false, "5", FORMAT_NOT_BINARY},
      {"101", 9, false, "101", 0},
  };
  for (const Case& c : cases) {
    int flags = -1;
    // The call fills flags, so this check must come before the one that compares them.
    EXPECT_EQ(Format(Bits(c.states), c.radix, &flags, c.compact), c.text) << c.states << " radix " << c.radix;
    EXPECT_EQ(flags, c.flags) << c.states << " radix " << c.radix;
  }
}

TEST(BusValue, DecimalFormatLosesBitsAbove31) {
  busValue v(40);
  // Bit 35 lies above the 32 bits that the decimal writer takes, so only bit 0 reaches the text,
  // and the flag is the sole sign of the loss.
  v.set(35, BIT_1);
  v.set(0, BIT_1);
  int flags = 0;
  EXPECT_EQ(Format(v, RADIX_DEC, &flags), "1");
  EXPECT_EQ(flags, FORMAT_HIGH_LOST);
}

TEST(BusValue, ASmallBufferCutsTheText) {
  int flags = 0;
  // The low digits are kept.
  EXPECT_EQ(Format(Bits("000100100011"), RADIX_HEX, &flags, false, 3), "23");
  EXPECT_EQ(flags, FORMAT_CUT);
  // Decimal is all or nothing: 255 needs three digits and the NUL, so size 3 gives an empty text
  // rather than 55, and size 4 is just enough.
  EXPECT_EQ(Format(Bits("11111111"), RADIX_DEC, &flags, false, 3), "");
  EXPECT_EQ(flags, FORMAT_CUT);
  EXPECT_EQ(Format(Bits("11111111"), RADIX_DEC, &flags, false, 4), "255");
  EXPECT_EQ(flags, 0);
  // With size 0 there is no room even for the NUL, so the buffer must stay untouched.
  char none[1] = {'#'};
  EXPECT_EQ(Bits("1").format(none, 0, RADIX_BIN), FORMAT_CUT);
  EXPECT_EQ(none[0], '#');
}

// Any state but 1 counts as 0: 1X01 is taken as 1001, so adding 1 gives 1010 and subtracting 1
// gives 1000. The left value keeps its width, and operand bits above it are ignored: 0011 plus
// 110011 adds only the low 0011 and gives 0110.
TEST(BusValue, ArithmeticWrapsAndCountsOnlyOnes) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
  } cases[] = {
      {"1111", "0001", "0000", "1110"},
      {"0000", "0001", "0001", "1111"},
      {"1X01", "0001", "1010", "1000"},
      {"0110", "11", "1001", "0011"},  // a narrower operand counts zero above its width
      {"0011", "110011", "0110", "0000"},
  };
  for (const Case& c : cases) {
    busValue s = Bits(c.a);
    s.increment(Bits(c.b));
    EXPECT_EQ(States(s), c.sum) << c.a << " + " << c.b;
    busValue d = Bits(c.a);
    d.decrement(Bits(c.b));
    EXPECT_EQ(States(d), c.difference) << c.a << " - " << c.b;
  }
  busValue v = Bits("01Z");
  // The answer is true when a bit was neither 0 nor 1; the Z becomes 0. The second call meets only
  // binary bits and answers false.
  EXPECT_TRUE(v.invert());
  EXPECT_EQ(States(v), "100");
  EXPECT_FALSE(v.invert());
  EXPECT_EQ(States(v), "011");
}

// Class 0 is all zeros, the empty value included, 7 is all ones and 1 is a mix of the two; these
// three are the binary ones. Classes 2 to 5 are uniform X, R, F and Z, and 6 is any other mix.
TEST(BusValue, ClassifiesAndCompares) {
  struct Case {
    const char* states;
    int cls;
    bool binary;
  } cases[] = {
      {"", 0, true},     {"0000", 0, true}, {"1111", 7, true}, {"0101", 1, true},  {"XXX", 2, false},
      {"RR", 3, false},  {"F", 4, false},   {"ZZ", 5, false},  {"01X", 6, false}, {"XZ", 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(c.states).classify(), c.cls) << c.states;
    EXPECT_EQ(Bits(c.states).isBinary(), c.binary) << c.states;
  }
  EXPECT_TRUE(Bits("01X").equals(Bits("01X")));
  // Width is part of equality, even when the extra top bit is 0.
  EXPECT_FALSE(Bits("01X").equals(Bits("001X")));
  EXPECT_FALSE(Bits("01X").equals(Bits("01Z")));
}

TEST(BusValue, StorageOperationsKeepTheirWidths) {
  busValue v = Bits("1X01");
  // Resizing works at the top end: new bits are 0, and shrinking keeps the low bits.
  v.resize(6);
  EXPECT_EQ(States(v), "001X01");
  v.resize(2);
  EXPECT_EQ(States(v), "01");
  // Bit 5 is now outside the width: reading it gives 0, and writing there or at a negative index
  // does nothing.
  EXPECT_EQ(v.get(5), BIT_0);
  v.set(5, BIT_1);
  v.set(-1, BIT_1);
  EXPECT_EQ(States(v), "01");

  busValue keep = Bits("ZZZZZZ");
  // Only the low bits are taken over: a shorter source is padded with 0, and a longer one loses
  // its top bits. Plain assign takes the source's width too.
  keep.assignKeepWidth(Bits("1X"));
  EXPECT_EQ(States(keep), "00001X");
  keep.assignKeepWidth(Bits("10101010"));
  EXPECT_EQ(States(keep), "101010");
  keep.assign(Bits("1X"));
  EXPECT_EQ(States(keep), "1X");

  busValue slice = Bits("ZZZZZZ");
  slice.copySlice(Bits("10X1"), 1, 2, 3);  // bits 1, 2 (X, 0) into 3, 4
  EXPECT_EQ(States(slice), "Z0XZZZ");
  // Count 0 stands for 4 here, so source bits 2 to 5 go to 4 to 7. Bits 4 and 5 receive 0 and 1;
  // targets 6 and 7 do not exist.
  slice.copySlice(Bits("10X1"), 2, 0, 4);  // count 0: the source's width; beyond it 0, beyond this skipped
  EXPECT_EQ(States(slice), "10XZZZ");
  slice.fill(BIT_R);
  EXPECT_EQ(States(slice), "RRRRRR");
  EXPECT_EQ(busStateChar(6), 'X');
  EXPECT_EQ(busStateChar(7), 'X');
}

// What formatCompact writes, parseCompact reads back, over every value of
// a few widths and a spread of mixed states.
TEST(BusValue, CompactTextsReadBackTheSameValue) {
  const std::uint8_t states[] = {BIT_0, BIT_1, BIT_X, BIT_Z};
  for (int width : {1, 2, 3, 5, 7}) {
    int count = 1;
    for (int i = 0; i < width; ++i) count *= 4;
    for (int n = 0; n < count; ++n) {
      busValue v(width);
      // The number n is read in base 4, one digit for each bit, so every combination comes up
      // once. For n = 6 bit 0 gets digit 2, an X, and bit 1 gets digit 1, a 1.
      for (int i = 0, m = n; i < width; ++i, m /= 4) v.set(i, states[m % 4]);
      for (int radix : {RADIX_HEX, RADIX_OCT, RADIX_BIN}) {
        char text[300];
        if (v.formatCompact(text, sizeof text, radix) != 0) continue;  // a mixed digit cannot come back
        busValue back(width);
        // R is not among the states tried, so a bit that parseCompact fails to write makes the
        // comparison fail.
        back.fill(BIT_R);
        EXPECT_EQ(back.parseCompact(text, radix), 0) << text;
        EXPECT_TRUE(back.equals(v)) << States(v) << " radix " << radix << " as " << text << " -> " << States(back);
      }
    }
  }
}

// 1,000 random values of 1 to 255 bits whose texts, sums and differences
// Python worked out with its own integers (int(s, base), format).
TEST(BusValue, RandomValuesAgreeWithPython) {
  const std::string script = kstv::testing::SourceDir() + "/tivak/model/tests/bus_value_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script}, &out), 0) << out;
  std::istringstream lines(out);
  int checked = 0;
  int w = 0;
  std::string bin, hex, oct, dec, over, other, sum, difference;
  // Each record is nine fields split by white space, and the loop ends at the first one that
  // cannot be read in full.
  while (lines >> w >> bin >> hex >> oct >> dec >> over >> other >> sum >> difference) {
    ++checked;
    busValue v(w);
    ASSERT_EQ(v.parse(bin.c_str(), RADIX_BIN), 0);
    EXPECT_EQ(Format(v, RADIX_BIN), bin);
    EXPECT_EQ(Format(v, RADIX_HEX), hex);
    EXPECT_EQ(Format(v, RADIX_OCT), oct);
    // The decimal writer covers only 32 bits, so wider values skip this check, yet their decimal
    // text is still parsed below.
    if (w <= 32) {
      EXPECT_EQ(Format(v, RADIX_DEC), dec) << w;
    }
    for (auto [text, radix] : {std::pair{hex, RADIX_HEX}, {oct, RADIX_OCT}, {dec, RADIX_DEC}}) {
      busValue back(w);
      EXPECT_EQ(back.parse(text.c_str(), radix), 0) << text;
      EXPECT_TRUE(back.equals(v)) << text << " radix " << radix;
    }
    busValue wrapped(w);
    // The number in over exceeds the width but wraps to the same bits, so the flag and the value
    // are checked together.
    EXPECT_EQ(wrapped.parse(over.c_str(), RADIX_DEC), PARSE_TOO_BIG) << over;
    EXPECT_TRUE(wrapped.equals(v)) << over;
    busValue operand(w);
    ASSERT_EQ(operand.parse(other.c_str(), RADIX_BIN), 0);
    // Sum and difference each work on a copy, because increment and decrement change the value in
    // place.
    busValue s = v;
    s.increment(operand);
    EXPECT_EQ(Format(s, RADIX_BIN), sum);
    busValue d = v;
    d.decrement(operand);
    EXPECT_EQ(Format(d, RADIX_BIN), difference);
  }
  // Without this count, empty or broken script output would pass with nothing compared.
  EXPECT_EQ(checked, 1000);
}

}  // namespace bus_value_test
