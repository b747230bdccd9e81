// Engineering notation for values shown to people.
#include "common/engformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxDigits = 16;  // what a double carries
constexpr int kLowestLetter = -12;
constexpr int kHighestLetter = 9;
// Scale letters for the exponents -12, -9, ..., 9.
constexpr const char* kScaleLetters[] = {"p", "n", "u", "m", "", "K", "M", "G"};

// value times 10^-exponent, dividing by the exact power where that is the
// exact one (10^k is exact for k up to 22, 10^-k never is).
double Descale(double value, int exponent) {
  if (exponent >= 0) return value / std::pow(10.0, exponent);
  return value * std::pow(10.0, -exponent);
}

// The exponent of the decade of text printed by "%e".
int DecadeOf(const char* sci) {
  const char* e = std::strchr(sci, 'e');
  return e ? std::atoi(e + 1) : 0;
}

void DropTrailingZeros(char* number) {
  char* point = std::strchr(number, '.');
  if (!point) return;
  char* end = number + std::strlen(number);
  while (end > point + 1 && end[-1] == '0') --end;
  if (end == point + 1) end = point;
  *end = '\0';
}

// "-0.00" says less than "0.00": a value that rounds to zero has no sign.
void DropSignOfZero(char* number) {
  if (number[0] != '-') return;
  for (const char* p = number + 1; *p; ++p)
    if (*p != '0' && *p != '.') return;
  std::memmove(number, number + 1, std::strlen(number));
}

// What the unit character stands for in the text; out holds 3 bytes.
const char* UnitText(char unit, char* out) {
  switch (unit) {
    case 'H':
      return "Hz";
    case 'x':
    case ' ':
    case '\0':
      return "";
  }
  out[0] = unit;
  out[1] = '\0';
  return out;
}

}  // namespace

char* FormatEngineering(double value, double magnitude, char unit, int precision, char* buffer) {
  if (!buffer) return nullptr;
  int digits = precision < 0 ? (precision < -kMaxDigits ? kMaxDigits : -precision) : precision;
  if (digits < 1) digits = 1;
  if (digits > kMaxDigits) digits = kMaxDigits;

  char number[ENG_FORMAT_BUFFER_SIZE] = "0";
  char suffix[16] = "";
  double mag = std::fabs(magnitude);
  // A value larger than the magnitude it is to be scaled by would not fit
  // its scale; it then chooses the scale itself.
  if (!std::isfinite(mag) || mag < std::fabs(value)) mag = std::fabs(value);

  if (!std::isfinite(value)) {
    std::snprintf(number, sizeof number, "%g", value);
  } else if (value != 0 && mag >= 1e-30) {
    // Rounding the magnitude to its digits decides the decade: 999.96 with
    // four digits is 1.000e+03 and so belongs to the K scale.
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, mag);
    const int decade = DecadeOf(sci);
    const int scale = decade >= 0 ? decade / 3 * 3 : -((-decade + 2) / 3 * 3);
    const int lead = decade - scale;  // digits before the point, less one
    double scaled = Descale(value, scale);
    int decimals = digits - 1 - lead;
    if (decimals < 0) {
      // Fewer digits than the integer part has: round away the rest (123
      // with one digit is 100).
      const double step = std::pow(10.0, -decimals);
      scaled = std::round(scaled / step) * step;
      decimals = 0;
    }
    std::snprintf(number, sizeof number, "%.*f", decimals, scaled);
    if (precision < 0) DropTrailingZeros(number);
    DropSignOfZero(number);
    if (scale >= kLowestLetter && scale <= kHighestLetter)
      std::snprintf(suffix, sizeof suffix, "%s", kScaleLetters[(scale - kLowestLetter) / 3]);
    else
      std::snprintf(suffix, sizeof suffix, "e%c%d", scale < 0 ? '-' : '+', std::abs(scale));
  }
  char unitChars[3];
  std::snprintf(buffer, ENG_FORMAT_BUFFER_SIZE, "%s%s%s", number, suffix, UnitText(unit, unitChars));
  return buffer;
}
