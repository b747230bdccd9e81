// Implode, explode and CRC-32 of the data compression library.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "orvath/archive/crc32_table.h"
#include "orvath/archive/data_compression.h"

namespace {
namespace archive_compression_test {

// Checks the compression library on strings in memory. Read and Write are the callbacks handed to
// it, and a Buffers passed as their context holds the input, how far it has been read, and the
// output. The Implode and Explode helpers start each call with a new Buffers and give back both
// the result code and whatever was written, even after a failure. The tests build on them with
// known values, round trips and refused input.
struct Buffers {
  std::string in;
  std::size_t next = 0;
  std::string out;
};

unsigned Read(char* buffer, unsigned* size, void* context) {
  auto* b = static_cast<Buffers*>(context);
  // Near the end this gives less than was asked, then 0: with 5 bytes left and 4096 wanted, 5 and
  // then 0.
  const std::size_t n = std::min<std::size_t>(*size, b->in.size() - b->next);
  std::memcpy(buffer, b->in.data() + b->next, n);
  b->next += n;
  return static_cast<unsigned>(n);
}

void Write(char* buffer, unsigned* size, void* context) {
  static_cast<Buffers*>(context)->out.append(buffer, *size);
}

int Implode(const std::string& data, std::string& stream, unsigned dictionary = 4096) {
  Buffers b{data, 0, {}};
  const int r = dcl::implode(Read, Write, &b, dcl::kBinary, dictionary);
  stream = b.out;
  return r;
}

int Explode(const std::string& stream, std::string& data) {
  Buffers b{stream, 0, {}};
  const int r = dcl::explode(Read, Write, &b);
  data = b.out;
  return r;
}

// The same seed gives the same bytes on every run, so a failure can be repeated.
std::string Random(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

TEST(ArchiveCompression, CrcOfTheCheckString) {
  // The published check value of CRC-32 over "123456789".
  const char text[] = "123456789";
  // crc32 takes and returns the bare register: the caller starts it with all ones and inverts the
  // result. The length 9 leaves out the closing NUL.
  EXPECT_EQ(~dcl::crc32(text, 9, 0xFFFFFFFFu), 0xCBF43926u);
  // Split runs give the same register.
  EXPECT_EQ(~dcl::crc32(text + 4, 5, dcl::crc32(text, 4, 0xFFFFFFFFu)), 0xCBF43926u);
}

TEST(ArchiveCompression, ExplodesThePublishedVector) {
  // The published example stream of the format (binary literals, 1024-byte
  // dictionary) and its text.
  const std::string stream("\x00\x04\x82\x24\x25\x8f\x80\x7f", 8);
  std::string data;
  ASSERT_EQ(Explode(stream, data), dcl::kDclOk);
  EXPECT_EQ(data, "AIAIAIAIAIAIA");
}

TEST(ArchiveCompression, RoundTripsEveryKindOfInputAndDictionary) {
  // The number comes from the length so far, so the lines are alike but not identical: the first
  // starts with R0, the second with R37.
  std::string text;
  while (text.size() < 300000) text += "R" + std::to_string(text.size() % 977) + " in out 1k\nC1 out 0 1u\n.tran 1n 1u\n";
  const std::vector<std::string> inputs = {
      "", "a", "ab", "abc", "aaaa", std::string(1000000, '\0'), Random(1 << 20, 7), text,
      Random(5000, 1) + Random(5000, 1),  // a copy from further back than the dictionary
  };
  for (unsigned dictionary : {1024u, 2048u, 4096u}) {
    for (const std::string& in : inputs) {
      std::string stream, back;
      ASSERT_EQ(Implode(in, stream, dictionary), dcl::kDclOk);
      ASSERT_EQ(Explode(stream, back), dcl::kDclOk) << in.size();
      // Compared as a bool, since EXPECT_EQ would print strings of up to a megabyte on failure.
      EXPECT_TRUE(back == in) << "size " << in.size() << " dictionary " << dictionary;
    }
  }
  std::string stream;
  ASSERT_EQ(Implode(std::string(1000000, '\0'), stream), dcl::kDclOk);
  // 1000000 / 518 is about 1931 runs, at 3 bytes each some 5800 bytes, just below the limit.
  EXPECT_LT(stream.size(), 6000u);  // runs of 518 bytes in about 3 bytes each
  ASSERT_EQ(Implode(text, stream), dcl::kDclOk);
  EXPECT_LT(stream.size(), text.size() / 4);
}

TEST(ArchiveCompression, RefusesWhatItCannotWriteOrRead) {
  std::string stream, data;
  EXPECT_EQ(Implode("x", stream, 8192), dcl::kDclBadDictionarySize);
  Buffers b{"x", 0, {}};
  // Called directly because the Implode helper always passes kBinary.
  EXPECT_EQ(dcl::implode(Read, Write, &b, dcl::kAscii, 4096), dcl::kDclBadMode);

  // Random bytes hardly shrink while the run of 'z' does, so half of this stream ends inside the
  // random part.
  ASSERT_EQ(Implode(Random(20000, 3) + std::string(5000, 'z'), stream), dcl::kDclOk);
  // The explicit lengths in the cases keep the NUL bytes, which would otherwise end the string
  // early.
  struct Case {
    const char* what;
    std::string stream;
    int result;
  } cases[] = {
      {"empty", "", dcl::kDclBadData},
      {"coded literals", std::string("\x01\x06\x00", 3), dcl::kDclBadMode},
      {"other literal mode", std::string("\x07\x06\x00", 3), dcl::kDclBadData},
      {"dictionary 8192", std::string("\x00\x07\x00", 3), dcl::kDclBadDictionarySize},
      {"cut short", stream.substr(0, stream.size() / 2), dcl::kDclBadData},
      {"cut before the end mark", stream.substr(0, stream.size() - 2), dcl::kDclBadData},
      // A copy as the first item reaches before the start.
      {"copy before the start", std::string("\x00\x06\x01\x00\x00", 5), dcl::kDclBadData},
  };
  // EXPECT rather than ASSERT, so one wrong code does not hide the cases after it.
  for (const Case& c : cases) EXPECT_EQ(Explode(c.stream, data), c.result) << c.what;
}

}  // namespace archive_compression_test
}  // namespace
