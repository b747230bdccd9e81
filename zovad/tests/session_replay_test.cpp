// A whole session of the viewer program, headless: one command file drives
// the menus and their dialogs on the mixed example the simulator wrote,
// with its log recorded (-l); the log is then replayed (-c) from the same
// starting files with a second log. Both runs must record the same lines,
// leave the same .prb file byte for byte (its LAST SESSION read back by the
// Python parser of the display grammar) and the same keys of the viewer's
// section in kstv.ini (read by Python's configparser).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace session_replay_test {

namespace fs = std::filesystem;

// The session, in the words the log records them with.
const std::vector<std::string> kSession = {
    "Trace Add", "V(OUT)", "OK",
    "Plot Add_Y_Axis",
    "Trace Add", "V(A)", "OK",
    "Trace Add", "B C", "OK",
    "Trace Macro", "Add", "Half(x) = x/2", "Exit",
    "Tools Options", "Number of Histogram Divisions", "50", "OK",
    "Tools Display_Control", "Save", "Mine", "Exit",
    "Edit Modify_Title", "Session title", "OK",
    "Tools Cursor_Display",
    "Tools Cursor_Max",
    "Tools Clipboard",
    "File Exit"};

// The [Zovad] keys of an ini file, one "key=value" line each, sorted.
constexpr char kIniKeys[] = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.read(sys.argv[1])
for k in sorted(c["Zovad"]):
    print(k + "=" + c["Zovad"][k])
)";

class SessionReplay : public simulatedfiles::SimulatedSuite<SessionReplay> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateMixedExample(*files_);
  }

 protected:
  // The files a run starts from.
  void Fresh() {
    DesktopReset();
    fs::remove(dir_.host("work/mixed.prb"));
    fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"), fs::copy_options::overwrite_existing);
    dir_.write("work/zovad.mac", "Gain(a,b) = b/a\n");
    dir_.write("windows/kstv.ini", "[Zovad]\nhistndivisions=10\n");
  }
  int Zovad(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv{kstv::testing::BinaryDir() + "/bin/zovad"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(dir_.win("work/mixed.dat"));
    return kstv::testing::RunCapture(argv, out, true);
  }
  std::vector<std::string> LogLines(const char* name) {
    std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host(std::string("work/") + name));
    EXPECT_FALSE(lines.empty()) << name;
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  std::string IniKeys(const std::string& path) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), "-c", kIniKeys, path}, &out, true), 0)
        << out;
    return out;
  }
};

TEST_F(SessionReplay, TheReplayedLogGivesTheSameLogPrbAndSettings) {
  std::string session;
  for (const std::string& line : kSession) session += line + "\n";
  Fresh();
  dir_.write("work/session.cmd", session);
  std::string out;
  ASSERT_EQ(Zovad({"-c", "session", "-l", "first.cmd"}, &out), 0) << out;
  const std::vector<std::string> first = LogLines("first.cmd");
  EXPECT_EQ(first, kSession) << out;
  const std::string prb = dir_.read("work/mixed.prb");
  fs::copy_file(dir_.host("windows/kstv.ini"), dir_.host("work/first.ini"));

  // The window as the session left it, saved when it closed.
  std::string check;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD,
                                       dir_.host("work/mixed.prb"), "LAST SESSION", "TRANSIENT_ANALYSIS", "NORMAL",
                                       "1:V(OUT)", "2:V(A)"},
                                      &check, true),
            0)
      << check << prb;
  EXPECT_NE(prb.find("BEGIN DISPLAY Mine"), std::string::npos) << prb;
  EXPECT_NE(prb.find("Half(x) = x/2"), std::string::npos) << prb;
  EXPECT_NE(IniKeys(dir_.host("work/first.ini")).find("histndivisions=50\n"), std::string::npos);

  Fresh();
  ASSERT_EQ(Zovad({"-c", "first.cmd", "-l", "second.cmd"}, &out), 0) << out;
  EXPECT_EQ(LogLines("second.cmd"), first);
  EXPECT_EQ(dir_.read("work/mixed.prb"), prb);
  EXPECT_EQ(IniKeys(dir_.host("windows/kstv.ini")), IniKeys(dir_.host("work/first.ini")));
}

}  // namespace session_replay_test
}  // namespace
