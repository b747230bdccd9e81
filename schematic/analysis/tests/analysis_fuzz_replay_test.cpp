// The seed corpora of the analysis set's fuzz entries, replayed: every
// input runs to its end, and what was read writes, reads and writes again
// the same (the section), or rewrites and reads back (the optimizer file).
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/analysis/tests/analysis_fuzz.h"

namespace {
namespace analysis_fuzz_replay_test {

TEST(AnalysisFuzzCorpus, SectionInputsRunToTheirEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/analysis/tests/analysis_section_corpus", 8, AnalysisSectionFuzzOne);
}

TEST(AnalysisFuzzCorpus, OptimizerFileInputsRunToTheirEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/analysis/tests/opt_params_corpus", 6, OptParamsFuzzOne);
}

}  // namespace analysis_fuzz_replay_test
}  // namespace
