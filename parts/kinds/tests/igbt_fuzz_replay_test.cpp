// The seed corpus of the IGBT's text fuzz entry, replayed: every input
// reads to its end, writes back the same and extracts to numbers within
// their bounds.
#include <gtest/gtest.h>

#include "parts/kinds/tests/igbt_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"

namespace igbt_fuzz_replay_test {

TEST(IgbtFuzzCorpus, EveryInputReadsWritesAndExtractsWithinBounds) {
    kstv::testing::ReplayFuzzCorpus("parts/kinds/tests/igbt_corpus", 5, IgbtFuzzOne);
    kstv::testdriver::ClearMessageBoxLog();
}

}  // namespace igbt_fuzz_replay_test
