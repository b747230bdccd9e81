// The seed corpus of the object record fuzz entry, replayed: every input
// runs to its end and what a clean record writes reads back to itself.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/objects/tests/object_record_fuzz.h"

namespace {
namespace object_record_fuzz_replay_test {

TEST(ObjectRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/objects/tests/object_record_corpus", 6, ObjectRecordFuzzOne);
}

}  // namespace object_record_fuzz_replay_test
}  // namespace
