// The seed corpus of the graphic records' fuzz entry, replayed: every input
// reads to its end, keeps no graphic without a layer, and what it kept
// writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/graphic_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace graphic_fuzz_replay_test {

TEST(GraphicFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/graphic_corpus", 8, GraphicFuzzOne);
}

}  // namespace graphic_fuzz_replay_test
