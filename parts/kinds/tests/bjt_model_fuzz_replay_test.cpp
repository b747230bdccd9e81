// The seed corpus of the bipolar reader's fuzz entry, replayed: every input
// reads to its end, its traces are numbers, and what was read writes, reads
// back and writes the same.
#include <gtest/gtest.h>

#include "parts/kinds/tests/bjt_model_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace bjt_model_fuzz_replay_test {

TEST(BjtModelFuzzCorpus, EveryInputRunsToItsEnd) {
    kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/bjt_model_corpus", 5, BjtModelFuzzOne);
    kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace bjt_model_fuzz_replay_test
