// The tool links' own part: the tool table, finding and starting tools
// through the real hub, the queue of received messages and the dispatch of
// the tools' reports. Programs started are listeners (kstv-ipc-peer) or the
// argument logger (objects/tests/support/argv_logger.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "schematic/links/tests/links_hub.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/kept_settings.h"

namespace {
namespace launch_tools_test {

namespace td = kstv::testdriver;
using links_hub::Received;

// A record over local bytes, as the queue hands it to the dispatch.
struct LocalRecord {
  LocalRecord(DWORD sender, const std::string& text) : bytes(kIpcHeaderSize + text.size() + 1, 0) {
    IpcSlot slot(bytes.data());
    slot.SetSender(sender);
    slot.SetReplySize(-1);
    std::memcpy(slot.Text(), text.c_str(), text.size() + 1);
    static_cast<IpcSlot&>(record) = slot;
  }
  std::vector<unsigned char> bytes;
  IpcRecord record;
};

class LaunchToolsTest : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(argv_.Available()) << "python3 is needed: " << argv_.python;
    links_hub::LinksHubTest::SetUp();
    argv_.Make(dir_);
  }
  std::string ArgvCommand(const std::string& args) { return argv_.Command(args); }
  std::vector<std::string> WaitForRuns(std::size_t n) { return argv_.WaitForRuns(n); }

  ArgvLogger argv_;
  const std::string python_ = argv_.python;
};

TEST(ToolIndexOf, MapsRegisteredNamesToSlots) {
  const struct {
    const char* name;
    int slot;
  } cases[] = {
      {"Zovad;0", 0},    {"zovad", 0},     {"OWSorvan;2", 1}, {"SorvanAD;0", 1}, {"Sorvan", 1},
      {"MIRTEL;1", 1},   {"Tivak;0", 2},   {"Sendrik", 3},    {"Kavro;0", 4},    {"Devuzerev", 5},
      {"Varad;0", 6},    {"Trazelon;3", 7}, {"Inkvaret;0", 8}, {"XNF2SV", 9},     {"Tornvik;0", 11},
      {"Zovadx", 11},    {"", 11},         {"Sorvan AD", 11},
  };
  for (const auto& c : cases) EXPECT_EQ(CLaunchTools::ToolIndexOf(c.name), c.slot) << c.name;
  // A name without semicolon is compared over at most 100 characters.
  EXPECT_EQ(CLaunchTools::ToolIndexOf((std::string("Zovad") + std::string(200, 'x')).c_str()), 11);
  EXPECT_EQ(CLaunchTools::ToolIndexOf(nullptr), 11);
}

TEST_F(LaunchToolsTest, EmptyCommandWarnsWithTheToolNameAndFails) {
  CLaunchTools& tools = StartHubAndTools();
  td::ClearMessageBoxLog();
  DWORD id = 1;
  EXPECT_EQ(tools.Launch("  ", CLaunchTools::kViewer, 0, &id), 2641);
  EXPECT_EQ(id, 0u);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("No command line is configured for Zovad"), std::string::npos)
      << td::MessageBoxLog()[0];
  // A bit outside the table does nothing.
  EXPECT_EQ(tools.Launch("x", 64, 0, nullptr), 0);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
}

TEST_F(LaunchToolsTest, FindsARunningToolAndStartsAMissingOne) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  DWORD id = 0;
  // Running: found, nothing started.
  EXPECT_EQ(tools.Launch(ArgvCommand(" never").c_str(), CLaunchTools::kViewer, 29022, &id), 0);
  EXPECT_EQ(id, zovad);
  EXPECT_EQ(tools.GetTool(CLaunchTools::kViewer), zovad);
  // Missing: started through the hub, waited for until it registered, and
  // watched: its end clears the slot.
  const std::string log = dir_.host("work/tivak.log");
  id = 0;
  EXPECT_EQ(tools.Launch((hub_peer::BinDir() + "kstv-ipc-peer Tivak " + log).c_str(), CLaunchTools::kStimulusEditor, 29113, &id),
            0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(id, IpcFindProgram("Tivak"));
  EXPECT_EQ(flow_.calls, (std::vector<std::string>{"BeginLaunchStatus 29113", "EndLaunchStatus"}));
  IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(id));
  EXPECT_TRUE(td::WaitUntil([&] { return tools.GetTool(CLaunchTools::kStimulusEditor) == 0; }, 10000))
      << "the end of the stimulus editor was not reported";
  EXPECT_TRUE(argv_.Runs().empty()) << "a running tool was started again";
}

// While the launcher waits between its looks for a starting tool, what
// another program sends the editor is answered at once: a starting viewer
// asks each top-level window whether it is a viewer already and waits for
// every answer. Here a listener sends the editor a status text (command 34)
// while the test does nothing but SleepSeconds: the text reaches the design
// flow before any message is dispatched, and the listener's send returns
// (its "SENT" line). What was posted meanwhile (a window's WM_CLOSE, a
// message in the range the wait looks at, the quit message) is left queued
// for the program's own loop, in its order.
TEST_F(LaunchToolsTest, TheWaitBetweenLooksAnswersWhatOtherProgramsSend) {
  StartHubAndTools();
  const DWORD peer = StartListener("Tivak");
  ASSERT_NE(peer, 0u);
  HWND window = ClientWindow();
  ASSERT_TRUE(PostMessage(window, WM_CLOSE, 0, 0));
  ASSERT_TRUE(PostMessage(window, WM_USER, 7, 8));
  PostQuitMessage(3);
  char command[96];
  std::snprintf(command, sizeof command, "peer:send %lx 34 0 answered while asleep",
                static_cast<unsigned long>(IpcOwnId()));
  ASSERT_NE(IpcNotify(kIpcCmdAppText, command, HwndFromId(peer)), 0);
  const std::string want = "Status answered while asleep";
  auto arrived = [&] { return std::find(flow_.calls.begin(), flow_.calls.end(), want) != flow_.calls.end(); };
  // Half-second sleeps, as the launcher takes them, for at most 20 s.
  for (int i = 0; i < 40 && !arrived(); ++i) CLaunchTools::SleepSeconds(0.5);
  EXPECT_TRUE(arrived()) << "the status text sent during the sleep was not handled; calls: " << flow_.calls.size();
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE)) << "the posted WM_CLOSE was taken during the wait";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE)) << "the posted WM_USER was taken during the wait";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message was taken during the wait";
  EXPECT_EQ(msg.wParam, 3u);
  const std::string log = logs_["Tivak"];
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("SENT ") != std::string::npos;
      },
      10000))
      << "the listener's send did not come back answered";
}

TEST_F(LaunchToolsTest, PrivateIniFileIsHandedOnUnlessTheCommandNamesOne) {
  CLaunchTools& tools = StartHubAndTools();
  const std::string ini = dir_.win("windows/my.ini");
  tools.SetPrivateIniFile(ini.c_str());
  // The XNF translator is not waited for: the script's start is the launch.
  EXPECT_EQ(tools.Launch(ArgvCommand(" a").c_str(), CLaunchTools::kXnfTranslator, 0, nullptr), 0);
  EXPECT_EQ(tools.Launch(ArgvCommand(" -Iother.ini b").c_str(), CLaunchTools::kXnfTranslator, 0, nullptr), 0);
  const std::vector<std::string> runs = WaitForRuns(2);
  ASSERT_EQ(runs.size(), 2u);
  // Expected by hand: the configured arguments, then "-i" and the path.
  std::string path;
  for (char c : ini) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::vector<std::string> sorted = runs;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted[0], "[\"-Iother.ini\", \"b\"]");
  EXPECT_EQ(sorted[1], "[\"a\", \"-i\", \"" + path + "\"]");
}

TEST_F(LaunchToolsTest, ToolThatNeverRegistersFailsAfterOneLookWithWaitForAppZero) {
  KeptSettings kept(g_waitForApp);
  g_waitForApp.m_value = 0;
  CLaunchTools& tools = StartHubAndTools();
  td::ClearMessageBoxLog();
  EXPECT_EQ(tools.Launch(ArgvCommand(" x").c_str(), CLaunchTools::kModelEditor, 0, nullptr), 2641);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to start application " + python_), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(WaitForRuns(1).size(), 1u) << "the program was not started";
}

TEST_F(LaunchToolsTest, TextEditorIsAlwaysStartedAnew) {
  KeptSettings kept(g_waitForApp);
  g_waitForApp.m_value = 0;
  CLaunchTools& tools = StartHubAndTools();
  const DWORD running = StartListener("Inkvaret");
  DWORD id = 0;
  // The new instance (the script) never registers; the running one is
  // found after the start.
  EXPECT_EQ(tools.Launch(ArgvCommand(" new").c_str(), CLaunchTools::kTextEditor, 0, &id), 0);
  EXPECT_EQ(id, running);
  EXPECT_EQ(WaitForRuns(1), (std::vector<std::string>{"[\"new\"]"}));
}

TEST_F(LaunchToolsTest, RegistrationReportStoresTheReportingInstance) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD first = StartListener("Tivak");
  const DWORD second = StartListener("Tivak");
  ASSERT_NE(first, second);
  const DWORD found = IpcFindProgram("Tivak");
  const DWORD other = found == first ? second : first;
  LocalRecord report(other, "");
  EXPECT_EQ(tools.OnMessage(kIpcCmdChildStarted, &report.record), 0);
  EXPECT_EQ(tools.GetTool(CLaunchTools::kStimulusEditor), other);
  // A report of a program whose name has no slot changes nothing.
  const DWORD stranger = StartListener("Stranger");
  LocalRecord strange(stranger, "");
  tools.OnMessage(kIpcCmdChildStarted, &strange.record);
  EXPECT_EQ(tools.GetTool(CLaunchTools::kStimulusEditor), other);
}

TEST_F(LaunchToolsTest, ProgramEndReports) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  ASSERT_EQ(tools.GetTool(CLaunchTools::kViewer), zovad);
  char text[64];
  // Another id under a known name: the slot is kept, nothing reported.
  std::snprintf(text, sizeof text, "1,%lx,Zovad;0", static_cast<unsigned long>(zovad + 1));
  LocalRecord stale(0, text);
  tools.OnMessage(kIpcCmdProgramGone, &stale.record);
  EXPECT_EQ(tools.GetTool(CLaunchTools::kViewer), zovad);
  // The synthesis tool and the translator that this editor did not hold.
  LocalRecord kavro(0, "0,77,Kavro;0");
  LocalRecord xnf(0, "1,78,XNF2SV;0");
  tools.OnMessage(kIpcCmdProgramGone, &kavro.record);
  tools.OnMessage(kIpcCmdProgramGone, &xnf.record);
  EXPECT_EQ(flow_.calls, (std::vector<std::string>{"SynthesisEnded 0", "JobEnded XNF2SV;0 1"}));
  // The held id: forgotten.
  std::snprintf(text, sizeof text, "1,%lx,Zovad;0", static_cast<unsigned long>(zovad));
  LocalRecord gone(0, text);
  tools.OnMessage(kIpcCmdProgramGone, &gone.record);
  IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(zovad));
  EXPECT_TRUE(td::WaitUntil([&] { return IpcFindProgram("Zovad") == 0; }, 10000));
  EXPECT_EQ(tools.GetTool(CLaunchTools::kViewer), 0u);
}

TEST_F(LaunchToolsTest, JobReportsGoByTheReportingProgram) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD simulator = StartListener("SorvanAD");
  const DWORD sendrik = StartListener("Sendrik");
  const DWORD other = StartListener("Kavro");
  ASSERT_EQ(tools.SendToSimulator("run", "C:\\w\\a.cir"), 1) << "the simulator notice was not sent";
  EXPECT_EQ(tools.IsPending("\"c:\\W\\A.cir\""), 1);
  const struct {
    DWORD sender;
    const char* text;
    int result;
    const char* call;  // null: none
    int status;
  } cases[] = {
      {simulator, "\"C:\\w\\a.cir\" 3", 0, "LoadSimulationResults C:\\w\\a.cir 3", 3},
      {sendrik, "b.tln 4", 0, "TakeSignalIntegrityResults b.tln 4", 4},
      {other, "job 5", 0, "JobEnded job 5", 5},
      {other, " \t", 2634, nullptr, 5},
      {0x7ffe, "x.cir 9", 0, nullptr, 5},  // not registered: changes nothing
  };
  for (const auto& c : cases) {
    flow_.calls.clear();
    LocalRecord report(c.sender, c.text);
    EXPECT_EQ(tools.OnMessage(CLaunchTools::kCmdJobReport, &report.record), c.result) << c.text;
    EXPECT_EQ(flow_.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.text;
    EXPECT_EQ(tools.LastStatusCode(), c.status) << c.text;
  }
  EXPECT_EQ(tools.IsPending("C:\\w\\a.cir"), 0);
  EXPECT_EQ(WaitForReceived("SorvanAD", 1)[0].text, "run");
}

TEST_F(LaunchToolsTest, MessageDuringAnotherIsHandledAfterItAndAbortAtOnce) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD self = static_cast<DWORD>(IpcOwnId());
  std::vector<int> innerResults;
  flow_.duringCheckNetlist = [&] {
    // What a long job's message pumping lets in.
    LocalRecord later(self, "CheckSyntax f.cir 0");
    LocalRecord abort(self, "ABORT");
    LocalRecord status(self, "halfway");
    innerResults.push_back(tools.OnMessage(kIpcCmdAppText, &later.record));
    innerResults.push_back(tools.OnMessage(kIpcCmdAppText, &abort.record));
    innerResults.push_back(tools.OnMessage(CLaunchTools::kCmdStatusText, &status.record));
  };
  flow_.result = 0;
  LocalRecord first(self, "CheckNetlist d.sch");
  EXPECT_EQ(tools.OnMessage(kIpcCmdAppText, &first.record), 0);
  EXPECT_EQ(innerResults, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(flow_.calls, (std::vector<std::string>{"CheckNetlist d.sch Sorvan", "AbortJob", "CheckNetlist end",
                                                   "SyntaxCheckEnded f.cir 0", "Status halfway"}));
}

}  // namespace launch_tools_test
}  // namespace
