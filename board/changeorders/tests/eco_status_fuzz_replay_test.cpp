// The seed corpus of the status line fuzz entry, replayed: every input runs
// to its end, and what is written reads back the same.
#include <gtest/gtest.h>

#include "board/changeorders/tests/eco_status_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace eco_status_fuzz_replay_test {

TEST(EcoStatusFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/changeorders/tests/eco_status_corpus", 6, EcoStatusFuzzOne);
}

}  // namespace eco_status_fuzz_replay_test
