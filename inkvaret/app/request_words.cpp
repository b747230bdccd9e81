// Reading the request words of another program's application text.
#include "inkvaret/app/request_words.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool WordIs(const char* word, std::size_t length, const char* name) {
  if (std::strlen(name) != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

// An unsigned number at text as "%u" takes it (white space, an optional
// plus sign, decimal digits): the characters read (0: no digits), or -1
// when the number passes 32 bits. A minus sign gives no number: "%u" would
// turn it into a line near the end of 32 bits.
int ReadNumber(const char* text, UINT* value) {
  int i = 0;
  while (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')) ++i;
  if (text[i] == '+') ++i;
  const int first = i;
  std::uint64_t n = 0;
  while (text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + static_cast<unsigned>(text[i] - '0');
    if (n > 0xFFFFFFFFull) return -1;
    ++i;
  }
  if (i == first) return 0;
  *value = static_cast<UINT>(n);
  return i;
}

// The words of a text, one at a time, with the place where reading goes on.
struct WordReader {
  const char* p;
  const char* word = nullptr;
  std::size_t length = 0;
  bool Next() {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) return false;
    word = p;
    while (*p && !IsSeparator(*p)) ++p;
    length = static_cast<std::size_t>(p - word);
    return true;
  }
};

}  // namespace

int ReadLineColumn(const char* text, UINT* line, UINT* column) {
  if (!text) return 0;
  UINT first = 0, second = 0;
  int n = ReadNumber(text, &first);
  if (n < 0) return -1;
  if (n == 0) return 0;
  if (text[n] == ':') {
    int m = ReadNumber(text + n + 1, &second);
    if (m < 0) return -1;
    if (m > 0) {
      *line = first;
      *column = second;
      return 2;
    }
  }
  *line = first;
  return 1;
}

bool ReadRequestWords(const char* text, std::vector<EditorRequest>* requests) {
  requests->clear();
  if (!text) return true;
  std::vector<EditorRequest> read;
  WordReader words{text};
  while (words.Next()) {
    if (WordIs(words.word, words.length, "GOTO")) {
      if (!words.Next()) break;  // GOTO as the last word does nothing
      // The number word is copied out: it ends at the separator, not at the
      // text's terminator.
      std::string number(words.word, words.length);
      EditorRequest r;
      r.kind = EditorRequest::kGoto;
      r.column = 1;
      int got = ReadLineColumn(number.c_str(), &r.line, &r.column);
      if (got < 0) return false;
      if (got > 0) read.push_back(r);
    } else if (WordIs(words.word, words.length, "FILE")) {
      if (!words.Next()) break;
      if (WordIs(words.word, words.length, "OPEN")) {
        // The blank that ends OPEN, then any double quotes, then the path
        // up to the next double quote.
        const char* p = words.p;
        if (*p) ++p;
        int quotes = 0;
        while (*p == '"') {
          ++quotes;
          ++p;
        }
        const char* end = std::strchr(p, '"');
        // An odd number of quotes that nothing closes: the path's end is
        // not known, and the request is refused whole.
        if (!end && quotes % 2 == 1) return false;
        if (!end) end = p + std::strlen(p);
        EditorRequest r;
        r.kind = EditorRequest::kFileOpen;
        r.path.assign(p, static_cast<std::size_t>(end - p));
        if (!*end)
          while (!r.path.empty() && IsSeparator(r.path.back())) r.path.pop_back();
        words.p = *end ? end + 1 : end;
        if (!r.path.empty()) read.push_back(r);
      } else if (WordIs(words.word, words.length, "SAVE")) {
        EditorRequest r;
        r.kind = EditorRequest::kFileSave;
        read.push_back(r);
      } else if (WordIs(words.word, words.length, "PROMPTSAVE")) {
        EditorRequest r;
        r.kind = EditorRequest::kFilePromptSave;
        read.push_back(r);
      }
    }
  }
  *requests = std::move(read);
  return true;
}
