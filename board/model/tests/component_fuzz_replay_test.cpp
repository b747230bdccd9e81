// The seed corpus of the "*component" reader's fuzz entry, replayed: every
// input reads to its end, every kept component is bound with its pins, and
// what was kept writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/component_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace component_fuzz_replay_test {

TEST(ComponentFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/component_corpus", 8, ComponentFuzzOne);
}

}  // namespace component_fuzz_replay_test
