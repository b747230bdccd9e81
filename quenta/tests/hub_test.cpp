// The hub program with real suite programs: quenta and kstv-ipc-peer run as
// separate processes on a desktop of the test's own. The test process is a
// suite program too where it needs to send (it registers as "HubTest").
//
// Synchronisation is on the peers' log files and on process ends; every
// wait has a bound and says what did not arrive. The hub's sweep runs on
// its real 4000 ms timer (the hub is another process), so the waits that
// depend on it are bounded at 10 s.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ipcclient.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/watchdog.h"
#include "platform/testing/processes.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

extern char** environ;

namespace {
namespace hub_test {

using Clock = std::chrono::steady_clock;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

using kstv::testing::ReadLines;

std::string Hex(DWORD id) {
  char b[16];
  std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(id));
  return b;
}

// Polls cond (pumping this process's messages) until it holds or ms pass.
bool WaitFor(const std::function<bool()>& cond, int ms) { return kstv::testdriver::WaitUntil(cond, ms); }

using kstv::testing::Watchdog;

// The test process as a suite program: a window and a client.
std::vector<std::string> g_received;
class TestClient : public CIpcClient {
 public:
  TestClient(HWND wnd, char* answer, int cap) : CIpcClient("HubTest", wnd, answer, cap, FALSE) {}
  int OnMessage(int command, IpcRecord* record) override {
    g_received.push_back(std::to_string(command) + " " + record->Text());
    if (record->Capacity() > 0) record->WriteReply("reply:HubTest");
    return 1;
  }
};
TestClient* g_client = nullptr;

LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    int r = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Peer {
  pid_t pid = -1;
  std::string log;
  DWORD id = 0;
  std::string instance;
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinDir().empty()) << "cannot tell where the built programs are (set KSTV_BINARY_DIR)";
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    g_received.clear();
  }

  void TearDown() override {
    delete g_client;  // unregisters and unmaps the pool
    g_client = nullptr;
    IpcUnmapPool();   // mapped by hand for raw sends
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  pid_t Spawn(const std::vector<std::string>& args) { return children_.Spawn(args); }

  // Starts quenta and waits for its hidden window.
  pid_t StartHub(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{BinDir() + "quenta"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_t pid = Spawn(args);
    EXPECT_TRUE(WaitFor([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window (\"KSTVDesignWnd\", \"Duzodu Radovad\") did not appear within 10 s";
    return pid;
  }

  // Starts a peer and waits until it logged its registration.
  Peer StartPeer(const std::string& name) {
    Peer p;
    p.log = dir_.host("work/peer" + std::to_string(children_.Count()) + ".log");
    p.pid = Spawn({BinDir() + "kstv-ipc-peer", name, p.log});
    std::string line;
    bool ok = WaitFor(
        [&] {
          for (const std::string& l : ReadLines(p.log))
            if (l.rfind("REGISTER", 0) == 0) {
              line = l;
              return true;
            }
          return false;
        },
        10000);
    EXPECT_TRUE(ok) << name << " did not log its registration within 10 s";
    char inst[200] = "";
    unsigned long id = 0;
    if (std::sscanf(line.c_str(), "REGISTERED %lx %199s", &id, inst) == 2) {
      p.id = static_cast<DWORD>(id);
      p.instance = inst;
    }
    return p;
  }

  // Registers this test process as a suite program.
  void BecomeClient() {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.lpszClassName = "HubTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("HubTestWnd", "HubTest", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
    char answer[64] = "";
    g_client = new TestClient(wnd_, answer, sizeof answer);
    ASSERT_GT(IpcOwnId(), 0) << "the test process could not register with the hub";
    ASSERT_STREQ(answer, "HubTest;0");
  }

  // Waits for a log line of the peer that begins with prefix.
  std::string WaitLine(const Peer& p, const std::string& prefix, int ms = 10000) {
    std::string found;
    bool ok = WaitFor(
        [&] {
          for (const std::string& l : ReadLines(p.log))
            if (l.rfind(prefix, 0) == 0) {
              found = l;
              return true;
            }
          return false;
        },
        ms);
    EXPECT_TRUE(ok) << "no line beginning \"" << prefix << "\" in " << p.log << " within " << ms << " ms";
    return found;
  }

  bool Exited(pid_t pid, int ms) {
    return WaitFor([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, ms);
  }

  // Free flags of the shared block, read by Python's struct module from the
  // block's backing file: the count of flags that are 1 among flags 0..63.
  // With dumpSlot0 the header of slot 0 (offset 64) follows on a second line.
  std::vector<std::string> PythonReadBlock() {
    const std::string block = DesktopObjectPath(kIpcBlockName);
    const std::string script = dir_.host("work/block.py");
    {
      std::ofstream py(script);
      py << "import struct, sys\n"
            "data = open(sys.argv[1], 'rb').read()\n"
            "flags = struct.unpack('<64B', data[0:64])\n"
            "print(sum(1 for f in flags if f == 1), len(data))\n"
            "t, s, r, l, k = struct.unpack('<IIiiI', data[64:84])\n"
            "text = data[84:1084].split(b'\\0')[0].decode('latin-1')\n"
            "print('%x %x %d %d %d %s' % (t, s, r, l, k, text))\n";
    }
    const std::string out = dir_.host("work/block.out");
    // Debian's interpreter when present (a version manager's shim on PATH
    // costs a second a call).
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string cmd = python + " '" + script + "' '" + block + "' > '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "python3 could not read " << block;
    return ReadLines(out);
  }
  void ExpectAllSlotsFree(const char* after) {
    std::vector<std::string> lines;
    bool ok = WaitFor(
        [&] {
          lines = PythonReadBlock();
          return !lines.empty() && lines[0] == "64 65600";
        },
        5000);
    EXPECT_TRUE(ok) << "after " << after << " the block reads \"" << (lines.empty() ? "" : lines[0])
                    << "\" (free flags, size), expected \"64 65600\"";
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  HWND wnd_ = nullptr;
};

// Sends a record by hand to a window, as any program could: here a
// registration with another protocol version.
LRESULT RawSend(HWND to, int command, const char* text, DWORD sender) {
  UINT msg = RegisterWindowMessage(kIpcMessageName);
  if (!IpcMapPool()) return -99;
  IpcSlot slot = IpcAllocSlot();
  if (!slot) return -98;
  slot.SetTarget(0);
  slot.SetSender(sender);
  slot.SetReplySize(60);
  slot.SetLongTextLength(0);
  slot.SetLink(0);
  slot.SetText(text);
  LRESULT r = SendMessage(to, msg, static_cast<WPARAM>(command), IpcSlotOffset(slot));
  IpcFreeSlot(slot);
  return r;
}

TEST_F(HubTest, ProgramsRegisterWithInstanceNumbersAndAnotherVersionIsRefused) {
  Watchdog dog(90);
  pid_t hub = StartHub();
  // A second hub on the same desktop ends at once.
  pid_t second = Spawn({BinDir() + "quenta"});
  EXPECT_TRUE(Exited(second, 10000)) << "a second quenta did not end within 10 s";

  Peer t = StartPeer("Tornvik");
  Peer z = StartPeer("Zovad");
  Peer z2 = StartPeer("Zovad");
  EXPECT_EQ(t.instance, "Tornvik;0");
  EXPECT_EQ(z.instance, "Zovad;0");
  EXPECT_EQ(z2.instance, "Zovad;1");
  EXPECT_NE(t.id, 0u);

  dog.Stage("registration with version 117706");
  HWND hubWnd = IpcFindHubWindow();
  ASSERT_NE(hubWnd, nullptr);
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdRegister, "Ulm 117706", 0x5151), 0) << "version 117706 was accepted";
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdFindProgram, "Ulm", 0x5151), 0);
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdFindProgram, "Zovad;1", 0x5151), static_cast<LRESULT>(z2.id));
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdAppText, "QUENTA_ANY_APPS_RUNNING", 0x5151), 3);
  // Starting programs and setting the environment need a registered sender.
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdSetEnvironment, "KSTV_X=1", 0x5151), -1);
  EXPECT_EQ(RawSend(hubWnd, kIpcCmdStartProgram, "1 \"C:\\\" /bin/true", 0x5151), 5);
  EXPECT_EQ(waitpid(hub, nullptr, WNOHANG), 0) << "the hub ended";
  ExpectAllSlotsFree("the registrations");

  // Without "-V" the main dialog stays hidden.
  HWND mainWnd = FindWindow(kDialogClassName, "Application Manager");
  ASSERT_NE(mainWnd, nullptr) << "no main dialog of the hub";
  EXPECT_FALSE(IsWindowVisible(mainWnd));

  // "&Activity..." (1000) shows the activity dialog. (Its lines are checked
  // in one process: another process's child windows are not reachable.)
  dog.Stage("activity dialog");
  HWND activity = FindWindow(kDialogClassName, "Application Activity");
  ASSERT_NE(activity, nullptr) << "no activity dialog of the hub";
  EXPECT_FALSE(IsWindowVisible(activity));
  SendMessage(mainWnd, WM_COMMAND, 1000, 0);
  EXPECT_TRUE(IsWindowVisible(activity));

  // Close requests are ignored while programs are registered (sent, so they
  // have been handled when the calls return).
  dog.Stage("close requests");
  SendMessage(mainWnd, WM_CLOSE, 0, 0);
  SendMessage(hubWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(waitpid(hub, nullptr, WNOHANG), 0) << "the hub ended on a close request";
  EXPECT_TRUE(IsWindow(mainWnd));
  EXPECT_EQ(IpcFindHubWindow(), hubWnd);
}

TEST_F(HubTest, VisibleSwitchShowsTheMainDialog) {
  Watchdog dog(60);
  StartHub({"/v"});
  HWND mainWnd = FindWindow(kDialogClassName, "Application Manager");
  ASSERT_NE(mainWnd, nullptr) << "no main dialog of the hub";
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(mainWnd) != FALSE; }, 5000))
      << "with /v the main dialog is not visible";
}

// On an X screen (no KSTV_DISPLAY) "-V" shows the main dialog there: its
// caption bar (19 pixels, the active caption colour) with the Close box at
// its right end, the dialog's face below.
TEST_F(HubTest, OnTheScreenTheVisibleSwitchShowsTheDialogWithItsCaptionBar) {
  Watchdog dog(90);
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xwd = kstv::testing::FindTool("xwd");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xwd.empty(), "xwd (x11-apps)");
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  unsetenv("KSTV_DISPLAY");
  StartHub({"-V"});
  // COLORREF is 0x00BBGGRR, a dump's pixel 0xRRGGBB.
  auto rgb = [](COLORREF c) {
    return static_cast<unsigned>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  };
  const unsigned caption = rgb(GetSysColor(COLOR_ACTIVECAPTION)), face = rgb(GetSysColor(COLOR_BTNFACE));
  unsigned left = 0, below = 0, close = 0;
  bool shown = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shown && std::chrono::steady_clock::now() < end) {
    std::string dump;
    int width = 0, height = 0;
    if (kstv::testing::RunCapture({xwd, "-name", "Application Manager", "-silent", "-display", x.name()}, &dump) ==
            0 &&
        kstv::testing::XwdSize(dump, &width, &height) && height > 30) {
      kstv::testing::XwdPixel(dump, 1, 1, &left);
      kstv::testing::XwdPixel(dump, 1, 25, &below);
      // The Close box's face, right of its cross, inside its frame.
      kstv::testing::XwdPixel(dump, width - 4, 9, &close);
      shown = left == caption && below == face && close == face;
    }
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << "no \"Application Manager\" with its caption bar on the screen (" << std::hex << left << " "
                     << below << " " << close << ")";
  children_.EndAll();
  unsetenv("DISPLAY");
  setenv("KSTV_DISPLAY", "headless", 1);
}

// The design manager is missing from the build; a stand-in found along PATH
// logs how it was started. Nothing holds the design manager's mutex, so
// every registration starts it again.
TEST_F(HubTest, DesignManagerIsStartedMinimisedWithTheHubsCommandLine) {
  Watchdog dog(60);
  const std::string fake = dir_.host("fakebin");
  const std::string log = dir_.host("work/ploveth.log");
  std::filesystem::create_directories(fake);
  {
    std::ofstream sh(fake + "/ploveth");
    // printf, not echo: the shell's echo reads "\c" in "C:\cfg" as an escape.
    sh << "#!/bin/sh\nprintf '%s\\n' \"show=$KSTV_SHOW args=$*\" >> '" << log << "'\n";
  }
  std::filesystem::permissions(fake + "/ploveth", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fake + ":" + oldPath).c_str(), 1);
  StartHub({"-i", "C:\\cfg\\my.ini"});
  setenv("PATH", oldPath.c_str(), 1);
  // SW_SHOWMINNOACTIVE is 7.
  const std::string expected = "show=7 args=-i C:\\cfg\\my.ini";
  EXPECT_TRUE(WaitFor([&] { return ReadLines(log) == std::vector<std::string>{expected}; }, 10000))
      << "the design manager was not started once at start-up as \"" << expected << "\"";
  StartPeer("Zovad");
  EXPECT_TRUE(WaitFor([&] { return ReadLines(log).size() == 2; }, 10000))
      << "a registration did not start the missing design manager again";
}

TEST_F(HubTest, CloseAllClosesEveryOtherProgramAndTheHubEndsAfterTheSender) {
  Watchdog dog(90);
  pid_t hub = StartHub();
  Peer a = StartPeer("Tornvik");
  Peer b = StartPeer("Zovad");
  BecomeClient();
  dog.Stage("QUENTA_CLOSE_ALL_APPS");
  char reply[8];
  int size = sizeof reply;
  EXPECT_EQ(IpcSend(kIpcCmdAppText, "QUENTA_CLOSE_ALL_APPS", nullptr, reply, &size), 0);
  for (const Peer* p : {&a, &b}) {
    EXPECT_EQ(WaitLine(*p, "SYSCLOSE"), "SYSCLOSE");
    EXPECT_EQ(WaitLine(*p, "EXIT"), "EXIT");
    EXPECT_TRUE(Exited(p->pid, 10000));
  }
  // The sender keeps running and stays registered.
  EXPECT_EQ(IpcSend(kIpcCmdIsRegistered, Hex(static_cast<DWORD>(IpcOwnId())).c_str(), nullptr, reply, &size), 1);
  EXPECT_EQ(waitpid(hub, nullptr, WNOHANG), 0) << "the hub ended while a program was registered";
  dog.Stage("unregistration of the sender");
  delete g_client;
  g_client = nullptr;
  EXPECT_TRUE(Exited(hub, 10000)) << "the hub did not end after the last program went";
}

TEST_F(HubTest, TextsTravelInlineAndThroughTemporaryFiles) {
  Watchdog dog(90);
  StartHub();
  Peer z = StartPeer("Zovad");
  BecomeClient();

  struct Row {
    size_t length;
    bool throughFile;
  } rows[] = {{999, false}, {1000, true}, {1500, true}};
  for (const Row& row : rows) {
    std::string text(row.length, 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    dog.Stage("send of " + std::to_string(row.length) + " characters");
    char reply[100] = "";
    int size = sizeof reply;
    EXPECT_EQ(IpcSend(kIpcCmdAppText, text.c_str(), HwndFromId(z.id), reply, &size), 1);
    EXPECT_STREQ(reply, "reply:Zovad;0");
    const std::string got = WaitLine(z, "RECV 30 100 " + std::to_string(row.length) + " ");
    EXPECT_EQ(got.substr(got.size() - std::min(got.size(), text.size())), text) << "the text did not arrive whole";
    // The independent reader sees slot 0 as the last exchange left it: the
    // receiver's reply with its length, and the long text's length.
    std::vector<std::string> block = PythonReadBlock();
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0], "64 65600");
    EXPECT_EQ(block[1], Hex(z.id) + " " + Hex(static_cast<DWORD>(IpcOwnId())) + " 14 " +
                            std::to_string(row.throughFile ? row.length + 1 : 0) + " 0 reply:Zovad;0");
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.host("tmp")))
      if (e.path().filename().string().rfind("IPC", 0) == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0) << "a temporary file of the messaging stayed behind";
  }
}

TEST_F(HubTest, NoticesArePostedThroughTheHubAndFreedByTheReceiver) {
  Watchdog dog(90);
  StartHub();
  Peer z = StartPeer("Zovad");
  BecomeClient();
  dog.Stage("short notice");
  EXPECT_NE(IpcNotify(kIpcCmdAppText, "a notice", HwndFromId(z.id)), 0);
  EXPECT_EQ(WaitLine(z, "RECV 30 -1 "), "RECV 30 -1 8 a notice");
  ExpectAllSlotsFree("a notice");

  dog.Stage("long notice");
  const std::string text(1500, 'n');
  EXPECT_NE(IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(z.id)), 0);
  EXPECT_EQ(WaitLine(z, "RECV 30 -1 1500 "), "RECV 30 -1 1500 " + text);
  ExpectAllSlotsFree("a long notice");
  int leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.host("tmp")))
    if (e.path().filename().string().rfind("IPC", 0) == 0) ++leftovers;
  EXPECT_EQ(leftovers, 0);

  // A notice for a program that is not registered is dropped with its file.
  dog.Stage("notice for nobody");
  EXPECT_EQ(IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(0x7fff0001)), 0);
  ExpectAllSlotsFree("a notice for nobody");
}

TEST_F(HubTest, ListenerIsToldWhenAWatchedProgramIsKilled) {
  Watchdog dog(90);
  StartHub();
  Peer t = StartPeer("Tornvik");
  Peer z = StartPeer("Zovad");
  BecomeClient();
  dog.Stage("listen request");
  EXPECT_NE(IpcNotify(kIpcCmdAppText, ("peer:listen " + Hex(z.id)).c_str(), HwndFromId(t.id)), 0);
  EXPECT_EQ(WaitLine(t, "LISTEN"), "LISTEN 1");

  dog.Stage("kill of the watched program");
  kill(z.pid, SIGKILL);
  waitpid(z.pid, nullptr, 0);
  const auto killed = Clock::now();
  // The sweep runs every 4000 ms on the hub's real clock; the bound leaves
  // room for a loaded machine (parallel tests).
  const std::string told = WaitLine(t, "RECV 17 -1 ", 10000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count();
  EXPECT_EQ(told, "RECV 17 -1 " + std::to_string(std::string("0," + Hex(z.id) + ",Zovad;0").size()) + " 0," +
                      Hex(z.id) + ",Zovad;0");
  EXPECT_LE(ms, 8000) << "the listener was told " << ms << " ms after the kill";
}

TEST_F(HubTest, HubEndsAfterTheLastProgramHasGone) {
  Watchdog dog(90);
  pid_t hub = StartHub();
  Peer z = StartPeer("Zovad");
  dog.Stage("quit of the peer");
  HWND hubWnd = IpcFindHubWindow();
  ASSERT_NE(hubWnd, nullptr);
  EXPECT_EQ(RawSend(HwndFromId(z.id), kIpcCmdAppText, "peer:quit", 0), 1);
  WaitLine(z, "EXIT");
  ASSERT_TRUE(Exited(z.pid, 10000)) << "the peer did not end";
  const auto gone = Clock::now();
  EXPECT_TRUE(Exited(hub, 10000)) << "the hub did not end within 10 s after the last program went";
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone).count();
  EXPECT_LE(ms, 8000) << "the hub ended " << ms << " ms after the last program";
  EXPECT_EQ(IpcFindHubWindow(), nullptr);
}

TEST_F(HubTest, ASendThatMakesItsReceiverSendBackCompletes) {
  Watchdog dog(90);
  StartHub();
  Peer a = StartPeer("Tornvik");
  Peer b = StartPeer("Zovad");
  BecomeClient();
  dog.Stage("A sends to B, B sends back to A");
  // A sends to B a control text that makes B send "ping" to A while A waits.
  const std::string inner = "peer:send " + Hex(a.id) + " 30 100 ping";
  const std::string outer = "peer:send " + Hex(b.id) + " 30 100 " + inner;
  EXPECT_NE(IpcNotify(kIpcCmdAppText, outer.c_str(), HwndFromId(a.id)), 0);
  EXPECT_EQ(WaitLine(b, "SENT"), "SENT 1 16 reply:Tornvik;0") << "B's send back to A did not complete";
  EXPECT_EQ(WaitLine(a, "RECV 30 100 4 "), "RECV 30 100 4 ping");
  EXPECT_EQ(WaitLine(a, "SENT"), "SENT 1 0 ") << "A's send to B did not complete";
  ExpectAllSlotsFree("the nested sends");
}

// Start-and-wait (71): the program the hub starts registers with the hub
// while the hub waits for it to become idle; the hub serves that
// registration before it answers, so the starter finds the program at
// once, and well before the hub's 30 s bound. Several starts in a row, each
// looked up right after its answer.
TEST_F(HubTest, StartAndWaitAnswersWithTheProgramRegistered) {
  Watchdog dog(90);
  StartHub();
  BecomeClient();
  std::vector<Peer> started;
  for (int i = 0; i < 4; ++i) {
    dog.Stage("start " + std::to_string(i));
    Peer p;
    p.log = dir_.host("work/started" + std::to_string(i) + ".log");
    const std::string name = "Vaskor" + std::to_string(i);
    const auto begin = Clock::now();
    int status = -1;
    p.id = IpcStartAndFind((BinDir() + "kstv-ipc-peer").c_str(), (name + " " + p.log).c_str(), TRUE, name.c_str(),
                           &status);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
    EXPECT_EQ(status, 0) << name << " was not registered when the start was answered";
    EXPECT_NE(p.id, 0u) << name;
    EXPECT_LT(ms, 15000) << "the start of " << name << " took " << ms << " ms";
    started.push_back(p);
  }
  dog.Stage("quit of the started programs");
  for (const Peer& p : started) {
    if (p.id) IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(p.id));
    WaitLine(p, "EXIT");
  }
}

// A desktop folder that others may enter is refused; the hub says which
// folder and why on its standard error, and leaves the folder as it is.
TEST_F(HubTest, DesktopFolderOpenToOthersIsNamedWhenTheHubCannotStart) {
  Watchdog dog(60);
  const std::string desktop = dir_.host("open-desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  ASSERT_EQ(chmod(desktop.c_str(), 0755), 0);
  const std::string errFile = dir_.host("work/quenta.err");
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  DesktopReset();
  const std::string program = BinDir() + "quenta";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  DesktopReset();
  ASSERT_EQ(rc, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  EXPECT_EQ(err.str(), "quenta: The desktop folder " + desktop +
                           " is open to other users (mode 755); it must be 0700 and yours\n");
  struct stat st{};
  ASSERT_EQ(stat(desktop.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // refused, not repaired
}

}  // namespace hub_test
}  // namespace
