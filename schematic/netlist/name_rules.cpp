// Character rules of netlist names.
#include "schematic/netlist/name_rules.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "schematic/netlist/simulator_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/sch_object.h"

namespace {

// Names are rewritten one character at a time into a separate string, then copied back into the
// caller's buffer with a length limit. NormalizePinName and NormalizeEdifName share the comparison
// and overbar rules, while NetlistSignalName and ToSimulatorName run the first of them on a local
// copy. No state outlives a call.
constexpr int kNameRoom = 1023;  // characters a rewritten name keeps
constexpr int kImproperName = 2413;
constexpr char kIllegalCharacters[] = "!#&'(),<=>?@[\\]^`~";

// The comparison and overbar rules shared by both rewrites; false when the
// character is not one of them.
bool AppendCommonRule(char c, int* marks, std::string* out) {
  switch (c) {
    case '<': *out += "lt"; return true;
    case '=': *out += "eq"; return true;
    case '>': *out += "gt"; return true;
    case '\\':
      // Overbar marks come in pairs: the closing one names the bar.
      if (++*marks % 2 == 0) *out += "bar";
      return true;
    default: return false;
  }
}

// Needs size of at least 1. Rewriting can lengthen a name, so the tail may be cut: a<b becomes
// altb, and a size of 4 keeps alt.
void StoreBounded(const std::string& text, char* dest, int size) {
  const std::size_t room = static_cast<std::size_t>(size - 1 < kNameRoom ? size - 1 : kNameRoom);
  const std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

}  // namespace

// Only spaces and tabs count as blank; the value comes back untrimmed.
const char* GetAttrText(CSchObject* object, const char* attributeName) {
  if (!object || !attributeName) return nullptr;
  CAttribute* a = object->FindAttribute(attributeName);
  const char* value = a ? a->GetValue() : nullptr;
  if (!value) return nullptr;
  for (const char* p = value; *p; ++p)
    if (*p != ' ' && *p != '\t') return value;
  return nullptr;
}

void StripBrackets(const char* source, char* dest, int size) {
  if (!dest || size <= 0) return;
  int n = 0;
  // The limit counts stored characters, so skipped brackets use up no room.
  for (const char* p = source ? source : ""; *p && n < size - 1; ++p)
    if (*p != '[' && *p != ']') dest[n++] = *p;
  dest[n] = '\0';
}

void NormalizePinName(char* text, int size) {
  if (!text || size <= 0) return;
  std::string out;
  int marks = 0;
  for (const char* p = text; *p; ++p)
    if (!AppendCommonRule(*p, &marks, &out)) out += *p;
  StoreBounded(out, text, size);
}

std::string NetlistSignalName(const char* signal) {
  char text[1024] = "";
  std::snprintf(text, sizeof text, "%s", signal ? signal : "");
  NormalizePinName(text, sizeof text);
  char bare[1024] = "";
  StripBrackets(text, bare, sizeof bare);
  return bare;
}

void NormalizeEdifName(char* text, int size) {
  if (!text || size <= 0) return;
  std::string out;
  int marks = 0;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '$':
      case '.': out += '_'; break;
      case '/': break;
      case '*': out += "star"; break;
      case '+': out += "plus"; break;
      case '-': out += "minus"; break;
      default:
        if (!AppendCommonRule(*p, &marks, &out)) out += *p;
        break;
    }
  }
  StoreBounded(out, text, size);
}

void FixDeviceName(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    // Each replacement is one for one, so the length never changes and no size is needed.
    if (*p == '!') *p = '_';
    else if (*p == '.' && p != text) *p = '_';
  }
}

int CheckNameCharacters(const char* text) {
  if (!text) return 0;
  return std::strpbrk(text, kIllegalCharacters) ? kImproperName : 0;
}

// Unlike NetlistSignalName, this keeps brackets.
void ToSimulatorName(const char* name, std::string* out) {
  char buffer[kNameRoom + 1];
  std::snprintf(buffer, sizeof buffer, "%s", name ? name : "");
  NormalizePinName(buffer, sizeof buffer);
  *out = buffer;
}

std::string EdifString(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    // Unsigned, so that a byte such as 0xE9 is written as %233% and not as a negative number.
    const auto code = static_cast<unsigned char>(*p);
    if (code == '"' || code == '%' || code < 0x20 || code >= 0x7f)
      out += "%" + std::to_string(code) + "%";
    else
      out += *p;
  }
  return out + "\"";
}
