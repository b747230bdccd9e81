// The autorouter's do-file: a new one at a fixed clock (its date is
// Python's time.asctime of the same time, in UTC), the merge of a user's
// do-file (its managed lines follow the rules, every other line stays), the
// output files named in the autorouter's design directory so that a blank
// in the board's folder splits nothing, and a failed merge that leaves the
// user's file whole. Expected texts are worked out by hand from the line
// formats of the writer and the rule statements.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/autorouter/do_file.h"
#include "board/model/autorouter_rule.h"
#include "board/model/interaction_options.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace do_file_test {

// Mon Jan  5 08:07:09 2026 UTC: a one-digit day shows asctime's padding.
constexpr long long kFixedClock = 1767600429;

// Gets the expected date from a separate Python process, so the test does not compare the C
// library's formatting with itself. A missing python3 or a failed run gives an empty string, which
// the caller catches by its length.
std::string PythonAscTime(long long seconds) {
  const std::string python = kstv::testing::FindTool("python3");
  std::string out;
  if (python.empty() ||
      kstv::testing::RunCapture({python, "-c", "import time,sys; sys.stdout.write(time.asctime(time.gmtime(" +
                                                   std::to_string(seconds) + ")))"},
                                &out) != 0)
    return "";
  return out;
}

// The rules carry the DFM category because the merge test clears them between its rows by that
// category. A negative value makes the rule a removal.
std::unique_ptr<PCBRule> Rule(int kind, int param, double value = 0.0, double value2 = 0.0,
                              const char* layer = "") {
  return std::make_unique<PCBRule>(kind, PCB_RULE_DFM, param, "", "", "", layer, value, value2);
}
// A child holds one clause of its parent's line, such as the side of a test point or the bend of a
// miter, and takes effect through AddChild on the parent.
std::unique_ptr<PCBRule> Child(int param, double value = 0.0, double value2 = 0.0, const char* layer = "") {
  return std::make_unique<PCBRule>(PCB_RULE_CHILD, PCB_RULE_CATEGORY_NONE, param, "", "", "", layer, value,
                                   value2);
}
// The test point rule for all nets, probing from the top: "testpoint (side Top)".
std::unique_ptr<PCBRule> TestPointRule(double value = 0.0) {
  auto rule = Rule(PCB_RULE_DOFILEEND, PCB_RULE_ADD_TEST_POINT, value);
  rule->AddChild(Child(PCB_RULE_TEST_POINT_LAYER, 0, 0, "Top"));
  return rule;
}
// "miter (bend 0.050000 0.050000) (style diagonal)".
std::unique_ptr<PCBRule> MiterRule() {
  // Only the bend sizes are given here; the diagonal style in the expected text comes from the
  // writer.
  auto rule = Rule(PCB_RULE_DOFILEEND, PCB_RULE_MITER);
  rule->AddChild(Child(PCB_RULE_MITER_BENDS, 0.05, 0.05));
  return rule;
}

// Each test gets an unsaved board named in a folder of its own, a stopped clock and UTC as the
// time zone, so the date in a new do-file is fixed. Clock and zone belong to the whole process, so
// the destructor must put both back for the tests that follow.
class DoFile : public ::testing::Test {
 protected:
  DoFile() {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    if (hadTz) savedTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    KernelSetFakeTime(kFixedClock);
    // A blank in the board's folder: no output file of the do-file names it.
    dir.write("work/route demo/keep", "");
    design = std::make_unique<PCBDesign>(dir.win("work/route demo/route-demo.tza").c_str());
    // The board's auto-complete option is on by default; each test says.
    SetQuit(false);
    // The message box log outlives a single test, so it is emptied here; the tests below count its
    // entries exactly.
    kstv::testdriver::ClearMessageBoxLog();
  }
  ~DoFile() override {
    KernelClearFakeTime();
    // A zone that was unset is unset again rather than set to an empty string, which the C library
    // would treat differently. tzset then makes the restored value take effect.
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  PCBNetRules& rules() { return design->GetNetRules(); }
  // Clears the one option bit first and then sets it if asked, leaving the board's other
  // environment options as they were.
  void SetQuit(bool on) {
    const std::uint32_t flags = design->GetEnvironmentOptions() & ~std::uint32_t{PCB_OPT_AUTO_COMPLETE_QDT};
    design->SetEnvironmentOptions(on ? flags | PCB_OPT_AUTO_COMPLETE_QDT : flags);
  }
  // Merges in memory only, so the table of cases needs no do-file on disk.
  std::string Merged(const std::string& in) {
    std::string out;
    rules().MergeDoFileText(in, &out);
    return out;
  }

  // Declared before design, so the directory is destroyed after the design that has its path.
  kstv::testing::TestDir dir;
  std::unique_ptr<PCBDesign> design;
  bool hadTz = false;
  std::string savedTz;
};

TEST_F(DoFile, TheFilesAreNamedBesideTheBoardAndInTheAutoroutersDesignDirectory) {
  EXPECT_EQ(AutorouterFilePath(*design, ".do"), dir.win("work/route demo/route-demo.do"));
  EXPECT_EQ(AutorouterDesignDirName(*design, ".rte"), "$\\route-demo.rte");
  // A design without a path has nothing to derive a name from, so both functions answer with an
  // empty string.
  PCBDesign unnamed;
  EXPECT_EQ(AutorouterFilePath(unnamed, ".do"), "");
  EXPECT_EQ(AutorouterDesignDirName(unnamed, ".rte"), "");
}

TEST_F(DoFile, ANewDoFileHoldsTheBannerTheSectionsTheRulesAndTheRouteLine) {
  const std::string date = PythonAscTime(kFixedClock);
  // asctime's text is 24 characters without a line end: "Mon Jan  5 08:07:09 2026". The assertion
  // stops the test when Python gave nothing, before an empty date could enter the expected text.
  ASSERT_EQ(date.size(), 24u) << "python3 gives the independent date text";
  rules().AddRule(Rule(PCB_RULE_DOFILESTART, PCB_RULE_SPREAD_TRACES, 0.01));
  rules().AddRule(TestPointRule());
  // Removals write nothing.
  rules().AddRule(Rule(PCB_RULE_DOFILESTART, PCB_RULE_SPREAD_TRACES, -1));
  SetQuit(true);
  ASSERT_EQ(rules().UpdateDoFile(), 0);
  std::string base = dir.win("work/route demo/route-demo");
  // Start rules stand under the initial heading and end rules under the DFM heading, whatever
  // their order of adding. The banner names the board's full path without its extension, while the
  // output files use only the short form. The test point rule is also what adds the include clause
  // to the route line.
  const std::string expected = "# Do file produced by Kestrava Trazelon\n"
                               "# for Board Layout -- " + base + " -- \n"
                               "# on " + date + "\n\n"
                               "\n# Initial commands\n"
                               "spread (extra 0.010000)\n"
                               "\n# Routing commands\n"
                               "bestsave on $\\route-demo.wre\n"
                               "status_file $\\route-demo.sts\n"
                               "bus diagonal\n"
                               "smart_route\n"
                               "\n# DFM commands\n"
                               "testpoint (side Top)\n"
                               "\n# Final commands\n"
                               "write routes (include testpoints) $\\route-demo.rte\n"
                               "quit\n";
  EXPECT_EQ(dir.read("work/route demo/route-demo.do"), expected);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(DoFile, WithoutRulesOrQuitTheNewFileWritesThePlainRouteLine) {
  ASSERT_EQ(rules().UpdateDoFile(), 0);
  const std::string text = dir.read("work/route demo/route-demo.do");
  // Without rules the headings are still written, each followed directly by the blank line of the
  // next section, so a later merge finds the DFM heading to insert after.
  EXPECT_NE(text.find("\n# Initial commands\n\n# Routing commands\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n# DFM commands\n\n# Final commands\nwrite routes $\\route-demo.rte\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("quit"), std::string::npos);
}

// The merge: each row a do-file, the rules and the quit option, and the text
// that must come out.
TEST_F(DoFile, TheMergeReplacesTheManagedLinesAndKeepsTheUsersOwn) {
  struct Case {
    const char* what;
    std::string in;
    // A plain function makes fresh rules for its row, since the design takes ownership of them and
    // a vector of unique_ptr could not be copied with the row.
    std::vector<std::unique_ptr<PCBRule>> (*rules)();
    bool quit;
    std::string out;
  };
  const std::vector<Case> cases = [] {
    std::vector<Case> c;
    c.push_back({"the Part's case: the test point line takes the rule, quit goes, the route line names the test "
                 "points at the end since nothing follows it once quit went",
                 "read rules\ngrid wire 0.01\ntestpoint\nwrite routes B.RTE\nquit\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(TestPointRule());
                   return r;
                 },
                 false,
                 "read rules\ngrid wire 0.01\ntestpoint (side Top)\n"
                 "write routes (include testpoint) $\\route-demo.rte\n"});
    // The do-file has no test point line to replace, so the rule's line is added after the moved
    // route line. The old quit is dropped first and a new one written last, which keeps it behind
    // everything added.
    c.push_back({"the route line moves after the line that followed it; quit comes back with the option",
                 "write routes B.RTE\nstatus_file x\nquit\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(TestPointRule());
                   return r;
                 },
                 true,
                 "status_file x\nwrite routes (include testpoint) $\\route-demo.rte\ntestpoint (side Top)\nquit\n"});
    // A comment counts as a following line too, so the route line moves behind "# Final".
    c.push_back({"a route line naming test points without the rule loses them",
                 "write routes (include testpoints) B.RTE\n# Final\n",
                 [] { return std::vector<std::unique_ptr<PCBRule>>(); },
                 false,
                 "# Final\nwrite routes $\\route-demo.rte\n"});
    c.push_back({"a removal takes its line and adds nothing", "testpoint (side Bottom)\nsmart_route\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(TestPointRule(-1));
                   return r;
                 },
                 false, "smart_route\n"});
    // Each new start rule goes in at the top, so the one added later ends up above the earlier
    // one. End rules, in a case below, keep their order instead.
    c.push_back({"two new rules before routing, A then B: B stands first", "smart_route\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(Rule(PCB_RULE_DOFILESTART, PCB_RULE_SPREAD_TRACES, 0.01));  // A
                   r.push_back(Rule(PCB_RULE_DOFILESTART, PCB_RULE_SPREAD_TRACES, 0.02));  // B
                   return r;
                 },
                 false, "spread (extra 0.020000)\nspread (extra 0.010000)\nsmart_route\n"});
    c.push_back({"a miter of one layer goes unreplaced; the plain miter takes the rule",
                 "miter (layer Top) (bend 0.1 0.1)\nmiter (bend 0.05 0.05)\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(MiterRule());
                   return r;
                 },
                 false, "miter (bend 0.050000 0.050000) (style diagonal)\n"});
    c.push_back({"a spread line without a spreading rule goes", "spread (extra 0.01)\nsmart_route\n",
                 [] { return std::vector<std::unique_ptr<PCBRule>>(); }, false, "smart_route\n"});
    // The new lines go directly under the heading, so the blank line that followed it now stands
    // after them.
    c.push_back({"new rules after routing follow the DFM heading in their order",
                 "smart_route\n# DFM commands\n\n# Final commands\n",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(MiterRule());
                   r.push_back(Rule(PCB_RULE_DOFILEEND, PCB_RULE_SPREAD_TRACES, 0.01));
                   return r;
                 },
                 false,
                 "smart_route\n# DFM commands\nmiter (bend 0.050000 0.050000) (style diagonal)\n"
                 "spread (extra 0.010000)\n\n# Final commands\n"});
    c.push_back({"without a DFM heading they follow the last line, which gets its line end first", "smart_route\nbestsave on x",
                 [] {
                   std::vector<std::unique_ptr<PCBRule>> r;
                   r.push_back(Rule(PCB_RULE_DOFILEEND, PCB_RULE_SPREAD_TRACES, 0.01));
                   return r;
                 },
                 false, "smart_route\nbestsave on x\nspread (extra 0.010000)\n"});
    return c;
  }();
  for (const Case& c : cases) {
    // All rows share one design, so the previous row's rules must go first or they would add their
    // lines to this one.
    rules().RemoveRulesByCategory(PCB_RULE_DFM);
    for (auto& rule : c.rules()) rules().AddRule(std::move(rule));
    SetQuit(c.quit);
    EXPECT_EQ(Merged(c.in), c.out) << c.what;
  }
}

TEST_F(DoFile, ALineLongerThanAPieceIsKeptWholeWhateverItsMiddleHolds) {
  // 3000 characters, with "quit" and "testpoint" where a piece of 1023
  // would begin: the line is the user's and stays as it is.
  std::string longLine = "# " + std::string(1021, 'x') + "quit" + std::string(1019, 'y') + "testpoint" +
                         std::string(3000 - 2 - 1021 - 4 - 1019 - 9, 'z') + "\n";
  ASSERT_EQ(longLine.size(), 3001u);
  const std::string user = "read rules\n" + longLine + "quit\n";
  dir.write("work/route demo/route-demo.do", user);
  ASSERT_EQ(rules().UpdateDoFile(), 0);
  // The real quit line goes because the option is off, which shows that the merge did run. A plain
  // comparison keeps the 3000 characters out of a failure message.
  EXPECT_TRUE(dir.read("work/route demo/route-demo.do") == "read rules\n" + longLine);
}

TEST_F(DoFile, AFailedMergeLeavesTheUsersDoFileAndShows801) {
  // The old text is 11 + 401 + 5 = 417 bytes. The merge drops the 5 bytes of quit and adds the 21
  // of the test point line, giving 433, so the limit of 300 is passed during the write.
  const std::string user = "read rules\n" + std::string(400, '#') + "\nquit\n";
  dir.write("work/route demo/route-demo.do", user);
  rules().AddRule(TestPointRule());
  // The start value is no expected answer, so a call that never ran cannot pass for a result.
  int rc = -1;
  // The merged text is longer than the old one; past 300 bytes every write
  // fails as on a full disk.
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(300, [&] { rc = rules().UpdateDoFile(); }));
  EXPECT_EQ(rc, FILE_ERR_DISK_FULL);
  EXPECT_EQ(dir.read("work/route demo/route-demo.do"), user);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Unable to write to disk"), std::string::npos);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("route-demo.do"), std::string::npos);
  // No temporary is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("work/route demo"))) {
    (void)entry;
    ++files;
  }
  // The two files are the "keep" file from the fixture and the do-file itself.
  EXPECT_EQ(files, 2);
}

TEST_F(DoFile, AReadOnlyDoFileIsNotMergedAndItsOpenFailsWith805) {
  // The quit line would be removed by a merge, as the option is off, so finding the text unchanged
  // proves that nothing was written.
  const std::string user = "read rules\nquit\n";
  dir.write("work/route demo/route-demo.do", user);
  ASSERT_EQ(chmod(dir.host("work/route demo/route-demo.do").c_str(), 0444), 0);
  EXPECT_EQ(rules().UpdateDoFile(), FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(dir.read("work/route demo/route-demo.do"), user);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Cannot open file: " + dir.win("work/route demo/route-demo.do")),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  chmod(dir.host("work/route demo/route-demo.do").c_str(), 0644);
}

}  // namespace do_file_test
