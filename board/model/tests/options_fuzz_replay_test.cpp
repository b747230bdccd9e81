// The seed corpus of the "options" line's fuzz entry, replayed: every input
// reads to its end and leaves a bounded record whose writing reads back to
// the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/options_fuzz.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/fuzz_corpus.h"

namespace options_fuzz_replay_test {

TEST(OptionsFuzzCorpus, EveryInputRunsToItsEnd) {
  KeptBoardReports reports;  // the faults of the corpus stay out of the viewer
  kstv::testing::ReplayFuzzCorpus("board/model/tests/options_corpus", 5, OptionsFuzzOne);
}

}  // namespace options_fuzz_replay_test
