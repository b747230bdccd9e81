/*
 * Reads each corpus file whole and passes its bytes to a fuzz entry within the running test; a
 * separate helper splits raw input into line values.
 */
#include "platform/testing/fuzz_corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace kstv::testing {

void ReplayFuzzCorpus(const char* corpusDir, std::size_t minInputs, FuzzEntry entry) {
  // The entries may write scratch files: they land in a folder of this test.
  TestDir dir;
  const std::filesystem::path corpus = std::filesystem::path(SourceDir()) / corpusDir;
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(corpus))
    if (e.is_regular_file()) inputs.push_back(e.path());
  // Directory iteration order is unspecified; sorting keeps the replay order stable.
  std::sort(inputs.begin(), inputs.end());
  // A failed ASSERT returns from here, so no entry runs when files are lacking.
  ASSERT_GE(inputs.size(), minInputs) << corpus;
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(path.filename().string());
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

std::vector<std::string> FuzzInputValues(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  // With <= the text after the last "\n" counts even when empty: "a\n" gives "a" and "", and empty
  // input gives one empty value.
  for (std::size_t at = 0; at <= bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string value = bytes.substr(at, end - at);
    // Cutting at the NUL comes first, so "a\r\0b" ends up as "a".
    value.resize(std::strlen(value.c_str()));
    if (!value.empty() && value.back() == '\r') value.pop_back();
    values.push_back(std::move(value));
    at = end + 1;
  }
  return values;
}

}  // namespace kstv::testing
