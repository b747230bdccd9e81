// The seed corpus of the package library entry splitter's fuzz entry,
// replayed: every entry splits into a file name or none as it should.
#include <gtest/gtest.h>

#include "board/model/tests/part_libs_entry_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace part_libs_entry_fuzz_replay_test {

TEST(PartLibsEntryFuzzCorpus, EveryInputSplitsAsItShould) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/part_libs_entry_corpus", 5, PartLibsEntryFuzzOne);
}

}  // namespace part_libs_entry_fuzz_replay_test
