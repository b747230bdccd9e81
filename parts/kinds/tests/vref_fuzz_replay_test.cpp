// The seed corpus of the reference's text fuzz entry, replayed: every input
// reads to its end, and its second and third writings agree.
#include <gtest/gtest.h>

#include "parts/kinds/tests/vref_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace vref_fuzz_replay_test {

TEST(VrefFuzzCorpus, EveryInputRunsToItsEndAndWritesStably) {
  kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/vref_corpus", 4, VrefFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace vref_fuzz_replay_test
