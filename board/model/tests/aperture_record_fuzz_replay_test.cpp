// The seed corpus of the "*aperture" record's fuzz entry, replayed: every
// input reads to its end through the board file, writes back to a settled
// writing and leaves a definition list in D code order.
#include <gtest/gtest.h>

#include "board/model/tests/aperture_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace aperture_record_fuzz_replay_test {

TEST(ApertureRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/aperture_record_corpus", 8, ApertureRecordFuzzOne);
}

}  // namespace aperture_record_fuzz_replay_test
