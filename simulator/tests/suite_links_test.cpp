// Links to the viewer and other programs, with the real hub and test
// programs in the roles of the schematic editor ("Tornvik") and the waveform
// viewer ("Zovad").
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/profile.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"
#include "simulator/tests/link_hub.h"

namespace {
namespace suite_links_test {

class SimLinkTest : public linkhub::LinkHubTest {
 protected:
  void SetUp() override {
    LinkHubTest::SetUp();
    FreeRunQueue();
    ShellSetRequester(0);
  }
  void TearDown() override {
    gCurrentRun = nullptr;
    FreeRunQueue();
    ShellSetRequester(0);
    LinkHubTest::TearDown();
  }
  // Waits for the nth application text the peer received, leaving out the
  // "peer:" texts that steer it.
  std::string WaitText(const linkhub::Peer& p, size_t nth = 0) {
    std::string found;
    bool ok = linkhub::WaitFor(
        [&] {
          size_t seen = 0;
          for (const std::string& l : linkhub::ReadLines(p.log))
            if (l.rfind("RECV 30 ", 0) == 0 && l.find(" peer:") == std::string::npos && seen++ == nth) {
              found = l;
              return true;
            }
          return false;
        },
        10000);
    EXPECT_TRUE(ok) << "no text " << nth << " in " << p.log << ":\n" << linkhub::ReadAll(p.log);
    return found;
  }
};

TEST_F(SimLinkTest, RunRequestIsQueuedAtPriority3WithNamesBesideTheCircuit) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  dir_.write("work/de sign/amp.cir", "title\n.END\n");
  const std::string before = CurrentDirPath();
  // Three words: the output and data files are taken relative to the
  // circuit's directory; quotes group a name with a blank.
  Tell(editor, "notify " + linkhub::Hex(SimOwnId()) + " 30 \"de sign\\amp.cir\" amp.lis sub\\amp.dat");
  ASSERT_TRUE(linkhub::WaitFor([] { return QueueHead() != nullptr; }, 10000)) << "no run was queued";
  const RunRequest& r = *QueueHead();
  EXPECT_EQ(dir_.win("work/de sign/amp.cir"), r.circuitPath);
  EXPECT_EQ(dir_.win("work/de sign/amp.lis"), r.outputPath);
  EXPECT_EQ(dir_.win("work/de sign/sub/amp.dat"), r.dataPath);
  EXPECT_EQ(r.dataPath, r.textDataPath);
  EXPECT_EQ(3, r.priority);
  EXPECT_EQ(editor.id, r.requester);
  EXPECT_EQ(editor.id, ShellRequester());
  EXPECT_EQ(before, CurrentDirPath());

  // One word: the files of the run come from the queue's defaults.
  Tell(editor, "notify " + linkhub::Hex(SimOwnId()) + " 30 amp2.cir");
  ASSERT_TRUE(linkhub::WaitFor([] { return QueueHead() && QueueHead()->next; }, 10000));
  const RunRequest& one = *QueueHead()->next;
  EXPECT_EQ(dir_.win("work/amp2.cir"), one.circuitPath);
  EXPECT_FALSE(one.outputPath.empty());
  EXPECT_EQ(3, one.priority);
}

// A run truncates its output and data files: a request naming the circuit
// itself or a directory as one of them is refused and queues nothing; the
// circuit stays as it was.
TEST_F(SimLinkTest, RunRequestThatWouldOverwriteTheCircuitIsRefused) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  dir_.write("work/amp.cir", "title\n.END\n");
  dir_.write("work/sub/keep.txt", "x");
  Tell(editor, "notify " + linkhub::Hex(SimOwnId()) + " 30 amp.cir amp.cir");
  Tell(editor, "notify " + linkhub::Hex(SimOwnId()) + " 30 amp.cir amp.out sub");
  // A good request after them shows that the two were handled.
  Tell(editor, "notify " + linkhub::Hex(SimOwnId()) + " 30 amp.cir amp.out amp.dat");
  ASSERT_TRUE(linkhub::WaitFor([] { return QueueHead() != nullptr; }, 10000)) << "no run was queued";
  EXPECT_EQ(dir_.win("work/amp.dat"), QueueHead()->dataPath);
  EXPECT_EQ(nullptr, QueueHead()->next);
  EXPECT_EQ("title\n.END\n", dir_.read("work/amp.cir"));
}

TEST_F(SimLinkTest, AutoUpdateRequestWhileIdleIsAnsweredWithStop) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  BecomeSimulator();
  Tell(viewer, "notify " + linkhub::Hex(SimOwnId()) + " 30 .AutoUpdate. SECONDS 5");
  EXPECT_EQ("RECV 30 -1 21 file auto_update", WaitText(viewer));
  EXPECT_EQ(viewer.id, ViewerId());
  EXPECT_EQ(0, AutoUpdateMode());
  auto lines = linkhub::ReadLines(viewer.log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("stop", lines.back());
  // STOP switches off; nothing is sent.
  SetAutoUpdateMode(kAutoSeconds);
  Tell(viewer, "notify " + linkhub::Hex(SimOwnId()) + " 30 .AutoUpdate. STOP");
  ASSERT_TRUE(linkhub::WaitFor([] { return AutoUpdateMode() == 0; }, 10000));
}

TEST_F(SimLinkTest, ViewerEndSwitchesAutoUpdateOff) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  BecomeSimulator();
  // The request makes the sender the viewer and asks the hub to report its end.
  Tell(viewer, "notify " + linkhub::Hex(SimOwnId()) + " 30 .AutoUpdate. AUTO");
  WaitText(viewer);
  SetAutoUpdateMode(kAutoAuto | kAutoFirst);
  Tell(viewer, "quit");
  ASSERT_TRUE(linkhub::WaitFor([] { return ViewerId() == 0; }, 10000)) << "the viewer's end did not arrive";
  EXPECT_EQ(0, AutoUpdateMode());
}

TEST_F(SimLinkTest, NotificationsToTheViewerAndTheRequester) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  ASSERT_TRUE(FindViewer());
  EXPECT_EQ(viewer.id, ViewerId());

  // Rows: the limits with negative counts shown as 0 (%18le).
  SetAutoUpdateMode(kAutoSeconds);
  NotifyViewer(12, -3, 2.5e-6);
  std::string got = WaitText(viewer);
  auto lines = linkhub::ReadLines(viewer.log);
  EXPECT_EQ("Limit Rows: Analog = 12 Digital = 0 DigTime =       2.500000e-06", lines.back());
  EXPECT_EQ(kAutoSeconds, AutoUpdateMode());

  // Announcing the data file goes to the requester, quoted with its blank.
  RunRequest run;
  run.dataPath = "C:\\de sign\\amp.dat";
  run.requester = editor.id;
  gCurrentRun = &run;
  SetAutoUpdateMode(kAutoAnnounce | kAutoSeconds);
  NotifyViewer(5, 0, 0);
  EXPECT_EQ("RECV 30 -1 35 StartZovadFile \"C:\\de sign\\amp.dat\"", WaitText(editor));

  EXPECT_EQ(0, SendToRequester("x"));  // no requester yet
  ShellSetRequester(editor.id);
  EXPECT_EQ(1, SendToRequester("Refreshed_BP_Info: \"C:\\w\\amp.bp\""));
  EXPECT_EQ("RECV 30 -1 32 Refreshed_BP_Info: \"C:\\w\\amp.bp\"", WaitText(editor, 1));
}

TEST_F(SimLinkTest, ViewerHoldingTheDataFileIsAskedToCloseIt) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  RunRequest run;
  run.dataPath = dir_.win("work/amp.dat");
  gCurrentRun = &run;
  EXPECT_FALSE(ViewerHoldsDataFile());
  // Another program holding it is not the viewer.
  ASSERT_TRUE(PeerTakes(editor, run.dataPath, 1, 0));
  EXPECT_FALSE(ViewerHoldsDataFile());
  Tell(editor, "send 0 22 60 \"" + run.dataPath + "\" 1");
  WaitLog(editor, "SENT ", 10000, 1);
  ASSERT_TRUE(PeerTakes(viewer, run.dataPath, 1, 0));
  EXPECT_TRUE(ViewerHoldsDataFile());
  EXPECT_EQ(viewer.id, ViewerId());
  // The viewer is told to close it (this test viewer never does: the wait is
  // bounded).
  EXPECT_EQ(1, CloseDataInViewer());
  std::string all = linkhub::ReadAll(viewer.log);
  EXPECT_NE(std::string::npos, all.find("File Close\n" + run.dataPath + "\nOK")) << all;
}

TEST_F(SimLinkTest, StartProgramQuotesArgumentsWithBlanks) {
  StartHub();
  BecomeSimulator();
  const std::string log = dir_.host("work/log dir/started.log");
  dir_.write("work/log dir/.keep", "");
  EXPECT_EQ(0, StartProgramCommand(("\"" + linkhub::BinDir() + "kstv-ipc-peer\" Started \"" + log + "\"").c_str(), 1));
  linkhub::Peer started;
  started.log = log;
  EXPECT_EQ(0u, WaitLog(started, "REGISTERED ").find("REGISTERED "));
  DWORD id = IpcFindProgram("Started");
  ASSERT_NE(0u, id);
  started.id = id;
  Tell(started, "quit");
  WaitLog(started, "EXIT");
}

TEST_F(SimLinkTest, RunViewerOpensTheRunsDataFileInTheRunningViewer) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  BecomeSimulator();
  RunViewer();  // no run: the viewer is found, nothing is sent
  RunRequest run;
  run.dataPath = "C:\\w\\amp.dat";
  gCurrentRun = &run;
  RunViewer();
  EXPECT_EQ(viewer.id, ViewerId());
  EXPECT_EQ("RECV 30 -1 25 File Open", WaitText(viewer));
  std::string all = linkhub::ReadAll(viewer.log);
  EXPECT_NE(std::string::npos, all.find("File Open\nC:\\w\\amp.dat\nOK")) << all;
  EXPECT_EQ(std::string::npos, all.find("File Open", all.find("File Open") + 1)) << all;
}

TEST_F(SimLinkTest, StimulusEditorHoldingAFileIsAskedToSaveIt) {
  StartHub();
  linkhub::Peer tivak = StartPeer("Tivak");
  linkhub::Peer other = StartPeer("Tornvik");
  BecomeSimulator();
  const std::string stim = dir_.win("work/in.stl");
  // Held (opened and locked) by another program: not asked.
  ASSERT_TRUE(PeerTakes(other, stim, 1, 0));
  Tell(other, "send 0 24 60 \"" + stim + "\" 1");
  EXPECT_NE("SENT 0 0 ", WaitLog(other, "SENT ", 10000, 1));
  SaveStimulusInEditor("in.stl");
  Tell(other, "send 0 25 60 \"" + stim + "\" 1");
  WaitLog(other, "SENT ", 10000, 2);
  ASSERT_TRUE(PeerTakes(tivak, stim, 1, 0));
  Tell(tivak, "send 0 24 60 \"" + stim + "\" 1");
  EXPECT_NE("SENT 0 0 ", WaitLog(tivak, "SENT ", 10000, 1));
  SaveStimulusInEditor("in.stl");
  EXPECT_EQ("RECV 30 -1 " + std::to_string(std::string("File Save\n" + stim + "\nOK").size()) + " File Save",
            WaitText(tivak));
  for (const std::string& l : linkhub::ReadLines(other.log))
    EXPECT_EQ(std::string::npos, l.find("File Save")) << l;
}

TEST_F(SimLinkTest, TranslatorThatCannotBeStartedGivesZero) {
  StartHub();
  BecomeSimulator();
  WritePrivateProfileString("KAVRO", "KavroTrnCmd", dir_.win("work/no-such-translator").c_str(),
                            dir_.win("windows/kstv.ini").c_str());
  EXPECT_EQ(0, RunKavroTranslator("in.pld", "out.jed", 1));
}

TEST(SimLinkNoHub, StartingAProgramWithoutTheHubFails) {
  EXPECT_NE(0, StartProgramCommand("zovad -x", 1));
  EXPECT_FALSE(FindViewer());
  EXPECT_EQ(0, SendToRequester("x"));
}

}  // namespace suite_links_test
}  // namespace
