// The corpus of every fuzz entry of the circuit reader, replayed: the seeds
// and every input that ever failed (hung, crashed or ran away with memory)
// run through their entry to the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/fuzz_corpus.h"
#include "simulator/tests/fuzz/fuzz_targets.h"

namespace {
namespace fuzz_corpus_replay_test {

struct Corpus {
  const char* folder;  // below simulator/tests/fuzz/corpus
  std::size_t minInputs;
  kstv::testing::FuzzEntry entry;
};

const Corpus kCorpora[] = {
    {"circuit_fuzz", 10, CircuitFuzzOne},
    {"pwl_file_fuzz", 3, PwlFileFuzzOne},
    {"stimulus_file_fuzz", 3, StimulusFileFuzzOne},
    {"hex_file_fuzz", 2, HexFileFuzzOne},
    {"jedec_file_fuzz", 2, JedecFileFuzzOne},
    {"digital_input_fuzz", 2, DigitalInputFuzzOne},
    {"library_index_fuzz", 2, LibraryIndexFuzzOne},
};

class ReaderFuzzCorpus : public ::testing::TestWithParam<Corpus> {};

TEST_P(ReaderFuzzCorpus, EveryInputRunsToItsEnd) {
  const std::string folder = std::string("simulator/tests/fuzz/corpus/") + GetParam().folder;
  kstv::testing::ReplayFuzzCorpus(folder.c_str(), GetParam().minInputs, GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(Entries, ReaderFuzzCorpus, ::testing::ValuesIn(kCorpora),
                         [](const ::testing::TestParamInfo<Corpus>& info) { return std::string(info.param.folder); });

}  // namespace fuzz_corpus_replay_test
}  // namespace
