// Trace references in trace texts.
#include "zovad/app/trace_refs.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool RefStartsAt(const char* text, std::size_t i) {
  if (text[i] != '#' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) return false;
  if (i == 0) return true;
  const auto before = static_cast<unsigned char>(text[i - 1]);
  // In "##3" neither "#" starts a reference: the first has no digit after it, the second has a "#"
  // before it.
  return !std::isalnum(before) && before != '_' && before != '#';
}

// Calls visit(position, number, start, end) for each reference of text.
template <class Visit>
void ForEachRef(const char* text, Visit visit) {
  int position = 0;
  for (std::size_t i = 0; text[i]; ++i) {
    if (!RefStartsAt(text, i)) continue;
    std::size_t end = i + 1;
    long number = 0;
    while (std::isdigit(static_cast<unsigned char>(text[end]))) {
      // Further digits are skipped but still consumed, so a long run cannot overflow number and
      // end still lands behind it.
      if (number < 1000000) number = number * 10 + (text[end] - '0');
      ++end;
    }
    visit(position++, number, i, end);
    i = end - 1;
  }
}

// The bound is tested first because shifting a 64-bit value by 64 or more is undefined.
bool Masked(std::uint64_t mask, int position) { return position < 64 && (mask >> position) & 1u; }

}  // namespace

int TraceRefFind(const char* text, int n, std::uint64_t mask) {
  if (!text) return 0;
  int found = 0;
  ForEachRef(text, [&](int position, long number, std::size_t, std::size_t) {
    if (number == n && !Masked(mask, position)) found = 1;
  });
  return found;
}

int TraceRefRenumber(char** text, int n, int m, std::uint64_t* mask) {
  if (!*text) return 1;
  std::string out;
  std::size_t copied = 0;
  std::uint64_t bits = mask ? *mask : 0;
  ForEachRef(*text, [&](int position, long number, std::size_t start, std::size_t end) {
    long replacement = -1;
    if (m == -1 && number > n) replacement = number - 1;
    if (m > 0 && number == n && !Masked(bits, position)) {
      replacement = m;
      // The bit keeps a later call with the same mask from changing this reference again: for
      // "#1+#2", 1 to 2 and then 2 to 1 gives "#2+#2", then "#2+#1".
      if (position < 64) bits |= std::uint64_t{1} << position;
    }
    if (replacement < 0) return;
    out.append(*text + copied, start - copied);
    out += '#' + std::to_string(replacement);
    copied = end;
  });
  // A replaced reference ends at index 2 or later, so 0 means nothing changed.
  if (copied == 0) return 1;
  out.append(*text + copied);
  auto* made = static_cast<char*>(std::malloc(out.size() + 1));
  if (!made) return 0;
  std::memcpy(made, out.c_str(), out.size() + 1);
  std::free(*text);
  *text = made;
  // Stored only once the new text is in place, so a failed allocation leaves text and mask in
  // step.
  if (mask) *mask = bits;
  return 1;
}
