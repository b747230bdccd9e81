// The seed corpus of the "*netrules" reader's fuzz entry, replayed: every
// input reads to its end and leaves a bounded rule set whose writing reads
// back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/netrules_fuzz.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/fuzz_corpus.h"

namespace netrules_fuzz_replay_test {

TEST(NetRulesFuzzCorpus, EveryInputRunsToItsEnd) {
  KeptBoardReports reports;  // the faults of the corpus stay out of the viewer
  kstv::testing::ReplayFuzzCorpus("board/model/tests/netrules_corpus", 6, NetRulesFuzzOne);
}

}  // namespace netrules_fuzz_replay_test
