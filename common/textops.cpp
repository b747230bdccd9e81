// Text and name operations: free functions over plain texts and CStrings.
#include "common/textops.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/filecodes.h"
#include "common/tokenizer.h"
#include "platform/kernel/system.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
int Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsLower(c) || IsUpper(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (Upper(*a) != Upper(*b)) return false;
  return *a == *b;
}

// A host without long file names: the 16-bit-hosted family (top bit of the
// version set) before major version 4.
bool HostLacksLongNames() {
  const DWORD version = GetVersion();
  const DWORD major = version & 0xFF;
  return (version & 0x80000000u) != 0 && major < 4;
}

// Writes text into name when it fits in size bytes with its terminator.
int StoreName(char* name, int size, const std::string& text) {
  if (static_cast<long long>(text.size()) >= size) return 1;
  std::memcpy(name, text.c_str(), text.size() + 1);
  return 0;
}

// Reads a run of decimal digits as a number; false when it exceeds what an
// int can hold after one step up.
bool ReadIndex(const char* digits, size_t count, long long* value) {
  long long v = 0;
  for (size_t i = 0; i < count; ++i) {
    v = v * 10 + (digits[i] - '0');
    if (v >= INT_MAX) return false;
  }
  *value = v;
  return true;
}

// Start of the trailing digit run of name (its length when there is none).
size_t TrailingDigitsStart(const char* name, size_t length) {
  size_t i = length;
  while (i > 0 && IsDigit(name[i - 1])) --i;
  return i;
}

// For a name ending in ']': the position of the last '[' when the text
// between it and the ']' is digits only.
bool BracketIndex(const char* name, size_t length, size_t* open) {
  const char* p = std::strrchr(name, '[');
  if (p == nullptr) return false;
  const size_t at = static_cast<size_t>(p - name);
  for (size_t i = at + 1; i + 1 < length; ++i)
    if (!IsDigit(name[i])) return false;
  *open = at;
  return true;
}

int StepNameIndex(char* name, int size, int step) {
  if (name == nullptr || size <= 0) return 1;
  const size_t length = std::strlen(name);
  char number[16];
  if (length > 0 && name[length - 1] == ']') {
    size_t open = 0;
    long long value = 0;
    if (!BracketIndex(name, length, &open) ||
        !ReadIndex(name + open + 1, length - open - 2, &value))
      return 1;
    value += step;
    if (value < 0) return 1;
    std::snprintf(number, sizeof number, "%d]", static_cast<int>(value));
    return StoreName(name, size, std::string(name, open + 1) + number);
  }
  const size_t digits = TrailingDigitsStart(name, length);
  if (digits < length) {
    long long value = 0;
    if (!ReadIndex(name + digits, length - digits, &value)) return 1;
    value += step;
    std::string out(name, digits);
    if (step > 0 || value > 0) {
      std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
      out += number;
    }
    return StoreName(name, size, out);
  }
  if (step < 0) return 1;
  return StoreName(name, size, std::string(name, length) + "1");
}

// Appends count bytes of from to buffer at *used; false when they do not fit.
bool Append(char* buffer, int size, int* used, const char* from, size_t count) {
  if (static_cast<long long>(*used) + static_cast<long long>(count) >= size) return false;
  std::memcpy(buffer + *used, from, count);
  *used += static_cast<int>(count);
  buffer[*used] = '\0';
  return true;
}

// Natural-order rank of a non-digit character: lower case, '$' after 'z'.
int NaturalRank(unsigned char c) { return c == '$' ? 'z' + 1 : Lower(c); }

}  // namespace

// --- copying and fields ---

char* StrDup(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

int TrimWhitespace(char* text) {
  if (text == nullptr) return 0;
  const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  size_t start = 0;
  while (text[start] != '\0' && trimmed(text[start])) ++start;
  size_t end = std::strlen(text + start) + start;
  while (end > start && trimmed(text[end - 1])) --end;
  std::memmove(text, text + start, end - start);
  text[end - start] = '\0';
  return static_cast<int>(end - start) + 1;
}

char* StrNextField(const char* text, const char** rest, char delim,
                   char* buffer, int size) {
  if (rest != nullptr) *rest = nullptr;
  if (text == nullptr) return nullptr;
  while (IsBlank(*text)) ++text;
  const char* end = text;
  while (*end != '\0' && *end != delim) ++end;
  if (rest != nullptr) *rest = (*end == delim && *end != '\0') ? end + 1 : nullptr;
  if (buffer == nullptr || size <= 0) return buffer;
  size_t n = static_cast<size_t>(end - text);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  while (n > 0 && IsBlank(text[n - 1])) --n;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return buffer;
}

int StrListContains(const char* word, const char* list, char delim) {
  if (word == nullptr || list == nullptr) return 0;
  std::string field(std::strlen(list) + 1, '\0');
  const char* next = list;
  while (next != nullptr) {
    StrNextField(next, &next, delim, field.data(), static_cast<int>(field.size()));
    if (EqualNoCase(field.c_str(), word)) return 1;
  }
  return 0;
}

const char* StrNextToken(const char* text, const char* delims, char* buffer) {
  if (text == nullptr || buffer == nullptr) return nullptr;
  if (delims == nullptr) delims = "";
  while (*text != '\0' && std::strchr(delims, *text) != nullptr) ++text;
  if (*text == '\0') {
    buffer[0] = '\0';
    return nullptr;
  }
  const size_t n = std::strcspn(text, delims);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return text + n;
}

// --- wildcards ---

int HasWildcards(const char* text) {
  return (text != nullptr && std::strpbrk(text, "?*") != nullptr) ? 1 : 0;
}

int WildcardMatch(const char* pattern, const char* text) {
  if (pattern == nullptr || text == nullptr) return 0;
  // Walks both texts; on a mismatch the most recent '*' takes one more
  // character. This gives the same answers as trying every split at every
  // '*', without the exponential cost of nested stars.
  const char* p = pattern;
  const char* t = text;
  const char* starP = nullptr;  // pattern position after the last '*'
  const char* starT = nullptr;  // text position that '*' resumes from
  while (*t != '\0') {
    if (*p == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    bool literal = false;
    const char* pc = p;
    if (*p == '\\' && p[1] != '\0') {
      literal = true;
      pc = p + 1;
    }
    if (*pc != '\0' && ((!literal && *pc == '?') || Upper(*pc) == Upper(*t))) {
      p = pc + 1;
      ++t;
      continue;
    }
    if (starP == nullptr) return 0;
    p = starP;
    t = ++starT;
  }
  while (*p == '*') ++p;
  return *p == '\0' ? 1 : 0;
}

int WildcardRename(const char* name, const char* source, const char* target,
                   char* buffer, int size) {
  if (name == nullptr || source == nullptr || target == nullptr ||
      buffer == nullptr || size <= 0)
    return TEXT_ERR_REPLACEMENT_PATTERN;
  buffer[0] = '\0';
  int used = 0;
  const size_t literal = std::strcspn(target, "*?");
  // After its literal beginning a target holds wildcards only: a literal
  // after a wildcard has no place to go and would be lost.
  const char* t = target + literal;
  if (t[std::strspn(t, "*?")] != '\0') return TEXT_ERR_REPLACEMENT_PATTERN;
  if (!Append(buffer, size, &used, target, literal)) return TEXT_ERR_REPLACEMENT_PATTERN;

  const char* s = source;
  const char* n = name;
  for (;;) {
    if (*t == '\0') return 0;
    if (*n == '\0' || *s == '\0') return TEXT_ERR_REPLACEMENT_PATTERN;
    if (*s == '\\' && s[1] != '\0') {
      ++s;
      if (Upper(*s) == Upper(*n)) ++n;
      ++s;
      continue;
    }
    if (*s != '?' && *s != '*') {
      if (Upper(*s) == Upper(*n)) ++n;
      ++s;
      continue;
    }
    if (s[1] == '\0') {
      if (!Append(buffer, size, &used, n, std::strlen(n)))
        return TEXT_ERR_REPLACEMENT_PATTERN;
      return 0;
    }
    // The shortest non-empty part after which the rest of the source
    // matches the rest of the name, or the whole rest.
    const size_t restLength = std::strlen(n);
    size_t take = 1;
    while (take < restLength && !WildcardMatch(s + 1, n + take)) ++take;
    if (!Append(buffer, size, &used, n, take)) return TEXT_ERR_REPLACEMENT_PATTERN;
    n += take;
    ++s;
    ++t;
  }
}

// --- name stepping ---

int IncrementNameIndex(char* name, int size) { return StepNameIndex(name, size, 1); }

int DecrementNameIndex(char* name, int size) { return StepNameIndex(name, size, -1); }

int IncrementName(char* name, int size) {
  if (name == nullptr || size <= 0) return 1;
  const size_t length = std::strlen(name);
  if (length == 0) return 1;
  const char last = name[length - 1];
  if (last == ']' || IsDigit(last)) return IncrementNameIndex(name, size);
  if (last == 'z' || last == 'Z') {
    if (static_cast<long long>(length) + 1 >= size) return 1;
    const char a = last == 'z' ? 'a' : 'A';
    name[length - 1] = a;
    name[length] = a;
    name[length + 1] = '\0';
    return 0;
  }
  if (!IsLetter(last)) return 1;
  name[length - 1] = static_cast<char>(last + 1);
  return 0;
}

int DecrementName(char* name, int size) {
  if (name == nullptr || size <= 0) return 1;
  const size_t length = std::strlen(name);
  if (length == 0) return 1;
  const char last = name[length - 1];
  if (last == ']' || IsDigit(last)) return DecrementNameIndex(name, size);
  if (!IsLetter(last)) return 1;
  if (last != 'a' && last != 'A') {
    name[length - 1] = static_cast<char>(last - 1);
    return 0;
  }
  // A last 'a' borrows from the letter before it (Raa -> Rz, Rba -> Raz);
  // with no letter to borrow from the name cannot step back.
  if (length < 2 || !IsLetter(name[length - 2])) return 1;
  const char z = last == 'a' ? 'z' : 'Z';
  char& before = name[length - 2];
  if (before == 'a' || before == 'A') {
    before = z;
    name[length - 1] = '\0';
  } else {
    before = static_cast<char>(before - 1);
    name[length - 1] = z;
  }
  return 0;
}

// --- ordering ---

int CompareNatural(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;;) {
    const unsigned char ca = static_cast<unsigned char>(*a);
    const unsigned char cb = static_cast<unsigned char>(*b);
    if (ca == '\0' || cb == '\0') return static_cast<int>(ca) - static_cast<int>(cb);
    if (IsDigit(*a) && IsDigit(*b)) {
      // By value, for runs of any length: without leading zeros the longer
      // run is the bigger number, equal lengths compare digit by digit.
      while (*a == '0') ++a;
      while (*b == '0') ++b;
      size_t la = 0, lb = 0;
      while (IsDigit(a[la])) ++la;
      while (IsDigit(b[lb])) ++lb;
      if (la != lb) return la < lb ? -1 : 1;
      const int order = std::strncmp(a, b, la);
      if (order != 0) return order < 0 ? -1 : 1;
      a += la;
      b += lb;
      continue;
    }
    const int ra = NaturalRank(ca), rb = NaturalRank(cb);
    if (ra != rb) return ra - rb;
    ++a;
    ++b;
  }
}

// --- CString editing ---

int CStringFindCharFrom(const CString& text, int offset, char c) {
  if (text.IsEmpty() || offset < 0 || offset >= text.GetLength()) return -1;
  return text.Find(c, offset);
}

int CStringFindFrom(const CString& text, int offset, const char* pattern) {
  if (text.IsEmpty() || offset < 0 || offset >= text.GetLength() || pattern == nullptr)
    return -1;
  return text.Find(pattern, offset);
}

int CStringDeleteChars(CString& text, int count, int position) {
  if (text.IsEmpty()) return 0;
  if (count <= 0 || position < 0 ||
      static_cast<long long>(position) + count > text.GetLength())
    return -1;
  text.Delete(position, count);
  return 0;
}

void CStringReplaceChar(CString& text, char c, char replacement) {
  if (c == '\0' || replacement == '\0') return;  // a CString holds no NUL
  text.Replace(c, replacement);
}

void CStringRemoveChar(CString& text, char c) {
  if (c != '\0') text.Remove(c);
}

void CStringRemoveChars(CString& text, const char* set) {
  if (set == nullptr) return;
  for (; *set != '\0'; ++set) text.Remove(*set);
}

void CStringRemoveSpaces(CString& text) {
  std::string out;
  for (const char* p = text.c_str(); *p != '\0'; ++p)
    if (!IsWhite(*p)) out += *p;
  text = out.c_str();
}

void CStringCollapseSpaces(CString& text) {
  std::string out;
  bool pending = false;
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    if (IsWhite(*p)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += *p;
  }
  text = out.c_str();
}

// --- command lines ---

CString QuoteIfNeeded(const char* text) {
  CString s(text);
  if (HostLacksLongNames() || (!s.IsEmpty() && s[0] == '"')) return s;
  return CString("\"") + s + "\"";
}

void SplitCommandLine(const char* line, CString& program, CString& arguments) {
  program.Empty();
  arguments.Empty();
  if (line == nullptr) return;
  CTokenizer tokens(line, " \t\n", 1, "\"");
  tokens.GetToken(0, program);
  if (tokens.GetCount() > 1) {
    const int start = tokens.GetTokenStart(1);
    arguments = CString(line).Mid(start > 0 ? start - 1 : 0);
  }
  if (!program.IsEmpty() && !HostLacksLongNames()) program = QuoteIfNeeded(program);
}
