// The seed corpus of the drill tool import fuzz entry, replayed: every input reads
// to its end (or its stop) and what was read holds together.
#include <gtest/gtest.h>

#include "board/output/tests/drill_tool_import_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace drill_tool_import_fuzz_replay_test {

TEST(DrillToolImportFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/output/tests/drill_tool_import_corpus", 6, DrillToolImportFuzzOne);
}

}  // namespace drill_tool_import_fuzz_replay_test
