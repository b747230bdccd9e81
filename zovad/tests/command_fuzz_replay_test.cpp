// The seed corpus of the command language's fuzz entry, replayed: every
// command file plays to its end and the language keeps its promises.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "zovad/tests/command_fuzz.h"

namespace {
namespace command_fuzz_replay_test {

TEST(CommandFileFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  kstv::testing::ReplayFuzzCorpus("zovad/tests/command_corpus", 10, CommandFileFuzzOne);
  DesktopReset();
}

}  // namespace command_fuzz_replay_test
}  // namespace
