#include "board/model/comment_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"

namespace {

class FileHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    // 1798761600 s: `date -u -d @1798761600` gives Fri Jan  1 00:00:00 UTC 2027.
    KernelSetFakeTime(1798761600);
  }
  void TearDown() override {
    KernelClearFakeTime();
    unsetenv("TZ");
    tzset();
  }
  kstv::testing::TestDir dir;
};

// The header names the file without its directory (or the name it will be
// renamed to), with the local time in the calendar's fixed form and no line
// feed of its own inside the comment.
TEST_F(FileHeaderTest, NamesTheFileAndTheTime) {
  struct Case {
    const char* prefix;
    const char* suffix;
    const char* shown;
    const char* want;
  };
  const Case cases[] = {
      {"G04", "*", nullptr, "G04 top.gbr written on Fri Jan  1 00:00:00 2027 *\n"},
      {nullptr, nullptr, nullptr, "top.gbr written on Fri Jan  1 00:00:00 2027\n"},
      {"G04", "*", "", "G04 top.gbr written on Fri Jan  1 00:00:00 2027 *\n"},
      {"G04", "*", "C:\\out\\films\\board.GTL", "G04 board.GTL written on Fri Jan  1 00:00:00 2027 *\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    {
      CManagedFile out(CPathName(dir.win("top.gbr").c_str()), "wb");
      EXPECT_EQ(WriteFileHeader(&out, c.prefix, c.suffix, c.shown), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    EXPECT_EQ(dir.read("top.gbr"), c.want);
  }
}

// A file that cannot be written answers 1, as does no file at all.
TEST_F(FileHeaderTest, AFailedWriteAnswersOne) {
  CManagedFile out(CPathName(dir.win("missing/top.gbr").c_str()), "wb");
  ASSERT_EQ(out.m_state, MF_STATE_FAILED);
  EXPECT_EQ(WriteCommentLine(&out, "text", 0, "G04", "*"), FILE_ERR_REOPEN);
  EXPECT_EQ(WriteFileHeader(&out, "G04", "*"), 1);
  EXPECT_EQ(WriteFileHeader(nullptr, "G04", "*"), 1);
}

}  // namespace
