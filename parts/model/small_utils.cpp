#include "parts/model/small_utils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>

#include "common/appenv.h"

void stripTrailingZeros(char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  // Only a number with a decimal point has zeros that carry nothing;
  // "100" keeps its zeros, and so does an exponent ("1.000E30" is not
  // "1.000E3").
  if (!std::memchr(text, '.', n) || std::strpbrk(text, "Ee")) return;
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
}

int IncrementTrailingNumber(char* text, size_t room) {
  if (!text) return 1;
  std::string s(text);
  std::string next;
  size_t n = s.size();
  if (n >= 3 && s[n - 1] == ']') {
    size_t open = s.rfind('[');
    bool digits = open != std::string::npos && open + 1 < n - 1;
    for (size_t i = open + 1; digits && i < n - 1; ++i)
      digits = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
    if (digits) {
      unsigned long long v = std::strtoull(s.c_str() + open + 1, nullptr, 10);
      next = s.substr(0, open + 1) + std::to_string(v + 1) + "]";
    }
  }
  if (next.empty()) {
    size_t start = n;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(s[start - 1]))) --start;
    if (start < n) {
      unsigned long long v = std::strtoull(s.c_str() + start, nullptr, 10);
      next = s.substr(0, start) + std::to_string(v + 1);
    } else {
      next = s + "1";
    }
  }
  if (next.size() + 1 > room) return 1;
  std::memcpy(text, next.c_str(), next.size() + 1);
  return 0;
}

std::string partsText(unsigned id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

std::string partsTextWith(unsigned id, const char* value) {
  const std::string format = partsText(id);
  const int n = std::snprintf(nullptr, 0, format.c_str(), value ? value : "");
  if (n < 0) return format;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value ? value : "");
  out.resize(static_cast<std::size_t>(n));
  return out;
}
