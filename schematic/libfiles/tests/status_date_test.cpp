// The status lines' date text, which the schematic's design records and
// the board's change-order status line both write: local time with the C
// library's year since 1900 and month from 0 (dates worked out with
// coreutils date -u).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "schematic/libfiles/status_date.h"

namespace {
namespace status_date_test {

// Universal time while a test runs; the zone before it afterwards.
class UtcZone {
 public:
  UtcZone() {
    const char* zone = std::getenv("TZ");
    had_ = zone != nullptr;
    if (had_) before_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  ~UtcZone() {
    if (had_)
      setenv("TZ", before_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string before_;
};

TEST(StatusDate, LocalTimeAsSixFieldsOfTheBrokenDownTime) {
  UtcZone utc;
  const struct {
    std::time_t seconds;
    const char* text;
  } cases[] = {
      {0, "70:00:01:00:00:00"},                    // 1970-01-01 00:00:00
      {951782400, "100:01:29:00:00:00"},           // 2000-02-29: the year 100, the month 1
      {1000000000, "101:08:09:01:46:40"},          // 2001-09-09 01:46:40
      {1735689599, "124:11:31:23:59:59"},          // 2024-12-31 23:59:59
  };
  for (const auto& c : cases) {
    char text[32] = "unchanged";
    FormatStatusDate(c.seconds, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.seconds;
  }
}

TEST(StatusDate, ATextThatDoesNotFitIsCut) {
  UtcZone utc;
  const struct {
    int size;
    const char* text;
  } cases[] = {{9, "70:00:01"}, {1, ""}, {18, "70:00:01:00:00:00"}};
  for (const auto& c : cases) {
    char text[32] = "unchanged";
    FormatStatusDate(0, text, c.size);
    EXPECT_STREQ(text, c.text) << c.size;
  }
  // No room at all: nothing is written.
  char text[8] = "keep";
  FormatStatusDate(0, text, 0);
  EXPECT_STREQ(text, "keep");
  FormatStatusDate(0, nullptr, 8);
}

}  // namespace status_date_test
}  // namespace
