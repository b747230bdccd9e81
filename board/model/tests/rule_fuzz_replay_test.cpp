// The seed corpus of the "@rule" reader's fuzz entry, replayed: every input
// reads to its end and leaves bounded rules whose writing reads back to the
// same writing.
#include <gtest/gtest.h>

#include "board/model/tests/rule_fuzz.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/fuzz_corpus.h"

namespace rule_fuzz_replay_test {

TEST(RuleFuzzCorpus, EveryInputRunsToItsEnd) {
  KeptBoardReports reports;  // the faults of the corpus stay out of the viewer
  kstv::testing::ReplayFuzzCorpus("board/model/tests/rule_corpus", 6, RuleFuzzOne);
}

}  // namespace rule_fuzz_replay_test
