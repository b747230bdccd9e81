// The seed corpus of the AppendTemplatePins fuzz entry, replayed, and a
// fixed series of random bus names and buffer sizes through the same entry.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/commands/tests/template_pins_fuzz.h"

namespace {
namespace template_pins_fuzz_replay_test {

TEST(TemplatePinsFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/commands/tests/template_pins_corpus", 10, TemplatePinsFuzzOne);
}

// Names built from the characters bus names are made of, in buffers of
// every small size.
TEST(TemplatePinsFuzzCorpus, RandomBusNamesKeepThePromises) {
  std::mt19937 gen(75);
  const std::string alphabet = "AD[]0123:,-.9*_ ";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1), length(0, 24),
      room(0, 80), taken(0, 255);
  for (int i = 0; i < 4000; ++i) {
    const int r = room(gen);
    std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(r & 0xff), static_cast<std::uint8_t>(r >> 8),
                                       static_cast<std::uint8_t>(taken(gen))};
    const int n = length(gen);
    for (int k = 0; k < n; ++k) input.push_back(static_cast<std::uint8_t>(alphabet[pick(gen)]));
    ASSERT_EQ(TemplatePinsFuzzOne(input.data(), input.size()), 0)
        << "room " << r << " name " << std::string(input.begin() + 3, input.end());
  }
}

}  // namespace template_pins_fuzz_replay_test
}  // namespace
