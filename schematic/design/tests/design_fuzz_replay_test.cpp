// The seed corpus of the design header fuzz entry, replayed: every input runs
// to its end, and a header that reads saves and reads back with its pages.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/design/tests/design_fuzz.h"

namespace {
namespace design_fuzz_replay_test {

TEST(DesignFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/design/tests/design_corpus", 8, DesignFuzzOne);
}

}  // namespace design_fuzz_replay_test
}  // namespace
