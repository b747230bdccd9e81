// The seed corpus of the amplifier's text fuzz entry, replayed: every input
// reads to its end, and its second and third writings agree.
#include <gtest/gtest.h>

#include "parts/kinds/tests/opamp_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace opamp_fuzz_replay_test {

TEST(OpampFuzzCorpus, EveryInputRunsToItsEndAndWritesStably) {
  kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/opamp_corpus", 5, OpampFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace opamp_fuzz_replay_test
