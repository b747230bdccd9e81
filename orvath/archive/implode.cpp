// The compressor: greedy longest-match search over hash chains of three-byte
// prefixes within the dictionary, length-2 copies where they are nearer than
// 257 bytes, each item written with the format's fixed codes.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "orvath/archive/data_compression.h"
#include "orvath/archive/implode_codes.h"

namespace dcl {
namespace {

constexpr int kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
constexpr int kMaxChain = 16;       // chain steps per position: speed against ratio
constexpr int kGoodEnough = 32;     // a match this long ends the search
constexpr std::size_t kChunk = 1 << 16;  // input read between slides
constexpr std::size_t kOutBlock = 4096;
constexpr std::int64_t kNone = -1;

// Bits out, first bit lowest in each byte, drained in blocks.
class BitWriter {
 public:
  BitWriter(WriteBlock write, void* context) : write_(write), context_(context) { out_.reserve(kOutBlock); }
  void Put(unsigned bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      Byte(static_cast<unsigned char>(acc_));
      acc_ >>= 8;
      filled_ -= 8;
    }
  }
  void Byte(unsigned char b) {
    out_.push_back(static_cast<char>(b));
    if (out_.size() == kOutBlock) Drain();
  }
  void Finish() {
    if (filled_ > 0) Byte(static_cast<unsigned char>(acc_));
    acc_ = 0;
    filled_ = 0;
    Drain();
  }

 private:
  void Drain() {
    if (out_.empty()) return;
    unsigned size = static_cast<unsigned>(out_.size());
    write_(out_.data(), &size, context_);
    out_.clear();
  }
  WriteBlock write_;
  void* context_;
  std::vector<char> out_;
  std::uint64_t acc_ = 0;
  int filled_ = 0;
};

class Compressor {
 public:
  Compressor(ReadBlock read, WriteBlock write, void* context, int dictionaryBits)
      : read_(read), context_(context), out_(write, context), dictionaryBits_(dictionaryBits),
        window_(static_cast<std::int64_t>(1) << (dictionaryBits + 6)), buf_(static_cast<std::size_t>(window_) + kChunk + kMaxCopy),
        head_(kHashSize, kNone), chain_(static_cast<std::size_t>(window_), kNone), pairHead_(1 << 16, kNone) {}

  void Run() {
    out_.Byte(static_cast<unsigned char>(kBinary));
    out_.Byte(static_cast<unsigned char>(dictionaryBits_));
    Fill();
    while (pos_ < end_) {
      if (!eof_ && end_ - pos_ < kMaxCopy) Fill();
      int length = 0;
      std::int64_t distance = 0;
      FindMatch(length, distance);
      if (length == 0) {
        Literal(At(pos_));
        Insert(pos_);
        ++pos_;
        continue;
      }
      Copy(length, distance);
      for (int i = 0; i < length; ++i) Insert(pos_ + i);
      pos_ += length;
    }
    Copy(kEndLength, 1);  // the end mark's distance part is never sent
    out_.Finish();
  }

 private:
  unsigned char At(std::int64_t p) const { return static_cast<unsigned char>(buf_[static_cast<std::size_t>(p - base_)]); }
  const char* Ptr(std::int64_t p) const { return buf_.data() + (p - base_); }

  // Keeps the dictionary before pos_ and reads input behind the lookahead.
  void Fill() {
    const std::int64_t keep = std::max(base_, pos_ - window_);
    if (keep > base_) {
      std::memmove(buf_.data(), Ptr(keep), static_cast<std::size_t>(end_ - keep));
      base_ = keep;
    }
    while (!eof_) {
      const std::size_t used = static_cast<std::size_t>(end_ - base_);
      unsigned room = static_cast<unsigned>(buf_.size() - used);
      if (room == 0) break;
      const unsigned got = read_(buf_.data() + used, &room, context_);
      if (got == 0) eof_ = true;
      end_ += got;
    }
  }

  static unsigned Hash3(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return ((static_cast<unsigned>(u[0]) << 10) ^ (static_cast<unsigned>(u[1]) << 5) ^ u[2]) & (kHashSize - 1);
  }
  static unsigned Hash2(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (static_cast<unsigned>(u[0]) << 8) | u[1];
  }

  // How many leading bytes of a and b agree, at most limit; eight at a time.
  static int MatchLength(const char* a, const char* b, int limit) {
    int n = 0;
    while (n + 8 <= limit) {
      std::uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + __builtin_ctzll(x ^ y) / 8;  // the first differing byte (little-endian host)
      n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }

  void Insert(std::int64_t p) {
    if (end_ - p >= 2) pairHead_[Hash2(Ptr(p))] = p;
    if (end_ - p < 3) return;
    const unsigned h = Hash3(Ptr(p));
    chain_[static_cast<std::size_t>(p & (window_ - 1))] = head_[h];
    head_[h] = p;
  }

  void FindMatch(int& length, std::int64_t& distance) const {
    const std::int64_t avail = std::min<std::int64_t>(end_ - pos_, kMaxCopy);
    const std::int64_t oldest = std::max<std::int64_t>(0, pos_ - window_);
    if (avail >= 3) {
      const char* here = Ptr(pos_);
      std::int64_t candidate = head_[Hash3(here)];
      for (int steps = 0; candidate >= oldest && candidate >= base_ && steps < kMaxChain; ++steps) {
        const char* there = Ptr(candidate);
        if (there[length] == here[length] || length == 0) {
          const int n = MatchLength(there, here, static_cast<int>(avail));
          if (n > length && n >= 3) {
            length = n;
            distance = pos_ - candidate;
            if (n >= kGoodEnough || n == avail) break;
          }
        }
        candidate = chain_[static_cast<std::size_t>(candidate & (window_ - 1))];
      }
      if (length >= 3) return;
      length = 0;
    }
    if (avail >= 2) {
      const std::int64_t candidate = pairHead_[Hash2(Ptr(pos_))];
      const std::int64_t d = pos_ - candidate;
      if (candidate >= base_ && d <= (1 << (kShortCopyDistanceBits + 6))) {
        length = 2;
        distance = d;
      }
    }
  }

  // The flag bit 0, then the byte.
  void Literal(unsigned char byte) { out_.Put(static_cast<unsigned>(byte) << 1, 9); }

  // The flag bit 1, the length code and its extra bits, then the distance
  // code and the low distance bits.
  void Copy(int length, std::int64_t distance) {
    const int s = lengthSymbol_[length];
    const StreamCode& lc = lengthCodes_[s];
    out_.Put(1u | (static_cast<unsigned>(lc.bits) << 1) |
                 (static_cast<unsigned>(length - kLengthBase[s]) << (1 + lc.length)),
             1 + lc.length + kLengthExtra[s]);
    if (length == kEndLength) return;
    const int lowBits = length == 2 ? kShortCopyDistanceBits : dictionaryBits_;
    const auto d = static_cast<unsigned>(distance - 1);
    assert((d >> lowBits) < static_cast<unsigned>(kDistanceSymbols));
    const StreamCode& dc = distanceCodes_[d >> lowBits];
    out_.Put(dc.bits | ((d & ((1u << lowBits) - 1)) << dc.length), dc.length + lowBits);
  }

  static std::array<std::uint8_t, kEndLength + 1> LengthSymbols() {
    std::array<std::uint8_t, kEndLength + 1> table{};
    for (int length = kMinCopy; length <= kEndLength; ++length) table[length] = static_cast<std::uint8_t>(LengthSymbol(length));
    return table;
  }

  const StreamCode* lengthCodes_ = LengthCodes();
  const StreamCode* distanceCodes_ = DistanceCodes();
  const std::array<std::uint8_t, kEndLength + 1> lengthSymbol_ = LengthSymbols();
  ReadBlock read_;
  void* context_;
  BitWriter out_;
  int dictionaryBits_;
  std::int64_t window_;         // dictionary size in bytes
  std::vector<char> buf_;       // input from base_ to end_
  std::int64_t base_ = 0, pos_ = 0, end_ = 0;  // stream offsets
  bool eof_ = false;
  std::vector<std::int64_t> head_;      // newest position of each three-byte hash
  std::vector<std::int64_t> chain_;     // the previous position of the same hash
  std::vector<std::int64_t> pairHead_;  // newest position of each byte pair
};

int DictionaryBits(unsigned size) {
  switch (size) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
  }
}

}  // namespace

int implode(ReadBlock read, WriteBlock write, void* context, unsigned type, unsigned dictionarySize) {
  const int bits = DictionaryBits(dictionarySize);
  if (bits == 0) return kDclBadDictionarySize;
  if (type != kBinary) return kDclBadMode;
  auto compressor = std::make_unique<Compressor>(read, write, context, bits);
  compressor->Run();
  return kDclOk;
}

}  // namespace dcl
