// The seed corpus of the photoplot reader's fuzz entry, replayed: every
// input reads to its end (or its stop) and every item made is sound.
#include <gtest/gtest.h>

#include "board/output/tests/photoplot_reader_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace photoplot_reader_fuzz_replay_test {

TEST(PhotoplotReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/output/tests/photoplot_reader_corpus", 6, PhotoplotReaderFuzzOne);
}

}  // namespace photoplot_reader_fuzz_replay_test
