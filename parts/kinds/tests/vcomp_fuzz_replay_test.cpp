// The seed corpus of the comparator's text fuzz entry, replayed: every input
// reads to its end, and its second and third writings agree.
#include <gtest/gtest.h>

#include "parts/kinds/tests/vcomp_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace vcomp_fuzz_replay_test {

TEST(VcompFuzzCorpus, EveryInputRunsToItsEndAndWritesStably) {
  kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/vcomp_corpus", 4, VcompFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace vcomp_fuzz_replay_test
