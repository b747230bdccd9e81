// The seed corpus of the MOSFET reader's fuzz entry, replayed: every input
// reads to its end, and what was read writes, reads back and writes the same.
#include <gtest/gtest.h>

#include "parts/kinds/tests/mosfet_model_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace mosfet_model_fuzz_replay_test {

TEST(MosfetModelFuzzCorpus, EveryInputRunsToItsEnd) {
    kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/mosfet_model_corpus", 6, MosfetModelFuzzOne);
    kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace mosfet_model_fuzz_replay_test
