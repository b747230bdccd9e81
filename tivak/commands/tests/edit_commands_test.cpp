// Edit Add's check of the minimum X resolution: floor(range / resolution)
// steps fit; fewer than two ask the question, worded for none or one.
// The number is the engineering text with 13 digits (1 us: "1.000000000000us").
#include <gtest/gtest.h>

#include <string>

#include "tivak/commands/edit_commands.h"

namespace edit_commands_test {

TEST(EditAdd, TheResolutionQuestionCountsTheStepsInTheRange) {
  const std::string none =
      "The current minimum X resolution is 2.000000000000us.\n\nAt the current axis settings you will not be able "
      "to place any points.\nDo you want to change the axis settings or resolution now?";
  const std::string one =
      "The current minimum X resolution is 1.000000000000us.\n\nAt the current axis settings you can only place "
      "one point.\nDo you want to change the axis settings or resolution now?";
  struct Case {
    double lo, hi, r;
    std::string want;
  } cases[] = {
      {0, 1e-6, 2e-6, none},   // shorter than one step
      {0, 1e-6, 1e-6, one},    // exactly one step
      {0, 1.9e-6, 1e-6, one},  // one step and part of another
      {0, 2e-6, 1e-6, ""},     // two steps: no question
      {5e-6, 5e-6, 2e-6, none},  // no range at all
  };
  for (const Case& c : cases) EXPECT_EQ(minXResolutionQuestion(c.lo, c.hi, c.r), c.want) << c.hi << " / " << c.r;
  // A resolution of 0 places nothing (no division by it).
  EXPECT_NE(minXResolutionQuestion(0, 1e-6, 0).find("not be able to place any points"), std::string::npos);
}

}  // namespace edit_commands_test
