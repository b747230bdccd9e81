// The seed corpus of the hole reader's fuzz entry, replayed: every input
// reads to its end, and each hole read writes a record that reads back to
// the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/hole_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace hole_fuzz_replay_test {

TEST(HoleFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/hole_corpus", 5, HoleFuzzOne);
}

}  // namespace hole_fuzz_replay_test
