// The seed corpus of pathstring's fuzz entry, replayed: every input runs to
// its end and the class keeps its promises.
#include <gtest/gtest.h>

#include "orvath/tests/pathstring_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace pathstring_fuzz_replay_test {

TEST(PathstringFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("orvath/tests/pathstring_corpus", 8, PathstringFuzzOne);
}

}  // namespace pathstring_fuzz_replay_test
}  // namespace
