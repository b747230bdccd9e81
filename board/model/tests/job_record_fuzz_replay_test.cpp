// The seed corpus of the "*job" record's fuzz entry, replayed: every input
// reads to its end through the board file, writes back to a settled
// writing and leaves jobs the reader can give.
#include <gtest/gtest.h>

#include "board/model/tests/job_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace job_record_fuzz_replay_test {

TEST(JobRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/job_record_corpus", 8, JobRecordFuzzOne);
}

}  // namespace job_record_fuzz_replay_test
