// The seed corpus of the page block fuzz entry, replayed: every input runs
// to its end, and a cleanly read block writes a block that reads back to
// itself.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/sheets/tests/page_block_fuzz.h"

namespace page_block_fuzz_replay_test {

TEST(PageBlockFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/sheets/tests/page_block_corpus", 8, PageBlockFuzzOne);
}

}  // namespace page_block_fuzz_replay_test
