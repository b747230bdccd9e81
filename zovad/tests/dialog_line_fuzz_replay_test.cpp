// The seed corpus of the dialog-line fuzz entry, replayed: the viewer
// starts on its data file and plays every input to its end; and the
// command files the entry writes keep to their bounds and draw on the
// dialogs' own words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "zovad/tests/dialog_line_fuzz.h"

namespace {
namespace dialog_line_fuzz_replay_test {

TEST(DialogLineFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  kstv::testing::ReplayFuzzCorpus("zovad/tests/dialog_line_corpus", 6, DialogLineFuzzOne);
  DesktopReset();
}

TEST(DialogLineFuzzCommands, BoundedAndMadeOfTheDialogsWords) {
  // Input enough for many more lines still gives the bound.
  std::string input;
  for (int k = 0; k < 4000; ++k) input += static_cast<char>(k * 37 % 256);
  const std::string text =
      DialogLineFuzzCommands(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  int lines = 0;
  std::size_t longest = 0, start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    longest = std::max(longest, end - start);
  EXPECT_EQ(lines, kDialogFuzzLines);
  EXPECT_LT(longest, 80u);
  EXPECT_EQ(start, text.size()) << "the last line is ended";
  // Byte 0 picks the first menu command (File Setup, the only one of its
  // menu kept), 3 answers follow: kind 0 with word 0 (the first word of
  // the x-axis dialog), kind 5 noise of length 0, kind 1 with word 10 (the
  // second word of the y-axis dialog: its table is read from the code).
  const std::uint8_t picks[] = {0, 3, 0, 0, 5, 0, 1, 10};
  EXPECT_EQ(DialogLineFuzzCommands(picks, sizeof picks), "file setup\nSet Range\n\nUse YAxis\n");
}

}  // namespace dialog_line_fuzz_replay_test
}  // namespace
