// The seed corpus of the layout netlist reader's fuzz entry, replayed: every
// input, native and translated, reads into records that hold together.
#include <gtest/gtest.h>

#include "board/changeorders/tests/layout_netlist_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace layout_netlist_fuzz_replay_test {

TEST(LayoutNetlistFuzzCorpus, EveryInputReadsIntoRecordsThatHoldTogether) {
  kstv::testing::ReplayFuzzCorpus("board/changeorders/tests/layout_netlist_corpus", 6, LayoutNetlistFuzzOne);
}

}  // namespace layout_netlist_fuzz_replay_test
