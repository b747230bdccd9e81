// The seed corpus of the symbol text fuzz entry, replayed: every input runs
// to its end, and a cleanly read symbol writes a text that reads back to
// itself.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/symbol_fuzz.h"

namespace symbol_fuzz_replay_test {

TEST(SymbolFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/symbol_corpus", 8, SymbolFuzzOne);
}

}  // namespace symbol_fuzz_replay_test
