// The seed corpus of the footprint Import's fuzz entry, replayed: the
// library still reads after every input, and a failed import leaves its
// file as it was.
#include <gtest/gtest.h>

#include "board/footprint/tests/fp_import_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace fp_import_fuzz_replay_test {

TEST(FPImportFuzzCorpus, EveryInputLeavesALibraryThatReads) {
  kstv::testing::ReplayFuzzCorpus("board/footprint/tests/fp_import_corpus", 5, FPImportFuzzOne);
}

}  // namespace fp_import_fuzz_replay_test
