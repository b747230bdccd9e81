// The seed corpus of the text import's fuzz entry, replayed: every input
// runs to its end and the import keeps its promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "simulator/datafile/tests/csdf_fuzz.h"

namespace {
namespace csdf_fuzz_replay_test {

TEST(CsdfFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("simulator/datafile/tests/csdf_corpus", 8, CsdfImportFuzzOne);
}

}  // namespace csdf_fuzz_replay_test
}  // namespace
