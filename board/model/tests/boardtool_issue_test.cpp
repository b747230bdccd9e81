// kstv-boardtool issue end to end: the changes the schematic has not taken
// go again, behind a "*synchronized" mark, to the board's backward file;
// without a schematic editor link the tool says so and fails, the file
// written all the same. The board is examples/boards/tiny.tza with a
// "bcostatus" line put in by hand (changes left pending at 1050000000), its
// backward file one group written by hand in the record forms.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace boardtool_issue_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

std::string Example(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BoardToolIssue, ThePendingChangesGoBehindTheMarkAndTheMissingLinkIsSaid) {
  kstv::testing::TestDir dir;
  std::string board = Example("tiny.tza");
  const std::size_t forward = board.find("fcostatus ");
  ASSERT_NE(forward, std::string::npos);
  board.insert(forward, "bcostatus d 103:03:10:18:40:00;1050000000 e 0\n");
  dir.write("work/b.tza", board);
  const std::string group = "*Kestrava backwardECO\n\n*ECOgroupheader 1050000000\n0\n*refrename 1050000000\nR2 R9\n";
  dir.write("work/b.bco", group);

  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "issue", dir.host("work/b.tza")}, &out, true), 2);
  EXPECT_NE(out.find("kstv-boardtool: No schematic editor link is there to back-annotate from " +
                     dir.host("work/b.bco")),
            std::string::npos)
      << out;

  // The first group stays; the new one is its header, the mark and the
  // rename again, all with the issue's stamp.
  const std::string text = dir.read("work/b.bco");
  ASSERT_EQ(text.rfind(group, 0), 0u) << text;
  const std::vector<std::string> added = Lines(text.substr(group.size()));
  ASSERT_EQ(added.size(), 7u) << text;
  EXPECT_EQ(added[0], "");
  ASSERT_EQ(added[1].rfind("*ECOgroupheader ", 0), 0u) << text;
  const std::string stamp = added[1].substr(16);
  EXPECT_NE(stamp, "1050000000");
  EXPECT_EQ(added[2], "0");  // the board's forward "p" stamp
  EXPECT_EQ(added[3], "*synchronized " + stamp);
  EXPECT_EQ(added[5], "*refrename " + stamp);
  EXPECT_EQ(added[6], "R2 R9");

  // No board: the file's message, nothing written.
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "issue", dir.host("work/none.tza")}, &out, true), 2);
  EXPECT_FALSE(dir.exists("work/none.bco"));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "issue"}, &out, true), 1);
}

}  // namespace boardtool_issue_test
