// The seed corpus of the design save-after-read fuzz entry, replayed: every
// design that reads saves under a new name and in place, and each save
// either reads back or refuses leaving the files as they were.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/design/tests/design_resave_fuzz.h"

namespace {
namespace design_resave_fuzz_replay_test {

TEST(DesignResaveFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/design/tests/design_resave_corpus", 8, DesignResaveFuzzOne);
}

}  // namespace design_resave_fuzz_replay_test
}  // namespace
