// The seed corpora of the bill of materials' fuzz entries, replayed: every
// input runs to its end and keeps the entries' promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/shell/tests/bom_fuzz.h"

namespace {
namespace bom_fuzz_replay_test {

TEST(BomFuzzCorpus, EveryNetlistRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/shell/tests/bom_netlist_corpus", 8, BomNetlistFuzzOne);
}

TEST(BomFuzzCorpus, EveryDescriptionFileRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/shell/tests/bom_descriptions_corpus", 8, BomDescriptionsFuzzOne);
}

TEST(BomFuzzCorpus, EveryPartEntryRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/shell/tests/bom_entries_corpus", 1, BomEntriesFuzzOne);
}

}  // namespace bom_fuzz_replay_test
}  // namespace
