// UtlString: owned NUL-ended buffers with exact-size allocation and one
// shared empty buffer. Path parts delegate to the suite's common path rules so
// that the simulator splits names exactly as the other programs do.
#include "simulator/util/text_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/pathname.h"
#include "platform/framework/cstring.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"

namespace {

// Every empty string points here; it is never written and never freed.
char g_emptyBuffer[1] = {'\0'};

// Room for n characters and the closing NUL. The nothrow form gives null on an exhausted heap
// instead of an exception, so callers test the result.
char* NewBuffer(int n) { return new (std::nothrow) char[static_cast<size_t>(n) + 1]; }

// A null pointer counts as an empty text, which lets the constructor, assignment and append take
// null.
int TextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// Code page 1252 upper case: ASCII letters, the accented letters 0xE0-0xFE
// except the division sign 0xF7, and the three letters whose capitals lie
// elsewhere in the code page.
char Upper1252(char ch) {
  // Plain char may be signed; without the cast the codes from 0x80 up would be negative and miss
  // every range below.
  const unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
  // These capitals lie 0x20 lower, as with ASCII: 0xE9 becomes 0xC9.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
  if (c == 0x9A) return static_cast<char>(0x8A);  // s caron
  if (c == 0x9C) return static_cast<char>(0x8C);  // oe
  if (c == 0x9E) return static_cast<char>(0x8E);  // z caron
  if (c == 0xFF) return static_cast<char>(0x9F);  // y diaeresis
  return ch;
}

}  // namespace

// The state the other methods rely on: m_capacity counts characters without the NUL and is 0
// exactly when m_data is the shared buffer. Every write therefore has to be guarded by a length or
// capacity above 0.
UtlString::UtlString() : m_data(g_emptyBuffer), m_length(0), m_capacity(0) {}

// Delegating to the default constructor first gives Assign a valid empty string to work on; Assign
// reads m_capacity and may free m_data.
UtlString::UtlString(const char* text) : UtlString() { Assign(text, TextLength(text)); }

UtlString::UtlString(const UtlString& other) : UtlString() { Assign(other.m_data, other.m_length); }

UtlString::UtlString(UtlString&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
  // The source goes back to the shared buffer, so its destructor does not free the storage taken
  // over here.
  other.m_data = g_emptyBuffer;
  other.m_length = 0;
  other.m_capacity = 0;
}

UtlString::~UtlString() {
  if (m_data != g_emptyBuffer) delete[] m_data;
}

UtlString& UtlString::operator=(const UtlString& other) {
  if (this != &other) Assign(other.m_data, other.m_length);
  return *this;
}

UtlString& UtlString::operator=(UtlString&& other) noexcept {
  if (this != &other) {
    if (m_data != g_emptyBuffer) delete[] m_data;
    m_data = other.m_data;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_data = g_emptyBuffer;
    other.m_length = 0;
    other.m_capacity = 0;
  }
  return *this;
}

UtlString& UtlString::operator=(const char* text) {
  Assign(text, TextLength(text));
  return *this;
}

// Gives the storage back, unlike assigning an empty text, which keeps the buffer for reuse.
void UtlString::Empty() {
  if (m_data != g_emptyBuffer) delete[] m_data;
  m_data = g_emptyBuffer;
  m_length = 0;
  m_capacity = 0;
}

// Replaces the buffer by one of exactly n characters, with the old text cut to n when keep is set,
// else empty. On a failed allocation the old text is lost too: the string becomes empty and the
// answer is false.
bool UtlString::AllocExact(int n, bool keep) {
  if (n <= 0) {
    Empty();
    return true;
  }
  char* fresh = NewBuffer(n);
  if (!fresh) {
    Empty();
    return false;
  }
  int kept = 0;
  if (keep) {
    kept = m_length < n ? m_length : n;
    std::memcpy(fresh, m_data, static_cast<size_t>(kept));
  }
  fresh[kept] = '\0';
  if (m_data != g_emptyBuffer) delete[] m_data;
  m_data = fresh;
  m_capacity = n;
  m_length = kept;
  return true;
}

// Copies n characters of text; text may point into this string's own buffer
// (s = s.Mid(...) style uses go through a temporary, but GetText() may not).
void UtlString::Assign(const char* text, int n) {
  // An empty text only shortens the string and keeps its capacity. With capacity 0 the string is
  // already empty and the shared buffer must not be written.
  if (n <= 0 || !text) {
    if (m_capacity > 0) {
      m_data[0] = '\0';
      m_length = 0;
    }
    return;
  }
  // The existing buffer is reused whenever it is large enough, so assignment never shrinks the
  // capacity. memmove is needed because text may overlap the destination.
  if (n <= m_capacity) {
    std::memmove(m_data, text, static_cast<size_t>(n));
    m_data[n] = '\0';
    m_length = n;
    return;
  }
  // The new buffer is filled before the old one is deleted, since text may point into the old one.
  char* fresh = NewBuffer(n);
  if (!fresh) {
    Empty();
    return;
  }
  std::memcpy(fresh, text, static_cast<size_t>(n));
  fresh[n] = '\0';
  if (m_data != g_emptyBuffer) delete[] m_data;
  m_data = fresh;
  m_length = n;
  m_capacity = n;
}

// Grows to exactly the combined length, so an append beyond the capacity allocates each time. If
// that allocation fails the whole string is emptied, not just left without the addition.
UtlString& UtlString::operator+=(const char* text) {
  const int add = TextLength(text);
  if (add == 0) return *this;
  const int total = m_length + add;
  if (total > m_capacity) {
    char* fresh = NewBuffer(total);
    if (!fresh) {
      Empty();
      return *this;
    }
    std::memcpy(fresh, m_data, static_cast<size_t>(m_length));
    std::memcpy(fresh + m_length, text, static_cast<size_t>(add));  // text may be our old buffer
    if (m_data != g_emptyBuffer) delete[] m_data;
    m_data = fresh;
    m_capacity = total;
  } else {
    std::memmove(m_data + m_length, text, static_cast<size_t>(add));
  }
  // The NUL is written last: the copy above has overwritten the old one, and add was measured
  // before that.
  m_length = total;
  m_data[m_length] = '\0';
  return *this;
}

UtlString& UtlString::operator+=(const UtlString& text) {
  if (&text == this) {
    const UtlString copy(text);
    return *this += copy.m_data;
  }
  return *this += text.m_data;
}

namespace {
// Builds the sum in a fresh string, so a and b may belong to the same string. The length tests
// also keep a null operand, whose length is 0, away from memcpy.
UtlString Concat(const char* a, int na, const char* b, int nb) {
  UtlString r;
  char* buf = r.GetBuffer(na + nb);
  if (!buf) return r;
  if (na) std::memcpy(buf, a, static_cast<size_t>(na));
  if (nb) std::memcpy(buf + na, b, static_cast<size_t>(nb));
  r.ReleaseBuffer(na + nb);
  return r;
}
}  // namespace

UtlString operator+(const UtlString& a, const UtlString& b) { return Concat(a.m_data, a.m_length, b.m_data, b.m_length); }
UtlString operator+(const UtlString& a, const char* b) { return Concat(a.m_data, a.m_length, b, TextLength(b)); }
UtlString operator+(const char* a, const UtlString& b) { return Concat(a, TextLength(a), b.m_data, b.m_length); }

// Gives a buffer with room for minLength characters and keeps the present text. Call ReleaseBuffer
// after writing, because m_length is not updated here. Null means the allocation failed and the
// string is now empty.
char* UtlString::GetBuffer(int minLength) {
  if (minLength > m_capacity) {
    if (!AllocExact(minLength, true)) return nullptr;
  }
  // A request for no room on an empty string hands out the shared buffer;
  // it may only be read (its one byte stays NUL).
  return m_data;
}

// Sets the length after direct writes into the buffer. A negative length means "up to the first
// NUL", searched no further than the capacity; a length above the capacity is cut to it.
void UtlString::ReleaseBuffer(int newLength) {
  if (m_capacity == 0) return;  // the shared buffer: nothing was written
  if (newLength < 0) newLength = static_cast<int>(strnlen(m_data, static_cast<size_t>(m_capacity)));
  if (newLength > m_capacity) newLength = m_capacity;
  m_length = newLength;
  m_data[m_length] = '\0';
}

int UtlString::Find(char c) const { return Find(c, 0); }

// A negative start searches from the beginning; a start at or past the end finds nothing and gives
// -1.
int UtlString::Find(char c, int start) const {
  if (start < 0) start = 0;
  for (int i = start; i < m_length; ++i)
    if (m_data[i] == c) return i;
  return -1;
}

UtlString UtlString::Mid(int start, int count) const {
  if (start < 0) start = 0;
  if (start >= m_length || count <= 0) return UtlString();
  // Comparing with the remaining length avoids forming start + count, which could overflow. For
  // "abcdef", Mid(4, 10) has 2 characters left and gives "ef".
  if (count > m_length - start) count = m_length - start;
  UtlString r;
  r.Assign(m_data + start, count);
  return r;
}

// m_length is at least as much as remains after start, so Mid cuts it to the rest of the string.
UtlString UtlString::Mid(int start) const { return Mid(start, m_length); }
UtlString UtlString::Left(int n) const { return Mid(0, n); }
UtlString UtlString::Right(int n) const {
  if (n <= 0) return UtlString();
  if (n >= m_length) return *this;
  return Mid(m_length - n, n);
}

void UtlString::Format(const char* format, ...) {
  if (!format) {
    Empty();
    return;
  }
  // Size the buffer from the format: every conversion counts the larger of
  // its width and its natural size, literal text its characters.
  va_list args;
  va_start(args, format);
  // The sizing pass uses up its own copy of the argument list; args stays at the first argument
  // for vsnprintf.
  va_list sizing;
  va_copy(sizing, args);
  long need = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      ++need;
      continue;
    }
    ++p;
    if (*p == '%') {
      ++need;
      continue;
    }
    long width = 0;
    int precision = -1;
    int extra = 0;
    for (; *p && std::strchr("-+ #0", *p); ++p)
      if (*p == '#') extra += 2;
    // A '*' takes an int off the list before the value itself. Skipping it would make every later
    // va_arg read the wrong argument.
    if (*p == '*') {
      // printf takes a negative '*' width as left alignment with the positive width.
      width = va_arg(sizing, int);
      if (width < 0) width = -width;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        // A negative '*' precision counts as none given, and the tests below treat it that way.
        precision = va_arg(sizing, int);
        ++p;
      } else {
        precision = 0;
        while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
      }
    }
    // Length modifiers decide which argument type to take off the list.
    int longs = 0;
    bool longDouble = false, sizeT = false, ptrdiff = false, intmax = false;
    // The 'h' modifiers set nothing, because short and char arguments arrive promoted to int.
    for (; *p && std::strchr("hlLqjzt", *p); ++p) {
      if (*p == 'l') ++longs;
      if (*p == 'q') longs = 2;
      if (*p == 'L') longDouble = true;
      if (*p == 'z') sizeT = true;
      if (*p == 't') ptrdiff = true;
      if (*p == 'j') intmax = true;
    }
    // The format ends inside a conversion, so there is no argument to take and nothing more to
    // size.
    if (!*p) break;
    long natural = 0;
    switch (*p) {
      case 'c':
        (void)va_arg(sizing, int);
        natural = 2;
        break;
      case 's': {
        const char* s = va_arg(sizing, const char*);
        // With a precision the text need not be NUL-ended, so strnlen reads no further than printf
        // would.
        long n = s ? static_cast<long>(precision >= 0 ? strnlen(s, static_cast<size_t>(precision)) : std::strlen(s))
                   : 6;  // "(null)"
        natural = n < 1 ? 1 : n;
        break;
      }
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        if (longDouble)
          (void)va_arg(sizing, long double);
        else
          (void)va_arg(sizing, double);
        natural = 128;
        // A fixed conversion of a huge value, or a large precision, needs
        // more than the usual allowance.
        if (precision > 0) natural += precision;
        // A double can have 309 digits before the point. "%.2f" thus counts 128 + 2 + 310 = 440
        // characters.
        if (*p == 'f' || *p == 'F') natural += 310;
        break;
      case 'p':
        (void)va_arg(sizing, void*);
        natural = 32;
        break;
      case 'n':
        (void)va_arg(sizing, int*);
        break;
      default:  // d i o u x X
        if (longs >= 2 || intmax)
          (void)va_arg(sizing, long long);
        else if (longs == 1 || sizeT || ptrdiff)
          (void)va_arg(sizing, long);
        else
          (void)va_arg(sizing, int);
        // Enough for any 64-bit value: octal, the longest form, needs 22 digits.
        natural = 32;
        if (precision > natural) natural = precision;
        break;
    }
    // "%-40s" with "abc" counts its width, 40; "%#x" counts 32 + 2 = 34.
    need += (width > natural ? width : natural) + extra;
  }
  va_end(sizing);

  UtlString result;
  char* buf = result.GetBuffer(static_cast<int>(need));
  if (buf && need > 0) {
    // The size passed bounds the write to the buffer, whatever the estimate was.
    std::vsnprintf(buf, static_cast<size_t>(need) + 1, format, args);
    // The estimate is usually too large, so the real length is measured from the NUL that
    // vsnprintf wrote.
    result.ReleaseBuffer(-1);
  }
  va_end(args);
  // The arguments may point into this string: assign only after formatting.
  *this = result;
}

char UtlString::GetAt(int index) const { return index >= 0 && index < m_length ? m_data[index] : '\0'; }

// The index of the closing NUL is refused along with the others out of range. An empty string
// accepts no index, which keeps the shared buffer unwritten.
void UtlString::SetAt(int index, char c) {
  if (index >= 0 && index < m_length) m_data[index] = c;
}

void UtlString::MakeUpper() {
  for (int i = 0; i < m_length; ++i) m_data[i] = Upper1252(m_data[i]);
}

int UtlString::Compare(const char* text) const {
  return std::strcmp(m_data, text ? text : "");  // strcmp compares as unsigned char
}

void UtlString::ReplaceChar(char from, char to) {
  for (int i = 0; i < m_length; ++i)
    if (m_data[i] == from) m_data[i] = to;
}

void UtlString::RemoveChars(const char* set) {
  // The length test also protects the shared buffer from the NUL written at the end.
  if (!set || !*set || m_length == 0) return;
  // Compacts in place: out never passes i, so no character is overwritten before it is read.
  // "a-b-c" without "-" ends with out = 3 and "abc".
  int out = 0;
  for (int i = 0; i < m_length; ++i)
    if (!std::strchr(set, m_data[i])) m_data[out++] = m_data[i];
  m_length = out;
  m_data[m_length] = '\0';
}

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed; the
// locale plays no part.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void UtlString::TrimLeft() {
  int first = 0;
  while (first < m_length && IsWhiteSpace(m_data[first])) ++first;
  if (first == 0) return;
  // The extra 1 moves the closing NUL along with the text.
  std::memmove(m_data, m_data + first, static_cast<size_t>(m_length - first) + 1);
  m_length -= first;
}

// One forward pass remembers where the latest white space run began. In "ab c  " the run at 2 is
// cancelled by the 'c', the next starts at 4, and the text is cut there.
void UtlString::TrimRight() {
  int runStart = -1;  // where the current run of white space began, -1 outside one
  for (int i = 0; i < m_length; ++i) {
    if (!IsWhiteSpace(m_data[i]))
      runStart = -1;
    else if (runStart < 0)
      runStart = i;
  }
  if (runStart < 0) return;
  m_data[runStart] = '\0';
  m_length = runStart;
}

UtlString UtlString::GetExt(bool withDot) const { return UtlString(PathGetExt(m_data, withDot).c_str()); }
UtlString UtlString::GetFileBase() const { return UtlString(PathGetBaseName(m_data).c_str()); }
UtlString UtlString::GetFileName() const { return UtlString(PathGetFileName(m_data).c_str()); }
UtlString UtlString::GetDir() const { return UtlString(PathGetDriveDir(m_data).c_str()); }
UtlString UtlString::GetDrive() const { return UtlString(PathGetDrive(m_data).c_str()); }

// PathChangeExt works on a copy that is then assigned back; its own answer goes to the caller.
UtlString UtlString::ReplaceExt(const char* newExt) {
  CString text(m_data);
  const CString old = PathChangeExt(text, newExt ? newExt : "");
  *this = text.c_str();
  return UtlString(old.c_str());
}

void UtlString::ReplaceFileBase(const char* newBase) {
  // The new path is complete in a temporary before the assignment, so newBase may point into this
  // string.
  const CString text = PathGetDriveDir(m_data) + (newBase ? newBase : "") + PathGetExt(m_data, true);
  *this = text.c_str();
}

int UtlString::GetDisplayName(const char* path, bool withDir, bool shorten, int maxWidth) {
  int width = 0;
  const CString shown = MakeDisplayName(path, withDir, shorten, maxWidth, &width);
  *this = shown.c_str();
  return width;
}

// --- path display and file queries -----------------------------------------

namespace {

// A path fits the system's 260-character buffers with its NUL.
constexpr int kLongestPath = MAX_PATH - 1;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The tests run left to right and stop at a NUL, so a shorter string is not read past its end.
bool StartsWithDrive(const char* p) { return IsLetter(p[0]) && p[1] == ':' && p[2] == '\\'; }

// ASCII letters only, unlike Upper1252: accented letters match only in the same case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Cuts a relative path of several components down to max characters.
UtlString ShortenRelative(const UtlString& p, int max, int* outLen) {
  std::vector<UtlString> parts;
  for (int start = 0;;) {
    const int sep = p.Find('\\', start);
    if (sep < 0) {
      parts.push_back(p.Mid(start));
      break;
    }
    parts.push_back(p.Mid(start, sep - start));
    start = sep + 1;
  }
  const int k = static_cast<int>(parts.size());
  const UtlString& name = parts.back();
  const int nameLen = name.GetLength();
  // "...\" plus the whole name does not fit, so the name itself is cut. With max 13 and a
  // 10-character name below a directory, this gives "...\", 6 characters and "...", 13 in all.
  if (max < nameLen + 4) {
    const int head = p.GetLength() < 5 ? p.GetLength() : 5;
    // The least useful width: up to 5 characters plus "..." (3), or plus "...\" and "..." (7).
    // Below it the result is empty and outLen holds the needed width, negated.
    const int need = head + (k == 1 ? 3 : 7);
    if (max < need) {
      *outLen = -need;
      return UtlString();
    }
    return k == 1 ? name.Left(max - 3) + "..." : "...\\" + name.Left(max - 7) + "...";
  }
  // The 5 covers "...\" and the backslash between parent and name. The test of k comes first
  // because parts[k - 2] does not exist for a single component.
  if (k < 3 || max < nameLen + parts[k - 2].GetLength() + 5) return "...\\" + name;
  const UtlString tail = "...\\" + parts[k - 2] + "\\" + name;
  if (k == 3) return tail;
  UtlString lead;
  int running = nameLen + parts[k - 2].GetLength() + 5;
  // Leading components are put back while they fit. For "ab\second\third\x.c" and max 18, running
  // starts at 13, "ab\" makes 16, and "second\" would make 23, so the result is
  // "ab\...\third\x.c".
  for (int i = 0; i < k - 2 && running + parts[i].GetLength() + 1 <= max; ++i) {
    running += parts[i].GetLength() + 1;
    lead += parts[i] + "\\";
  }
  return lead + tail;
}

}  // namespace

// Shortens a path to maxLen characters and puts the result's length into outLen, which must not be
// null. Rooted paths are resolved in full and go through ShortenAbsolutePath, others through
// ShortenRelative. An empty result leaves 0 in outLen, or the value the shortening step reported.
UtlString UtlString::ShortenPath(const char* path, int maxLen, int* outLen) {
  if (outLen) *outLen = 0;
  const UtlString p(path);
  if (p.IsEmpty() || maxLen <= 0 || !outLen || p.GetLength() > kLongestPath) return UtlString();
  UtlString result;
  // A bare "C:\" is too short for this branch and is handled as a relative path.
  if (p[0] == '\\' || (p.GetLength() > 3 && StartsWithDrive(p))) {
    const CString full = PathResolveFull(p);
    if (full.GetLength() > kLongestPath) return UtlString();
    int len = 0;
    result = UtlString(full.c_str()).ShortenAbsolutePath(maxLen, &len);
    if (result.IsEmpty()) {
      *outLen = len;
      return result;
    }
    // The caller's path had no network root, respectively no drive: neither
    // does its short form.
    const CString unc = PathGetUncRoot(full);
    const bool hadUnc = p[0] == '\\' && p[1] == '\\';
    if (!unc.IsEmpty() && !hadUnc && result.GetLength() >= unc.GetLength())
      result = result.Mid(unc.GetLength());
    else if (unc.IsEmpty() && !StartsWithDrive(p) && result[1] == ':')
      result = result.Mid(2);
  } else {
    result = p.GetLength() <= maxLen ? p : ShortenRelative(p, maxLen, outLen);
  }
  // An empty result must not reset outLen, which may hold the negative width from ShortenRelative.
  if (!result.IsEmpty()) *outLen = result.GetLength();
  return result;
}

UtlString UtlString::ShortenAbsolutePath(int maxLen, int* outLen) const {
  if (outLen) *outLen = 0;
  if (IsEmpty() || maxLen <= 0 || !outLen) return UtlString();
  // A network path keeps its server and share in front of the "...".
  int root = 2;
  if (m_length >= 2 && m_data[0] == '\\' && m_data[1] == '\\') {
    // For "\\srv\pub\a\b.c" server is 5, share is 9, and so is root: "\\srv\pub" stays whole.
    // Without a backslash after the share, the entire string is the root.
    const int server = Find('\\', 2);
    const int share = server < 0 ? -1 : Find('\\', server + 1);
    root = share < 0 ? m_length : share;
  }
  return UtlString(PathAbbreviateAfterRoot(m_data, root, maxLen, outLen).c_str());
}

// Makes the path full, drops an extension the system hides, then removes what it shares with base
// (the current directory when null). Only a nonzero shorten with a nonzero maxLen and an outLen
// leads on to ShortenPath.
UtlString UtlString::GetRelativeDisplayPath(const char* base, int shorten, int maxLen, int* outLen) const {
  if (outLen) *outLen = 0;
  if (IsEmpty()) return UtlString();
  char cwd[1025] = "";
  if (!base) {
    const DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    // GetCurrentDirectory gives 0 on failure and the size it needs when the buffer is too small;
    // in both cases the base becomes empty.
    if (n == 0 || n >= sizeof cwd) cwd[0] = '\0';
    base = cwd;
  }
  UtlString full(PathResolveFull(m_data).c_str());
  if (full.GetLength() > kLongestPath) return UtlString();
  const UtlString ext = full.GetExt();
  if (!IsExtensionShown(ext)) full.ReplaceExt("");
  const int baseLen = static_cast<int>(std::strlen(base));
  int m = 0;
  while (m < full.GetLength() && m < baseLen && Upper(full[m]) == Upper(base[m])) ++m;
  UtlString text;
  // The backslash test keeps the match to whole directory names. With base "C:\work",
  // "C:\Work\lib\a.c" gives "lib\a.c", but "C:\works\a.c" only loses its drive and gives
  // "\works\a.c".
  if (m == baseLen && full[m] == '\\')
    text = full.Mid(m + 1);  // below the base
  else if (full[1] == ':' && m > 1)
    text = full.Mid(2);      // on the base's drive
  else
    text = full;
  if (!shorten) {
    if (outLen) *outLen = text.GetLength();
    return text;
  }
  if (maxLen == 0 || !outLen) return text;
  return ShortenPath(text, maxLen, outLen);
}

UtlString UtlString::GetUncRoot() const { return UtlString(PathGetUncRoot(m_data).c_str()); }

UtlString UtlString::GetComponent(int n) const { return UtlString(PathGetComponent(m_data, n).c_str()); }

// Unlike Find, a negative start finds nothing.
int UtlString::FindChar(int start, char c) const { return start < 0 ? -1 : Find(c, start); }

int UtlString::SamePath(const char* text) const { return PathCompare(m_data, text ? text : ""); }

void UtlString::ToBackslashes() { ReplaceChar('/', '\\'); }

bool UtlString::IsRegularFile() const {
  KStat st;
  return !IsEmpty() && kstat(m_data, &st) == 0 && (st.mode & K_S_IFREG) != 0;
}

bool UtlString::IsDirectory() const {
  KStat st;
  return !IsEmpty() && kstat(m_data, &st) == 0 && (st.mode & K_S_IFDIR) != 0;
}

bool UtlString::Exists() const {
  KStat st;
  return !IsEmpty() && kstat(m_data, &st) == 0;
}

// Gives -1 for an empty string or when kstat fails. Directories are not singled out: they give the
// size kstat reports.
long long UtlString::GetFileSize() const {
  KStat st;
  if (IsEmpty() || kstat(m_data, &st) != 0) return -1;
  return st.size;
}

// 0 means deleted; 1 means a failure or an empty string.
int UtlString::DeleteFile() const { return !IsEmpty() && kremove(m_data) == 0 ? 0 : 1; }

// Asks the system for the display title of a made-up file with this extension. GetFileTitle leaves
// the extension out when the user's settings hide it, so a shorter title means hidden:
// "filename.txt" has 12 characters, "filename" 8, giving 0.
int IsExtensionShown(const char* ext) {
  const char* e = ext ? ext : "";
  char name[MAX_PATH + 1];
  std::snprintf(name, sizeof name, e[0] == '.' ? "filename%s" : "filename.%s", e);
  char title[MAX_PATH] = "";
  if (GetFileTitle(name, title, sizeof title) != 0) return 0;
  return std::strlen(title) == std::strlen(name) ? 1 : 0;
}
