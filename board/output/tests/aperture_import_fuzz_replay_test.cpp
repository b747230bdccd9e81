// The seed corpus of the aperture import fuzz entry, replayed: every input reads
// to its end (or its stop) and what was read holds together.
#include <gtest/gtest.h>

#include "board/output/tests/aperture_import_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace aperture_import_fuzz_replay_test {

TEST(ApertureImportFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/output/tests/aperture_import_corpus", 6, ApertureImportFuzzOne);
}

}  // namespace aperture_import_fuzz_replay_test
