// The seed corpus of the design file scanner's fuzz entry, replayed: every
// input runs to its end, fix-ups keep every line and fill every locator.
#include <gtest/gtest.h>

#include "orvath/tests/design_scan_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace design_scan_fuzz_replay_test {

TEST(DesignScanFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("orvath/tests/design_scan_corpus", 8, DesignScanFuzzOne);
}

}  // namespace design_scan_fuzz_replay_test
}  // namespace
