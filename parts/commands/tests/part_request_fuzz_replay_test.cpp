// The seed corpus of the Copy Part and Create Part requests' fuzz entry,
// replayed: missing answers, empty and overlong lines, binary bytes and a
// source library that does not exist run nothing out of step and leave the
// library's part in it.
#include <gtest/gtest.h>

#include "parts/commands/tests/part_request_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace part_request_fuzz_replay_test {

TEST(PartRequestFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("parts/commands/tests/part_request_corpus", 8, PartRequestFuzzOne);
}

}  // namespace part_request_fuzz_replay_test
