// The seed corpus of the "*DRC" record's fuzz entry, replayed: every input
// reads to its end through the board file, writes back to a settled
// writing and leaves no negative minimum.
#include <gtest/gtest.h>

#include "board/model/tests/drc_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace drc_record_fuzz_replay_test {

TEST(DrcRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/drc_record_corpus", 8, DrcRecordFuzzOne);
}

}  // namespace drc_record_fuzz_replay_test
