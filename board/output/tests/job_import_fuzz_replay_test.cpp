// The seed corpus of the job import fuzz entry, replayed: every input reads
// to its end (or its stop) and what was read holds together.
#include <gtest/gtest.h>

#include "board/output/tests/job_import_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace job_import_fuzz_replay_test {

TEST(JobImportFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/output/tests/job_import_corpus", 7, JobImportFuzzOne);
}

}  // namespace job_import_fuzz_replay_test
