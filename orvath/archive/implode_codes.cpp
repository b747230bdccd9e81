// The implode format's code tables: the published code lengths, from which
// the canonical codes, their sending order and the decode tables are built
// once.
#include "orvath/archive/implode_codes.h"

#include <array>
#include <cassert>

namespace dcl {

const std::uint16_t kLengthBase[kLengthSymbols] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const std::uint8_t kLengthExtra[kLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

namespace {

constexpr std::uint8_t kLengthCodeLengths[kLengthSymbols] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};

constexpr std::uint8_t kDistanceCodeLengths[kDistanceSymbols] = {
    2, 4, 4, 5, 5, 5, 5,                                        // 0-6
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                // 7-21
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  // 22-41
    7, 7, 7, 7, 7, 7,                                           // 42-47
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};            // 48-63

constexpr int kDecodeSize = 1 << kLongestCode;

template <int N>
struct CodeSet {
  std::array<StreamCode, N> codes{};
  std::array<DecodeEntry, kDecodeSize> decode{};
};

// Canonical codes: shorter codes first, symbols of one length in order; each
// code's bits inverted and reversed so that the stream's first bit is the
// code's top bit.
template <int N>
CodeSet<N> Build(const std::uint8_t (&lengths)[N]) {
  CodeSet<N> set;
  unsigned next = 0;
  int previousLength = 0;
  for (int length = 1; length <= kLongestCode; ++length) {
    for (int s = 0; s < N; ++s) {
      if (lengths[s] != length) continue;
      next <<= (length - previousLength);
      previousLength = length;
      const unsigned inverted = ~next & ((1u << length) - 1);
      unsigned sent = 0;
      for (int b = 0; b < length; ++b) sent |= ((inverted >> (length - 1 - b)) & 1u) << b;
      set.codes[s] = StreamCode{static_cast<std::uint16_t>(sent), static_cast<std::uint8_t>(length)};
      for (unsigned fill = sent; fill < kDecodeSize; fill += 1u << length)
        set.decode[fill] = DecodeEntry{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(length)};
      ++next;
    }
  }
  assert(next == (1u << previousLength));  // the code lengths fill the code space exactly
  return set;
}

const CodeSet<kLengthSymbols>& LengthSet() {
  static const CodeSet<kLengthSymbols> set = Build(kLengthCodeLengths);
  return set;
}

const CodeSet<kDistanceSymbols>& DistanceSet() {
  static const CodeSet<kDistanceSymbols> set = Build(kDistanceCodeLengths);
  return set;
}

}  // namespace

const StreamCode* LengthCodes() { return LengthSet().codes.data(); }
const StreamCode* DistanceCodes() { return DistanceSet().codes.data(); }
const DecodeEntry* LengthDecodeTable() { return LengthSet().decode.data(); }
const DecodeEntry* DistanceDecodeTable() { return DistanceSet().decode.data(); }

int LengthSymbol(int length) {
  assert(length >= kMinCopy && length <= kEndLength);
  int s = kLengthSymbols - 1;
  while (s > 0 && !(kLengthBase[s] <= length && length < kLengthBase[s] + (1 << kLengthExtra[s]))) --s;
  return s;
}

}  // namespace dcl
