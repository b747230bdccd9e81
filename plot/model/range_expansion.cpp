// Range expansion (see the header).
#include "plot/model/range_expansion.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Expands ranges in a single left-to-right scan. At each "[" that may expand, ExpandRanges has
// ReadRange look back for the name and forward for bounds and suffix, then Names writes the
// replacement list. The result is built apart from the input, so positions in the input stay valid
// until the final assignment.
bool IsDefinitionNameChar(char c) {
  // strchr also finds the terminating null, hence the separate test for '\0'.
  return c != '\0' && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$@%+-*/.:", c) != nullptr);
}

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The most names one range may make; a wider range stays as written.
constexpr long kMaxRangeNames = 10000;

struct Range {
  std::size_t nameStart, end;  // the name's first character; one past the range (suffix included)
  std::string name, suffix;
  long from, to;
  int width;
};

// Reads "[m:n]" (and an "@digits" suffix) at text[open]; false when it is
// not a range that expands.
bool ReadRange(const std::string& text, std::size_t open, Range* r) {
  std::size_t start = open;
  while (start > 0 && IsDefinitionNameChar(text[start - 1])) --start;
  if (start == open) return false;
  std::size_t i = open + 1, m0 = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::size_t mLen = i - m0;
  if (mLen == 0 || i >= text.size() || text[i] != ':') return false;
  const std::size_t n0 = ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::size_t nLen = i - n0;
  // Nine digits at most keep both bounds and their difference within a 32-bit long.
  if (nLen == 0 || i >= text.size() || text[i] != ']' || mLen > 9 || nLen > 9) return false;
  ++i;
  const long m = std::strtol(text.substr(m0, mLen).c_str(), nullptr, 10);
  const long n = std::strtol(text.substr(n0, nLen).c_str(), nullptr, 10);
  // The smaller bound sets the padding: [08:11] gives 08 09 10 11, while [001:10] is refused
  // because 2 digits < 3.
  const std::size_t smallLen = m <= n ? mLen : nLen, largeLen = m <= n ? nLen : mLen;
  if (largeLen < smallLen || std::labs(n - m) >= kMaxRangeNames) return false;
  std::size_t suffixEnd = i;
  if (suffixEnd < text.size() && text[suffixEnd] == '@') {
    std::size_t j = suffixEnd + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // An "@" without digits is no suffix and stays in the text behind the names.
    if (j > suffixEnd + 1) suffixEnd = j;
  }
  *r = Range{start, suffixEnd, text.substr(start, open - start), text.substr(i, suffixEnd - i), m, n,
             static_cast<int>(smallLen)};
  return true;
}

std::string Names(const Range& r) {
  std::string out;
  const long step = r.to >= r.from ? 1 : -1;
  for (long k = r.from;; k += step) {
    char number[32];
    std::snprintf(number, sizeof number, "%0*ld", r.width, k);
    if (!out.empty()) out += ' ';
    out += r.name + number + r.suffix;
    // Testing after the write gives one name when both bounds are equal.
    if (k == r.to) break;
  }
  return out;
}

}  // namespace

int ExpandRanges(std::string* text, bool everywhere) {
  std::string out;
  int depth = 0;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c == '(' || c == '{') ++depth;
    if ((c == ')' || c == '}') && depth > 0) --depth;
    Range r;
    // A name may not reach back into a range already replaced: a[0:1]@2[3:4] becomes a0@2
    // a1@2[3:4].
    if (c != '[' || (!everywhere && depth > 0) || !ReadRange(*text, i, &r) || r.nameStart < copied) continue;
    out += text->substr(copied, r.nameStart - copied);
    out += Names(r);
    copied = r.end;
    i = r.end - 1;
  }
  out += text->substr(copied);
  *text = out;
  return 1;
}
