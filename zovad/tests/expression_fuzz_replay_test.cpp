// The seed corpus of the trace language's fuzz entry, replayed: every text
// runs to its end and the trace code keeps its promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/expression_fuzz.h"

namespace {
namespace expression_fuzz_replay_test {

TEST(TraceExpressionFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/expression_corpus", 20, TraceExpressionFuzzOne);
}

}  // namespace expression_fuzz_replay_test
}  // namespace
