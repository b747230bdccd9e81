// The "bcostatus" and "fcostatus" lines. Dates are checked with TZ=UTC;
// the date texts below were worked out with Python's time.gmtime (years
// since 1900, month from 0): 0 is 70:00:01:00:00:00, 1050000000 is
// 103:03:10:18:40:00 (2003-04-10 18:40:00), 915148798 is 98:11:31:23:59:58.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "board/changeorders/eco_status.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {
namespace eco_status_test {

using kstv::testing::TestDir;

// Local time is UTC while a test runs.
class EcoStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) m_kept = tz, m_had = true;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (m_had) setenv("TZ", m_kept.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // What record writes into a new file.
  static std::string Written(PCBEcoStatus& record) {
    TestDir dir;
    {
      CManagedFile out(CPathName(dir.win("work/s.tza").c_str()), "w");
      EXPECT_EQ(record.Write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir.read("work/s.tza");
  }

 private:
  bool m_had = false;
  std::string m_kept;
};

TEST_F(EcoStatusTest, RecordsWriteTheirLine) {
  PCBBcoStatus never;
  EXPECT_EQ(Written(never), "bcostatus d 70:00:01:00:00:00;0 e 0\n");
  PCBBcoStatus handed(1050000000, 3);
  EXPECT_EQ(Written(handed), "bcostatus d 103:03:10:18:40:00;1050000000 e 3\n");
  PCBFcoStatus applied(1050000000, 915148798, 2);
  EXPECT_EQ(Written(applied), "fcostatus d 103:03:10:18:40:00;1050000000 p 98:11:31:23:59:58;915148798 e 2\n");
  // A negative time stands for none.
  PCBFcoStatus negative(-5, -1, 0);
  EXPECT_EQ(Written(negative), "fcostatus d 70:00:01:00:00:00;0 p 70:00:01:00:00:00;0 e 0\n");
  EXPECT_EQ(never.Write(nullptr), 1);
  EXPECT_EQ(applied.Write(nullptr), 1);
}

TEST_F(EcoStatusTest, SecondsAreTheNumberAfterTheFirstSemicolon) {
  const struct {
    const char* token;
    std::int32_t seconds;
  } cases[] = {
      {"103:03:10:18:40:00;1050000000", 1050000000},
      {"x;-12", -12},
      {"x;12abc", 12},
      {"70:00:01:00:00:00", 0},  // no ";"
      {"x;", 0},
      {"x;y;7", 0},  // the first ";" counts
      {"", 0},
      // Past 32 bits: held at the end of the range; wrapping round would
      // give 0 (2^32) and 1215752191 (99999999999 mod 2^32).
      {"x;4294967296", INT32_MAX},
      {"x;99999999999", INT32_MAX},
      {"x;-99999999999", INT32_MIN},
      {"x;99999999999999999999999", INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStatusSeconds(c.token), c.seconds) << c.token;
  EXPECT_EQ(ParseStatusSeconds(nullptr), 0);
}

// A file of line, then "*next", read as the environment reader does: the
// record takes line and answers the next one.
struct ReadOutcome {
  std::int32_t time, netlistTime, level;
};

ReadOutcome ReadLine(PCBEcoStatus& record, const std::string& line) {
  TestDir dir;
  dir.write("work/s.tza", line + "\n*next\n");
  CManagedFile in(CPathName(dir.win("work/s.tza").c_str()), "r");
  char buffer[1024];
  int code = 0;
  char* at = in.ReadLine(buffer, sizeof buffer, &code);
  EXPECT_NE(at, nullptr);
  at = record.Read(&in, at, sizeof buffer, &code);
  EXPECT_STREQ(at, "*next");
  EXPECT_EQ(code, 0);
  auto* forward = dynamic_cast<PCBFcoStatus*>(&record);
  return {record.GetTime(), forward ? forward->GetNetlistTime() : -1, record.GetLevel()};
}

TEST_F(EcoStatusTest, TheBackwardReaderNeedsBothParts) {
  const std::string a94(94, 'a'), a95(95, 'a');  // then ";" and digits
  const struct {
    std::string line;
    ReadOutcome after;  // from time 7, level 9
  } cases[] = {
      {"bcostatus d 103:03:10:18:40:00;1050000000 e 3", {1050000000, -1, 3}},
      {"BCOSTATUS d x;11 e 1", {11, -1, 1}},
      {"bcostatus d x;11", {7, -1, 9}},  // no level part: ignored
      {"bcostatus d 5 e 1", {0, -1, 1}},  // no ";": never handed on
      {"bcostatus d x;4294967296 e 0", {INT32_MAX, -1, 0}},
      // 94 + ";1234" is 99 characters: taken whole.
      {"bcostatus d " + a94 + ";1234 e 4", {1234, -1, 4}},
      // 95 + ";12345" is 101: the scan goes on after "a..a;123" and meets
      // "45" where " e " belongs, so the line is malformed and passed over.
      {"bcostatus d " + a95 + ";12345 e 4", {7, -1, 9}},
      {"bcostatus", {7, -1, 9}},
      {"fcostatus d x;11 p x;12 e 1", {7, -1, 9}},  // the other record's line
      {"units mil", {7, -1, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    PCBBcoStatus record(7, 9);
    const ReadOutcome got = ReadLine(record, c.line);
    EXPECT_EQ(got.time, c.after.time);
    EXPECT_EQ(got.level, c.after.level);
  }
}

TEST_F(EcoStatusTest, TheForwardReaderTakesALineWithoutItsLevel) {
  const struct {
    std::string line;
    ReadOutcome after;  // from 7, 8, level 9
  } cases[] = {
      {"fcostatus d 103:03:10:18:40:00;1050000000 p 98:11:31:23:59:58;915148798 e 2", {1050000000, 915148798, 2}},
      {"FcoStatus d x;10 p y;20", {10, 20, 9}},  // no level: it stays
      {"fcostatus d x;10 p y;20 e", {10, 20, 9}},
      {"fcostatus d x;10", {7, 8, 9}},  // one time only: ignored
      {"fcostatus d x;10 q y;20 e 1", {7, 8, 9}},
      {"fcostatus d x;-3 p y e 1", {-3, 0, 1}},
      // The second field cut at 99 (no ";" in it): both times taken, but the
      // rest of the field stands where " e " belongs, so the level stays.
      {"fcostatus d x;1 p " + std::string(150, '9') + " e 5", {1, 0, 9}},
      {"bcostatus d x;11 e 1", {7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    PCBFcoStatus record(7, 8, 9);
    const ReadOutcome got = ReadLine(record, c.line);
    EXPECT_EQ(got.time, c.after.time);
    EXPECT_EQ(got.netlistTime, c.after.netlistTime);
    EXPECT_EQ(got.level, c.after.level);
  }
}

TEST_F(EcoStatusTest, AWrittenRecordReadsBack) {
  TestDir dir;
  PCBBcoStatus backward(1050000000, 4);
  PCBFcoStatus forward(1234567890, 915148798, 6);
  {
    CManagedFile out(CPathName(dir.win("work/s.tza").c_str()), "w");
    ASSERT_EQ(backward.Write(&out), 0);
    ASSERT_EQ(forward.Write(&out), 0);
    ASSERT_EQ(out.Close(), 0);
  }
  CManagedFile in(CPathName(dir.win("work/s.tza").c_str()), "r");
  char buffer[1024];
  int code = 0;
  PCBBcoStatus backwardRead;
  PCBFcoStatus forwardRead;
  char* at = in.ReadLine(buffer, sizeof buffer, &code);
  at = backwardRead.Read(&in, at, sizeof buffer, &code);
  at = forwardRead.Read(&in, at, sizeof buffer, &code);
  EXPECT_EQ(at, nullptr);  // the end of the file
  EXPECT_EQ(code, 0);
  EXPECT_EQ(backwardRead.GetTime(), 1050000000);
  EXPECT_EQ(backwardRead.GetLevel(), 4);
  EXPECT_EQ(forwardRead.GetTime(), 1234567890);
  EXPECT_EQ(forwardRead.GetNetlistTime(), 915148798);
  EXPECT_EQ(forwardRead.GetLevel(), 6);
}

TEST_F(EcoStatusTest, WithoutAFileALineOrAnErrorOutNothingIsRead) {
  char line[] = "bcostatus d x;11 e 1";
  PCBBcoStatus backward(7, 9);
  PCBFcoStatus forward(7, 8, 9);
  int error = 0;
  EXPECT_EQ(backward.Read(nullptr, line, sizeof line, &error), line);
  EXPECT_EQ(error, 1);
  error = 0;
  EXPECT_EQ(forward.Read(nullptr, line, sizeof line, &error), line);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(backward.Read(nullptr, line, sizeof line, nullptr), line);
  EXPECT_EQ(backward.GetTime(), 7);
  TestDir dir;
  dir.write("work/s.tza", "x\n");
  CManagedFile in(CPathName(dir.win("work/s.tza").c_str()), "r");
  // No error asked for: the line is neither taken nor read past.
  EXPECT_EQ(backward.Read(&in, line, sizeof line, nullptr), line);
  EXPECT_STREQ(line, "bcostatus d x;11 e 1");
  EXPECT_EQ(backward.GetTime(), 7);
  char next[16];
  EXPECT_STREQ(in.ReadLine(next, sizeof next), "x");
  error = 0;
  EXPECT_EQ(forward.Read(&in, nullptr, 0, &error), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(forward.GetNetlistTime(), 8);
}

}  // namespace eco_status_test
}  // namespace
