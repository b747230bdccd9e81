// The seed corpus of the transmission-line fuzz entry, replayed: every input
// runs to its end with its promises kept.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/signal_integrity/tests/tline_fuzz.h"

namespace {
namespace tline_fuzz_replay_test {

TEST(TlineFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/signal_integrity/tests/tline_corpus", 8, TlineFuzzOne);
}

}  // namespace tline_fuzz_replay_test
}  // namespace
