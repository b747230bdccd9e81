// End to end: the framework's demo program, headless, opens a note and a
// number list of the test's folder, adds to each through its Add command,
// saves both through File Save and ends by Exit, all from its command line.
//
// The expected files were worked out by hand from the documents' Serialize:
// a note is its text as the archive writes a string (a one-byte length for
// texts under 255 bytes, then the bytes); a number list is its count, then
// each number, all four bytes little-endian.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace {
namespace demo_test {

std::string Le32(std::int32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return b;
}

std::string NoteBytes(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

std::string ListBytes(const std::vector<std::int32_t>& numbers) {
  std::string b = Le32(static_cast<std::int32_t>(numbers.size()));
  for (std::int32_t n : numbers) b += Le32(n);
  return b;
}

constexpr const char* kAdd = "-cmd:1001";    // the demo's Add command
constexpr const char* kSave = "-cmd:57603";  // the framework's File Save

TEST(FrameworkDemoProgram, OpensBothTypesAddsSavesAndExits) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  dir.write("work/hello.dnote", NoteBytes("Hello"));
  dir.write("work/values.dnum", ListBytes({3, -2}));
  std::string out;
  int code = kstv::testing::RunCapture({KSTV_FRAMEWORK_DEMO, dir.win("work/hello.dnote"), kAdd, kSave,
                                        dir.win("work/values.dnum"), kAdd, kAdd, kSave, "-exit"},
                                       &out, true);
  EXPECT_EQ(code, 0) << out;
  // The note's Add appends " again"; the list's adds the last number plus 1 (-2 + 1, then -1 + 1).
  EXPECT_EQ(dir.read("work/hello.dnote"), NoteBytes("Hello again"));
  EXPECT_EQ(dir.read("work/values.dnum"), ListBytes({3, -2, -1, 0}));
}

}  // namespace demo_test
}  // namespace
