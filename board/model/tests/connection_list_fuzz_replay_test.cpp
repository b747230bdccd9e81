// The seed corpus of the "+" line reader's fuzz entry, replayed: every
// block ends with a status of the reader's own, every connection names two
// pins that now carry its net, and what was read writes and reads back the
// same.
#include <gtest/gtest.h>

#include "board/model/tests/connection_list_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace connection_list_fuzz_replay_test {

TEST(ConnectionListFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/connection_list_corpus", 8, ConnectionListFuzzOne);
}

}  // namespace connection_list_fuzz_replay_test
