// The digital value of a stimulus and its text forms.
#include "tivak/model/bus_value.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kStateChars[] = "01XRFZXX";
constexpr char kBinDigits[] = "X01RFZ";
constexpr char kOctDigits[] = "X01234567RFZ";
constexpr char kHexDigits[] = "X0123456789ABCDEFZ";
constexpr char kValueChars[] = "0123456789ABCDEF";

const char* TextEnd(const char* text, const char* end) {
  if (end) return end;
  return text + std::strlen(text);
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The digit size of a radix in bits and its alphabet; 0 for a radix that
// parses nothing.
int DigitSize(int radix, const char** alphabet) {
  switch (radix) {
    case RADIX_HEX:
      *alphabet = kHexDigits;
      return 4;
    case RADIX_OCT:
      *alphabet = kOctDigits;
      return 3;
    case RADIX_BIN:
      *alphabet = kBinDigits;
      return 1;
    default:
      *alphabet = nullptr;
      return 0;
  }
}

// The states of the digit at position pos of an alphabet of digit size
// size: the first entry is all X, then the values 0 to 2^size - 1 by their
// bits, then (octal and binary) R, F and Z; hexadecimal ends with Z.
void DigitStates(int size, int pos, std::uint8_t* states) {
  std::uint8_t uniform = BIT_0;
  const int values = 1 << size;
  if (pos == 0) {
    uniform = BIT_X;
  } else if (pos <= values) {
    for (int b = 0; b < size; ++b) states[b] = ((pos - 1) >> b) & 1 ? BIT_1 : BIT_0;
    return;
  } else if (size == 4) {
    uniform = BIT_Z;
  } else {
    static constexpr std::uint8_t kTail[] = {BIT_R, BIT_F, BIT_Z};
    uniform = kTail[pos - values - 1];
  }
  for (int b = 0; b < size; ++b) states[b] = uniform;
}

// The position of c in the alphabet (upper case taken), -1 when missing.
int DigitPos(const char* alphabet, char c) {
  const char u = Upper(c);
  if (u == '\0') return -1;
  const char* at = std::strchr(alphabet, u);
  return at ? static_cast<int>(at - alphabet) : -1;
}

// The character of one digit of states (size of them) in a radix of digit
// size digitSize; FORMAT_MIXED is or-ed into flags when the digit cannot
// be written.
char DigitChar(const std::uint8_t* states, int size, int digitSize, int* flags) {
  const std::uint8_t first = states[0];
  bool uniform = true;
  bool binary = true;
  unsigned value = 0;
  for (int b = 0; b < size; ++b) {
    if (states[b] != first) uniform = false;
    if (states[b] > BIT_1) binary = false;
    if (states[b] == BIT_1) value |= 1u << b;
  }
  if (binary) return kValueChars[value];
  if (uniform) {
    if (first == BIT_X || first == BIT_Z) return kStateChars[first];
    if ((first == BIT_R || first == BIT_F) && digitSize != 4) return kStateChars[first];
  }
  *flags |= FORMAT_MIXED;
  return 'X';
}

int DigitSizeForFormat(int radix) {
  if (radix == RADIX_HEX) return 4;
  if (radix == RADIX_OCT) return 3;
  return 1;
}

// Copies the least significant size - 1 characters of the digits (most
// significant first) into the buffer; FORMAT_CUT when some did not fit.
int CopyDigits(const std::string& digits, char* buffer, std::size_t size) {
  if (size == 0) return FORMAT_CUT;
  const std::size_t room = size - 1;
  if (digits.size() <= room) {
    std::memcpy(buffer, digits.data(), digits.size());
    buffer[digits.size()] = '\0';
    return 0;
  }
  std::memcpy(buffer, digits.data() + (digits.size() - room), room);
  buffer[room] = '\0';
  return FORMAT_CUT;
}

}  // namespace

char busStateChar(std::uint8_t state) { return kStateChars[state & 7]; }

busValue::busValue(int n) : bits_(static_cast<std::size_t>(std::max(n, 0)), BIT_0) {}

void busValue::assign(const busValue& other) { bits_ = other.bits_; }

void busValue::assignKeepWidth(const busValue& other) {
  for (int i = 0; i < width(); ++i) bits_[i] = other.get(i);
}

void busValue::copySlice(const busValue& other, int from, int count, int to) {
  if (count == 0) count = other.width();
  for (int i = 0; i < count; ++i) {
    const long target = static_cast<long>(to) + i;
    if (target < 0 || target >= width()) continue;
    const long source = static_cast<long>(from) + i;
    bits_[target] = (source >= 0 && source < other.width()) ? other.bits_[source] : BIT_0;
  }
}

void busValue::resize(int n) { bits_.resize(static_cast<std::size_t>(std::max(n, 0)), BIT_0); }

void busValue::fill(std::uint8_t state) { std::fill(bits_.begin(), bits_.end(), state); }

std::uint8_t busValue::get(int pos) const {
  return (pos >= 0 && pos < width()) ? bits_[pos] : BIT_0;
}

void busValue::set(int pos, std::uint8_t state) {
  if (pos >= 0 && pos < width()) bits_[pos] = state;
}

bool busValue::equals(const busValue& other) const { return bits_ == other.bits_; }

bool busValue::isBinary() const {
  for (std::uint8_t s : bits_)
    if (s > BIT_1) return false;
  return true;
}

int busValue::classify() const {
  if (bits_.empty()) return 0;
  const std::uint8_t first = bits_[0];
  bool uniform = true;
  bool binary = true;
  for (std::uint8_t s : bits_) {
    if (s != first) uniform = false;
    if (s > BIT_1) binary = false;
  }
  if (uniform) {
    switch (first) {
      case BIT_0: return 0;
      case BIT_1: return 7;
      case BIT_X: return 2;
      case BIT_R: return 3;
      case BIT_F: return 4;
      case BIT_Z: return 5;
      default: return 6;
    }
  }
  return binary ? 1 : 6;
}

void busValue::increment(const busValue& other) {
  int carry = 0;
  for (int i = 0; i < width(); ++i) {
    const int sum = (bits_[i] == BIT_1) + (other.get(i) == BIT_1) + carry;
    bits_[i] = (sum & 1) ? BIT_1 : BIT_0;
    carry = sum >> 1;
  }
}

void busValue::decrement(const busValue& other) {
  int borrow = 0;
  for (int i = 0; i < width(); ++i) {
    int diff = (bits_[i] == BIT_1) - (other.get(i) == BIT_1) - borrow;
    borrow = diff < 0;
    if (diff < 0) diff += 2;
    bits_[i] = diff ? BIT_1 : BIT_0;
  }
}

bool busValue::invert() {
  bool other = false;
  for (std::uint8_t& s : bits_) {
    if (s > BIT_1) other = true;
    s = (s == BIT_0) ? BIT_1 : BIT_0;
  }
  return other;
}

int busValue::parse(const char* text, int radix, const char* end) {
  end = TextEnd(text, end);
  int flags = 0;
  fill(BIT_0);
  if (radix == RADIX_DEC) {
    // The number is kept in 32-bit limbs of the bus width itself, so a
    // wide bus takes the whole number; what does not fit is flagged.
    const int n = width();
    std::vector<std::uint32_t> limbs(static_cast<std::size_t>((n + 31) / 32), 0);
    const int topBits = n % 32;
    const std::uint32_t topMask = topBits ? ((1u << topBits) - 1) : 0xFFFFFFFFu;
    for (const char* p = text; p < end; ++p) {
      if (*p < '0' || *p > '9') {
        flags |= PARSE_BAD_DIGIT;
        continue;
      }
      std::uint64_t carry = static_cast<std::uint64_t>(*p - '0');
      for (std::uint32_t& limb : limbs) {
        const std::uint64_t v = static_cast<std::uint64_t>(limb) * 10 + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32;
      }
      if (limbs.empty()) {
        if (carry) flags |= PARSE_TOO_BIG;
        continue;
      }
      if (carry || (limbs.back() & ~topMask)) flags |= PARSE_TOO_BIG;
      limbs.back() &= topMask;
    }
    for (int i = 0; i < n; ++i)
      if ((limbs[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1) bits_[i] = BIT_1;
    return flags;
  }
  const char* alphabet = nullptr;
  const int size = DigitSize(radix, &alphabet);
  if (size == 0) return flags;
  int at = 0;
  for (const char* p = end; p > text && at < width();) {
    --p;
    int pos = DigitPos(alphabet, *p);
    if (pos < 0) {
      flags |= PARSE_BAD_DIGIT;
      pos = 0;
    }
    std::uint8_t states[4];
    DigitStates(size, pos, states);
    for (int b = 0; b < size && at < width(); ++b) bits_[at++] = states[b];
  }
  return flags;
}

int busValue::parseWithFormat(const char* text, const char* format, const char* end) {
  end = TextEnd(text, end);
  const char* formatEnd = format + std::strlen(format);
  int flags = 0;
  fill(BIT_0);
  int at = 0;
  const char* p = end;
  const char* f = formatEnd;
  while (at < width() && p > text && f > format) {
    --p;
    --f;
    const char* alphabet = nullptr;
    int size = 0;
    switch (*f) {
      case '1': size = DigitSize(RADIX_BIN, &alphabet); break;
      case '3': size = DigitSize(RADIX_OCT, &alphabet); break;
      case '4': size = DigitSize(RADIX_HEX, &alphabet); break;
      default: flags |= PARSE_BAD_FORMAT; continue;
    }
    int pos = DigitPos(alphabet, *p);
    if (pos < 0) {
      flags |= PARSE_BAD_DIGIT;
      pos = 0;
    }
    std::uint8_t states[4];
    DigitStates(size, pos, states);
    for (int b = 0; b < size && at < width(); ++b) bits_[at++] = states[b];
  }
  return flags;
}

int busValue::parseCompact(const char* text, int radix, const char* end) {
  end = TextEnd(text, end);
  if (end - text == 1) {
    const char c = *text;
    if (c == 'X' || c == 'R' || c == 'Z' || c == '0' || (c == 'F' && radix != RADIX_HEX)) {
      fill(c == '0' ? BIT_0 : static_cast<std::uint8_t>(std::strchr(kStateChars, c) - kStateChars));
      return 0;
    }
  }
  if (radix == RADIX_DEC) return parse(text, radix, end);
  int flags = 0;
  fill(BIT_0);
  const char* alphabet = nullptr;
  const int size = DigitSize(radix, &alphabet);
  if (size == 0) return flags;
  int at = 0;
  std::uint8_t top = BIT_0;
  const char* p = end;
  while (p > text && at < width()) {
    --p;
    int pos = DigitPos(alphabet, *p);
    if (pos < 0) {
      flags |= PARSE_BAD_DIGIT;
      pos = 0;
    }
    std::uint8_t states[4];
    DigitStates(size, pos, states);
    for (int b = 0; b < size && at < width(); ++b) bits_[at++] = states[b];
    top = states[size - 1];
  }
  for (; at < width(); ++at) bits_[at] = top;
  return flags;
}

int busValue::format(char* buffer, std::size_t size, int radix) const {
  int flags = 0;
  if (radix == RADIX_DEC) {
    unsigned long value = 0;
    for (int i = width() - 1; i >= 0; --i) {
      const std::uint8_t s = bits_[i];
      if (s > BIT_1) flags |= FORMAT_NOT_BINARY;
      if (s == BIT_1) {
        if (i > 31)
          flags |= FORMAT_HIGH_LOST;
        else
          value |= 1ul << i;
      }
    }
    const int n = size ? std::snprintf(buffer, size, "%lu", value) : -1;
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
      if (size) buffer[0] = '\0';
      flags |= FORMAT_CUT;
    }
    return flags;
  }
  const int digitSize = DigitSizeForFormat(radix);
  std::string digits;
  for (int i = 0; i < width(); i += digitSize) {
    const int n = std::min(digitSize, width() - i);
    digits.push_back(DigitChar(&bits_[i], n, digitSize, &flags));
  }
  std::reverse(digits.begin(), digits.end());
  return flags | CopyDigits(digits, buffer, size);
}

int busValue::formatCompact(char* buffer, std::size_t size, int radix) const {
  char single = '\0';
  switch (classify()) {
    case 0: single = '0'; break;
    case 2: single = 'X'; break;
    case 5: single = 'Z'; break;
    case 3: single = radix == RADIX_HEX ? '\0' : 'R'; break;
    case 4: single = radix == RADIX_HEX ? '\0' : 'F'; break;
    default: break;
  }
  if (single) return CopyDigits(std::string(1, single), buffer, size);
  if (radix == RADIX_DEC) return format(buffer, size, radix);
  int flags = 0;
  const int digitSize = DigitSizeForFormat(radix);
  const std::uint8_t top = bits_.empty() ? BIT_0 : bits_.back();
  std::string digits;  // least significant first
  for (int i = 0; i < width(); i += digitSize) {
    std::uint8_t states[4];
    for (int b = 0; b < digitSize; ++b) states[b] = (i + b < width()) ? bits_[i + b] : top;
    digits.push_back(DigitChar(states, digitSize, digitSize, &flags));
  }
  const char ones = kValueChars[(1 << digitSize) - 1];
  while (digits.size() > 1) {
    const char msd = digits[digits.size() - 1];
    const bool droppable = msd == '0' || msd == 'X' || msd == 'R' || msd == 'F' || msd == 'Z' || msd == ones;
    if (!droppable || digits[digits.size() - 2] != msd) break;
    digits.pop_back();
  }
  std::reverse(digits.begin(), digits.end());
  return flags | CopyDigits(digits, buffer, size);
}
