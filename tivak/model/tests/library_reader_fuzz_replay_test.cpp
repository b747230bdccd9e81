// The seed corpus of the stimulus library reader's fuzz entry, replayed:
// every file reads, saves under another name and reads back the same
// stimuli and parameters.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "tivak/model/tests/library_reader_fuzz.h"

namespace library_reader_fuzz_replay_test {

TEST(LibraryReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("tivak/model/tests/library_reader_corpus", 8, LibraryReaderFuzzOne);
}

}  // namespace library_reader_fuzz_replay_test
