// The seed corpus of the netlist pin scans' fuzz entry, replayed: every
// scan leaves the file where it stood and gives a pin, and the footprint
// made up for U1 binds both components.
#include <gtest/gtest.h>

#include "board/model/tests/netlist_scan_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace netlist_scan_fuzz_replay_test {

TEST(BoardNetlistScanFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/netlist_scan_corpus", 5, NetlistScanFuzzOne);
}

}  // namespace netlist_scan_fuzz_replay_test
