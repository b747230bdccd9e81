// The seed corpus of the paste's fuzz entry, replayed: every text pastes to
// an answer of the paste's own and leaves nothing behind.
#include <gtest/gtest.h>

#include "board/document/tests/paste_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace paste_fuzz_replay_test {

TEST(PasteFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/document/tests/paste_corpus", 8, PasteFuzzOne);
}

}  // namespace paste_fuzz_replay_test
