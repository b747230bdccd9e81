// The seed corpus of the data-file reader's fuzz entry, replayed: every
// input (files of each revision, both byte orders, cut and damaged ones)
// runs to its end.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "simulator/datafile/tests/reader_fuzz.h"

namespace {
namespace reader_fuzz_replay_test {

TEST(DataReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("simulator/datafile/tests/fuzz_corpus", 8, DataReaderFuzzOne);
}

}  // namespace reader_fuzz_replay_test
}  // namespace
