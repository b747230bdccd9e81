// The seed corpus of the command table's fuzz entry, replayed: every line
// names a command of the table or none, in any case, and only enabled
// commands run.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "tivak/commands/tests/command_words_fuzz.h"

namespace command_words_fuzz_replay_test {

TEST(CommandWordsFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("tivak/commands/tests/command_words_corpus", 6, CommandWordsFuzzOne);
}

}  // namespace command_words_fuzz_replay_test
