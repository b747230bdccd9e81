// The seed corpus of the every-kind reader's fuzz entry, replayed: each
// input reads to its end in a part of every registered kind, and the
// second and third writings agree.
#include <gtest/gtest.h>

#include "parts/library/tests/kind_model_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace kind_model_fuzz_replay_test {

TEST(KindModelFuzzCorpus, EveryInputRunsToItsEndInEveryKindAndWritesStably) {
  kstv::testing::ReplayFuzzCorpus("parts/library/tests/kind_model_corpus", 8, KindModelFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace kind_model_fuzz_replay_test
