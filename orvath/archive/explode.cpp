// The expander: reads the implode format's items through the decode tables
// and copies from a sliding output window that is drained in blocks.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "orvath/archive/data_compression.h"
#include "orvath/archive/implode_codes.h"

namespace dcl {
namespace {

constexpr std::size_t kInBlock = 4096;
constexpr std::size_t kMaxWindow = 4096;
constexpr std::size_t kOutBlock = 1 << 15;

// Bits in, first bit lowest in each byte. Past the input's end it answers
// zero bits and counts them, so that taking one of them shows.
class BitReader {
 public:
  BitReader(ReadBlock read, void* context) : read_(read), context_(context), in_(kInBlock) {}

  bool Byte(unsigned& b) {
    if (next_ == size_ && !Refill()) return false;
    b = static_cast<unsigned char>(in_[next_++]);
    return true;
  }
  // The next count (<= 16) bits without taking them.
  unsigned Peek(int count) {
    while (filled_ < count) {
      unsigned b = 0;
      if (!Byte(b)) padding_ += 8;
      acc_ |= static_cast<std::uint32_t>(b) << filled_;
      filled_ += 8;
    }
    return acc_ & ((1u << count) - 1);
  }
  void Skip(int count) {
    acc_ >>= count;
    filled_ -= count;
  }
  unsigned Take(int count) {
    const unsigned v = Peek(count);
    Skip(count);
    return v;
  }
  // True once a bit past the input's end was taken.
  bool DryTaken() const { return filled_ < padding_; }

 private:
  bool Refill() {
    if (ended_) return false;
    unsigned size = static_cast<unsigned>(in_.size());
    const unsigned got = read_(in_.data(), &size, context_);
    if (got == 0) {
      ended_ = true;
      return false;
    }
    size_ = got;
    next_ = 0;
    return true;
  }

  ReadBlock read_;
  void* context_;
  std::vector<char> in_;
  std::size_t next_ = 0, size_ = 0;
  bool ended_ = false;
  std::uint32_t acc_ = 0;
  int filled_ = 0;   // bits in acc_, padding included
  int padding_ = 0;  // zero bits added past the end, at the top of acc_
};

class Expander {
 public:
  Expander(ReadBlock read, WriteBlock write, void* context)
      : in_(read, context), write_(write), context_(context), window_(kMaxWindow + kOutBlock) {}

  int Run() {
    unsigned mode = 0, bits = 0;
    if (!in_.Byte(mode) || !in_.Byte(bits)) return kDclBadData;
    if (mode == kAscii) return kDclBadMode;
    if (mode != kBinary) return kDclBadData;
    if (bits < 4 || bits > 6) return kDclBadDictionarySize;
    dictionaryBits_ = static_cast<int>(bits);
    for (;;) {
      const unsigned flag = in_.Take(1);
      if (Dry()) return kDclBadData;
      if (flag == 0) {
        const unsigned byte = in_.Take(8);
        if (Dry()) return kDclBadData;
        Put(static_cast<char>(byte));
        continue;
      }
      const DecodeEntry l = LengthDecodeTable()[in_.Peek(kLongestCode)];
      in_.Skip(l.length);
      const int length = kLengthBase[l.symbol] + static_cast<int>(in_.Take(kLengthExtra[l.symbol]));
      if (Dry()) return kDclBadData;
      if (length == kEndLength) break;
      const DecodeEntry d = DistanceDecodeTable()[in_.Peek(kLongestCode)];
      in_.Skip(d.length);
      const int lowBits = length == 2 ? kShortCopyDistanceBits : dictionaryBits_;
      const std::uint64_t distance = (static_cast<std::uint64_t>(d.symbol) << lowBits) + in_.Take(lowBits) + 1;
      if (Dry() || distance > produced_) return kDclBadData;  // reaches before the stream's start
      CopyBack(static_cast<std::size_t>(distance), length);
    }
    Drain(fill_);
    return kDclOk;
  }

 private:
  // A bit was taken past the end of the input: the stream was cut short.
  bool Dry() { return in_.DryTaken(); }

  void Put(char c) {
    if (fill_ == window_.size()) Slide();
    window_[fill_++] = c;
    ++produced_;
  }

  void CopyBack(std::size_t distance, int length) {
    for (int i = 0; i < length; ++i) {
      if (fill_ == window_.size()) Slide();
      window_[fill_] = window_[fill_ - distance];
      ++fill_;
    }
    produced_ += static_cast<std::uint64_t>(length);
  }

  // Hands out what is not yet written and keeps the last dictionary's worth.
  void Slide() {
    Drain(fill_);
    std::memmove(window_.data(), window_.data() + fill_ - kMaxWindow, kMaxWindow);
    fill_ = kMaxWindow;
    drained_ = kMaxWindow;
  }

  void Drain(std::size_t upTo) {
    if (upTo <= drained_) return;
    unsigned size = static_cast<unsigned>(upTo - drained_);
    write_(window_.data() + drained_, &size, context_);
    drained_ = upTo;
  }

  BitReader in_;
  WriteBlock write_;
  void* context_;
  std::vector<char> window_;  // the last kMaxWindow bytes, then new output
  std::size_t fill_ = 0, drained_ = 0;
  std::uint64_t produced_ = 0;
  int dictionaryBits_ = 6;
};

}  // namespace

int explode(ReadBlock read, WriteBlock write, void* context) {
  auto expander = std::make_unique<Expander>(read, write, context);
  return expander->Run();
}

}  // namespace dcl
