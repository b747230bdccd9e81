// Text routines of the trace language.
#include "zovad/expression/text_helpers.h"

#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void TrimWhitespace(std::string* text) {
  std::size_t first = 0, end = text->size();
  while (first < end && IsBlank((*text)[first])) ++first;
  while (end > first && IsBlank((*text)[end - 1])) --end;
  *text = text->substr(first, end - first);
}

int StrEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return 0;
  return *a == *b ? 1 : 0;
}

int StrEqualNoCaseNull(const char* a, const char* b, int count) {
  if (!a || !b) return a == b ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return 0;
    if (!a[i]) return 1;
  }
  return 1;
}

void StripBlanksOutsideQuotes(std::string* text) {
  std::string out;
  bool quoted = false;
  for (char c : *text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && IsBlank(c)) continue;
    out += c;
  }
  *text = out;
}

int TraceAnnotationSplit(const std::string& text, std::string* label, std::string* colorName) {
  label->clear();
  colorName->clear();
  const std::size_t first = text.find(';');
  if (first == std::string::npos) return 1;
  const std::size_t second = text.find(';', first + 1);
  *label = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) *colorName = text.substr(second + 1);
  for (char c : *label)
    if (!IsWordChar(c)) return 0;
  return 1;
}

void TraceAnnotationStrip(std::string* text) {
  std::string out;
  for (std::size_t i = 0; i < text->size();) {
    if ((*text)[i] != ';') {
      out += (*text)[i++];
      continue;
    }
    ++i;
    while (i < text->size() && IsWordChar((*text)[i])) ++i;
  }
  *text = out;
}
