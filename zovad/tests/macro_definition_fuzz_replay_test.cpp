// The seed corpus of the macro-definition parser's fuzz entry, replayed:
// every line gets a code of the table, and every macro made expands to
// its end or to a reported refusal.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/macro_definition_fuzz.h"

namespace {
namespace macro_definition_fuzz_replay_test {

TEST(MacroDefinitionFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/macro_corpus", 8, MacroDefinitionFuzzOne);
}

}  // namespace macro_definition_fuzz_replay_test
}  // namespace
