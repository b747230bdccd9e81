// Cursor value texts.
#include "plot/texts/cursor_value_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>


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
  // With fewer than 2 decimals only the digits before the point are kept.
  if (k < fraction.size() && decimals >= 2) {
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

// The scale letters from femto to tera and their factors, in table order.
struct Scale {
  const char* letter;
  double factor;
};
constexpr Scale kScales[] = {{"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3},
                             {"", 1},      {"K", 1e3},   {"M", 1e6},  {"G", 1e9},  {"T", 1e12}};
// A magnitude just below a scale's factor still takes that scale once
// rounded to the digits shown.
constexpr double kScaleSlack = 1.0050251256281406;

// The value scaled by the scale letter its own magnitude selects, with
// digits - 2 decimals from 9.5 of the scale on, else digits - 1; a last
// digit 5 of the print with one decimal more rounds upwards.
void ScaledForm(double value, int digits, char* buffer) {
  const double m = std::fabs(value) * kScaleSlack;
  if (m < 1e-30 || value == 0) {
    std::snprintf(buffer, kCursorValueTextRoom, "0");
    return;
  }
  const Scale* scale = &kScales[0];
  for (const Scale& s : kScales)
    if (s.factor <= m) scale = &s;
  const double scaled = value / scale->factor;
  int decimals = std::fabs(scaled) >= 9.5 ? digits - 2 : digits - 1;
  if (decimals < 0) decimals = 0;
  char scratch[kCursorValueTextRoom];
  std::snprintf(scratch, sizeof scratch, "%.*f", decimals + 1, scaled);
  const std::size_t n = std::strlen(scratch);
  double shown = scaled;
  if (n > 0 && scratch[n - 1] == '5') {
    scratch[n - 1] = '6';
    shown = std::strtod(scratch, nullptr);
  }
  std::snprintf(buffer, kCursorValueTextRoom, "%.*f%s", decimals, shown, scale->letter);
}

}  // namespace

char* FormatCursorValue(double value, int digits, char* buffer) {
  const double magnitude = std::fabs(value);
  if (magnitude < kSmallest || magnitude > kLargest) {
    ExponentForm(value, digits > 2 ? digits - 2 : 0, buffer);
    return buffer;
  }
  ScaledForm(value, digits, buffer);
  return buffer;
}
