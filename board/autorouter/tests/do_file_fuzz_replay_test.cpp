// The seed corpus of the do-file merge and check's fuzz entry, replayed.
#include <gtest/gtest.h>

#include "board/autorouter/tests/do_file_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace do_file_fuzz_replay_test {

TEST(DoFileFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/autorouter/tests/do_file_corpus", 6, DoFileFuzzOne);
}

}  // namespace do_file_fuzz_replay_test
