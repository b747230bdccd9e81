// The seed corpus of the footprint index's fuzz entry, replayed: every
// library that reads saves to a library that reads back and saves to the
// same bytes.
#include <gtest/gtest.h>

#include "board/model/tests/fp_index_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace fp_index_fuzz_replay_test {

TEST(FPIndexFuzzCorpus, EveryLibrarySavesToItsOwnForm) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/fp_index_corpus", 5, FPIndexFuzzOne);
}

}  // namespace fp_index_fuzz_replay_test
