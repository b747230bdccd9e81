// FormatValue: the digits are produced one at a time from the mantissa,
// and the last one is rounded up when what remains is at least 4.9375 (the
// margin absorbs the error of the repeated multiplication).
#include "zovad/data/value_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kBuffers = 8;
constexpr int kBufferSize = 58;
constexpr int kMaxDigits = 19;
constexpr double kRoundUp = 4.9375;

char g_buffers[kBuffers][kBufferSize];
int g_next = 0;

// 10^0 .. 10^30 and 10^0 .. 10^-30, made by repeated multiplication.
struct Powers {
  double up[31];
  double down[31];
  Powers() {
    up[0] = down[0] = 1;
    for (int i = 1; i <= 30; ++i) {
      up[i] = up[i - 1] * 10;
      down[i] = down[i - 1] * 0.1;
    }
  }
  double Of(int e) const { return e >= 0 ? up[e] : down[-e]; }
};

const Powers& P() {
  static const Powers powers;
  return powers;
}

// The exponent e with 10^e <= a < 10^(e+1), by binary search in the tables.
int DecadeOf(double a) {
  int lo = -30, hi = 30;
  if (a >= P().Of(30)) return 30;
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (P().Of(mid) <= a)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

int FloorDiv3(int e) { return e >= 0 ? e / 3 * 3 : -((-e + 2) / 3) * 3; }

// The style after the switch by exponent.
int SwitchStyle(int style, int e) {
  int ae = std::abs(e);
  if (ae < 3) {
    if (style == 2) style = 3;
    if (style == 4) style = 5;
  } else {
    if (style == 3) style = 2;
    if (style == 5) style = 4;
  }
  if (ae < 4) {
    if (style == 9) style = 10;
  } else if (style == 10) {
    style = 9;
  }
  return style;
}

bool IsFixed(int style) { return style == 1 || style == 3 || style == 5 || style == 10; }

// One attempt at the text; false when every digit produced was 9 and was
// rounded over (the caller starts again one decade up).
bool Produce(bool negative, double m, int e, int style, int d, std::string* out) {
  style = SwitchStyle(style, e);
  int I = 1, E = 0, digits = d + 1, padTo = 0;
  bool hasExponent = false;
  switch (style) {
    case 0:
    case 8:
      I = 1;
      E = e;
      digits = d + 1;
      hasExponent = true;
      break;
    case 1:
      I = e >= 0 ? e + 1 : 0;
      digits = d + I;
      break;
    case 10:
      I = e >= 0 ? e + 1 : 0;
      if (e >= 0) {
        digits = d + 1;
        padTo = d + I;
      } else {
        digits = d + I;
      }
      break;
    case 9:
      E = FloorDiv3(e);
      I = e - E + 1;
      digits = d;
      hasExponent = true;
      break;
    case 2:
      E = FloorDiv3(e);
      I = e - E + 1;
      digits = d + 1;
      padTo = d + I;
      hasExponent = true;
      break;
    case 4:
      E = FloorDiv3(e);
      I = e - E + 1;
      digits = d + 1;
      hasExponent = true;
      break;
    case 3:
    case 5:
    default:
      I = e >= 0 ? e + 1 : 0;
      digits = e >= 0 ? d + 1 : d;
      break;
  }
  if (digits > kMaxDigits) digits = kMaxDigits;
  if (digits < 1) digits = 1;

  std::string text;
  if (style == 2 || style == 3)
    for (int k = 0; k < 3 - I; ++k) text += ' ';
  if (negative)
    text += '-';
  else if (style != 8)
    text += ' ';
  const std::size_t numberStart = text.size();

  int produced = 0;
  int point = I;  // digits before the point
  if (I == 0 && IsFixed(style)) {
    text += '.';
    point = -1;
    for (int k = 0; k < -1 - e && produced < digits; ++k, ++produced) text += '0';
  }
  for (; produced < digits; ++produced) {
    if (produced == point) text += '.';
    int digit = static_cast<int>(m);
    if (digit > 9) digit = 9;
    if (digit < 0) digit = 0;
    text += static_cast<char>('0' + digit);
    m = (m - digit) * 10;
  }
  if (m >= kRoundUp) {
    bool carry = true;
    for (std::size_t k = text.size(); carry && k > numberStart; --k) {
      char& c = text[k - 1];
      if (c == '.') continue;
      if (c == '9') {
        c = '0';
      } else {
        ++c;
        carry = false;
      }
    }
    if (carry) return false;
  }
  if (padTo > 0) {
    for (; produced < padTo && produced < kMaxDigits; ++produced) {
      if (produced == point) text += '.';
      text += '0';
    }
  }
  if (hasExponent) {
    char exponent[16];
    const char* sign = E < 0 ? "-" : (style == 8 ? "" : "+");
    std::snprintf(exponent, sizeof exponent, "E%s%02d", sign, std::abs(E));
    text += exponent;
  }
  if (style == 3 || style == 5) {
    std::size_t k = text.size();
    bool hasPoint = text.find('.') != std::string::npos;
    while (hasPoint && k > numberStart && text[k - 1] == '0') text[--k] = ' ';
    if (hasPoint && k > numberStart && text[k - 1] == '.') text[k - 1] = ' ';
  }
  *out = text;
  return true;
}

}  // namespace

const char* FormatValue(double x, int style, int d) {
  if (d > 10) d = 10;
  if (style == 4) {
    if (d < 2) d = 2;
    if (std::fabs(x) > 0.001 && std::fabs(x) < 1000) d = 3;
  }
  if (d < 0) d = 0;
  const bool negative = x < 0;
  double a = std::fabs(x);
  if (!(a <= 1e30)) a = 1e30;  // also for a value that is not a number
  if (a < 1e-30) a = 0;
  int e = 0;
  double m = 0;
  if (a != 0) {
    e = DecadeOf(a);
    m = a / P().Of(e);
  }
  std::string text;
  if (!Produce(negative, m, e, style, d, &text)) Produce(negative, 1, e + 1, style, d, &text);

  char* out = g_buffers[g_next];
  g_next = (g_next + 1) % kBuffers;
  std::snprintf(out, kBufferSize, "%s", text.c_str());
  // Read back against the value as it was limited (1e40 is written as the
  // 1e30 it became).
  const double limited = negative ? -a : a;
  double t = std::strtod(out, nullptr);
  if (t != 0 && std::fabs(t) < std::fabs(t - limited))
    for (char* p = out; *p; ++p) *p = '*';
  return out;
}

// --- scaled values -----------------------------------------------------------------------

namespace {

// Values that would round up to 1000 at their scale are moved into the
// next one by looking at them this much larger.
constexpr double kScaleNudge = 1.0050251256281406;
constexpr int kMostDecimals = 30;
constexpr const char* kScaleSuffixes[] = {"f", "p", "n", "u", "m", " ", "K", "M", "G", "T"};
constexpr double kSuffixFactors[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6, 1e9, 1e12};
constexpr const char* kEngineeringSuffixes[] = {"f", "p", "n", "u", "m", "", "K", "MEG", "G", "T"};

// Drops the trailing zeros after a point, and the point when nothing is
// left after it.
void DropFractionZeros(std::string* text) {
  const std::size_t point = text->find('.');
  if (point == std::string::npos) return;
  std::size_t end = text->size();
  while (end > point + 1 && (*text)[end - 1] == '0') --end;
  if (end == point + 1) end = point;
  text->resize(end);
}

std::string Printed(const char* format, int decimals, double value) {
  char room[400];
  std::snprintf(room, sizeof room, format, decimals, value);
  return room;
}

void Store(const std::string& text, char* buffer) { std::snprintf(buffer, kValueTextRoom, "%s", text.c_str()); }

}  // namespace

char* FormatValueWithSuffix(double v, double r, char u, int p, char* buffer) {
  if (!buffer) return nullptr;
  std::string text;
  const double m = std::fabs(r) * kScaleNudge;
  if (!(m >= 1e-30) || v == 0 || !std::isfinite(v)) {
    text = std::isfinite(v) ? "0" : Printed("%.*g", 6, v);
  } else {
    int scale = 0;  // the last entry whose factor is at most m
    for (int i = 0; i < 10; ++i)
      if (kSuffixFactors[i] <= m) scale = i;
    double rs = r / kSuffixFactors[scale], vs = v / kSuffixFactors[scale];
    std::string suffix = kScaleSuffixes[scale];
    if (m < 1e-15) {
      int times = 0;
      while (times < 5 && !(std::fabs(rs * kScaleNudge) > 1)) {
        rs *= 1000;
        vs *= 1000;
        ++times;
      }
      suffix = "e-" + std::to_string(15 + 3 * times);
    } else if (scale == 9 && std::fabs(rs * kScaleNudge) > 1000) {
      int times = 0;
      while (times < 6 && !(std::fabs(rs * kScaleNudge) < 1000)) {
        rs *= 0.001;
        vs *= 0.001;
        ++times;
      }
      suffix = std::fabs(rs * kScaleNudge) < 1000 ? "e+" + std::to_string(15 + 3 * (times - 1)) : "e+30";
    }
    const int digits = p < 0 ? -p : p;
    int decimals = std::fabs(rs) >= 9.5 ? digits - 2 : digits - 1;
    if (decimals < 0) decimals = 0;
    if (decimals > kMostDecimals) decimals = kMostDecimals;
    // A half in the first digit dropped rounds up: the digit 5 there is
    // made a 6 before the final print.
    std::string scratch = Printed("%.*f", decimals + 1, vs);
    if (!scratch.empty() && scratch.back() == '5') {
      scratch.back() = '6';
      vs = std::strtod(scratch.c_str(), nullptr);
    }
    text = Printed("%.*f", decimals, vs);
    if (p < 0) DropFractionZeros(&text);
    text += suffix;
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  if (u == 'H')
    text += "Hz";
  else if (u != 'x' && u != ' ' && u != '\0')
    text += u;
  Store(text, buffer);
  return buffer;
}

char* FormatEngineering(char* buffer, int d, double v) {
  if (!buffer) return nullptr;
  int decimals = d < 0 ? -d : d;
  if (d < -kMostDecimals || decimals > kMostDecimals) decimals = kMostDecimals;
  const std::string printed = Printed("%.*e", decimals, v);
  const std::size_t ePos = printed.find_first_of("eE");
  if (ePos == std::string::npos || !std::isfinite(v)) {
    Store(printed, buffer);
    return buffer;
  }
  const int e = std::atoi(printed.c_str() + ePos + 1);
  // The sign, and the mantissa's digits without the point.
  std::string sign, digits;
  for (std::size_t i = 0; i < ePos; ++i) {
    const char c = printed[i];
    if (c == '-' || c == '+') sign += c;
    else if (c != '.') digits += c;
  }
  std::string text;
  if (e == -1) {
    text = sign + "." + digits;
    DropFractionZeros(&text);
    Store(text, buffer);
    return buffer;
  }
  const int n = e >= 0 ? e % 3 : ((-e) % 3 == 0 ? 0 : 3 - (-e) % 3);
  if (decimals < 2) {
    // Not enough digits to move the point over: the number is written with
    // n + 1 digits and no point.
    digits += "00";
    text = sign + digits.substr(0, static_cast<std::size_t>(n) + 1);
  } else {
    text = sign + digits.substr(0, static_cast<std::size_t>(n) + 1) + "." + digits.substr(static_cast<std::size_t>(n) + 1);
    if (d < 0) DropFractionZeros(&text);
  }
  if (e < 0 || e > 2) {
    const int index = (e - n) / 3 + 5;
    if (d < 0 && index >= 0 && index <= 9)
      text += kEngineeringSuffixes[index];
    else
      text += "E" + std::to_string(e - n);
  }
  Store(text, buffer);
  return buffer;
}
