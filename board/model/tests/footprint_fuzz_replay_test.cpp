// The seed corpus of the footprint reader's fuzz entry, replayed: every
// input loads to its end, and the footprint read writes a record that
// reads back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/footprint_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace footprint_fuzz_replay_test {

TEST(FootprintFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/footprint_corpus", 6, FootprintFuzzOne);
}

}  // namespace footprint_fuzz_replay_test
