// Engineering number texts.

#include "simulator/util/engineering_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::uint16_t gEngStripZeros = 0;
int gEngUseMeg = 0;

namespace {

// A value just below a scale boundary (999.6 with three digits) would be
// written as "1000" of the lower scale; this factor moves it into the next.
constexpr double kBoundary = 1.0050251256281406;

struct ScaleRow {
  double scale;
  const char* suffix;
};
constexpr ScaleRow kScales[10] = {
    {1e-15, "f"}, {1e-12, "p"}, {1e-9, "n"}, {1e-6, "u"}, {1e-3, "m"},
    {1.0, " "},   {1e3, "K"},   {1e6, "M"},  {1e9, "G"},  {1e12, "T"},
};

// Suffix texts by engineering exponent -15 .. 12 in steps of 3.
constexpr const char* kExpSuffix[10] = {"f", "p", "n", "u", "m", "", "K", "MEG", "G", "T"};

// Room of the digits before the suffix: a mantissa never needs more than
// the 30 digits the precision is held to.
constexpr int kDigitsSize = 40;

// Removes trailing zeros after a decimal point, and then a bare point.
void StripZeros(char* text) {
  if (!std::strchr(text, '.')) return;
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
}

// Removes leading and trailing blanks, tabs and newlines in place.
void Trim(char* text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t n = std::strlen(text);
  while (n > 0 && blank(text[n - 1])) text[--n] = '\0';
  std::size_t start = 0;
  while (blank(text[start])) ++start;
  if (start) std::memmove(text, text + start, n - start + 1);
}

void AppendUnit(char* out, char unit) {
  if (unit == 'x' || unit == ' ') return;
  std::size_t n = std::strlen(out);
  if (unit == 'H') {
    std::memcpy(out + n, "Hz", 3);
  } else {
    out[n] = unit;
    out[n + 1] = '\0';
  }
}

// Fixed notation with `decimals` decimals; an exact half in the first
// dropped decimal goes up (printf would round it to even).
void FixedHalfUp(double value, int decimals, char* out, std::size_t size) {
  if (decimals < 0) decimals = 0;
  if (decimals > 28) decimals = 28;
  char wider[kDigitsSize];
  std::snprintf(wider, sizeof wider, "%.*f", decimals + 1, value);
  std::size_t n = std::strlen(wider);
  if (n > 0 && wider[n - 1] == '5') {
    wider[n - 1] = '6';
    value = std::strtod(wider, nullptr);
  }
  std::snprintf(out, size, "%.*f", decimals, value);
}

}  // namespace

void EngFormat(double value, double magnitude, char unit, int precision, char* out) {
  const double m = std::fabs(magnitude) * kBoundary;
  if (m < 1e-30 || value == 0.0) {
    std::memcpy(out, "0", 2);
    AppendUnit(out, unit);
    return;
  }
  int row = 0;
  while (row < 10 && kScales[row].scale <= m) ++row;
  const double divisor = kScales[row == 0 ? 0 : row - 1].scale;
  double scaled = value / divisor;

  char suffix[8];
  if (row == 0 && std::fabs(scaled) * kBoundary < 1.0) {
    int exponent = 15;
    for (int k = 0; k < 5 && std::fabs(scaled) * kBoundary < 1.0; ++k) {
      scaled *= 1000.0;
      exponent += 3;
    }
    std::snprintf(suffix, sizeof suffix, "e-%d", exponent);
  } else if (row == 10 && std::fabs(scaled) > 1000.0) {
    int exponent = 12;
    int k = 0;
    for (; k < 6 && std::fabs(scaled) >= 1000.0; ++k) {
      scaled *= 0.001;
      exponent += 3;
    }
    if (std::fabs(scaled) >= 1000.0) exponent = 30;
    std::snprintf(suffix, sizeof suffix, "e+%d", exponent);
  } else {
    const char* letter = kScales[row == 0 ? 0 : row - 1].suffix;
    if (gEngUseMeg && letter[0] == 'M') letter = "MEG";
    std::snprintf(suffix, sizeof suffix, "%s", letter);
  }

  const int p = precision < 0 ? -precision : precision;
  const int decimals = std::fabs(scaled) < 9.5 ? p - 1 : p - 2;
  char text[kDigitsSize];
  FixedHalfUp(scaled, decimals, text, sizeof text);
  if (precision < 0 || gEngStripZeros) StripZeros(text);
  std::snprintf(out, kEngFormatSize - 3, "%s%s", text, suffix);
  Trim(out);
  AppendUnit(out, unit);
}

void EngFormatExp(char* out, int digits, double value) {
  int places = digits < 0 ? -digits : digits;
  if (places < 2) places = 2;
  if (places > 30) places = 30;
  char text[kDigitsSize];
  std::snprintf(text, sizeof text, "%.*E", places, value);
  char* point = std::strchr(text, '.');
  char* e = std::strpbrk(text, "Ee");
  if (!point || !e) {  // inf or nan: nothing to scale
    std::snprintf(out, kEngFormatSize, "%s", text);
    return;
  }
  const int x = std::atoi(e + 1);
  *e = '\0';
  const bool strip = digits < 0 || gEngStripZeros;

  if (x == -1) {
    // 0.123: the digit moves behind the point, no exponent at all.
    point[0] = point[-1];
    point[-1] = '.';
    StripZeros(text);
    std::snprintf(out, kEngFormatSize, "%s", text);
    return;
  }
  const int shift = x >= 1 ? x % 3 : (3 - (-x) % 3) % 3;
  for (int k = 0; k < shift && point[1]; ++k) {
    point[0] = point[1];
    point[1] = '.';
    ++point;
  }
  if (strip) StripZeros(text);
  if (x >= 0 && x <= 2) {
    std::snprintf(out, kEngFormatSize, "%s", text);
    return;
  }
  const int exponent = x - shift;
  if (digits < 0 && exponent >= -15 && exponent <= 12)
    std::snprintf(out, kEngFormatSize, "%s%s", text, kExpSuffix[(exponent + 15) / 3]);
  else
    std::snprintf(out, kEngFormatSize, "%sE%d", text, exponent);
}

const char* EngToText(double value, char unit, int places) {
  static char ring[8][kEngFormatSize];
  static int next = 0;
  char* out = ring[next];
  next = (next + 1) % 8;
  EngFormat(value, std::fabs(value), unit, places, out);
  return out;
}
