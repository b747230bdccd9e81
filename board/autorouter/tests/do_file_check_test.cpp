// The do-file check after the routes came back: the lines holding a
// rule-changing command word (a whole word, case ignored, split at blanks,
// tabs and parentheses) are listed once each under 10294, one message each
// (a message of the message list ends at its first line end), and the answer
// is 10295; a do-file of routing commands only passes; a missing or read-only
// do-file is not looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "board/autorouter/do_file.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/support/keeping_client.h"
#include "platform/testing/testdir.h"

namespace do_file_check_test {

TEST(DoFileCheck, TheLinesHoldingARuleCommandWordAreFoundOnceEach) {
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"bestsave on $\\b.wre\nstatus_file $\\b.sts\nsmart_route\nwrite routes $\\b.rte\nquit\n", {}},
      {"rule pcb (width 0.01)\nset route_diagonal 0\ncircuit_net x\n",
       {"rule pcb (width 0.01)\n", "set route_diagonal 0\n"}},
      {"(circuit (use_via V))\n", {"(circuit (use_via V))\n"}},
      {"SET\tlimit 3\n", {"SET\tlimit 3\n"}},
      {"define (class A n1)", {"define (class A n1)"}},
      {"ruler on\nunmitered\n# set in a comment\n", {"# set in a comment\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PCBNetRules::FindRuleCommandLines(c.text), c.found) << c.text;
}

class DoFileCheckFile : public ::testing::Test {
 protected:
  DoFileCheckFile() : design(dir.win("work/board.tza").c_str()) {}
  kstv::testing::TestDir dir;
  PCBDesign design;
  KeptBoardReports reports;
};

TEST_F(DoFileCheckFile, RuleLinesGo10294ToTheMessageListAndAnswer10295) {
  const std::string heading =
      "Rules or commands in .do file may contradict layout settings. The following .do file lines are the ones "
      "in question:";
  const std::string longRule = "rule " + std::string(600, 'a');
  const std::string longSet = "set " + std::string(600, 'b');
  struct Case {
    std::string text;
    std::vector<std::string> messages;
  };
  // The lines with their line ends are cut to 1023 characters: the first
  // long line and its line end are 606 of them, so 417 of the second's are
  // left, "set " and 413 letters.
  const std::vector<Case> cases = {
      {"smart_route\nrule pcb (width 0.01)\nset route_diagonal 0\nquit\n",
       {heading, "rule pcb (width 0.01)", "set route_diagonal 0"}},
      {"limit way 3\r\n", {heading, "limit way 3"}},
      {longRule + "\n" + longSet + "\n", {heading, longRule, "set " + std::string(413, 'b')}},
  };
  for (const Case& c : cases) {
    reports.client.Clear();
    dir.write("work/board.do", c.text);
    EXPECT_EQ(design.GetNetRules().CheckDoFileCommands(), BOARD_MSG_DOFILE_RULES_UNSUPPORTED) << c.text;
    EXPECT_EQ(reports.client.Texts(), c.messages) << c.text;
    for (const std::string& record : reports.client.records)
      EXPECT_NE(record.find("SEV~=WARNING\n"), std::string::npos) << record;
    // The check changes nothing in the do-file.
    EXPECT_EQ(dir.read("work/board.do"), c.text);
  }
}

TEST_F(DoFileCheckFile, APlainMissingOrReadOnlyDoFilePasses) {
  EXPECT_EQ(design.GetNetRules().CheckDoFileCommands(), 0);
  dir.write("work/board.do", "smart_route\nquit\n");
  EXPECT_EQ(design.GetNetRules().CheckDoFileCommands(), 0);
  dir.write("work/board.do", "rule pcb (width 0.01)\n");
  ASSERT_EQ(chmod(dir.host("work/board.do").c_str(), 0444), 0);
  EXPECT_EQ(design.GetNetRules().CheckDoFileCommands(), 0);
  chmod(dir.host("work/board.do").c_str(), 0644);
  EXPECT_TRUE(reports.client.Texts().empty());
}

}  // namespace do_file_check_test
