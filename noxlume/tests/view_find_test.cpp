// Find in design against the real hub (quenta) and test peers
// (kstv-ipc-peer) on a desktop of the test's own; the viewer runs in this
// process and registers as "Noxlume". The peers log what they receive:
// the command (code 30) and the message line (code 34) a find sends, the
// program holding the message's file taking the command, and a target
// that is not running started from its ini command and served once it
// registers.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "common/ipcclient.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/view_fixture.h"
#include "platform/testing/processes.h"

namespace kstv::noxlume_test {
namespace {

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

struct Peer {
  std::string log;
  DWORD id = 0;
};

class ViewFind : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    children.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
  }
  void TearDown() override {
    ViewTest::TearDown();
    children.EndAll();
    DesktopReset();
  }

  // The first log line of the peer that begins with prefix ("" when none
  // came within 10 s; a failure says which).
  std::string WaitLine(const std::string& log, const std::string& prefix) {
    std::string found;
    const bool ok = td::WaitUntil(
        [&] {
          for (const std::string& l : kstv::testing::ReadLines(log))
            if (l.rfind(prefix, 0) == 0) {
              found = l;
              return true;
            }
          return false;
        },
        10000);
    EXPECT_TRUE(ok) << "no line beginning \"" << prefix << "\" in " << log << " within 10 s";
    return found;
  }
  Peer StartPeer(const std::string& name) {
    Peer p;
    p.log = dir.host("work/" + name + ".log");
    lastPeerPid = children.Spawn({BinDir() + "kstv-ipc-peer", name, p.log});
    std::string line = WaitLine(p.log, "REGISTER");
    unsigned long id = 0;
    if (std::sscanf(line.c_str(), "REGISTERED %lx", &id) == 1) p.id = static_cast<DWORD>(id);
    EXPECT_NE(p.id, 0u) << name << " did not register: " << line;
    return p;
  }
  // The texts of one command code the peer received, in order.
  static std::vector<std::string> Received(const std::string& log, int code) {
    std::vector<std::string> out;
    for (const std::string& l : kstv::testing::ReadLines(log)) {
      int command = 0, capacity = 0, offset = 0;
      std::size_t length = 0;
      if (std::sscanf(l.c_str(), "RECV %d %d %zu %n", &command, &capacity, &length, &offset) == 3 &&
          command == code && l.compare(static_cast<std::size_t>(offset), 5, "peer:") != 0)
        out.push_back(l.substr(static_cast<std::size_t>(offset)));
    }
    return out;
  }
  CMessageItem* AddFindable(const std::string& target, int flags) {
    CMessageItem* item = Add(2, "Pin 3 of U1 is unconnected", "", "Drevna;0");
    item->m_strTarget = target.c_str();
    item->m_strCommand = "GOTO \"design\" X=120 Y=40 PAGE=1";
    item->m_strObject = object.c_str();
    item->m_nFlags = flags;
    return item;
  }

  kstv::testing::ChildProcesses children;
  pid_t lastPeerPid = -1;  // the last peer started
  std::string object = dir.win("d/amp.sch");
};

TEST_F(ViewFind, ARunningTargetGetsTheCommandThenTheMessageLine) {
  Start();
  ASSERT_GT(IpcOwnId(), 0) << "the viewer did not register with the hub";
  Peer tornvik = StartPeer("Tornvik");
  Open(object);
  AddFindable("Tornvik", 1);
  Add(0, "no target here");
  view->SelectRow(0);
  view->SendMessage(WM_COMMAND, ID_MW_FIND_IN_DESIGN);
  WaitLine(tornvik.log, "RECV 34");
  EXPECT_EQ(Received(tornvik.log, 30), (std::vector<std::string>{"GOTO \"design\" X=120 Y=40 PAGE=1"}));
  // The line is "%s: %s" with the severity word and the text.
  EXPECT_EQ(Received(tornvik.log, 34), (std::vector<std::string>{"ERROR: Pin 3 of U1 is unconnected"}));
  // MW_LOCATE's restriction: the target compared without case; another
  // target, or a message without one, sends nothing.
  EXPECT_TRUE(view->FindInDesign("tornvik"));
  EXPECT_FALSE(view->FindInDesign("Drevna"));
  view->SelectRow(1);
  EXPECT_FALSE(view->FindInDesign("Tornvik"));
  EXPECT_FALSE(view->FindInDesign(nullptr));
  view->SelectRow(0);
  ASSERT_TRUE(td::WaitUntil([&] { return Received(tornvik.log, 34).size() == 2; }, 10000))
      << "the second find did not reach Tornvik";
  // A double click on the row, and Enter, find it too.
  RECT r{};
  ASSERT_TRUE(view->GetListCtrl().GetItemRect(0, &r, LVIR_BOUNDS));
  PostMessage(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, (r.top + r.bottom) / 2));
  td::RunUntilIdle();
  ASSERT_TRUE(td::WaitUntil([&] { return Received(tornvik.log, 34).size() == 3; }, 10000))
      << "the double click did not reach Tornvik";
  td::SendKey(List(), VK_RETURN, '\r');
  td::RunUntilIdle();
  ASSERT_TRUE(td::WaitUntil([&] { return Received(tornvik.log, 34).size() == 4; }, 10000))
      << "Enter did not reach Tornvik";
  EXPECT_EQ(Received(tornvik.log, 30).size(), 4u);
}

TEST_F(ViewFind, ATargetThatCannotBeReachedIsReportedUnderItsStartCommand) {
  Ini("Kestrava", "TornvikCMD", "tornvik.exe /s");
  Start();
  Peer tornvik = StartPeer("Tornvik");
  // Gone without unregistering: the hub still names it, but nothing can
  // be posted to it.
  ASSERT_EQ(kill(lastPeerPid, SIGKILL), 0);
  ASSERT_TRUE(td::WaitUntil([&] { return waitpid(lastPeerPid, nullptr, WNOHANG) == lastPeerPid; }, 10000));
  Open(object);
  AddFindable("Tornvik", 1);
  view->SelectRow(0);
  EXPECT_TRUE(view->FindInDesign(nullptr));
  if (IpcFindProgram("Tornvik") == 0) GTEST_SKIP() << "the hub forgot the program that died";
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().back(), "tornvik.exe /s|Can't access application");
}

TEST_F(ViewFind, WithoutTheByNameFlagTheProgramHoldingTheFileGetsTheCommand) {
  Start();
  Peer tornvik = StartPeer("Tornvik");
  Peer holder = StartPeer("Sendrik");
  const std::string hold = "peer:send 0 " + std::to_string(kIpcCmdRequestFile) + " 0 \"" + object + "\" 1";
  ASSERT_NE(IpcNotify(kIpcCmdAppText, hold.c_str(), HwndFromId(holder.id)), 0);
  EXPECT_EQ(WaitLine(holder.log, "SENT"), "SENT 0 0 ") << "Sendrik was not granted the file";
  Open(object);
  AddFindable("Tornvik", 0);
  view->SelectRow(0);
  EXPECT_TRUE(view->FindInDesign(nullptr));
  WaitLine(holder.log, "RECV 34");
  EXPECT_EQ(Received(holder.log, 30), (std::vector<std::string>{"GOTO \"design\" X=120 Y=40 PAGE=1"}));
  EXPECT_TRUE(Received(tornvik.log, 30).empty());
}

TEST_F(ViewFind, ATargetNotRunningIsStartedAndServedWhenItRegisters) {
  // The start command: the program in double quotes, then its arguments
  // (the peer's name and log, and /y, which the peer gives back as its
  // reply text).
  const std::string log = dir.host("work/started.log");
  Ini("Kestrava", "KvornCMD", "\"" + BinDir() + "kstv-ipc-peer\" KvornikA " + log + " /y");
  Start();
  Open(object);
  AddFindable("Kvorn", 1);
  view->SelectRow(0);
  EXPECT_TRUE(view->FindInDesign(nullptr));
  EXPECT_EQ(app->PendingFinds().GetCount(), 1u);
  const std::string line = WaitLine(log, "RECV 34");
  EXPECT_EQ(line.substr(line.rfind(' ', line.find(':')) + 1), "ERROR: Pin 3 of U1 is unconnected");
  EXPECT_EQ(Received(log, 30), (std::vector<std::string>{"GOTO \"design\" X=120 Y=40 PAGE=1"}));
  EXPECT_TRUE(app->PendingFinds().IsEmpty());
  // The program got its arguments as the command line gave them.
  DWORD started = IpcFindProgram("KvornikA");
  ASSERT_NE(started, 0u);
  char reply[64] = "";
  int size = sizeof reply;
  IpcSend(kIpcCmdAppText, "who", HwndFromId(started), reply, &size);
  EXPECT_STREQ(reply, "/y");
}

TEST_F(ViewFind, AMissingStartCommandIsReportedAndTheStartStillAsked) {
  Start();
  Open(object);
  AddFindable("Nobody", 1);
  view->SelectRow(0);
  EXPECT_TRUE(view->FindInDesign(nullptr));
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().back(), "KSTV.INI Configuration Problem|No entry for NobodyCMD!");
  EXPECT_EQ(app->PendingFinds().GetCount(), 1u);
}

}  // namespace
}  // namespace kstv::noxlume_test
