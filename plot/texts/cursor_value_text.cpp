// Cursor value texts.
#include "plot/texts/cursor_value_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/engformat.h"

namespace {

constexpr double kSmallest = 1e-15;
constexpr double kLargest = 1e14;

// The exponential form with an exponent that is a multiple of 3: the value
// printed with `decimals` decimals in "%e" form, the point moved right by
// the exponent's remainder, the exponent written as "E%d" (left out for
// exponents 0 to 2).
void ExponentForm(double value, int decimals, char* buffer) {
  char text[kCursorValueTextRoom];
  std::snprintf(text, sizeof text, "%.*e", decimals, value);
  char* e = std::strchr(text, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  if (e) *e = '\0';
  const int shift = ((exponent % 3) + 3) % 3;
  // Move the point `shift` digits to the right, padding with zeros.
  char digits[kCursorValueTextRoom];
  int n = 0;
  const char* p = text;
  if (*p == '-') digits[n++] = *p++;
  const char* point = std::strchr(p, '.');
  std::string_view whole(p, point ? static_cast<std::size_t>(point - p) : std::strlen(p));
  std::string_view fraction(point ? point + 1 : "");
  for (char c : whole) digits[n++] = c;
  std::size_t k = 0;
  for (int s = 0; s < shift; ++s) digits[n++] = k < fraction.size() ? fraction[k++] : '0';
  if (k < fraction.size()) {
    digits[n++] = '.';
    for (; k < fraction.size(); ++k) digits[n++] = fraction[k];
  }
  digits[n] = '\0';
  const int scaled = exponent - shift;
  if (scaled >= 0 && scaled <= 2)
    std::snprintf(buffer, kCursorValueTextRoom, "%s", digits);
  else
    std::snprintf(buffer, kCursorValueTextRoom, "%sE%d", digits, scaled);
}

}  // namespace

char* FormatCursorValue(double value, int digits, char* buffer) {
  const double magnitude = std::fabs(value);
  if (magnitude < kSmallest || magnitude > kLargest) {
    ExponentForm(value, digits > 2 ? digits - 2 : 0, buffer);
    return buffer;
  }
  char text[ENG_FORMAT_BUFFER_SIZE];
  FormatEngineering(value, magnitude, 'x', digits, text);
  std::snprintf(buffer, kCursorValueTextRoom, "%s", text);
  return buffer;
}
