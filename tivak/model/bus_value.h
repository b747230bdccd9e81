// A digital value of a stimulus: one state per bit of the bus, with the
// arithmetic the transitions need and the text forms of the four radices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The states a bit can hold (one byte per bit).
constexpr std::uint8_t BIT_0 = 0;  // logic low
constexpr std::uint8_t BIT_1 = 1;  // logic high
constexpr std::uint8_t BIT_X = 2;  // undetermined
constexpr std::uint8_t BIT_R = 3;  // rising
constexpr std::uint8_t BIT_F = 4;  // falling
constexpr std::uint8_t BIT_Z = 5;  // high impedance

// The radices of value texts; any other code formats like binary.
enum Radix : int { RADIX_HEX = 1, RADIX_DEC = 2, RADIX_OCT = 3, RADIX_BIN = 4 };

// Flags the parses answer (0 when all went well).
enum : int {
  PARSE_TOO_BIG = 1,     // the decimal number does not fit in the width
  PARSE_BAD_DIGIT = 2,   // a character outside the radix's digits
  PARSE_BAD_FORMAT = 4,  // a format character other than 1, 3 and 4
};

// Flags the formats answer (0 when all went well).
enum : int {
  FORMAT_CUT = 1,         // the buffer was too small, or the decimal print failed
  FORMAT_HIGH_LOST = 8,   // a 1 bit above bit 31 was lost in decimal
  FORMAT_NOT_BINARY = 0x20,  // a state other than 0 and 1 was printed as 0 in decimal
  FORMAT_MIXED = 0x40,    // a digit mixed X, R, F or Z with other states: printed as X
};

// The character a state prints as: "01XRFZXX" (6 and 7 print as X).
char busStateChar(std::uint8_t state);

class busValue {
 public:
  // n bits, every one 0 (a negative n gives width 0).
  explicit busValue(int n = 0);
  busValue(const busValue& other) = default;
  busValue& operator=(const busValue& other) = default;

  int width() const { return static_cast<int>(bits_.size()); }
  // The states, bits()[0] the least significant bit.
  const std::uint8_t* bits() const { return bits_.data(); }

  // Takes the other's width and every state.
  void assign(const busValue& other);
  // Keeps this width: the bits both have are copied, bits beyond the
  // other's width become 0.
  void assignKeepWidth(const busValue& other);
  // Bit to + i takes the other's bit from + i (0 beyond its width) for i
  // below count (0 means the other's width); bits outside this value are
  // skipped.
  void copySlice(const busValue& other, int from, int count, int to);
  // Keeps the low bits; new high bits are 0.
  void resize(int n);
  void fill(std::uint8_t state);
  // 0 outside the value.
  std::uint8_t get(int pos) const;
  // A position outside the value changes nothing.
  void set(int pos, std::uint8_t state);

  bool equals(const busValue& other) const;
  bool operator==(const busValue& other) const { return equals(other); }
  // Every bit 0 or 1 (true for width 0).
  bool isBinary() const;
  // 0 all 0 (and width 0), 7 all 1, 1 a mix of 0 and 1 only, 2 all X,
  // 3 all R, 4 all F, 5 all Z, 6 any other mixture.
  int classify() const;

  // this + other and this - other in this width; only state 1 counts as a
  // one; the carry or borrow out of the top is dropped.
  void increment(const busValue& other);
  void decrement(const busValue& other);
  // 0 becomes 1, every other state 0; true when a bit held neither 0 nor 1.
  bool invert();

  // Texts run from text to end (a null end: to the terminating NUL). They
  // answer PARSE_* flags.
  // The whole width from the text in the radix.
  int parse(const char* text, int radix, const char* end = nullptr);
  // Each digit in the radix its format character names (1 binary, 3
  // octal, 4 hexadecimal), pairing text and format from their ends.
  int parseWithFormat(const char* text, const char* format, const char* end = nullptr);
  // As parse, but the most significant digit's top state fills the bits
  // above it; a lone X, R, Z, 0 (or F outside hexadecimal) fills every bit.
  int parseCompact(const char* text, int radix, const char* end = nullptr);

  // The full-width text, most significant digit first, NUL-terminated in
  // at most size bytes. They answer FORMAT_* flags.
  int format(char* buffer, std::size_t size, int radix) const;
  // The shortest text parseCompact reads back to this value.
  int formatCompact(char* buffer, std::size_t size, int radix) const;

 private:
  std::vector<std::uint8_t> bits_;
};
