// The seed corpus of the DXF import's fuzz entry, replayed: every input
// reads to its end and builds exactly the items the build counts.
#include <gtest/gtest.h>

#include "board/output/tests/dxf_import_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace dxf_import_fuzz_replay_test {

TEST(DxfImportFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/output/tests/dxf_import_corpus", 7, DxfImportFuzzOne);
}

}  // namespace dxf_import_fuzz_replay_test
