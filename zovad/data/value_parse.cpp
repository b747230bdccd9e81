// Reading numbers with scale suffixes and units.
#include "zovad/data/value_parse.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/textops.h"

namespace {

constexpr double kLargest = 1e30;
constexpr double kSmallest = 1e-30;
constexpr int kLargestExponent = 30;

// The scale letters in the order they are looked up (in lower case, as
// letter case does not matter but for M), with their factors.
constexpr char kScaleLetters[] = "fpnum kmgt";
constexpr double kScaleFactors[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6, 1e9, 1e12};
constexpr char kUnitLetters[] = " xVAWsHdcF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Exact powers of ten up to 1e22, nearest ones beyond.
double PowerOfTen(int n) { return std::pow(10.0, n); }

// ParseReal over the first length characters of text, untrimmed.
int ParseRealSpan(const char* text, std::size_t length, double* out) {
  const char* p = text;
  const char* end = text + length;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  bool fraction = false;
  if (p < end && *p == '.') {
    fraction = true;
    ++p;
  }
  if (p >= end || !IsDigit(*p)) return 0;

  // The mantissa is read digit by digit, as the limits need; its value is
  // then taken from its text at once so that it is the nearest double.
  const char* mantissa = p - (fraction ? 1 : 0);
  double value = 0;
  int fractionDigits = 0;
  bool clipped = false;
  while (p < end) {
    if (IsDigit(*p)) {
      const int digit = *p - '0';
      if (!fraction) {
        value = value * 10 + digit;
        if (value > kLargest) {
          value = kLargest;
          clipped = true;
          break;
        }
      } else {
        value += digit / PowerOfTen(++fractionDigits);
        if (value != 0 && value < kSmallest) {
          value = 0;
          clipped = true;
          break;
        }
      }
      ++p;
    } else if (*p == '.' && !fraction) {
      fraction = true;
      ++p;
    } else {
      break;
    }
  }
  if (!clipped) value = std::strtod(std::string(mantissa, static_cast<std::size_t>(p - mantissa)).c_str(), nullptr);
  if (negative) value = -value;
  if (clipped || p == end) {
    *out = value;
    return 1;
  }

  if (*p != 'e' && *p != 'E') return 0;
  ++p;
  bool negativeExponent = false;
  if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
  if (p >= end || !IsDigit(*p)) return 0;
  int exponent = 0;
  for (; p < end && IsDigit(*p); ++p)
    if (exponent <= kLargestExponent) exponent = exponent * 10 + (*p - '0');
  if (p != end) return 0;

  if (exponent <= kLargestExponent) {
    value = negativeExponent ? value / PowerOfTen(exponent) : value * PowerOfTen(exponent);
  } else if (negativeExponent) {
    value = 0;
  } else if (value != 0) {
    value = value > 0 ? kLargest : -kLargest;
  }
  *out = value;
  return 1;
}

}  // namespace

int ParseReal(const char* text, double* value) {
  if (!text) return 0;
  std::string work(text);
  TrimWhitespace(work.data());
  double v = 0;
  if (!ParseRealSpan(work.c_str(), std::strlen(work.c_str()), &v)) return 0;
  *value = v;
  return 1;
}

int ParseValueWithSuffix(const char* text, double* value, char* unit) {
  if (!text) return 0;
  std::string work(text);
  TrimWhitespace(work.data());
  const char* s = work.c_str();
  std::size_t length = std::strlen(s);

  // The longest beginning that is a number.
  double v = 0;
  while (length > 0 && !ParseRealSpan(s, length, &v)) --length;
  if (length == 0) return 0;
  const char* p = s + length;

  // The scale letter: the first one of the table that matches without
  // regard to case, except that M is mega and m milli unless "EG" follows.
  if (*p) {
    const char* letter = std::strchr(kScaleLetters, Lower(*p));
    if (*p == 'M' || *p == 'm') {
      const bool eg = strncasecmp(p + 1, "eg", 2) == 0;
      v *= (*p == 'M' || eg) ? 1e6 : 1e-3;
      p += eg ? 3 : 1;
    } else if (letter) {
      v *= kScaleFactors[letter - kScaleLetters];
      ++p;
    }
  }
  if (strncasecmp(p, "db", 2) == 0) {
    v = std::pow(10.0, v * 0.05);
    p += 2;
  }
  char letter = ' ';
  if (*p) {
    letter = 'x';
    for (const char* u = kUnitLetters; *u; ++u) {
      if (Lower(*u) != Lower(*p)) continue;
      letter = *u;
      ++p;
      if (letter == 'H' && (*p == 'z' || *p == 'Z')) ++p;
      break;
    }
  }
  if (*p) return 0;
  // Decibels of a large number overflow: such a value is clipped as the
  // numbers themselves are.
  if (std::isinf(v)) v = v > 0 ? kLargest : -kLargest;
  *value = v;
  if (unit) *unit = letter;
  return 1;
}
