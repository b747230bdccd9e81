// Opening a file in the suite's text editor from the design settings, with
// the real hub (quenta) on a desktop of the test's own. The editor command
// is a Python script that logs its argument vector as JSON, so what the
// program really got is read by an independent reader of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/settings.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/testing/argv_logger.h"
#include "quenta/tests/hub_peer.h"

namespace environment_editor_test {
namespace {

namespace td = kstv::testdriver;

// JSON of a list of texts as Python's json.dumps writes it (ASCII texts).
std::string Json(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "]";
}

class EnvironmentEditorTest : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(argv_.Available()) << "python3 is needed: " << argv_.python;
    hub_peer::HubPeerTest::SetUp();
    argv_.Make(dir_);
    saved_ = g_inkvaretCmd.m_value;
  }
  void TearDown() override {
    g_inkvaretCmd.Set(saved_.c_str());
    g_inkvaretCmd.m_changed = 0;
    hub_peer::HubPeerTest::TearDown();
  }

  ArgvLogger argv_;
  std::string saved_;
};

TEST_F(EnvironmentEditorTest, NoFileOrNoEditorStartsNothing) {
  PCBEnvironment env;
  g_inkvaretCmd.Set(argv_.Command("").c_str());
  EXPECT_EQ(env.OpenInEditor(dir_.host("work/missing.txt").c_str()), 1);
  EXPECT_EQ(env.OpenInEditor(nullptr), 1);

  dir_.write("work/here.txt", "text\n");
  g_inkvaretCmd.Set("");
  EXPECT_EQ(env.OpenInEditor(dir_.host("work/here.txt").c_str()), BOARD_MSG_NO_TEXT_EDITOR);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Can't open file because no text editor is specified."), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_TRUE(argv_.Runs().empty());
}

TEST_F(EnvironmentEditorTest, ThePathIsOneArgumentAndAQuotedNameIsRefused) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  KeptBoardReports reports;
  PCBEnvironment env;
  g_inkvaretCmd.Set(argv_.Command("").c_str());

  // The hub's file request quotes the path, so a name holding a quote is
  // refused: 10300 on the message list with the name (after the blank the
  // reporter puts before every message's argument), nothing started.
  const std::string quoted = dir_.host("work/odd \"name\".tza");
  dir_.write("work/odd \"name\".tza", "*Trazelon\n");
  EXPECT_EQ(env.OpenInEditor(quoted.c_str()), BOARD_MSG_FILE_IN_USE);
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_NE(reports.client.Texts()[0].find("The file is being used by another application  " + quoted),
            std::string::npos)
      << reports.client.Texts()[0];

  // Blanks, a semicolon and a dollar reach the editor as they are, in one
  // argument: no shell reads the line. A run of the refused file would
  // have come first.
  const std::string plain = dir_.host("work/my board; $x.tza");
  dir_.write("work/my board; $x.tza", "*Trazelon\n");
  EXPECT_EQ(env.OpenInEditor(plain.c_str()), 1);
  const std::vector<std::string> runs = argv_.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], Json({plain}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // The file is given back once the editor started.
  EXPECT_FALSE(hub_peer::IsHeld(plain));
}

// The path takes the place of the first "%f" or "%F" wherever it stands
// in the editor's arguments, inside an argument too; without a mark it is
// appended. No hub runs, so every file is free.
TEST_F(EnvironmentEditorTest, TheFirstMarkAnywhereInTheArgumentsTakesThePath) {
  kstv::testing::Watchdog dog(120);
  PCBEnvironment env;
  const std::string path = dir_.host("work/my board.tza");
  dir_.write("work/my board.tza", "*Trazelon\n");
  const struct {
    std::string args;
    std::vector<std::string> argv;
  } cases[] = {
      {" --open=%f -b", {"--open=" + path, "-b"}},  // inside an argument
      {" -x a%Fz", {"-x", "a" + path + "z"}},       // either case, the rest kept
      {" %f -k %f", {path, "-k", "%f"}},            // only the first mark
      {" -q", {"-q", path}},                        // no mark: appended
  };
  std::size_t runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    g_inkvaretCmd.Set(argv_.Command(c.args).c_str());
    EXPECT_EQ(env.OpenInEditor(path.c_str()), 1);
    const std::vector<std::string> lines = argv_.WaitForRuns(++runs);
    ASSERT_EQ(lines.size(), runs);
    EXPECT_EQ(lines.back(), Json(c.argv));
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace
}  // namespace environment_editor_test
