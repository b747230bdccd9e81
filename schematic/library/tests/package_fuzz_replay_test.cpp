// The seed corpus of the package text fuzz entry, replayed: every input runs
// to its end, and a cleanly read package writes a text that reads back to
// itself.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/library/tests/package_fuzz.h"

namespace package_fuzz_replay_test {

TEST(PackageFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/package_corpus", 8, PackageFuzzOne);
}

}  // namespace package_fuzz_replay_test
