// The seed corpus of the search language's fuzz entry, replayed: every
// text runs to its end and the search keeps its promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/search_fuzz.h"

namespace {
namespace search_fuzz_replay_test {

TEST(SearchCommandFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/search_corpus", 20, SearchCommandFuzzOne);
}

}  // namespace search_fuzz_replay_test
}  // namespace
