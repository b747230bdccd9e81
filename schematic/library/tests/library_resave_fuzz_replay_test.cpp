// The seed corpus of the library resave fuzz entry, replayed: every library
// that opens is written under a new name and in place, and each write
// either opens again with every entry or refuses leaving the files as they
// were.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/library_resave_fuzz.h"

namespace {
namespace library_resave_fuzz_replay_test {

TEST(LibraryResaveFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/library_resave_corpus", 8, LibraryResaveFuzzOne);
}

}  // namespace library_resave_fuzz_replay_test
}  // namespace
