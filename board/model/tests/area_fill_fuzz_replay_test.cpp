// The seed corpus of the area fill and void readers' fuzz entry, replayed:
// every input reads to its end, every walk answers one of its results, and
// what was kept writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/area_fill_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace area_fill_fuzz_replay_test {

TEST(AreaFillFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/area_fill_corpus", 8, AreaFillFuzzOne);
}

}  // namespace area_fill_fuzz_replay_test
