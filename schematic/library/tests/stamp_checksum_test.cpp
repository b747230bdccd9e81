// The stamp of library files agrees with stampsum.py, a checksum written in
// Python from the description of the stamp alone, on files of several kinds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace stamp_checksum_test {

TEST(FileChecksum, AgreesWithTheIndependentPythonStamp) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  kstv::testing::TestDir dir;
  std::string bytes;
  unsigned seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>((seed >> 16) & 0xFF);
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"digits.txt", "123456789"},
      {"one.bin", std::string(1, '\xFF')},
      {"random.bin", bytes},  // several read blocks
      {"lib.slb", "*version 8.0 0\n@index\nsymloc R,RES 0 14\n*symbol R\nabc\n"},
      {"empty.bin", ""},
  };
  std::vector<std::string> argv = {python, std::string(KSTV_SCH_TEST_DIR) + "/library/tests/stampsum.py"};
  for (const auto& f : files) {
    dir.write("work/" + f.first, f.second);
    argv.push_back(dir.host("work/" + f.first));
  }
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(argv, &out, true), 0) << out;
  std::istringstream lines(out);
  for (const auto& f : files) {
    unsigned long expected = 0;
    ASSERT_TRUE(lines >> expected) << out;
    CManagedFile file(CPathName(dir.win("work/" + f.first).c_str()), "rb");
    EXPECT_EQ(FileChecksum(&file), expected) << f.first;
  }
  // The worked value of the stamp; the standard CRC-32 of these digits is
  // 0xCBF43926, so this is no CRC-32.
  CManagedFile digits(CPathName(dir.win("work/digits.txt").c_str()), "rb");
  EXPECT_EQ(FileChecksum(&digits), 1504008706u);
}

}  // namespace stamp_checksum_test
}  // namespace
