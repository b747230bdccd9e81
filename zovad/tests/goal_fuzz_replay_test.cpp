// The seed corpus of the goal-function reader's fuzz entry, replayed: every
// text is read to its end or its reported error, the list stays whole, and
// what was read evaluates to its end.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/goal_fuzz.h"

namespace {
namespace goal_fuzz_replay_test {

TEST(GoalReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/goal_corpus", 20, GoalReaderFuzzOne);
}

}  // namespace goal_fuzz_replay_test
}  // namespace
