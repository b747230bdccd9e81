// The seed corpus of the part dialogs' replay fuzz entry, replayed: every
// input plays to each dialog and leaves its fields in their ranges.
#include <gtest/gtest.h>

#include "parts/dialogs/tests/dialog_replay_fuzz.h"
#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace dialog_replay_fuzz_replay_test {

using DialogReplayFuzzCorpus = partdialogtest::DialogLines;

TEST_F(DialogReplayFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("parts/dialogs/tests/dialog_replay_corpus", 10, DialogReplayFuzzOne);
}

}  // namespace dialog_replay_fuzz_replay_test
}  // namespace
