// The seed corpus of the "@fpPin" record's fuzz entry, replayed: every pin
// read writes a line that reads back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/fp_pin_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace fp_pin_fuzz_replay_test {

TEST(FPPinFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/fp_pin_corpus", 4, FPPinFuzzOne);
}

}  // namespace fp_pin_fuzz_replay_test
