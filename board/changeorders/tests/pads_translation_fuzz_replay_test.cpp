// The seed corpus of the translation's fuzz entry, replayed: every input
// translates to a netlist with its header and "*END", with a code the
// translation knows.
#include <gtest/gtest.h>

#include "board/changeorders/tests/pads_translation_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace pads_translation_fuzz_replay_test {

TEST(BoardPadsTranslationFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("board/changeorders/tests/pads_translation_corpus", 6,
                                  PadsTranslationFuzzOne);
}

}  // namespace pads_translation_fuzz_replay_test
