// The seed corpus of the PWL reader's fuzz entry, replayed: every input
// reads to its end, a refused one changes nothing, and what was read
// writes, reads back and writes the same.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "tivak/model/tests/pwl_reader_fuzz.h"

namespace pwl_reader_fuzz_replay_test {

TEST(PwlReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("tivak/model/tests/pwl_reader_corpus", 8, PwlReaderFuzzOne);
}

}  // namespace pwl_reader_fuzz_replay_test
