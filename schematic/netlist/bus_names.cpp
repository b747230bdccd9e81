// Signal names: counting, enumerating and finding the signals a wire, bus,
// port or pin name stands for, the net-name check and the '*' pin names;
// then the name and file-name tests, the two name builders, the size
// conversions and the two message helpers of the dialogs.
// Names are parsed from at most their first 1023 characters, as the stack
// copies of the editor always did; nothing here keeps state.
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"

// DSLEXT: the extension of logic description files.
CStringSetting g_dslExt("DSLEXT", ".dsl", nullptr, 1);

namespace {

constexpr size_t kWorkLength = 1023;
// Indexes above this are not read (they could not be counted in an int
// together with anything else); such a name is malformed.
constexpr long kMaxIndex = 1000000000L;

constexpr unsigned kMsgMultiplySpecified = 1203;  // "signal multiply specified in name: "
constexpr unsigned kMsgNameTooLong = 1205;        // "Name too long: "
constexpr int kMsgBlanks = 1208;                  // "Blanks are not allowed"
constexpr int kMsgBrace = 1209;                   // "Mismatched brace"
constexpr int kMsgOverbar = 1210;                 // "Mismatched overbar character"
constexpr int kMsgTwoDecimals = 1206;             // "resolution can only be specified to two decimal places:  "
constexpr int kMsgQuarterMillimetres = 1207;      // "size must be in .25 millimeter increments:  "
constexpr int kMsgImproperNumber = 13006;         // "Improper number" (the dialogs' text)
constexpr int kMsgSymbolBlanks = 1212;            // "Spaces are not allowed in symbol or package names"
constexpr int kMsgNoName = 1213;                  // "No name specified"
constexpr unsigned kMsgDataRequired = 13063;      // "Warning: data is required for field"
constexpr unsigned kMsgContinueExiting = 23895;   // "Continue exiting dialog?"

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One item of an index list: a single index (first == last, not a range) or
// a range from first to last, upwards or downwards.
struct IndexItem {
  long first = 0;
  long last = 0;
  long Count() const { return (last >= first ? last - first : first - last) + 1; }
  long Low() const { return std::min(first, last); }
  long High() const { return std::max(first, last); }
  // The k-th index of the item (0 <= k < Count()).
  long At(long k) const { return last >= first ? first + k : first - k; }
};

// One top-level part of a name: the base, and the items of its index list
// when it has brackets.
struct NamePart {
  std::string_view text;  // the whole part
  std::string_view base;  // up to the '['
  bool hasList = false;
  std::vector<IndexItem> items;
  long Count() const {
    if (!hasList) return 1;
    long n = 0;
    for (const IndexItem& item : items) n += item.Count();
    return n;
  }
};

// Reads a run of digits at text[pos]; false when there is none or it is too
// large to be an index.
bool ReadIndex(std::string_view text, size_t& pos, long& value) {
  const size_t start = pos;
  value = 0;
  while (pos < text.size() && IsDigitChar(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    if (value > kMaxIndex) return false;
    ++pos;
  }
  return pos > start;
}

// Parses the index list of a part, which starts after its '['. False when
// the list is malformed: no ']', a character that is neither a digit nor a
// separator, a missing bound, or text after the ']'.
bool ParseIndexList(std::string_view list, std::vector<IndexItem>& items) {
  size_t pos = 0;
  if (pos < list.size() && list[pos] == ']') return pos + 1 == list.size();  // empty brackets
  for (;;) {
    IndexItem item;
    if (!ReadIndex(list, pos, item.first)) return false;
    item.last = item.first;
    if (pos >= list.size()) return false;  // the text ends before ']'
    char c = list[pos];
    bool range = false;
    if (c == '-' || c == ':') {
      range = true;
      ++pos;
    } else if (c == '.') {
      if (pos + 1 >= list.size() || list[pos + 1] != '.') return false;  // a single '.'
      range = true;
      pos += 2;
    }
    if (range) {
      if (!ReadIndex(list, pos, item.last)) return false;
      if (pos >= list.size()) return false;
      c = list[pos];
    }
    // An item counts once it ends at ',' or ']'.
    if (c != ']' && c != ',') return false;
    items.push_back(item);
    if (c == ']') return pos + 1 == list.size();
    ++pos;
  }
}

// Splits the first 1023 characters of name into its top-level parts (commas
// inside brackets belong to the index list). False when a part is empty or
// a list is malformed; parts then holds the parts before the fault and,
// when its list was malformed after its ']' was found, the faulty part with
// the items read before the fault (a repeat among them is still seen).
bool ParseName(const char* name, std::vector<NamePart>& parts) {
  std::string_view work(name, std::min(std::strlen(name), kWorkLength));
  size_t start = 0;
  while (start <= work.size()) {
    size_t end = start;
    int depth = 0;
    while (end < work.size() && (work[end] != ',' || depth > 0)) {
      if (work[end] == '[') ++depth;
      if (work[end] == ']' && depth > 0) --depth;
      ++end;
    }
    NamePart part;
    part.text = work.substr(start, end - start);
    // An empty part ("A,", ",A", "A,,B") would be a signal without a name.
    if (part.text.empty()) return false;
    const size_t bracket = part.text.find('[');
    if (bracket == std::string_view::npos) {
      part.base = part.text;
    } else {
      part.base = part.text.substr(0, bracket);
      part.hasList = true;
      if (part.text.find(']', bracket) == std::string_view::npos) return false;
      if (!ParseIndexList(part.text.substr(bracket + 1), part.items)) {
        parts.push_back(std::move(part));
        return false;
      }
    }
    parts.push_back(std::move(part));
    if (end >= work.size()) break;
    start = end + 1;
  }
  return true;
}

// A name without a comma that is either a plain name or has brackets without
// any range mark stands for one signal without further checks (A[3] and even
// the unclosed A[3 count 1). Empty brackets are left to the full parse,
// where they count nothing.
bool CountsOneByShortcut(const char* name) {
  if (std::strchr(name, ',') != nullptr) return false;
  if (std::strchr(name, '[') == nullptr) return true;
  return std::strpbrk(name, ":-.") == nullptr && std::strstr(name, "[]") == nullptr;
}

// The count of a name, and whether an index was repeated within one part.
int CountQuietly(const char* name, bool* repeated) {
  if (repeated) *repeated = false;
  if (name == nullptr || *name == '\0') return 0;
  if (CountsOneByShortcut(name)) return 1;
  std::vector<NamePart> parts;
  // The parts are read left to right: a repeat in a part before a fault
  // (or in the faulty part's items before it) is still told.
  const bool wellFormed = ParseName(name, parts);
  long total = 0;
  for (const NamePart& part : parts) {
    // Each index may appear once within a part; the next part starts afresh.
    for (size_t i = 0; i < part.items.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (part.items[i].Low() <= part.items[j].High() &&
            part.items[j].Low() <= part.items[i].High()) {
          if (repeated) *repeated = true;
          return 0;
        }
      }
    }
    if (!wellFormed) continue;
    total += part.Count();
    if (total > 0x7fffffffL) return 0;
  }
  return wellFormed ? static_cast<int>(total) : 0;
}

// Copies text into buffer when it fits; otherwise warns with what fits and
// answers null.
char* PutSignal(const std::string& text, char* buffer, int size) {
  if (text.size() + 1 > static_cast<size_t>(size)) {
    const std::string shown = text.substr(0, static_cast<size_t>(size > 0 ? size - 1 : 0));
    MsgBoxWarningId(kMsgNameTooLong, shown.c_str());
    return nullptr;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

// The bracket content of a name ending in "[...]", or npos when it does not
// end so.
size_t BracketStart(std::string_view name) {
  if (name.empty() || name.back() != ']') return std::string_view::npos;
  return name.rfind('[');
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigitChar);
}

// A signal name with base[digits] read as basedigits; *plain is false when
// the name ends in brackets whose content is not all digits.
std::string NormalizeSignal(std::string_view name, bool* plain) {
  *plain = true;
  const size_t bracket = BracketStart(name);
  if (bracket == std::string_view::npos) return std::string(name);
  const std::string_view inside = name.substr(bracket + 1, name.size() - bracket - 2);
  if (!AllDigits(inside)) {
    *plain = false;
    return std::string(name);
  }
  return std::string(name.substr(0, bracket)) + std::string(inside);
}

// A single signal taken apart into its base and index: base[i], or a name
// ending in digits; a name made only of digits, or any other name, has no
// index.
struct SplitSignal {
  std::string base;
  bool hasIndex = false;
  long index = 0;
};

SplitSignal SplitSignalName(std::string_view name) {
  SplitSignal split;
  split.base = std::string(name);
  const size_t bracket = BracketStart(name);
  std::string_view digits;
  if (bracket != std::string_view::npos) {
    digits = name.substr(bracket + 1, name.size() - bracket - 2);
    if (!AllDigits(digits)) return split;
    split.base = std::string(name.substr(0, bracket));
  } else {
    size_t start = name.size();
    while (start > 0 && IsDigitChar(name[start - 1])) --start;
    if (start == name.size() || start == 0) return split;
    digits = name.substr(start);
    split.base = std::string(name.substr(0, start));
  }
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kMaxIndex) return split;  // beyond every index a list can hold
  }
  split.hasIndex = true;
  split.index = value;
  return split;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

int CountSignalsInName(const char* name) {
  bool repeated = false;
  const int count = CountQuietly(name, &repeated);
  if (repeated) MsgBoxWarningId(kMsgMultiplySpecified, name);
  return count;
}

char* GetSignalInName(const char* name, int n, char* buffer, int size) {
  if (n < 0 || name == nullptr || *name == '\0' || buffer == nullptr || size <= 0) return nullptr;
  if (CountsOneByShortcut(name)) return n == 0 ? PutSignal(name, buffer, size) : nullptr;
  std::vector<NamePart> parts;
  if (!ParseName(name, parts)) return nullptr;
  if (parts.size() == 1 && parts[0].Count() == 1) {
    return n == 0 ? PutSignal(name, buffer, size) : nullptr;
  }
  long before = 0;  // signals of the parts already passed
  for (const NamePart& part : parts) {
    const long count = part.Count();
    if (n >= before + count) {
      before += count;
      continue;
    }
    if (!part.hasList) return PutSignal(std::string(part.text), buffer, size);
    long k = n - before;
    for (const IndexItem& item : part.items) {
      if (k < item.Count()) {
        return PutSignal(std::string(part.base) + "[" + std::to_string(item.At(k)) + "]", buffer,
                         size);
      }
      k -= item.Count();
    }
  }
  return nullptr;
}

int FindSignalInName(const char* busName, const char* signal) {
  if (busName == nullptr || *busName == '\0' || signal == nullptr || *signal == '\0') return -1;
  if (CountQuietly(signal, nullptr) != 1) return -1;
  if (busName[0] != '*' && CountQuietly(busName, nullptr) == 1) {
    return CompareSignalNames(busName, signal) == 0 ? 0 : -1;
  }
  std::vector<NamePart> parts;
  if (!ParseName(busName, parts)) return -1;
  const std::string signalText(signal, std::min(std::strlen(signal), kWorkLength));
  const SplitSignal split = SplitSignalName(signalText);
  long position = 0;
  for (const NamePart& part : parts) {
    if (!part.hasList) {
      if (CompareSignalNames(std::string(part.text).c_str(), signalText.c_str()) == 0) {
        return static_cast<int>(position);
      }
      ++position;
      continue;
    }
    if (!split.hasIndex || !EqualNoCase(part.base, split.base)) {
      position += part.Count();
      continue;
    }
    for (const IndexItem& item : part.items) {
      if (split.index >= item.Low() && split.index <= item.High()) {
        const long distance = split.index >= item.first ? split.index - item.first
                                                        : item.first - split.index;
        return static_cast<int>(position + distance);
      }
      position += item.Count();
    }
  }
  return -1;
}

int BusContainsAll(const char* busName, const char* other) {
  if (busName == nullptr || *busName == '\0' || other == nullptr || *other == '\0') return 0;
  const int otherCount = CountQuietly(other, nullptr);
  if (CountQuietly(busName, nullptr) < otherCount) return 0;
  char signal[100];
  for (int i = 0; i < otherCount; ++i) {
    if (GetSignalInName(other, i, signal, sizeof signal) == nullptr) return 0;
    if (FindSignalInName(busName, signal) < 0) return 0;
  }
  return 1;
}

int CompareSignalNames(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  bool plainA = true;
  bool plainB = true;
  const std::string normalA = NormalizeSignal(a, &plainA);
  const std::string normalB = NormalizeSignal(b, &plainB);
  if (!plainA) return strcasecmp(a, b);
  if (!plainB) return 1;
  return strcasecmp(normalA.c_str(), normalB.c_str());
}

char* CopyBaseName(const char* name, char* buffer, int n) {
  if (name == nullptr || buffer == nullptr) return nullptr;
  int i = 0;
  for (; i < n && name[i] != '\0' && name[i] != '['; ++i) buffer[i] = name[i];
  buffer[i] = '\0';
  return buffer;
}

int CheckNetName(const char* name) {
  if (name == nullptr) return 0;
  int overbars = 0;
  for (const char* p = name; *p; ++p) {
    if (IsBlankChar(*p)) return kMsgBlanks;
    if (*p == '\\') ++overbars;
  }
  if (overbars % 2 != 0) return kMsgOverbar;
  int open = 0;
  for (const char* p = name; *p; ++p) {
    if (*p == '[') {
      ++open;
    } else if (*p == ']') {
      if (open == 0) return kMsgBrace;
      --open;
    }
  }
  return open == 0 ? 0 : kMsgBrace;
}

bool IsStarName(const char* name) { return name[0] == '*'; }

bool IsStarNameSafe(const char* name) { return name != nullptr && IsStarName(name); }

bool HasDslExtension(const char* name) {
  if (!name || !*name || IsStarName(name)) return false;
  const CString ext = PathGetExt(name, true);
  const char* text = ext;
  return text && *text && strcasecmp(text, g_dslExt.m_value) == 0;
}

bool IsXilinxName(const char* name) {
  if (!name) return false;
  for (const char* pattern : {"XC*", "XBLOX", "XILINX"})
    if (WildcardMatch(pattern, name)) return true;
  return false;
}

char* MakeIndexedName(const char* pattern, int count, char* buffer, int size) {
  if (pattern == nullptr || pattern[0] != '*' || buffer == nullptr || size <= 0) return nullptr;
  std::string name(pattern + 1);
  if (name.empty() || !IsDigitChar(name.back())) name += '0';
  if (name.size() + 1 > static_cast<size_t>(size)) return nullptr;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  for (int i = 0; i < count; ++i) {
    if (IncrementNameIndex(buffer, size) != 0) return nullptr;
  }
  return buffer;
}

int CheckSymbolName(const char* name) {
  if (name == nullptr || *name == '\0') return kMsgNoName;
  for (const char* p = name; *p; ++p)
    if (IsBlankChar(*p)) return kMsgSymbolBlanks;
  return 0;
}

bool IsSchematicFileName(const char* name) {
  if (!name || !*name || IsStarName(name)) return false;
  const CString ext = PathGetExt(name, true);
  return ext.IsEmpty() || strcasecmp(ext, ".sch") == 0;
}

bool IsXnfFileName(const char* name) {
  if (!name || !*name || IsStarName(name)) return false;
  const CString ext = PathGetExt(name, true);
  for (const char* xnf : {".XNF", ".XFF", ".XTF"})
    if (strcasecmp(ext, xnf) == 0) return true;
  return false;
}

char* MakeIdentifier(const char* name, char* buffer, int size) {
  if (name == nullptr || *name == '\0' || buffer == nullptr || size <= 0) return nullptr;
  int i = 0;
  for (; name[i] != '\0' && i < size - 1; ++i) {
    const char c = name[i];
    const bool alnum = IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    buffer[i] = alnum ? c : '_';
  }
  buffer[i] = '\0';
  return buffer;
}

char* ExpandRefdesTemplate(const char* prefix, const char* templateText, const char* refdes, char* buffer,
                           int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  std::string result;
  if (templateText == nullptr || refdes == nullptr) {
    result = "??";
  } else {
    for (const char* p = templateText; *p != '\0' && !IsBlankChar(*p); ++p) {
      if (*p == '^') {
        result += prefix != nullptr ? prefix : "";
      } else if (*p == '@') {
        if (strncasecmp(p + 1, "refdes", 6) == 0) {
          result += refdes;
          p += 6;
        }
      } else {
        result += *p;
      }
    }
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", result.c_str());
  return buffer;
}

int ParseHundredths(const char* text, char unit, int* out) {
  const bool inches = unit == 'i';
  const char* p = text != nullptr ? text : "";
  while (IsBlankChar(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Every digit of the whole part is kept: a number too large for a size
  // must be refused, not cut to some other size.
  long long whole = 0;
  bool tooLarge = false;
  int wholeDigits = 0;
  for (; IsDigitChar(*p); ++p, ++wholeDigits) {
    whole = whole * 10 + (*p - '0');
    if (whole > INT_MAX) {
      tooLarge = true;
      whole = INT_MAX;
    }
  }
  int fraction = 0;
  int digits = 0;
  if (*p == '.') {
    for (++p; IsDigitChar(*p); ++p, ++digits)
      if (digits < 2) fraction = fraction * 10 + (*p - '0');
  }
  while (IsBlankChar(*p)) ++p;
  // Something other than one plain decimal number ("12abc", "1e99", an
  // empty field) is no size at all: the caller's value stays as it was.
  if (*p != '\0' || wholeDigits + digits == 0 || tooLarge) return kMsgImproperNumber;
  if (digits == 1) fraction *= 10;  // one decimal counts tens of hundredths
  long long value = whole * 100 + fraction;
  if (negative) value = -value;
  if (value > INT_MAX || value < -static_cast<long long>(INT_MAX)) return kMsgImproperNumber;
  int code = digits > 2 ? (inches ? kMsgTwoDecimals : kMsgQuarterMillimetres) : 0;
  if (!inches) {
    if (value % 25 != 0) code = kMsgQuarterMillimetres;
    value /= 25;
  }
  if (out != nullptr) *out = static_cast<int>(value);
  return code;
}

char* FormatHundredths(int value, char unit, char* buffer) {
  const double size = unit == 'i' ? value * 0.01 : value * 25 * 0.01;
  std::snprintf(buffer, 16, value < 0 ? "%06.2f" : "%05.2f", size);
  return buffer;
}

// A scale of 0 leaves the lengths as they are rather than dividing by it.
void ScaleByUnits(int scale, char unit, int* x, int* y) {
  if (scale == 0) return;
  const int factor = unit == 'i' ? 10 : 40;
  if (x != nullptr) *x = *x * factor / scale;
  if (y != nullptr) *y = *y * factor / scale;
}

void UnitsToDevice(int scale, char unit, int* x, int* y) {
  for (int* length : {x, y}) {
    if (length == nullptr) continue;
    if (unit != 'i')
      *length = *length * scale * 25 / 10;
    else if (scale != 10)
      *length = *length * scale / 10;
  }
}

int WarnRequiredField(const char* label, HWND dialog) {
  std::string field = label != nullptr ? label : "";
  field.erase(std::remove(field.begin(), field.end(), '&'), field.end());
  const size_t colon = field.rfind(':');
  if (colon != std::string::npos) field.erase(colon);
  char warning[256] = "";
  AppLoadText(kMsgDataRequired, warning, sizeof warning);
  const std::string text = std::string(warning) + " '" + field + "'.";
  MsgBoxInfoText(text.c_str(), 0, dialog);
  return 1;
}

int ConfirmLeaveDialog(int messageId, const char* name, HWND dialog) {
  // The number question's 1404 is the file layer's text, which a program's
  // own tables need not give.
  EnsureFileCodeTexts();
  char message[512] = "";
  char question[256] = "";
  AppLoadText(static_cast<UINT>(messageId), message, sizeof message);
  AppLoadText(kMsgContinueExiting, question, sizeof question);
  const std::string text = std::string(message) + " '" + (name != nullptr ? name : " ") + "'. " + question;
  return MsgBoxYesNoCancelText(text.c_str(), 0, dialog, 0) != MSGBOX_YES;
}
