// The stimulus editor's file holds on the real hub (quenta), read back from
// the hub's records after every step: this test process registers and takes
// the holds itself; a peer program (kstv-ipc-peer) holds files as the other
// program. Each expected hold follows the mode table (1 read, 2 open, 3
// write) and the hub's rule that a mode is refused while another record
// holds one of its bits (readers in mode 1 alone share).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"
#include "tivak/commands/file_locks.h"

namespace {
namespace file_locks_test {

namespace td = kstv::testdriver;

class StimFileLocks : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    StartHubAndRegister();
    self_ = static_cast<DWORD>(IpcOwnId());
    a_ = dir_.host("work/a.stl");
    b_ = dir_.host("work/b.stl");
  }

  int Mine(const std::string& path) const { return hub_peer::HeldModes(path, self_); }

  // The warning box as the test driver logs it (the suite's warning box
  // has the system's caption).
  static std::string Locked(const std::string& path, const std::string& holder) {
    return "Error|Requested File '" + path + "' is already locked for use by " + holder;
  }

  DWORD self_ = 0;
  std::string a_, b_;
};

TEST_F(StimFileLocks, OpenSaveAndCloseTakeAndGiveBackTheModesInTurn) {
  // Opening: 1 while read, then 2 while open; a failed read holds nothing.
  ASSERT_TRUE(stimLockForRead(a_.c_str(), true));
  EXPECT_EQ(Mine(a_), 1);
  stimEndRead(a_.c_str(), true);
  EXPECT_EQ(Mine(a_), 2);
  ASSERT_TRUE(stimLockForRead(b_.c_str(), true));
  stimEndRead(b_.c_str(), false);
  EXPECT_EQ(Mine(b_), 0);

  // Saving under the own name: 2 given back, 3 while written, 2 again,
  // also after a failed write (the window keeps the file).
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(stimLockForSave(a_.c_str()));
    EXPECT_EQ(Mine(a_), 3);
    stimEndSave(a_.c_str());
    EXPECT_EQ(Mine(a_), 2);
  }

  // Closing the last window gives mode 2 back.
  stimReleaseOpenFile(a_.c_str());
  EXPECT_EQ(Mine(a_), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(StimFileLocks, ASaveUnderANewNameMovesTheOpenHoldToTheNewFile) {
  struct Case {
    const char* what;
    bool written;
    int newAfter, previousAfter;
  } cases[] = {
      // Written: the window has b.stl now; nothing of a.stl stays held
      // (it used to stay held in mode 2 until the program ended).
      {"written", true, 2, 0},
      // Not written: the window keeps a.stl, b.stl is free again.
      {"not written", false, 0, 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(stimLockForRead(a_.c_str(), true));
    stimEndRead(a_.c_str(), true);
    ASSERT_TRUE(stimLockForSaveAs(b_.c_str(), a_.c_str())) << c.what;
    EXPECT_EQ(Mine(b_), 3) << c.what;
    EXPECT_EQ(Mine(a_), 3) << c.what << ": mode 1 on the previous file beside its mode 2";
    stimEndSaveAs(b_.c_str(), a_.c_str(), c.written);
    EXPECT_EQ(Mine(b_), c.newAfter) << c.what;
    EXPECT_EQ(Mine(a_), c.previousAfter) << c.what;
    stimReleaseOpenFile(a_.c_str());
    stimReleaseOpenFile(b_.c_str());
  }

  // A window without a file, and a new name that is the window's own (the
  // own-name save: its own mode 2 would refuse the mode 1 request).
  ASSERT_TRUE(stimLockForSaveAs(b_.c_str(), ""));
  stimEndSaveAs(b_.c_str(), "", true);
  EXPECT_EQ(Mine(b_), 2);
  ASSERT_TRUE(stimLockForSaveAs(b_.c_str(), b_.c_str()));
  EXPECT_EQ(Mine(b_), 3);
  stimEndSaveAs(b_.c_str(), b_.c_str(), true);
  EXPECT_EQ(Mine(b_), 2);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(StimFileLocks, ARefusedRequestNamesTheHolderAndLeavesNothingTheStepTook) {
  const DWORD peer = StartPeer();  // registered as "Tornvik"
  ASSERT_NE(peer, 0u);

  // The peer writes a.stl: the open reads nothing, quietly when asked to.
  PeerRequests(peer, a_, 20, 3);
  EXPECT_FALSE(stimLockForRead(a_.c_str(), false));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_FALSE(stimLockForRead(a_.c_str(), true));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{Locked(a_, "Tornvik")}));
  EXPECT_EQ(Mine(a_), 0);

  // The window shows a.stl without holding it (its mode 2 was refused at
  // the open); a save under b.stl takes mode 3 on b.stl, is refused mode 1
  // on a.stl, and gives b.stl back (it used to stay held in mode 3).
  td::ClearMessageBoxLog();
  EXPECT_FALSE(stimLockForSaveAs(b_.c_str(), a_.c_str()));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{Locked(a_, "Tornvik")}));
  EXPECT_EQ(Mine(b_), 0);
  EXPECT_EQ(Mine(a_), 0);

  // The peer holds b.stl: a save under it is refused at once; the window's
  // own a.stl keeps its hold.
  PeerRequests(peer, a_, 22, 3);
  ASSERT_TRUE(stimLockForRead(a_.c_str(), true));
  stimEndRead(a_.c_str(), true);
  PeerRequests(peer, b_, 20, 3);
  td::ClearMessageBoxLog();
  EXPECT_FALSE(stimLockForSaveAs(b_.c_str(), a_.c_str()));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{Locked(b_, "Tornvik")}));
  EXPECT_EQ(Mine(a_), 2);

  // The peer reads a.stl (readers in mode 1 share with mode 2): a save
  // under the own name is refused mode 3 and holds a.stl again in mode 2
  // (it used to leave the open, perhaps changed, file unheld).
  PeerRequests(peer, a_, 20, 1);
  td::ClearMessageBoxLog();
  EXPECT_FALSE(stimLockForSave(a_.c_str()));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{Locked(a_, "Tornvik")}));
  EXPECT_EQ(Mine(a_), 2);
  EXPECT_EQ(hub_peer::HeldModes(a_, peer), 1);
}

TEST_F(StimFileLocks, TheHolderIsNamedByItsProgramNameOfAtMostTwentyCharacters) {
  // The hub answers the instance names "Tivak;0" and
  // "StimulusEditorCopyNumberTwo;0"; the warning shows the program name,
  // cut to the 20 characters the editor asks for.
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {{"Tivak", "Tivak"}, {"StimulusEditorCopyNumberTwo", "StimulusEditorCopyNu"}};
  int n = 0;
  for (const Case& c : cases) {
    peerLog_ = dir_.host("work/peer" + std::to_string(++n) + ".log");
    const DWORD peer = StartPeerAs(c.name, peerLog_);
    ASSERT_NE(peer, 0u);
    const std::string path = dir_.host("work/c" + std::to_string(n) + ".stl");
    PeerRequests(peer, path, 20, 3);
    EXPECT_EQ(stimLockHolderName(peer), c.shown);
    td::ClearMessageBoxLog();
    EXPECT_FALSE(stimLockForRead(path.c_str(), true)) << c.name;
    EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{Locked(path, c.shown)}));
  }
  EXPECT_EQ(stimLockHolderName(0), "");
}

TEST_F(StimFileLocks, TheSchematicEditorIsToldTheOpenedFileWhenItIsRegistered) {
  // Without the schematic editor nothing is sent and nothing is shown.
  stimNotifyStimuliFile(a_.c_str());
  EXPECT_TRUE(td::MessageBoxLog().empty());

  const DWORD peer = StartPeer();  // registered as "Tornvik"
  ASSERT_NE(peer, 0u);
  stimNotifyStimuliFile(a_.c_str());
  stimNotifyStimuliFile("");
  std::vector<std::string> got;
  td::WaitUntil(
      [&] {
        got = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
        return got.size() >= 2;
      },
      10000);
  EXPECT_EQ(got, (std::vector<std::string>{"OKtoAddStimuli " + a_, "OKtoAddStimuli "}));
}

}  // namespace file_locks_test
}  // namespace
