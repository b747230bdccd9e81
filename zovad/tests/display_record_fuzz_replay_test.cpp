// The seed corpus of the display-record reader's fuzz entry, replayed:
// every record read from a text is written and reads back the same.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "zovad/tests/display_record_fuzz.h"

namespace {
namespace display_record_fuzz_replay_test {

TEST(DisplayRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("zovad/tests/display_corpus", 8, DisplayRecordFuzzOne);
}

}  // namespace display_record_fuzz_replay_test
}  // namespace
