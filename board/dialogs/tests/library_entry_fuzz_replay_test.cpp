// The seed corpus of the library entry fuzz entry, replayed: every entry
// splits and writes back as the same library, and a package line is shown
// only for a well-formed entry, naming what the libraries load.
#include <gtest/gtest.h>

#include "board/dialogs/tests/library_entry_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace library_entry_fuzz_replay_test {

TEST(LibraryEntryFuzzCorpus, EveryEntryWritesBackAsTheSameLibrary) {
  kstv::testing::ReplayFuzzCorpus("board/dialogs/tests/library_entry_corpus", 5, LibraryEntryFuzzOne);
}

}  // namespace library_entry_fuzz_replay_test
