// The seed corpus of the library index fuzz entry, replayed: every input runs
// to its end, bodies copy whole or are refused, and index lines written again
// read back to the same entries.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/index_fuzz.h"

namespace {
namespace index_fuzz_replay_test {

TEST(IndexFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/index_corpus", 8, IndexFuzzOne);
}

}  // namespace index_fuzz_replay_test
}  // namespace
