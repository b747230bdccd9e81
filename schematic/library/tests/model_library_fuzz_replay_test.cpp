// The seed corpus of the model library fuzz entry, replayed: every input runs to
// its end and keeps the entry's promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/model_library_fuzz.h"

namespace {
namespace model_library_fuzz_replay_test {

TEST(ModelLibraryFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/model_library_corpus", 8, ModelLibraryFuzzOne);
}

}  // namespace model_library_fuzz_replay_test
}  // namespace
