// The simulator's forms of net and pin names.
#include "schematic/netlist/name_rules.h"

#include <cstring>
#include <string>

void StripBrackets(const char* source, char* dest, int size) {
  if (!dest || size <= 0) return;
  int n = 0;
  for (const char* p = source ? source : ""; *p && n < size - 1; ++p)
    if (*p != '[' && *p != ']') dest[n++] = *p;
  dest[n] = '\0';
}

void NormalizePinName(char* text, int size) {
  if (!text || size <= 0) return;
  std::string out;
  int marks = 0;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '<': out += "lt"; break;
      case '=': out += "eq"; break;
      case '>': out += "gt"; break;
      case '\\':
        if (++marks % 2 == 0) out += "bar";
        break;
      default: out += *p; break;
    }
  }
  const std::size_t room = static_cast<std::size_t>(size - 1) < 1023 ? static_cast<std::size_t>(size - 1) : 1023;
  if (out.size() > room) out.resize(room);
  std::memcpy(text, out.c_str(), out.size() + 1);
}
