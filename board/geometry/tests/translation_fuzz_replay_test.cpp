// The seed corpus of the "translation" line fuzz entry, replayed: every
// input runs to its end, and what is written reads back the same.
#include <gtest/gtest.h>

#include "board/geometry/tests/translation_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace translation_fuzz_replay_test {

TEST(TranslationFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/geometry/tests/translation_corpus", 8, TranslationFuzzOne);
}

}  // namespace translation_fuzz_replay_test
