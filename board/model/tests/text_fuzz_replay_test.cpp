// The seed corpus of the display line and text record fuzz entry,
// replayed: every input runs to its end, and what is written reads back
// into the same text.
#include <gtest/gtest.h>

#include "board/model/tests/text_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace text_fuzz_replay_test {

TEST(TextFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/text_corpus", 8, TextFuzzOne);
}

}  // namespace text_fuzz_replay_test
