// The seed corpus of the "*net" reader's fuzz entry, replayed: every input
// reads to its end, every kept connection names two pins of the design, and
// what was kept writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/net_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace net_fuzz_replay_test {

TEST(NetFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/net_corpus", 8, NetFuzzOne);
}

}  // namespace net_fuzz_replay_test
