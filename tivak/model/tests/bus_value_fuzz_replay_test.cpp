// The seed corpus of the digital value readers' fuzz entry, replayed: every
// text parses into a sound value whose writings read back the same.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "tivak/model/tests/bus_value_fuzz.h"

namespace bus_value_fuzz_replay_test {

TEST(BusValueFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("tivak/model/tests/bus_value_corpus", 8, BusValueFuzzOne);
}

}  // namespace bus_value_fuzz_replay_test
