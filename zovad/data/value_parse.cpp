// Reading numbers with scale suffixes and units.
#include "zovad/data/value_parse.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr char kUnitLetters[] = " xVAWsHdcF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The scale suffix at p: its factor and length (0 when there is none).
int ScaleSuffix(const char* p, double* factor) {
  if (strncasecmp(p, "meg", 3) == 0) {
    *factor = 1e6;
    return 3;
  }
  switch (*p) {
    case 'f': *factor = 1e-15; return 1;
    case 'p': *factor = 1e-12; return 1;
    case 'n': *factor = 1e-9; return 1;
    case 'u': *factor = 1e-6; return 1;
    case 'm': *factor = 1e-3; return 1;
    case 'M': *factor = 1e6; return 1;
    case 'K':
    case 'k': *factor = 1e3; return 1;
    case 'G': *factor = 1e9; return 1;
    case 'T': *factor = 1e12; return 1;
    default: return 0;
  }
}

}  // namespace

int ParseValueWithSuffix(const char* text, double* value, char* unit) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (IsDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, digits = true;
  }
  if (!digits) return 0;
  // An exponent only when digits follow the "e".
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  double v = std::strtod(std::string(start, p).c_str(), nullptr);

  // "dB" first: its d is not the degrees unit.
  double factor = 1;
  if (strncasecmp(p, "db", 2) == 0) {
    v = std::pow(10.0, v / 20);
    p += 2;
  } else {
    p += ScaleSuffix(p, &factor);
    v *= factor;
    if (strncasecmp(p, "db", 2) == 0) {
      v = std::pow(10.0, v / 20);
      p += 2;
    }
  }
  char letter = ' ';
  if (strncasecmp(p, "hz", 2) == 0) {
    letter = 'H';
    p += 2;
  } else if (*p && *p != ' ' && std::strchr(kUnitLetters, *p)) {
    letter = *p++;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  *value = v;
  *unit = letter;
  return 1;
}
