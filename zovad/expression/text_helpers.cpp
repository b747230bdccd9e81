// Text routines of the trace language.
#include "zovad/expression/text_helpers.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Two indices close in from both ends, so a text of nothing but blanks ends with first equal to
// end and becomes empty.
void TrimWhitespace(std::string* text) {
  std::size_t first = 0, end = text->size();
  while (first < end && IsBlankOrBreak((*text)[first])) ++first;
  while (end > first && IsBlankOrBreak((*text)[end - 1])) --end;
  *text = text->substr(first, end - first);
}

int StrEqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return 0;
  // The loop ends as soon as one text does, so only two terminators reached together mean equal:
  // "ab" against "abc" compares '\0' with 'c' and gives 0.
  return *a == *b ? 1 : 0;
}

int StrEqualNoCaseNull(const char* a, const char* b, int count) {
  if (!a || !b) return a == b ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return 0;
    // The characters are already known to match, so a zero here ends both texts and nothing behind
    // the terminators is read.
    if (!a[i]) return 1;
  }
  return 1;
}

void StripBlanksOutsideQuotes(std::string* text) {
  std::string out;
  bool quoted = false;
  for (char c : *text) {
    // The state flips before the blank test and the quote itself is kept. After a quote that is
    // never closed, the rest of the text stays as it is.
    if (c == '"') quoted = !quoted;
    if (!quoted && IsBlankOrBreak(c)) continue;
    out += c;
  }
  *text = out;
}

// "V(1);out;red" gives the label "out" and the colour name "red". Both are filled in before the
// label is checked, so they are set even when the answer is 0.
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
    // Only word characters go with the ";": "V(1);out;red" becomes "V(1)", while ";my label"
    // leaves " label".
    ++i;
    while (i < text->size() && IsWordChar((*text)[i])) ++i;
  }
  *text = out;
}

void RemoveBlanksOutsideQuotes(char* text) {
  if (!text) return;
  bool quoted = false;
  char* out = text;
  // out never runs ahead of p, so writing into the text being read is possible.
  for (const char* p = text; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ' ' && !quoted) continue;
    *out++ = *p;
  }
  *out = '\0';
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  if (!*pattern) return text;
  const char* start = text;
  const char* p = pattern;
  for (const char* t = text; *t; ++t) {
    if (Lower(*t) == Lower(*p)) {
      if (p == pattern) start = t;
      if (!*++p) return start;
    } else if (p != pattern) {
      // Start the pattern again at this character.
      p = pattern;
      // The character that broke the match may begin the next one: for "xab" in "xxab" the second
      // "x" fails against "a" but restarts the pattern, and the answer points at index 1.
      if (Lower(*t) == Lower(*p)) {
        start = t;
        if (!*++p) return start;
      }
    }
  }
  return nullptr;
}

void FreePointerArray(char** array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
}

int KeywordTable::Match(const char* line, const char** rest) const {
  // Set before the blanks are skipped, so without a match *rest is the line as it was given.
  if (rest) *rest = line;
  if (!line) return 0;
  while (*line && static_cast<unsigned char>(*line) <= ' ') ++line;
  for (const KeywordTable* e = this; e->text; ++e) {
    // An empty keyword stands for an empty line only: as a prefix it would
    // take every line.
    const std::size_t n = std::strlen(e->text);
    if (n == 0 ? *line != '\0' : strncasecmp(line, e->text, n) != 0) continue;
    if (rest) *rest = line + n;
    return e->code;
  }
  return 0;
}

const char* KeywordTable::Text(int code) const {
  for (const KeywordTable* e = this; e->text; ++e)
    if (e->code == code) return e->text;
  return nullptr;
}

bool ReadWholeLine(std::FILE* file, std::string* line) {
  line->clear();
  int c = std::fgetc(file);
  // Only an end of file before the first character answers false. An empty line, or a last line
  // without a break, still answers true.
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(file)) line->push_back(static_cast<char>(c));
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}
