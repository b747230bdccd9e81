// The seed corpus of the regulator's text fuzz entry, replayed: every input
// reads to its end, and its second and third writings agree.
#include <gtest/gtest.h>

#include "parts/kinds/tests/vreg_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace vreg_fuzz_replay_test {

TEST(VregFuzzCorpus, EveryInputRunsToItsEndAndWritesStably) {
  kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/vreg_corpus", 5, VregFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace vreg_fuzz_replay_test
