// The seed corpus of the import's fuzz entry, replayed: every input's
// answer agrees with what it made.
#include <gtest/gtest.h>

#include "board/model/tests/pcb_file_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace pcb_file_fuzz_replay_test {

TEST(PcbFileImportFuzzCorpus, EveryAnswerAgreesWithWhatWasMade) {
  kstv::testing::ReplayFuzzCorpus("board/model/tests/pcb_file_corpus", 4, PcbFileImportFuzzOne);
}

}  // namespace pcb_file_fuzz_replay_test
