// The seed corpus of the forward pass fuzz entry, replayed: every pass
// ends, and each record is listed once as applied or as invalid.
#include <gtest/gtest.h>

#include "board/tools/tests/eco_sequence_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace eco_sequence_fuzz_replay_test {

TEST(EcoSequenceFuzzCorpus, EveryPassEndsAndFilesEachRecordOnce) {
  kstv::testing::ReplayFuzzCorpus("board/tools/tests/eco_sequence_corpus", 5, EcoSequenceFuzzOne);
}

}  // namespace eco_sequence_fuzz_replay_test
