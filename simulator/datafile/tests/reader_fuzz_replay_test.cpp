// The seed corpus of the data-file reader's fuzz entry, replayed: every
// input (files of each revision, both byte orders, cut and damaged ones)
// runs to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/datafile/tests/reader_fuzz.h"

namespace {
namespace reader_fuzz_replay_test {

TEST(DataReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::TestDir dir;
  const std::filesystem::path corpus =
      std::filesystem::path(kstv::testing::SourceDir()) / "simulator/datafile/tests/fuzz_corpus";
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(corpus))
    if (e.is_regular_file()) inputs.push_back(e.path());
  ASSERT_GE(inputs.size(), 8u) << corpus;
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(path.filename().string());
    EXPECT_EQ(DataReaderFuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace reader_fuzz_replay_test
}  // namespace
