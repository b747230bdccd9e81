// The command-line parser's fuzz corpus replayed.
#include <gtest/gtest.h>

#include "board/app/tests/command_line_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace command_line_fuzz_replay_test {

TEST(CommandLineFuzzCorpus, EveryLineNamesItsIniFileAndFile) {
  kstv::testing::ReplayFuzzCorpus("board/app/tests/command_line_corpus", 5, CommandLineFuzzOne);
}

}  // namespace command_line_fuzz_replay_test
