// The stimulus edit dialogs' replay fuzz entry over a table of hostile and
// ordinary command lines, and over random lines of their words.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tivak/dialogs/tests/digital_dialogs_fixture.h"
#include "tivak/dialogs/tests/stimulus_edit_replay_fuzz.h"

namespace {
namespace stimulus_edit_replay_fuzz_test {

using Fuzz = digital_dialogs_fixture::DigitalDialogs;

// Hands command texts to the fuzz entry as bytes with their length and expects 0 for each. A fixed
// table comes first, then 200 texts built from the dialogs' own words, which get further into the
// parsing than random bytes would.
int run(const std::string& text) {
  return StimulusEditReplayFuzzOne(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST_F(Fuzz, StimulusEditReplaysKeepTheirRules) {
  const std::string fixed[] = {
      "",
      "OK\n",
      "<td2> 0\nOK\n",
      "<td2>\nOK\n",
      "<tc1> -1\n<v1> {A}\nOK\n",
      "<v2> " + std::string(900, '9') + "\nOK\n",
      "VIN PULSE\nDATA BUS\nOK\n",
      std::string(2500, 'x') + "\nOK\n",
      "<td2> 9u\nCancel\n",
      "\x01\x02<v1>\xff\nOK",
  };
  // The failure text is cut to 80 characters because one entry alone holds 2500.
  for (const std::string& text : fixed) EXPECT_EQ(run(text), 0) << text.substr(0, 80);

  const char* words[] = {"<v1>", "<v2>", "<td1>", "<tc1>", "<td2>", "<tc2>", "OK", "Cancel", "1u",
                         "-3",   "0",    "1e-30", "abc",   "VIN",   "PULSE", "DATA", "BUS",  " "};
  // The constant seed makes the same 200 texts on each run, so a failure can be repeated.
  std::mt19937 random(130);
  for (int i = 0; i < 200; ++i) {
    std::string text;
    const int lines = static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      const int n = 1 + static_cast<int>(random() % 3);
      for (int w = 0; w < n; ++w) text += std::string(words[random() % (sizeof words / sizeof *words)]) + " ";
      text += "\n";
    }
    // About half the texts get a closing OK; the others mostly run out before an answer word.
    if (random() % 2) text += "OK\n";
    EXPECT_EQ(run(text), 0) << text;
  }
}

}  // namespace stimulus_edit_replay_fuzz_test
}  // namespace
