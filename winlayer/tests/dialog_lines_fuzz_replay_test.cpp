// The lines a dialog replays: answer words among data lines, the room of
// 128 characters, and the seed corpus of the fuzz entry replayed.
#include <gtest/gtest.h>

#include <string>

#include "common/dlgbase.h"
#include "platform/testing/fuzz_corpus.h"
#include "winlayer/tests/dialog_lines_fuzz.h"

namespace dialog_lines_fuzz_replay_test {

TEST(DialogLines, AnswerWordsDataLinesAndTheRoom) {
  const std::string longest(127, 'v');
  const struct {
    std::string line;
    int code;
    std::string room;
  } cases[] = {
      {" OK\r", 1, "OK"},
      {"\tcancel  ", 2, "cancel"},
      {"Skip Inconsistent Sections", 904, "Skip Inconsistent Sections"},
      {"exit", 3, "exit"},
      {"OK then", 0, "OK then"},  // a further word: a data line
      // A data line is trimmed as an answer word is.
      {"  1.5 2.5\r", 0, "1.5 2.5"},
      {"\tname \x01", 0, "name"},
      {"", 0, ""},
      {longest, 0, longest},
      {std::string(128, 'v'), -1, ""},
      // Cut at the room it would read as OK: refused whole.
      {"OK" + std::string(125, ' ') + "x", -1, ""},
      {" OK" + std::string(122, ' ') + "x ", 0, "OK" + std::string(122, ' ') + "x"},  // 127, trimmed
  };
  for (const auto& c : cases) {
    char room[kDlgLineRoom] = "unchanged";
    EXPECT_EQ(TakeDialogLine(c.line.c_str(), room), c.code) << c.line.size();
    EXPECT_EQ(std::string(room), c.room) << c.line.size();
  }
}

TEST(DialogLinesFuzzCorpus, EveryInputKeepsTheRoomsRules) {
  kstv::testing::ReplayFuzzCorpus("winlayer/tests/dialog_lines_corpus", 4, DialogLinesFuzzOne);
}

}  // namespace dialog_lines_fuzz_replay_test
