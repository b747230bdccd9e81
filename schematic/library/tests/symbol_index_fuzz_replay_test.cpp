// The seed corpus of the symbol index fuzz entry, replayed: every input runs to
// its end and keeps the entry's promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/symbol_index_fuzz.h"

namespace {
namespace symbol_index_fuzz_replay_test {

TEST(SymbolIndexFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/symbol_index_corpus", 8, SymbolIndexFuzzOne);
}

}  // namespace symbol_index_fuzz_replay_test
}  // namespace
