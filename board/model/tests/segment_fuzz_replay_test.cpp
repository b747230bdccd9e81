// The seed corpus of the "@seg" reader's fuzz entry, replayed: every input
// reads to its end, keeps no segment without a layer, and what it kept
// writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/segment_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace segment_fuzz_replay_test {

TEST(SegmentFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/segment_corpus", 8, SegmentFuzzOne);
}

}  // namespace segment_fuzz_replay_test
