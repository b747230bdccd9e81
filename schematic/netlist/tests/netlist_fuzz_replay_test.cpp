// The seed corpora of the netlist core's fuzz entries, replayed: every
// input runs to its end and keeps the entries' promises.
#include <gtest/gtest.h>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/netlist/tests/netlist_fuzz.h"

namespace {
namespace netlist_fuzz_replay_test {

TEST(NetlistFuzzCorpus, EveryAliasInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/netlist/tests/alias_corpus", 4, AliasFuzzOne);
}

TEST(NetlistFuzzCorpus, EveryTemplateInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/netlist/tests/template_corpus", 4, TemplateFuzzOne);
}

TEST(NetlistFuzzCorpus, EveryNameMapInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/netlist/tests/name_map_corpus", 4, NameMapFuzzOne);
}

}  // namespace netlist_fuzz_replay_test
}  // namespace
