// MW_LOCATE and the programs started for a find-in-design command, with the
// real hub (quenta) and a peer program (kstv-ipc-peer) registered as the
// schematic editor "Tornvik": the viewer runs in the test's process and
// sends its records to itself through the hub. The peer logs what reaches
// it: the command (code 30), then the message line (code 34).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "noxlume/model/message_item.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/viewer_program.h"
#include "noxlume/view/mwmdi_view.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace app_find_test {

namespace td = kstv::testdriver;
using viewer_program::Record;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

class ViewerFind : public ::testing::Test {
 protected:
  void Start(const std::string& ini) {
    ASSERT_TRUE(std::filesystem::exists(BinDir() + "kstv-ipc-peer")) << "not built: " << BinDir() << "kstv-ipc-peer";
    unsetenv("PARENT");
    viewer_program::PrepareDesktop(dir_, ini);
    dir_.write("d/amp.sch", "");
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = viewer_program::StartViewer({}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the viewer did not register with the hub";
    design_ = dir_.win("d/amp.sch");
    log_ = dir_.host("work/peer.log");
  }
  void TearDown() override {
    if (DWORD peer = IpcFindProgram("Tornvik")) IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(peer));
    viewer_program::ReleaseDesktop(app_);
    children_.EndAll();
  }
  void StartPeer() {
    children_.Spawn({BinDir() + "kstv-ipc-peer", "Tornvik", log_});
    ASSERT_TRUE(td::WaitUntil([&] { return LogHolds("REGISTERED "); }, 10000)) << "the peer did not register";
  }
  std::string Log() {
    std::string all;
    for (const std::string& line : kstv::testing::ReadLines(log_)) all += line + "\n";
    return all;
  }
  bool LogHolds(const std::string& text) { return Log().find(text) != std::string::npos; }
  // An error of the schematic editor's design check, as its reporter
  // writes it: find-in-design command GOTO with the point and page, target
  // "Tornvik" by name (flags 1).
  std::string ErcError(const std::string& text, const std::string& target = "Tornvik") {
    return Record({"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=" + design_, "HLP~=", "SEV~=ERROR", "HID~=0",
                   "TXT~=" + text, "EXT~=\"\"CMD~=~GOTO \"" + design_ + "\" X=120 Y=80 PAGE=1 ~OBJ~=" + design_,
                   "TGT~=" + target, "FLG~=1"});
  }
  void Send(const std::string& record) {
    ASSERT_NE(IpcNotify(kIpcCmdAppText, record.c_str(), HwndFromId(static_cast<DWORD>(IpcOwnId()))), 0);
  }
  CMwmdiDoc* Window() { return app_->FindDesignWindow(dir_.win("d/amp").c_str()); }
  CMwmdiView* List() {
    if (!Window()) return nullptr;
    POSITION pos = Window()->GetFirstViewPosition();
    return dynamic_cast<CMwmdiView*>(Window()->GetNextView(pos));
  }
  // MW_LOCATE: its handler reads TGT from the record's rest, which starts
  // at SEV (or TXT).
  std::string Locate(const std::string& target) {
    return Record({"CMD~=MW_LOCATE", "APP~=Tornvik;1", "DES~=" + design_, "HLP~=", "SEV~=INFO", "TGT~=" + target});
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CMwmdiApp* app_ = nullptr;
  std::string design_, log_;
};

// MW_LOCATE walks from the row after the selection to the first message
// for the target and sends its command, then the message line "ERROR: "
// and its text; a target no later row has stops at the last row, nothing
// sent.
TEST_F(ViewerFind, LocateSendsTheNextMessageForTheTarget) {
  Start("[Kestrava]\nTornvikCMD=drevna\nSorvanCMD=sorvanad\n");
  StartPeer();
  Send(ErcError("Net N1 has one pin", "Sorvan"));
  Send(ErcError("Pin U1.3 is not connected"));
  ASSERT_TRUE(td::WaitUntil([&] { return Window() && Window()->GetMessageCount() == 2; }, 10000));
  Send(Locate("Tornvik"));
  ASSERT_TRUE(td::WaitUntil([&] { return LogHolds("ERROR: Pin U1.3 is not connected"); }, 10000)) << Log();
  const std::string log = Log();
  const std::size_t goTo = log.find("GOTO \"" + design_ + "\" X=120 Y=80 PAGE=1 ");
  const std::size_t line = log.find("RECV 34 ");
  ASSERT_NE(goTo, std::string::npos) << log;
  ASSERT_NE(line, std::string::npos) << log;
  EXPECT_LT(goTo, line) << "the command comes before the message line";
  EXPECT_NE(log.rfind("RECV 30 ", goTo), std::string::npos) << log;
  EXPECT_EQ(List()->GetSelectedRow(), 1);
  // Nothing after the selection is for Tornvik: the last row ends it.
  Send(Locate("Tornvik"));
  td::WaitUntil([&] { return false; }, 300);
  EXPECT_EQ(List()->GetSelectedRow(), 1);
  int commands = 0;
  for (const std::string& l : kstv::testing::ReadLines(log_))
    if (l.find("GOTO ") != std::string::npos) ++commands;
  EXPECT_EQ(commands, 1) << Log();
}

// The target is not running: the hub is asked to start its command (the
// peer, as TornvikCMD names it), and the command follows when the started
// program reports its registration (command 15).
TEST_F(ViewerFind, ATargetNotRunningIsStartedAndGetsTheCommandOnceRegistered) {
  Start("");
  const std::string peerCommand = BinDir() + "kstv-ipc-peer Tornvik " + log_;
  dir_.write("windows/KSTV.INI", "[Kestrava]\nTornvikCMD=" + peerCommand + "\n");
  Send(ErcError("Pin U1.3 is not connected"));
  ASSERT_TRUE(td::WaitUntil([&] { return Window() && Window()->GetMessageCount() == 1; }, 10000));
  Send(Locate("Tornvik"));
  ASSERT_TRUE(td::WaitUntil([&] { return app_->PendingFinds().GetCount() == 1 || LogHolds("RECV 34"); }, 10000))
      << "no start was asked for";
  ASSERT_TRUE(td::WaitUntil([&] { return LogHolds("ERROR: Pin U1.3 is not connected"); }, 20000)) << Log();
  EXPECT_NE(Log().find("GOTO \"" + design_ + "\" X=120 Y=80 PAGE=1 "), std::string::npos) << Log();
  EXPECT_TRUE(app_->PendingFinds().IsEmpty());
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

}  // namespace app_find_test
}  // namespace
