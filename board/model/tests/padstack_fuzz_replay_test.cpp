// The seed corpus of the "@padStack" reader's fuzz entry, replayed: every
// input reads to its end, and each definition read writes a record that
// reads back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/padstack_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace padstack_fuzz_replay_test {

TEST(PadstackFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/padstack_corpus", 6, PadstackFuzzOne);
}

}  // namespace padstack_fuzz_replay_test
