// Automatic name counters: names made from patterns, reset, and the counter
// lines of a design header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/library/name_counters.h"

namespace {
namespace name_counters_test {

std::string Made(CNameCounters& counters, const char* pattern) {
  char buffer[1024];
  return counters.MakeName(pattern, buffer, sizeof buffer);
}

TEST(NameCounters, PatternsCountFromTheStartValueAndAfterReset) {
  CNameCounters counters;
  EXPECT_EQ(Made(counters, "U?"), "U1");
  EXPECT_EQ(Made(counters, "U?"), "U2");
  EXPECT_EQ(Made(counters, "u?"), "u3");  // one counter for the pattern in any case
  EXPECT_EQ(Made(counters, "R?"), "R1");
  counters.Reset(10);
  EXPECT_EQ(Made(counters, "U?"), "U10");
  EXPECT_EQ(Made(counters, "Q?"), "Q10");  // new counters start at the new value
  EXPECT_EQ(Made(counters, "X?_?"), "X10_10");  // every '?' gets the same number
  EXPECT_EQ(Made(counters, "X?_?"), "X11_11");
  EXPECT_EQ(Made(counters, "GND"), "GND");  // no '?': the pattern itself, no counter
  EXPECT_EQ(counters.GetCount(), 4);

  char* owned = counters.MakeName("U?");
  EXPECT_STREQ(owned, "U11");
  std::free(owned);
}

TEST(NameCounters, CounterLinesRoundTripAndBadLinesFail) {
  kstv::testing::TestDir dir;
  dir.write("work/in.txt", "U? 7\r\nR? 3\n@pages\n");
  CNameCounters counters;
  {
    CManagedFile in(CPathName(dir.win("work/in.txt").c_str()), "rb");
    char line[1024];
    int error = -1;
    ASSERT_NE(counters.Read(&in, line, sizeof line, &error), nullptr);
    EXPECT_STREQ(line, "@pages");
    EXPECT_EQ(error, 0);
  }
  EXPECT_EQ(Made(counters, "R?"), "R3");
  {
    CManagedFile out(CPathName(dir.win("work/out.txt").c_str()), "wb");
    ASSERT_EQ(counters.Write(&out), 0);
  }
  EXPECT_EQ(dir.read("work/out.txt"), "U? 7\nR? 4\n");

  for (const char* bad : {"U?\n@x\n", "U? seven\n@x\n", "U? 1\n"}) {
    dir.write("work/bad.txt", bad);
    CManagedFile in(CPathName(dir.win("work/bad.txt").c_str()), "rb");
    char line[1024];
    int error = 0;
    CNameCounters other;
    EXPECT_EQ(other.Read(&in, line, sizeof line, &error), nullptr) << bad;
  }
}

}  // namespace name_counters_test
}  // namespace
