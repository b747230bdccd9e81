// The seed corpus of the view record's fuzz entry, replayed: every input
// reads to its end and leaves bounded styles whose writing reads back to the
// same writing.
#include <gtest/gtest.h>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/view_record_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace view_record_fuzz_replay_test {

TEST(ViewRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  KeptBoardReports reports;  // the faults of the corpus stay out of the viewer
  kstv::testing::ReplayFuzzCorpus("board/model/tests/view_record_corpus", 6, ViewRecordFuzzOne);
}

}  // namespace view_record_fuzz_replay_test
