// The real stimulus editor (build/bin/tivak, headless) linked with the real
// hub (quenta) on a desktop of the test's own. This test process registers
// and sends the editor the texts the schematic editor sends; a peer program
// (kstv-ipc-peer) registered as "Tornvik" logs what the editor tells the
// schematic editor, another registered as "Tivak" holds a file. What the
// editor holds is read from the hub's records, its windows through the
// window system, its boxes from its standard error. Libraries are made with
// kstv-stimtool.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace tivak_link_road_test {

namespace td = kstv::testdriver;

class TivakLinkRoad : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    setenv("KSTV_DISPLAY", "headless", 1);
    for (const char* prog : {"tivak", "kstv-stimtool"})
      ASSERT_TRUE(std::filesystem::exists(hub_peer::BinDir() + prog)) << "not built: " << prog;
    StartHubAndRegister();
    ini_ = dir_.host("work/kstv.ini");
    err_ = dir_.host("work/tivak.err");
    dir_.write("work/kstv.ini", "");
  }

  // A library of one stimulus, as kstv-stimtool writes it; its name in
  // the system's form, as the programs give file names to each other and
  // the editor makes them full.
  std::string MakeLibrary(const std::string& name) {
    const std::string path = dir_.host("work/" + name);
    dir_.write("work/" + name, ".STIMULUS S1 SIN( 0 1 1k )\r\n");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "kstv-stimtool", "save", path}, &out, true, 60000), 0)
        << out;
    return dir_.win("work/" + name);
  }

  // Starts the editor with the words after its settings file, standard
  // error to err_; its main window once it registered with the hub.
  HWND StartEditor(const std::vector<std::string>& words) {
    std::vector<std::string> args{"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$KSTV_TIVAK_ERR\" 2>&1",
                                  hub_peer::BinDir() + "tivak", "-i", ini_};
    args.insert(args.end(), words.begin(), words.end());
    setenv("KSTV_TIVAK_ERR", err_.c_str(), 1);
    children_.Spawn(args);
    HWND frame = nullptr;
    EXPECT_TRUE(td::WaitUntil(
        [&] {
          const std::vector<HWND> found = td::FindWindows("TivakWnd", nullptr);
          frame = found.empty() ? nullptr : found.front();
          return frame != nullptr && IsSuiteProgram(IdFromHwnd(frame));
        },
        30000))
        << "the stimulus editor did not come up and register";
    return frame;
  }


  // The titles of the editor's plot windows.
  static std::vector<std::string> PlotTitles() {
    std::vector<std::string> titles;
    for (HWND w : td::FindWindows("PWplot", nullptr)) {
      char text[300] = "";
      GetWindowText(w, text, sizeof text);
      titles.push_back(text);
    }
    return titles;
  }

  std::string ini_, err_;
};

// A command file opens b.stl at start; the texts then received open,
// save and close a.stl. Each open holds its file in mode 2 (the read's
// mode 1 is given back); a save leaves mode 2 held; a close gives it back.
// Only the received open is announced to the schematic editor: the
// announcements of one sender's texts arrive in order, so a notice for
// b.stl would have come before a.stl's.
TEST_F(TivakLinkRoad, ReceivedTextsOpenSaveAndCloseWithTheirHoldsAndOnlyTheReceivedOpenIsAnnounced) {
  kstv::testing::Watchdog dog(180);
  const DWORD schematic = StartPeer();
  ASSERT_NE(schematic, 0u);
  const std::string a = MakeLibrary("a.stl");
  const std::string b = MakeLibrary("b.stl");
  dir_.write("work/run1.cmd", "File Open\n" + b + "\nOK\n");
  HWND frame = StartEditor({"-c", dir_.host("work/run1")});
  ASSERT_NE(frame, nullptr);
  const DWORD editor = IdFromHwnd(frame);
  ASSERT_TRUE(td::WaitUntil([&] { return hub_peer::HeldModes(b, editor) == 2; }, 30000)) << "b.stl is not held open";

  IpcNotify(kIpcCmdAppText, ("File Open\n" + a + "\nOK").c_str(), frame);
  std::vector<std::string> notices;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        notices = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
        return !notices.empty();
      },
      30000))
      << "nothing was announced";
  EXPECT_EQ(notices, (std::vector<std::string>{"OKtoAddStimuli " + a}));
  EXPECT_EQ(hub_peer::HeldModes(a, editor), 2);
  EXPECT_TRUE(td::WaitUntil([] { return PlotTitles().size() == 2; }, 30000));

  // The save writes a.stl again (its time, set an hour back, moves on),
  // and the window keeps holding it.
  const std::string onDisk = dir_.host("work/a.stl");
  std::filesystem::last_write_time(onDisk, std::filesystem::last_write_time(onDisk) - std::chrono::hours(1));
  const auto aged = std::filesystem::last_write_time(onDisk);
  IpcNotify(kIpcCmdAppText, ("File Save\n" + a + "\nOK").c_str(), frame);
  ASSERT_TRUE(td::WaitUntil([&] { return std::filesystem::last_write_time(onDisk) != aged; }, 30000))
      << "a.stl was not written";
  EXPECT_TRUE(td::WaitUntil([&] { return hub_peer::HeldModes(a, editor) == 2; }, 30000));

  IpcNotify(kIpcCmdAppText, ("File Close\n" + a + "\nOK").c_str(), frame);
  EXPECT_TRUE(td::WaitUntil([&] { return hub_peer::HeldModes(a, editor) == 0; }, 30000)) << "a.stl is still held";
  EXPECT_EQ(hub_peer::HeldModes(b, editor), 2);
  EXPECT_TRUE(td::WaitUntil([] { return PlotTitles() == std::vector<std::string>{"b.stl"}; }, 30000));
  EXPECT_EQ(hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText).size(), 1u);
}

// A received File New with a name that does not exist yet opens it through
// File Open, which writes the empty library at once, so that the file is
// there when the schematic editor refers to it; both announce it.
TEST_F(TivakLinkRoad, AReceivedFileNewOfANewNameWritesItAtOnceAndAnnouncesIt) {
  kstv::testing::Watchdog dog(180);
  const DWORD schematic = StartPeer();
  ASSERT_NE(schematic, 0u);
  HWND frame = StartEditor({});
  ASSERT_NE(frame, nullptr);
  const std::string path = dir_.win("work/new.stl");
  IpcNotify(kIpcCmdAppText, ("File New\n" + path + "\nOK\nStimulus New\nCLK clock\nOK").c_str(), frame);
  std::vector<std::string> notices;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        notices = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
        return notices.size() >= 2;
      },
      30000));
  EXPECT_EQ(notices, (std::vector<std::string>{"OKtoAddStimuli " + path, "OKtoAddStimuli " + path}));
  ASSERT_TRUE(std::filesystem::exists(dir_.host("work/new.stl")));
  EXPECT_NE(dir_.read("work/new.stl").find("\n* by Stimulus Editor -- "), std::string::npos);
  EXPECT_EQ(hub_peer::HeldModes(path, IdFromHwnd(frame)), 2);
  EXPECT_TRUE(td::WaitUntil([] { return PlotTitles() == std::vector<std::string>{"new.stl"}; }, 30000));

  // When File New's answer line ends the text, the inner open has no
  // received text left to count as: only File New announces, and File New
  // writes the file. (The next
  // text's notice shows that nothing more came before it.)
  const std::string other = dir_.win("work/other.stl");
  IpcNotify(kIpcCmdAppText, ("File New\n" + other + "\nOK").c_str(), frame);
  IpcNotify(kIpcCmdAppText, ("File Open\n" + path + "\nOK").c_str(), frame);
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        notices = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
        return notices.size() >= 4;
      },
      30000));
  EXPECT_EQ(std::vector<std::string>(notices.begin() + 2, notices.end()),
            (std::vector<std::string>{"OKtoAddStimuli " + other, "OKtoAddStimuli " + path}));
  // Still written before it was announced.
  EXPECT_TRUE(std::filesystem::exists(dir_.host("work/other.stl")));
}

// Another program registered as "Tivak" (a second stimulus editor) writes
// c.stl: a received File Open warns with text 8004 naming it, and no window
// opens; the editor holds nothing of c.stl.
TEST_F(TivakLinkRoad, AReceivedOpenOfAFileAnotherEditorHoldsWarnsAndOpensNoWindow) {
  kstv::testing::Watchdog dog(180);
  const std::string c = MakeLibrary("c.stl");
  peerLog_ = dir_.host("work/holder.log");
  const DWORD holder = StartPeerAs("Tivak", peerLog_);
  ASSERT_NE(holder, 0u);
  PeerRequests(holder, c);  // mode 3
  HWND frame = StartEditor({});
  ASSERT_NE(frame, nullptr);
  IpcNotify(kIpcCmdAppText, ("File Open\n" + c + "\nOK").c_str(), frame);
  const std::string box = "Requested File '" + c + "' is already locked for use by Tivak -> OK";
  std::string err;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        err = dir_.read("work/tivak.err");
        return err.find(box) != std::string::npos;
      },
      30000))
      << err;
  EXPECT_TRUE(PlotTitles().empty());
  EXPECT_EQ(hub_peer::HeldModes(c, IdFromHwnd(frame)), 0);
}

// The texts the schematic editor sends for a stimulus port without a
// stimulus (schematic/commands/tests/stimulus_commands_test.cpp checks
// them on its side): "File New" of the design's library, then "Stimulus
// New" with the port's name and STIM. The library is written at once, the
// schematic editor is told twice (the inner open, then the new file), no
// box is shown, and the plot shows the port's row, as the save's display
// block says. A bus port's "S1[8] bus" makes an 8-bit bus.
TEST_F(TivakLinkRoad, ANewStimulusForAPortIsMadeAndShownWithoutAQuestion) {
  kstv::testing::Watchdog dog(180);
  const DWORD schematic = StartPeer();
  ASSERT_NE(schematic, 0u);
  HWND frame = StartEditor({});
  ASSERT_NE(frame, nullptr);
  const std::string b = dir_.win("work/b.stl"), c = dir_.win("work/c.stl");
  IpcNotify(kIpcCmdAppText, ("File New\n" + b + "\nOK\nStimulus New\nS1 STIM\nOK").c_str(), frame);
  std::vector<std::string> notices;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        notices = hub_peer::ReceivedTexts(peerLog_, kIpcCmdAppText);
        return notices.size() >= 2;
      },
      30000));
  EXPECT_EQ(notices, (std::vector<std::string>{"OKtoAddStimuli " + b, "OKtoAddStimuli " + b}));
  EXPECT_TRUE(std::filesystem::exists(dir_.host("work/b.stl")));
  IpcNotify(kIpcCmdAppText, ("File Save\n" + b + "\nOK").c_str(), frame);
  EXPECT_TRUE(td::WaitUntil([&] { return dir_.read("work/b.stl").find(";! S1 Digital") != std::string::npos; }, 30000))
      << dir_.read("work/b.stl");

  // The file as it is on disk, empty while it is not there.
  auto onDisk = [this](const char* name) {
    return std::filesystem::exists(dir_.host(name)) ? dir_.read(name) : std::string();
  };
  IpcNotify(kIpcCmdAppText, ("File New\n" + c + "\nOK\nStimulus New\nS1[8] bus\nOK\nFile Save\n" + c + "\nOK").c_str(),
            frame);
  EXPECT_TRUE(td::WaitUntil([&] { return onDisk("work/c.stl").find(";! S1 Digital") != std::string::npos; }, 30000))
      << onDisk("work/c.stl");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "kstv-stimtool", "events", c, "S1"}, &out, true, 60000), 0)
      << out;
  // One value of eight bits, all 0, at time 0.
  EXPECT_EQ(out, "0 00000000\n");
  EXPECT_EQ(dir_.read("work/tivak.err").find("message box"), std::string::npos) << dir_.read("work/tivak.err");
}

}  // namespace tivak_link_road_test
}  // namespace
