// The debug log's destinations by DEBUGPRINT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testing/testdir.h"
#include "winlayer/wl_debug.h"

namespace {
namespace wl_debug_test {

class WlDebugTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("DEBUGPRINT"); }
  kstv::testing::TestDir dir;  // the current directory is its work/
};

TEST_F(WlDebugTest, UnsetAppendsToTheLogInTheCurrentDirectory) {
  unsetenv("DEBUGPRINT");
  wlDebugPrint("8 byte heap error code: %d\n\n", 12);
  wlDebugPrint("%s\n", "next");
  EXPECT_EQ(dir.read("work/z80.dbg"), "8 byte heap error code: 12\n\nnext\n");
}

TEST_F(WlDebugTest, StdoutInAnyCaseWritesThere) {
  setenv("DEBUGPRINT", "STDOUT", 1);
  ::testing::internal::CaptureStdout();
  wlDebugPrint("1K heap error code: %d\n\n", 8);
  wlDebugPrint("again\n");  // the stream stays open
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1K heap error code: 8\n\nagain\n");
  EXPECT_FALSE(dir.exists("work/z80.dbg"));
}

TEST_F(WlDebugTest, NamedFileIsAppendedToAndAMissingDirectoryFallsBack) {
  dir.write("work/mine.log", "old\n");
  setenv("DEBUGPRINT", dir.win("work/mine.log").c_str(), 1);
  wlDebugPrint("%d\n", 1);
  EXPECT_EQ(dir.read("work/mine.log"), "old\n1\n");
  EXPECT_FALSE(dir.exists("work/z80.dbg"));

  setenv("DEBUGPRINT", dir.win("nowhere/x.log").c_str(), 1);
  wlDebugPrint("%d\n", 2);
  EXPECT_EQ(dir.read("work/z80.dbg"), "2\n");
  EXPECT_FALSE(dir.exists("nowhere"));
}

TEST_F(WlDebugTest, DebuggerTextIsCutToItsBuffer) {
  setenv("DEBUGPRINT", "DebugWindow", 1);
  const std::string longText(1500, 'x');
  ::testing::internal::CaptureStderr();
  wlDebugPrint("%s", longText.c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(1023, 'x'));
  EXPECT_FALSE(dir.exists("work/z80.dbg"));
}

}  // namespace wl_debug_test
}  // namespace
