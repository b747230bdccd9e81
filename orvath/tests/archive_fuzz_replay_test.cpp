// The seed corpus of the archive reader's fuzz entry, replayed: every input
// runs to its end and nothing lands outside the destination.
#include <gtest/gtest.h>

#include "orvath/tests/archive_fuzz.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"

namespace {
namespace archive_fuzz_replay_test {

TEST(ArchiveFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::TestDir t;
  kstv::testing::ReplayFuzzCorpus("orvath/tests/fuzz_corpus", 8, ArchiveReaderFuzzOne);
}

}  // namespace archive_fuzz_replay_test
}  // namespace
