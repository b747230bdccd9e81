// The axis settings dialog's replay without a window: its corpus of
// keyword lines replayed through the fuzz entry. The dialog on real plot
// windows is tested with the Plot commands (tivak/commands/tests/
// plot_commands_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "tivak/dialogs/tests/axis_dialogs_fuzz.h"
#include "tivak/model/stim_options.h"

namespace axis_dialogs_test {

// As the fuzzer runs it: no plot window, only the editor's state.
TEST(AxisDialogsFuzz, EveryReplayKeepsRangesUniversesAndResolutionsInOrder) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  stimOptions options;
  setStimEditorOptions(&options);
  kstv::testing::ReplayFuzzCorpus("tivak/dialogs/tests/axis_dialogs_corpus", 6, AxisDialogsFuzzOne);
  setStimEditorOptions(nullptr);
  DesktopReset();
}

}  // namespace axis_dialogs_test
