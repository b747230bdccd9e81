// The code tables of the implode format, shared by the compressor and the
// expander.
//
// A stream is two header bytes (literal mode: 0 binary, 1 coded; dictionary
// size as 4, 5 or 6 low distance bits for 1024, 2048 or 4096 bytes) and then
// bits, least significant bit of each byte first. Every item starts with one
// flag bit: 0 a literal (8 plain bits in binary mode), 1 a copy: a length
// code, its extra bits, a distance code (the high six bits of distance - 1)
// and the low distance bits (2 for a copy of length 2, else the dictionary's
// count). Length 519 ends the stream. The codes are canonical prefix codes
// of fixed lengths whose bits are sent from the top down, each inverted.
#pragma once

#include <cstdint>

namespace dcl {

constexpr int kLengthSymbols = 16;
constexpr int kDistanceSymbols = 64;
constexpr int kMinCopy = 2;
constexpr int kMaxCopy = 518;
constexpr int kEndLength = 519;          // the end-of-stream mark
constexpr int kShortCopyDistanceBits = 2;  // low distance bits of a length-2 copy
constexpr int kLongestCode = 8;          // no length or distance code is longer

// Copy lengths: symbol s stands for kLengthBase[s] plus kLengthExtra[s]
// further bits.
extern const std::uint16_t kLengthBase[kLengthSymbols];
extern const std::uint8_t kLengthExtra[kLengthSymbols];

// A code as it goes into the stream: its bits in sending order, first bit
// lowest.
struct StreamCode {
  std::uint16_t bits;
  std::uint8_t length;
};
const StreamCode* LengthCodes();    // kLengthSymbols entries
const StreamCode* DistanceCodes();  // kDistanceSymbols entries

// Decoding: the symbol and code length for every value of the next
// kLongestCode stream bits (first bit lowest).
struct DecodeEntry {
  std::uint8_t symbol;
  std::uint8_t length;
};
const DecodeEntry* LengthDecodeTable();    // 1 << kLongestCode entries
const DecodeEntry* DistanceDecodeTable();  // 1 << kLongestCode entries

// The length symbol of a copy length 2..519.
int LengthSymbol(int length);

}  // namespace dcl
