// The seed corpus of the options dialog's replay fuzz entry, replayed:
// every input plays to the dialog and leaves the settings within their
// limits.
#include <gtest/gtest.h>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/window/testdriver.h"
#include "tivak/dialogs/tests/options_replay_fuzz.h"

namespace {
namespace options_replay_fuzz_replay_test {

using OptionsReplayFuzzCorpus = partdialogtest::DialogLines;

TEST_F(OptionsReplayFuzzCorpus, EveryInputRunsToItsEnd) {
  // The out-of-sync boxes are answered Cancel: the playback stops.
  for (int i = 0; i < 2000; ++i) kstv::testdriver::QueueMessageBoxAnswer(2);
  kstv::testing::ReplayFuzzCorpus("tivak/dialogs/tests/options_replay_corpus", 10, OptionsReplayFuzzOne);
}

}  // namespace options_replay_fuzz_replay_test
}  // namespace
