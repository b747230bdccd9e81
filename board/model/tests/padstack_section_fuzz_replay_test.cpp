// The seed corpus of the "*padStacks" reader's fuzz entry, replayed: every
// input reads to its end, and the table read writes a section that reads
// back to the same writing.
#include <gtest/gtest.h>

#include "board/model/tests/padstack_section_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace padstack_section_fuzz_replay_test {

TEST(PadstackSectionFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/padstack_section_corpus", 5, PadstackSectionFuzzOne);
}

}  // namespace padstack_section_fuzz_replay_test
