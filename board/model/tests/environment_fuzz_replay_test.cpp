// The seed corpus of the design settings' fuzz entry, replayed: every
// input reads to its end and leaves bounded settings whose writing reads
// back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/environment_fuzz.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/fuzz_corpus.h"

namespace environment_fuzz_replay_test {

TEST(EnvironmentFuzzCorpus, EveryInputRunsToItsEnd) {
  KeptBoardReports reports;  // the faults of the corpus stay out of the viewer
  kstv::testing::ReplayFuzzCorpus("board/model/tests/environment_corpus", 8, EnvironmentFuzzOne);
}

}  // namespace environment_fuzz_replay_test
