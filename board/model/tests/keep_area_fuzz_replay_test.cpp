// The seed corpus of the keep-in and keep-out readers' fuzz entry,
// replayed: every input reads to its end, every kept item answers its walk
// and rule data, and what was kept writes, reads back and writes the same.
#include <gtest/gtest.h>

#include "board/model/tests/keep_area_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace keep_area_fuzz_replay_test {

TEST(KeepAreaFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/keep_area_corpus", 6, KeepAreaFuzzOne);
}

}  // namespace keep_area_fuzz_replay_test
