#include "schematic/objects/hierarchy_path.h"

#include <cstdio>
#include <cstring>

namespace {

// The placeholder shared by all paths for a level that cannot be found.
CHierLevel* g_placeholder = nullptr;
int g_liveCount = 0;

const CHierLevel* Placeholder() {
  if (!g_placeholder) {
    g_placeholder = new CHierLevel;
    g_placeholder->name = "Error!";
    g_placeholder->separator = '.';
  }
  return g_placeholder;
}

const CString& EmptyName() {
  static const CString empty;
  return empty;
}

// Longest digit run accepted for a count or a length.
constexpr int kMaxDigits = 98;

// Reads a run of decimal digits at text. Answers the number of digits (0 when
// none, -1 when more than kMaxDigits); *value saturates at cap + 1 so that no
// run, however long, overflows.
int ReadDigits(const char* text, long cap, long* value) {
  int n = 0;
  long v = 0;
  while (text[n] >= '0' && text[n] <= '9') {
    if (n == kMaxDigits) return -1;
    if (v <= cap) v = v * 10 + (text[n] - '0');
    ++n;
  }
  *value = v > cap ? cap + 1 : v;
  return n;
}

// One serialised level: length, one skipped character, the name, the
// separator. 1 and *next after the separator, or 0.
int ParseLevel(const char* text, CHierLevel* level, const char** next) {
  if (!text || !*text || !next) return 0;
  long length = 0;
  int digits = ReadDigits(text, 99, &length);
  if (digits <= 0 || length < 1 || length > 99) return 0;
  const char* p = text + digits;
  if (!*p) return 0;  // the character after the length
  ++p;
  for (long i = 0; i < length; ++i)
    if (!p[i]) return 0;
  level->name = CString(p, static_cast<int>(length));
  p += length;
  if (!*p) return 0;
  level->separator = *p++;
  *next = p;
  return 1;
}

}  // namespace

CHierPath::CHierPath() : CPtrCollection(-1) {
  ++g_liveCount;
}

CHierPath::~CHierPath() {
  Clear();
  if (--g_liveCount < 1) {
    delete g_placeholder;
    g_placeholder = nullptr;
  }
}

int CHierPath::LiveCount() { return g_liveCount; }

int CHierPath::Compare(void* a, void* b) { return a == b; }

void CHierPath::Discard(void* level) { delete static_cast<CHierLevel*>(level); }

CHierLevel* CHierPath::Top() { return static_cast<CHierLevel*>(GetNth(1)); }

void CHierPath::CopyFrom(const CHierPath* other) {
  // Copying a path onto itself would delete the levels it copies from.
  if (!other || other == this) return;
  Clear();
  int count = other->GetLevelCount();
  for (int i = 0; i < count; ++i) {
    const CHierLevel* from = other->GetLevel(i);
    auto* level = new CHierLevel;
    level->name = from->name;
    level->separator = from->separator;
    Add(level);
  }
}

void CHierPath::Append(const char* name) {
  if (!name || !*name) return;
  auto* level = new CHierLevel;
  level->name = name;
  level->separator = GetTopSeparator();
  Add(level);
}

char CHierPath::GetTopSeparator() {
  CHierLevel* top = Top();
  return top ? top->separator : '.';
}

const CString& CHierPath::GetTopName() {
  CHierLevel* top = Top();
  return top ? top->name : EmptyName();
}

void CHierPath::SetTopSeparator(char c) {
  if (CHierLevel* top = Top()) top->separator = c;
}

const CHierLevel* CHierPath::GetLevel(int i) const {
  if (i >= 0) {
    CPtrDListNode* node = const_cast<CHierPath*>(this)->GetList().GetHead();
    for (; node && i > 0; --i) node = node->next;
    if (node && node->data) return static_cast<const CHierLevel*>(node->data);
  }
  return Placeholder();
}

int CHierPath::Equals(const CHierPath* other) const {
  if (!other) return 0;
  int count = GetLevelCount();
  if (count != other->GetLevelCount()) return 0;
  for (int i = 0; i < count; ++i) {
    const CHierLevel* a = GetLevel(i);
    const CHierLevel* b = other->GetLevel(i);
    if (a->name.CompareNoCase(b->name) != 0 || a->separator != b->separator) return 0;
  }
  return 1;
}

int CHierPath::Format(CString* out) const {
  if (!out) return 0;
  out->Empty();
  int count = GetLevelCount();
  for (int i = 0; i < count; ++i) {
    const CHierLevel* level = GetLevel(i);
    *out += level->name;
    *out += level->separator;
  }
  return 1;
}

int CHierPath::Serialize(CString* out) const {
  if (!out) return 0;
  int count = GetLevelCount();
  char number[16];
  std::snprintf(number, sizeof number, "%d%c", count, '-');
  *out = number;
  for (int i = 0; i < count; ++i) {
    const CHierLevel* level = GetLevel(i);
    std::snprintf(number, sizeof number, "%d%c", level->name.GetLength(), '-');
    *out += number;
    *out += level->name;
    *out += level->separator;
  }
  return 1;
}

int CHierPath::Deserialize(const char* text, const char** end) {
  if (!text || !*text || !end) return 0;
  *end = text;
  long count = 0;
  // The count saturates just above what any text could hold: each level
  // takes at least four characters, so reading stops at the text's end.
  // No digits at all is a count of 0; too many digits is malformed.
  int digits = ReadDigits(text, 0x3fffffffL, &count);
  if (digits < 0) return 0;
  const char* p = text + digits;
  if (!*p) return 0;
  ++p;
  *end = p;
  if (!*p) return 0;
  for (long i = 0; i < count; ++i) {
    CHierLevel read;
    const char* next = nullptr;
    if (!ParseLevel(p, &read, &next)) return 0;
    auto* level = new CHierLevel(read);
    Add(level);
    p = next;
  }
  return 1;
}

int CountPathSeparators(const char* text) {
  if (!text) return -1;
  int n = 0;
  for (; *text; ++text)
    if (*text == '.' || *text == '/') ++n;
  return n;
}
