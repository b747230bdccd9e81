// The bounded token reader.
#include "board/model/token_reader.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c, const char* separators) {
  if (separators == nullptr) return c == ' ' || c == '\t';
  return c != '\0' && std::strchr(separators, c) != nullptr;
}

bool EndsLine(char c) { return c == '\0' || c == '\r' || c == '\n'; }

}  // namespace

int GetToken(char* buffer, int size, const char* line, int* position, const char* separators) {
  if (buffer == nullptr || line == nullptr || position == nullptr || size <= 0 || *position < 0) return 0;
  buffer[0] = '\0';
  // A position past the terminator would read beyond the line.
  std::size_t length = std::strlen(line);
  if (static_cast<std::size_t>(*position) > length) return 0;
  const char* p = line + *position;
  while (!EndsLine(*p) && IsSeparator(*p, separators)) ++p;
  // The whole token's length is the answer, so a caller sees a cut one.
  int tokenLength = 0;
  while (!EndsLine(*p) && !IsSeparator(*p, separators)) {
    if (tokenLength < size - 1) buffer[tokenLength] = *p;
    ++tokenLength;
    ++p;
  }
  buffer[tokenLength < size - 1 ? tokenLength : size - 1] = '\0';
  *position = static_cast<int>(p - line);
  return tokenLength;
}

bool FirstWordIs(const char* line, const char* keyword) {
  constexpr int kKeywordRoom = 100;
  char word[kKeywordRoom];
  int position = 0;
  const int length = GetToken(word, sizeof word, line, &position);
  return length > 0 && length < kKeywordRoom && strcasecmp(word, keyword) == 0;
}

// The fields of text split at blanks and tabs, double quotes grouping
// (the quotes are not kept).
std::vector<std::string> QuotedFields(const char* text) {
  std::vector<std::string> fields;
  const char* at = text;
  for (;;) {
    while (*at == ' ' || *at == '\t') ++at;
    if (*at == '\0') break;
    std::string field;
    bool quoted = false;
    while (*at != '\0' && (quoted || (*at != ' ' && *at != '\t'))) {
      if (*at == '"')
        quoted = !quoted;
      else
        field += *at;
      ++at;
    }
    fields.push_back(field);
  }
  return fields;
}
