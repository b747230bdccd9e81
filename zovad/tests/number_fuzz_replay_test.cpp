// The seed corpus of the number texts' fuzz entry, replayed: every text is
// read, and what reads is written and read back.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/number_fuzz.h"

namespace {
namespace number_fuzz_replay_test {

TEST(NumberTextFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/number_corpus", 20, NumberTextFuzzOne);
}

}  // namespace number_fuzz_replay_test
}  // namespace
