// The seed corpus of the library file fuzz entry, replayed: every input runs
// to its end, bodies load or are refused, and a library written under a new
// name reads back with the same entries and bodies.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/library_fuzz.h"

namespace {
namespace library_fuzz_replay_test {

TEST(LibraryFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/library_corpus", 8, LibraryFuzzOne);
}

}  // namespace library_fuzz_replay_test
}  // namespace
