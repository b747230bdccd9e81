// The seed corpus of the IBIS reader's fuzz entry, replayed: every input
// runs to its end twice alike, its messages counted by their kinds.
#include <gtest/gtest.h>

#include "parts/ibis/tests/ibis_reader_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace ibis_reader_fuzz_replay_test {

TEST(IbisReaderFuzzCorpus, EveryInputRunsToItsEndAlikeTwice) {
  kstv::testing::ReplayFuzzCorpus("parts/ibis/tests/ibis_reader_corpus", 6, IbisReaderFuzzOne);
}

}  // namespace ibis_reader_fuzz_replay_test
