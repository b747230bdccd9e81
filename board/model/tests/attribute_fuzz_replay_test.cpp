// The seed corpus of the attribute line fuzz entry, replayed: every input
// runs to its end, and what is written reads back the same.
#include <gtest/gtest.h>

#include "board/model/tests/attribute_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace attribute_fuzz_replay_test {

TEST(AttributeFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/attribute_corpus", 8, AttributeFuzzOne);
}

}  // namespace attribute_fuzz_replay_test
