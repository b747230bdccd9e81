// The seed corpus of the library fuzz entry, replayed: every input runs to
// its end and what the writers make holds its parts.
#include <gtest/gtest.h>

#include "orvath/tests/library_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace library_fuzz_replay_test {

TEST(LibraryFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("orvath/tests/library_corpus", 6, LibraryFuzzOne);
}

}  // namespace library_fuzz_replay_test
}  // namespace
