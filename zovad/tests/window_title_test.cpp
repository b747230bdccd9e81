// Tests of the plot windows' captions: the letter prefix with several
// windows, the live percentage in place of it, the checkpoint suffix, and
// the room the file part gets. Expected texts are worked by hand from the
// rules: 70 characters for one window, 66 for several, 5 less with a live
// file; a shortened name takes the room less the two of its separator.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "zovad/program/window_title.h"

namespace {
namespace window_title_test {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(ZovadWindowTitle, PrefixesFollowTheWindowsLetterAndLiveState) {
  kstv::testing::TestDir dir;
  struct Case {
    int windows, letter;
    bool live;
    int percent;
    const char* prefix;
  } cases[] = {
      {1, 1, false, 0, "C:\\"},   // one window: no prefix
      {3, 2, false, 0, "(B) C:\\"},
      {28, 27, false, 0, "(AA) C:\\"},
      {2, 2, true, 45, "(B: 45%)C:\\"},
      {1, 1, true, 45, "(45%)C:\\"},
  };
  for (const Case& c : cases) {
    WindowTitleInput in;
    in.files = {"C:\\w\\run.dat"};
    in.windowCount = c.windows;
    in.letter = c.letter;
    in.live = c.live;
    in.percent = c.percent;
    const std::string title = PlotWindowTitleText(in);
    EXPECT_TRUE(StartsWith(title, c.prefix)) << title;
  }
}

TEST(ZovadWindowTitle, CheckpointFilesShowTheirCheckpointNumber) {
  WindowTitleInput in;
  in.files = {"C:\\w\\chkpoint.3\\run.dat", "C:\\w\\b.dat"};
  const std::string files = PlotWindowTitleFiles(in);
  EXPECT_NE(files.find("run.dat-3, "), std::string::npos) << files;
  EXPECT_EQ(files.find("b.dat-"), std::string::npos) << files;
}

TEST(ZovadWindowTitle, ALiveFileLeavesTheFilePartFiveCharactersShorter) {
  // A path of 74 characters is shortened to "C:\..." and the components
  // from a separator on: the separators lie 9, 57 and 62 characters from
  // its end, so the shortened forms are 15, 63 and 68 characters long. The
  // room grows until name and separator fill the caption's room: 68 + 2 =
  // 70 for a plain file, 63 + 2 = 65 for a live one.
  const std::string path = "C:\\topfolder\\aaaa\\" + std::string(47, 'b') + "\\cccccccc";
  ASSERT_EQ(path.size(), 74u);
  WindowTitleInput in;
  in.files = {path};
  const std::string plain = PlotWindowTitleFiles(in);
  in.live = true;
  const std::string live = PlotWindowTitleFiles(in);
  EXPECT_EQ(plain, "C:\\...\\aaaa\\" + std::string(47, 'b') + "\\cccccccc");
  EXPECT_EQ(live, "C:\\...\\" + std::string(47, 'b') + "\\cccccccc");
  EXPECT_EQ(plain.size() - live.size(), 5u);
}

}  // namespace window_title_test
}  // namespace
