// The seed corpus of the spec and trace line readers' fuzz entry, replayed:
// every input reads to its end within the curves' capacities, and what was
// read writes, reads back and writes the same.
#include <gtest/gtest.h>

#include "parts/model/tests/spec_lines_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace spec_lines_fuzz_replay_test {

TEST(SpecLinesFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("parts/model/tests/spec_lines_corpus", 6, SpecLinesFuzzOne);
}

}  // namespace spec_lines_fuzz_replay_test
