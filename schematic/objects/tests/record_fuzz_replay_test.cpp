// The seed corpus of the record fuzz entry, replayed: every input runs to
// its end and what a cleanly read record writes reads back to itself.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/objects/tests/record_fuzz.h"

namespace {
namespace record_fuzz_replay_test {

TEST(RecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/objects/tests/record_corpus", 8, RecordFuzzOne);
}

}  // namespace record_fuzz_replay_test
}  // namespace
