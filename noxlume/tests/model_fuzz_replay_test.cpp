// The seed corpora of the model's fuzz entries, replayed: every record of
// record_corpus parses within its rooms, every .MVL file of mvl_corpus
// that reads is written and reads back to the same bytes.
#include <gtest/gtest.h>

#include "noxlume/tests/model_fixture.h"
#include "noxlume/tests/mvl_reader_fuzz.h"
#include "noxlume/tests/record_parser_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace model_fuzz_replay_test {

using kstv::noxlume_test::ModelTest;
using FuzzCorpus = ModelTest;

TEST_F(FuzzCorpus, EveryRecordRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("noxlume/tests/record_corpus", 8, RecordParserFuzzOne);
}

TEST_F(FuzzCorpus, EveryMessageListFileRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("noxlume/tests/mvl_corpus", 8, MvlReaderFuzzOne);
}

}  // namespace model_fuzz_replay_test
}  // namespace
