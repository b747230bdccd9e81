// The seed corpus of the padstack library reader's fuzz entry, replayed:
// what every input reads writes a library that reads back to the same
// writing.
#include <gtest/gtest.h>

#include "board/model/tests/padstack_library_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace padstack_library_fuzz_replay_test {

TEST(PadstackLibraryFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/padstack_library_corpus", 5, PadstackLibraryFuzzOne);
}

}  // namespace padstack_library_fuzz_replay_test
