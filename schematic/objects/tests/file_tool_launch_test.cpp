// Handing a file to an outside program, with the real hub (quenta) and a
// peer program (kstv-ipc-peer) on a desktop of the test's own. The program
// started is a Python script that appends its argument vector, as JSON, to
// a log: what Python's sys.argv shows is what the program really got, so
// the quoting is checked by an independent reader of the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "common/file_tool_launch.h"
#include "platform/testing/argv_logger.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace file_tool_launch_test {

namespace td = kstv::testdriver;
using kstv::testing::ReadLines;

// JSON of a list of texts as Python's json.dumps writes it (ASCII texts).
std::string Json(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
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

class FileToolLaunchTest : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(argv_.Available()) << "python3 is needed: " << argv_.python;
    hub_peer::HubPeerTest::SetUp();
    argv_.Make(dir_);
  }

  std::vector<std::string> WaitForRuns(size_t n) { return argv_.WaitForRuns(n); }
  std::string Command(const std::string& args) { return argv_.Command(args); }

  ArgvLogger argv_;
};

TEST(QuoteCommandArgument, FollowsTheArgumentRules) {
  // Worked out from the rules: 2n backslashes before a quote stand for n
  // backslashes, 2n+1 for n and a literal quote.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "\"\""},
      {"a b.sch", "\"a b.sch\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "\"C:\\dir\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\b", "\"a\\b\""},
  };
  for (const auto& c : cases) EXPECT_STREQ(QuoteCommandArgument(c.in), c.out) << c.in;
}

TEST_F(FileToolLaunchTest, ArgumentsReachTheProgramAndHeldFilesAreNotPassedOn) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  const DWORD peer = StartPeer();
  ASSERT_NE(peer, 0u);

  // A file the peer holds: warning 2610 with the path, nothing started.
  const std::string held = dir_.host("work/held.sch");
  ASSERT_EQ(PeerRequests(peer, held), "SENT 0");
  EXPECT_EQ(RunCommandOnFile(Command(" -a %f").c_str(), held.c_str()), kFileHeldByAnotherProgram);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The file is being used by another application " + held),
            std::string::npos)
      << td::MessageBoxLog()[0];

  // Free files: each run appends one line; a run of the held file would
  // have come first.
  const std::string plain = dir_.host("work/a b.sch");
  const std::string slashEnd = "C:\\dir with blank\\";
  const struct {
    std::string args, path;
    std::vector<std::string> argv;
  } cases[] = {
      {" -a %f -b", plain, {"-a", plain, "-b"}},        // %f in the middle
      {" -x %F.bak -y", plain, {"-x", plain + ".bak", "-y"}},  // %F with the rest of its token
      {" -q", plain, {"-q", plain}},                    // no mark: appended
      {"", plain, {plain}},                             // no arguments
      {" -a %f -b", "", {"-a", "-b"}},                  // empty path: nothing put in
      {" -q", "", {"-q"}},
      {" %f", slashEnd, {slashEnd}},                    // backslash before the closing quote
  };
  size_t runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args + " | " + c.path);
    EXPECT_EQ(RunCommandOnFile(Command(c.args).c_str(), c.path.c_str()), 1);
    std::vector<std::string> lines = WaitForRuns(++runs);
    ASSERT_EQ(lines.size(), runs);
    EXPECT_EQ(lines.back(), Json(c.argv));
    // Released once the program started: the peer now gets it for writing.
    if (!c.path.empty()) {
      EXPECT_EQ(PeerRequests(peer, c.path), "SENT 0");
      PeerRequests(peer, c.path, 22);
    }
  }
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);

  // A program that cannot start: 0, its warning, and the file released.
  const std::string other = dir_.host("work/other.sch");
  EXPECT_EQ(RunCommandOnFile("/nonexistent/tool %f", other.c_str()), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find("Can't find file: "), std::string::npos) << td::MessageBoxLog()[1];
  EXPECT_EQ(PeerRequests(peer, other), "SENT 0");
}

// The hub's file requests carry the path in plain double quotes, so it
// refuses a path holding one; the quoting of such a path is seen with no
// hub running, when every file counts as free.
TEST_F(FileToolLaunchTest, EmbeddedQuotesReachTheProgramAsOneArgument) {
  const std::string odd = dir_.host("work/my \"odd\" file \\\"x.sch");
  EXPECT_EQ(RunCommandOnFile(Command(" -o %f -p").c_str(), odd.c_str()), 1);
  std::vector<std::string> lines = WaitForRuns(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], Json({"-o", odd, "-p"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace file_tool_launch_test
}  // namespace
