// Number parsing and formatting: engineering suffixes, the suite's own
// decimal reader, fixed-point output, integer distances, one-letter codes,
// and the guarded exponential and logarithm.
#include "common/numbers.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/filecodes.h"

namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first three characters of s equal word (lower case) ignoring case.
bool StartsNoCase(const char* s, const char* word) {
  for (; *word != '\0'; ++s, ++word)
    if (*s == '\0' || Lower(*s) != *word) return false;
  return true;
}

// Multiplier of the engineering suffix at s.
double SuffixFactor(const char* s) {
  if (StartsNoCase(s, "mil")) return 2.54e-5;
  if (StartsNoCase(s, "meg")) return 1e6;
  switch (Lower(*s)) {
    case 'f': return 1e-15;
    case 'p': return 1e-12;
    case 'n': return 1e-9;
    case 'u': return 1e-6;
    case 'm': return 1e-3;
    case 'k': return 1e3;
    case 'g': return 1e9;
    case 't': return 1e12;
    default: return 1.0;
  }
}

char ParseCode(int c, int* errors, const char* letters, char fallback) {
  const char ch = static_cast<char>(c & 0xFF);
  if (ch != '\0' && std::strchr(letters, ch) != nullptr) return ch;
  if (errors != nullptr) *errors |= 1;
  return fallback;
}

}  // namespace

double Expn(double x) {
  if (x > 705.0) return 1.505253833063194e306;
  if (x < -705.0) return 0.0;
  return std::exp(x);
}

double Ln(double x) {
  if (x >= 6.643397797997952e-307) return std::log(x);
  return -705.0;
}

int ParseEngNumber(const char* text, double* value) {
  if (text == nullptr || *text == '\0') {
    if (value != nullptr) *value = 0.0;
    return TEXT_ERR_NUMBER_FORMAT;
  }
  if (value == nullptr) return TEXT_ERR_NUMBER_FORMAT;
  // A decimal number as the C library reads one, but independent of the
  // locale and without its hexadecimal, infinity and NaN forms.
  const char* p = text;
  while (IsWhite(*p)) ++p;
  if (*p == '+' && p[1] != '-') ++p;
  const char* digits = *p == '-' ? p + 1 : p;
  if (!IsDigit(*digits) && !(*digits == '.' && IsDigit(digits[1])))
    return TEXT_ERR_NUMBER_FORMAT;
  double number = 0.0;
  const auto [end, ec] =
      std::from_chars(p, p + std::strlen(p), number, std::chars_format::general);
  if (ec != std::errc() || !std::isfinite(number)) return TEXT_ERR_NUMBER_FORMAT;
  const double scaled = number * SuffixFactor(end);
  if (!std::isfinite(scaled)) return TEXT_ERR_NUMBER_FORMAT;
  *value = scaled;
  return 0;
}

const char* ParseDouble(const char* text, double* value) {
  if (text == nullptr) {
    if (value != nullptr) *value = 0.0;
    return nullptr;
  }
  const char* p = text;
  while (IsWhite(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long double v = 0.0L;
  for (; IsDigit(*p); ++p) v = v * 10.0L + (*p - '0');
  if (*p == '.') {
    long double scale = 1.0L;
    for (++p; IsDigit(*p); ++p) {
      scale *= 10.0L;
      v += (*p - '0') / scale;
    }
  }
  if (*p == 'E' || *p == 'e') {
    ++p;
    bool down = false;
    if (*p == '+' || *p == '-') down = *p++ == '-';
    // The count saturates: past a few thousand the value is 0 or infinite
    // anyway, and a long digit run must not overflow or spin.
    long exponent = 0;
    for (; IsDigit(*p); ++p)
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    const long double step = down ? 0.1L : 10.0L;
    for (long i = 0; i < exponent && v != 0.0L && std::isfinite(v); ++i) v *= step;
  }
  if (negative) v = -v;
  // Past the range of a double the value is infinite (the conversion of a
  // larger finite long double is not defined).
  if (v > DBL_MAX) v = HUGE_VALL;
  if (v < -DBL_MAX) v = -HUGE_VALL;
  if (value != nullptr) *value = static_cast<double>(v);
  while (IsWhite(*p)) ++p;
  return p;
}

double ParseDoubleValue(const char* text) {
  double value = 0.0;
  ParseDouble(text, &value);
  return value;
}

char* FormatFixed(double value, int digits, char* buffer) {
  if (buffer == nullptr) return nullptr;
  if (digits < 0) digits = 0;
  if (digits > 9) digits = 9;
  long long scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * static_cast<double>(scale);
  // Rounded to the nearest unit of the last digit (truncating the product
  // would write 0.29 as 0.28); a fraction that rounds up to a whole carries
  // into the integer part through the division below.
  if (!std::isfinite(scaled) || scaled >= 9.0e18) {
    std::snprintf(buffer, FORMAT_FIXED_BUFFER_SIZE, "%.*e", digits, value);
    return buffer;
  }
  const long long units = std::llround(scaled);
  const char* sign = (value < 0 && units != 0) ? "-" : "";
  const long long whole = units / scale;
  const long long fraction = units % scale;
  if (digits == 0)
    std::snprintf(buffer, FORMAT_FIXED_BUFFER_SIZE, "%s%lld", sign, whole);
  else
    std::snprintf(buffer, FORMAT_FIXED_BUFFER_SIZE, "%s%lld.%0*lld", sign, whole,
                  digits, fraction);
  return buffer;
}

int IntDistance(int dx, int dy) {
  // Integer square root of 4(a² + b²), halved: the smallest g with
  // g² >= 4(a² + b²), from the floating-point root corrected by a step or
  // two (stepping down from a rough guess took thousands of steps at page
  // coordinates and millions near 1e9).
  // 64-bit arithmetic keeps every product exact for |dx|, |dy| up to 1e9.
  long long a = std::llabs(static_cast<long long>(dx));
  long long b = std::llabs(static_cast<long long>(dy));
  if (a > 1000000000LL || b > 1000000000LL) {  // beyond any drawing grid
    const long double d = std::floor(std::hypot(static_cast<long double>(a),
                                                 static_cast<long double>(b)));
    return d >= 2147483647.0L ? 2147483647 : static_cast<int>(d);
  }
  const long long c = 4 * (a * a + b * b);
  long long g = static_cast<long long>(std::sqrt(static_cast<long double>(c)));
  while (g > 0 && (g - 1) * (g - 1) >= c) --g;
  while (g * g < c) ++g;
  return static_cast<int>(g / 2);
}

double DiffBeyondTolerance(double a, double b, double tolerance) {
  const double d = a - b;
  return std::fabs(d) >= tolerance ? d : 0.0;
}

char ParseOrientChar(int c, int* errors) { return ParseCode(c, errors, "dhuv", 'h'); }
char ParseVAlignChar(int c, int* errors) { return ParseCode(c, errors, "bnt", 'n'); }
char ParseHAlignChar(int c, int* errors) { return ParseCode(c, errors, "clr", 'c'); }
