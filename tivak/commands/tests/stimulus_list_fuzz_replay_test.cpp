// The seed corpus of the stimulus list reader's fuzz entry, replayed: every
// list is read pair by pair to its end.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "tivak/commands/tests/stimulus_list_fuzz.h"

namespace stimulus_list_fuzz_replay_test {

TEST(StimulusListFuzzCorpus, EveryListIsReadToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("tivak/commands/tests/stimulus_list_corpus", 6, StimulusListFuzzOne);
}

}  // namespace stimulus_list_fuzz_replay_test
