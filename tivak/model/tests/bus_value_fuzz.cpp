// The fuzz entry of the digital value's text readers.
#include "tivak/model/tests/bus_value_fuzz.h"

#include <cstdlib>
#include <string>

#include "tivak/model/bus_value.h"

namespace {

// Checks that a reader kept the width and stored only known states, the first test after each of
// the three readers in BusValueFuzzOne. ReadsBack then writes the value and parses it again. One
// value passes through all readers in turn, so each starts from what the last one left, and the
// tens digit of a failure code tells the reader.
bool Sound(const busValue& v, int width) {
  if (v.width() != width) return false;
  for (int i = 0; i < width; ++i)
    if (v.get(i) > BIT_Z) return false;
  return true;
}

// The binary text always reads back; the compact text does whenever it was
// written without a mixed digit.
int ReadsBack(const busValue& v, int radix) {
  char text[300];
  if (v.format(text, sizeof text, RADIX_BIN) != 0) return 1;
  busValue back(v.width());
  if (back.parse(text, RADIX_BIN) != 0 || !back.equals(v)) return 2;
  // Text is reused here, since the binary form has already been checked. A nonzero formatCompact
  // answer skips the comparison.
  if (radix != RADIX_DEC && v.formatCompact(text, sizeof text, radix) == 0) {
    busValue compact(v.width());
    if (compact.parseCompact(text, radix) != 0 || !compact.equals(v)) return 3;
  }
  return 0;
}

}  // namespace

int BusValueFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Bytes 0 and 255 both give width 1, and 254 gives 255.
  const int width = 1 + data[0] % 255;
  const int radix = data[1] % 6;
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t nul = rest.find('\0');
  const std::string text = rest.substr(0, nul);
  // A NUL as the last byte leaves an empty format.
  const std::string format = nul == std::string::npos ? std::string("4") : std::string(rest.c_str() + nul + 1);

  busValue v(width);
  int flags = v.parse(text.data(), radix, text.data() + text.size());
  if ((flags & ~(PARSE_TOO_BIG | PARSE_BAD_DIGIT)) || !Sound(v, width)) return 10;
  // Surplus digits are ignored outside decimal, so only decimal may answer too big.
  if (radix != RADIX_DEC && (flags & PARSE_TOO_BIG)) return 11;
  if (int r = ReadsBack(v, radix)) return 10 + r;

  flags = v.parseCompact(text.data(), radix, text.data() + text.size());
  if ((flags & ~(PARSE_TOO_BIG | PARSE_BAD_DIGIT)) || !Sound(v, width)) return 20;
  if (int r = ReadsBack(v, radix)) return 20 + r;

  flags = v.parseWithFormat(text.data(), format.c_str(), text.data() + text.size());
  if ((flags & ~(PARSE_BAD_DIGIT | PARSE_BAD_FORMAT)) || !Sound(v, width)) return 30;
  if (int r = ReadsBack(v, RADIX_HEX)) return 30 + r;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (BusValueFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
