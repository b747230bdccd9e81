// The simulator's registration with the hub and its run-end report, with the
// real hub and a test program as the requester.
#include <gtest/gtest.h>

#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/run_queue.h"
#include "simulator/program/startup.h"
#include "simulator/program/hub_link.h"
#include "simulator/tests/link_hub.h"

namespace {
namespace hub_link_test {

class SimIpcTest : public linkhub::LinkHubTest {};

TEST_F(SimIpcTest, RegistersAsSorvanADAndReportsTheEndOfARequestedRun) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  // The hub accepts only the protocol 117707 and names the instance after
  // the program name sent.
  EXPECT_STREQ("SorvanAD;0", SimInstanceName());
  EXPECT_TRUE(SimManagerLinked());
  EXPECT_NE(0u, SimOwnId());
  EXPECT_EQ(SimOwnId(), IpcFindProgram("SorvanAD"));

  IpcReportRunEnd(editor.id, "\"C:\\work\\amp.cir\"", 1);
  std::string line = WaitLog(editor, "RECV 50 ");
  // A notice (no reply wanted): capacity -1, then the length and the text.
  EXPECT_EQ("RECV 50 -1 19 \"C:\\work\\amp.cir\" 1", line);

  // No requester: nothing is sent.
  IpcReportRunEnd(0, "\"C:\\work\\b.cir\"", 0);

  // After unregistering the hub no longer knows the program: registering
  // again gets the first instance number again.
  SimIpcUnregister();
  EXPECT_FALSE(SimManagerLinked());
  EXPECT_EQ(0u, SimOwnId());
  IpcReportRunEnd(editor.id, "\"C:\\work\\c.cir\"", 2);  // no link: not sent
  ASSERT_TRUE(SimIpcRegister(wnd_, "kstv.ini"));
  EXPECT_STREQ("SorvanAD;0", SimInstanceName());
  Tell(editor, "send 0 13 60 SorvanAD");
  long found = 0;
  EXPECT_EQ(1, std::sscanf(WaitLog(editor, "SENT ").c_str(), "SENT %ld", &found));
  EXPECT_EQ(SimOwnId(), static_cast<DWORD>(found));
  for (const std::string& l : linkhub::ReadLines(editor.log))
    EXPECT_EQ(std::string::npos, l.find("b.cir")) << l;
  for (const std::string& l : linkhub::ReadLines(editor.log))
    EXPECT_EQ(std::string::npos, l.find("c.cir")) << l;
}

// Runs requested by the editor, through the run loop: one whose output file
// the editor holds for writing is refused and reported with end code 2; one
// that runs is reported with end code 0.
TEST_F(SimIpcTest, RunLoopReportsTheEndOfRequestedRunsWithCommand50) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  RunOptionsReset();
  StartupStateReset();
  ASSERT_EQ(0, ProcessRunArgs("-wonly", nullptr));  // a batch: the loop ends with the queue
  ShownDialogsClear();
  dir_.write("work/a.cir", "divider\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.END\n");
  dir_.write("work/b.cir", "divider\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.END\n");
  ASSERT_TRUE(PeerTakes(editor, dir_.win("work/a.out"), 3, 0));
  QueueRun(dir_.win("work/a.cir").c_str(), dir_.win("work/a.out").c_str(), nullptr, nullptr, 3, editor.id);
  QueueRun(dir_.win("work/b.cir").c_str(), dir_.win("work/b.out").c_str(), nullptr, nullptr, 3, editor.id);
  EXPECT_EQ(0, SimRunLoop());
  std::string first = WaitLog(editor, "RECV 50 ");
  std::string second = WaitLog(editor, "RECV 50 ", 10000, 1);
  // The circuit path (quoted by the run loop) and the end code.
  EXPECT_NE(std::string::npos, first.find("\"" + dir_.win("work/a.cir") + "\" ")) << first;
  EXPECT_EQ(" 2", first.substr(first.size() - 2)) << first;
  EXPECT_NE(std::string::npos, second.find(dir_.win("work/b.cir"))) << second;
  EXPECT_EQ(" 0", second.substr(second.size() - 2)) << second;
  bool refused = false;
  for (const ShownDialog& d : ShownDialogs())
    refused = refused || (d.text.find("Unable to open file") != std::string::npos &&
                          d.text.find("a.out") != std::string::npos);
  EXPECT_TRUE(refused) << "no \"Unable to open file\" for a.out";
  EXPECT_TRUE(dir_.exists("work/b.out"));
  gCurrentRun = nullptr;
  FreeRunQueue();
  RunTeardown();
  StartupStateReset();
  RunOptionsReset();
}

TEST(SimIpcNoLink, LibraryIndexRunDoesNotRegister) {
  SetLibIndexRun(true);
  EXPECT_FALSE(SimIpcRegister(nullptr, "kstv.ini"));
  EXPECT_FALSE(SimManagerLinked());
  SetLibIndexRun(false);
}

}  // namespace hub_link_test
}  // namespace
