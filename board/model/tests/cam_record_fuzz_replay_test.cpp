// The seed corpus of the "*CAM" record's fuzz entry, replayed: every input
// reads to its end through the board file, writes back to a settled
// writing and leaves settings the record can give.
#include <gtest/gtest.h>

#include "board/model/tests/cam_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace cam_record_fuzz_replay_test {

TEST(CamRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/cam_record_corpus", 8, CamRecordFuzzOne);
}

}  // namespace cam_record_fuzz_replay_test
