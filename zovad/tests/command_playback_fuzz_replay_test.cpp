// The seed corpus of the command playback's fuzz entry, replayed: the viewer
// starts on its data file and plays every input to its end, within the
// entry's bound; and the command files the entry makes keep to their bounds
// and leave out only what may not run in a fuzz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "zovad/tests/command_playback_fuzz.h"

namespace {
namespace command_playback_fuzz_replay_test {

std::string TextOf(const std::string& input) {
  return CommandPlaybackFuzzText(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(CommandPlaybackFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  kstv::testing::ReplayFuzzCorpus("zovad/tests/command_playback_corpus", 10, CommandPlaybackFuzzOne);
  DesktopReset();
}

TEST(CommandPlaybackFuzzText, KeepsTheLinesButWhatMayNotRun) {
  // Each row: an input and the command file it becomes. File Exit, File
  // Print and File Auto_update are left out as the language
  // reads its words (case, blanks and tabs before and between them);
  // NUL bytes and the separators of paths go, but a '/' between a name or
  // a closing parenthesis and what is neither '.' nor '/' (a division, or
  // a folder below the scratch one); other lines stay as they are.
  const struct {
    std::string input, text;
  } cases[] = {
      {"Trace Add\nV(OUT)\nOK\n", "Trace Add\nV(OUT)\nOK\n"},
      {"File Exit\nview fit", "view fit\n"},
      {"  FILE\tEXIT\nfile setup\nFile Print\nfile\nfile auto_update\nFile Open\n", "file setup\nfile\nFile Open\n"},
      {"Window Select_by_file\nwindow select_plotwindow\n", "Window Select_by_file\nwindow select_plotwindow\n"},
      {"filex exit\nfile exitx\nFile  Exit  now\n", "filex exit\nfile exitx\n"},
      {"File Append\nC:\\runs/a.dat\n", "File Append\nCruns/a.dat\n"},
      {"Half(x) = x/2\nV(OUT)/V(IN)\nI(R1)_/3\n", "Half(x) = x/2\nV(OUT)/V(IN)\nI(R1)_/3\n"},
      {"/etc/x\n../x\na/../x\n x //y\n1/.5\n'a'/b\nV(a)/\nx/", "etc/x\n..x\na..x\n x y\n1.5\n'a'b\nV(a)\nx\n"},
      {std::string("a/\0../x\nb/\\/c\n", 14), "a..x\nb/c\n"},
      {std::string("V(O\0UT)\n", 8), "V(OUT)\n"},
      {"\n\n", "\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.input), c.text) << c.input;
}

TEST(CommandPlaybackFuzzText, BoundedInLinesAndLength) {
  std::string input;
  for (int k = 0; k < 200; ++k) input += std::string(300, static_cast<char>('a' + k % 26)) + "\n";
  const std::string text = TextOf(input);
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    EXPECT_EQ(end - start, kPlaybackFuzzLineRoom);
  EXPECT_EQ(lines, kPlaybackFuzzLines);
  EXPECT_EQ(start, text.size()) << "the last line is ended";
}

}  // namespace command_playback_fuzz_replay_test
}  // namespace
