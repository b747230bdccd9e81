// The seed corpus of the route file reader's fuzz entry, replayed: every
// input reads to its end in one edit step with finite copper.
#include <gtest/gtest.h>

#include "board/autorouter/tests/route_file_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace route_file_fuzz_replay_test {

TEST(RouteFileFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/autorouter/tests/route_file_corpus", 6, RouteFileFuzzOne);
}

}  // namespace route_file_fuzz_replay_test
