// The seed corpus of the board file reader's fuzz entry, replayed: every
// input reads to its end and its writing reads back and writes the same.
#include <gtest/gtest.h>

#include "board/model/tests/board_file_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace board_file_fuzz_replay_test {

TEST(BoardFileFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/board_file_corpus", 8, BoardFileFuzzOne);
}

}  // namespace board_file_fuzz_replay_test
