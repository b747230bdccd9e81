// The seed corpus of the "*drill" record's fuzz entry, replayed: every
// input reads to its end through the board file, writes back to a settled
// writing and leaves a table of tools a drill file can use.
#include <gtest/gtest.h>

#include "board/model/tests/drill_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace drill_record_fuzz_replay_test {

TEST(DrillRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/drill_record_corpus", 8, DrillRecordFuzzOne);
}

}  // namespace drill_record_fuzz_replay_test
