// The seed corpus of the netlist loader's fuzz entry, replayed: every input
// loads to one of the loader's results, every kept component is bound, and
// the board writes, reads back and writes the same again.
#include <gtest/gtest.h>

#include "board/model/tests/netlist_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace netlist_fuzz_replay_test {

TEST(BoardNetlistFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/netlist_corpus", 6, NetlistFuzzOne);
}

}  // namespace netlist_fuzz_replay_test
