// The seed corpus of the plot engine's fuzz entry, replayed: every input
// runs to its end.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "plot/tests/input_fuzz.h"

namespace {
namespace fuzz_replay_test {

TEST(PlotFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("plot/tests/fuzz_corpus", 8, PlotInputsFuzzOne);
}

}  // namespace fuzz_replay_test
}  // namespace
