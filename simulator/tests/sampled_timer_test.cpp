// The sampled timers of the statistics: which calls are timed, what each
// timed call stands for, and the two gap rules (the load and factorisation
// timers' doubling one, the digital advances' drawn one).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "simulator/program/sampled_timer.h"

namespace {
namespace sampled_timer_test {

// A clock the test moves, and a gap that grows by one after every short
// timed call.
struct StepRule {
  static inline double now = 0.0;
  static constexpr double kLongCallSeconds = 0.5;
  static double Now() { return now; }
  int NextGap(int gap) const { return gap + 1; }
};

TEST(SampledTimerTest, EachTimedCallStandsForTheCallsSinceTheTimedOneBefore) {
  struct Call {
    double seconds;  // what the call takes
    bool timed;
    double standsFor;  // what End gives
  };
  // Timed calls 1, 3, 6 and 10 close gaps of 1, 2, 3 and 4 calls; call 10 is
  // long, so call 11 is timed again and stands for itself alone.
  // (Eighths of a second: every sum below is exact.)
  const std::vector<Call> calls = {
      {0.125, true, 0.125}, {0.125, false, 0.0}, {0.125, true, 0.25},  {0.125, false, 0.0},
      {0.125, false, 0.0},  {0.125, true, 0.375}, {0.125, false, 0.0}, {0.125, false, 0.0},
      {0.125, false, 0.0},  {1.0, true, 4.0},     {0.125, true, 0.125}, {0.125, false, 0.0},
  };
  StepRule::now = 64.0;
  SampledTimerWith<StepRule> timer;
  int n = 0;
  for (const Call& c : calls) {
    ++n;
    EXPECT_EQ(timer.Begin(), c.timed) << "call " << n;
    StepRule::now += c.seconds;
    EXPECT_EQ(timer.End(), c.standsFor) << "call " << n;
    EXPECT_EQ(timer.Timed(), c.timed) << "call " << n;
    if (c.timed) EXPECT_EQ(timer.EndReading(), StepRule::now) << "call " << n;
  }
}

TEST(SampledTimerTest, TheLoadTimersGapDoublesUpToSixtyFour) {
  DoublingGaps rule;
  std::vector<int> gaps;
  int gap = 1;
  for (int i = 0; i < 8; ++i) gaps.push_back(gap = rule.NextGap(gap));
  EXPECT_EQ(gaps, (std::vector<int>{2, 4, 8, 16, 32, 64, 64, 64}));
  EXPECT_EQ(DoublingGaps::kLongCallSeconds, 0.002);
}

// The digital advances' gaps: xorshift (13, 17, 5) from 2463534242, each
// 1 + the draw modulo 15; the first five computed apart from the program.
TEST(SampledTimerTest, TheAdvanceGapsAreDrawnFromAFixedSequence) {
  RandomGaps rule;
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(rule.NextGap(1));
  EXPECT_EQ(first, (std::vector<int>{11, 2, 6, 13, 15}));
  long long sum = 0;
  for (int i = 0; i < 15000; ++i) {
    const int g = rule.NextGap(1);
    ASSERT_GE(g, 1);
    ASSERT_LE(g, 15);
    sum += g;
  }
  EXPECT_NEAR(static_cast<double>(sum) / 15000.0, 8.0, 0.2);
  EXPECT_EQ(RandomGaps::kLongCallSeconds, 1e-4);
}

}  // namespace sampled_timer_test
}  // namespace
