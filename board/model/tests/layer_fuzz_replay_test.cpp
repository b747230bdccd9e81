// The seed corpus of the layer sections' fuzz entry, replayed: every input
// reads to its end and leaves whole tables, whose writing reads back to
// the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/layer_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace layer_fuzz_replay_test {

TEST(LayerFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/layer_corpus", 8, LayerFuzzOne);
}

}  // namespace layer_fuzz_replay_test
