// The seed corpus of the model text fuzz entry, replayed: every input runs
// to its end and keeps the entry's promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/model_text_fuzz.h"

namespace {
namespace model_text_fuzz_replay_test {

TEST(ModelTextFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/model_text_corpus", 8, ModelTextFuzzOne);
}

}  // namespace model_text_fuzz_replay_test
}  // namespace
