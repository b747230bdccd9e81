// The seed corpus of the pin line fuzz entry, replayed: every input runs to
// its end, and what is written reads back into the same text.
#include <gtest/gtest.h>

#include "board/model/tests/pin_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace pin_fuzz_replay_test {

TEST(PinFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/pin_corpus", 8, PinFuzzOne);
}

}  // namespace pin_fuzz_replay_test
