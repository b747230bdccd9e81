// The seed corpus of the main frame's profile fuzz entry, replayed: every
// profile text runs to its end with the frame on the screen and the bar
// state reading back as saved.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/framework/tests/profile_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"

namespace {
namespace profile_fuzz_replay_test {

TEST(FrameProfileFuzzCorpus, EveryProfileRunsToItsEnd) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testing::ReplayFuzzCorpus("platform/framework/tests/profile_corpus", 8, FrameProfileFuzzOne);
  DesktopReset();
}

}  // namespace profile_fuzz_replay_test
}  // namespace
