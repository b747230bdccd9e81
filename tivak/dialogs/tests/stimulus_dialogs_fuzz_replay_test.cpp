// The seed corpus of the stimulus dialogs' replay fuzz entry, replayed:
// every input plays to each dialog and leaves its answer and the library
// sound.
#include <gtest/gtest.h>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"
#include "tivak/dialogs/tests/stimulus_dialogs_fuzz.h"

namespace {
namespace stimulus_dialogs_fuzz_replay_test {

using StimulusDialogsFuzzCorpus = partdialogtest::DialogLines;

TEST_F(StimulusDialogsFuzzCorpus, EveryInputRunsToItsEnd) {
  // The out-of-sync boxes are answered Cancel: the playback stops.
  for (int i = 0; i < 2000; ++i) kstv::testdriver::QueueMessageBoxAnswer(2);
  kstv::testing::ReplayFuzzCorpus("tivak/dialogs/tests/stimulus_dialogs_corpus", 10, StimulusDialogsFuzzOne);
}

}  // namespace stimulus_dialogs_fuzz_replay_test
}  // namespace
