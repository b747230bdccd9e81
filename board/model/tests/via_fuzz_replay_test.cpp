// The seed corpus of the "@via" reader's fuzz entry, replayed: every input
// reads to its end, keeps no via without its two layers, and what it kept
// writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/via_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace via_fuzz_replay_test {

TEST(ViaFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/via_corpus", 8, ViaFuzzOne);
}

}  // namespace via_fuzz_replay_test
