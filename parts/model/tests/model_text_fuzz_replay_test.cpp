// The seed corpus of the stored-text reader's fuzz entry, replayed: every
// input reads to its end, and what was read writes, reads back and writes
// the same; kind detection answers a kind or -1 or -2.
#include <gtest/gtest.h>

#include "parts/model/tests/model_text_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace model_text_fuzz_replay_test {

TEST(ModelTextFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("parts/model/tests/model_text_corpus", 6, ModelTextFuzzOne);
  kstv::testdriver::ClearMessageBoxLog();
}

TEST(KindOfTextFuzzCorpus, EveryInputGetsAKindOrNone) {
  kstv::testing::ReplayFuzzCorpus("parts/model/tests/model_text_corpus", 6, KindOfTextFuzzOne);
}

}  // namespace model_text_fuzz_replay_test
