// The messaging client inside one process: the test plays the hub with a
// hidden window of the hub's class and title, and the receiving program with
// a second local window. The fake hub answers registration with
// "1a2b Tornvik;0", posts notices on to their target as the real hub does,
// and answers the few other commands a case needs. The real hub and its
// programs in several processes are tested with the hub.

#include "common/ipcclient.h"

#include <gtest/gtest.h>

#include "common/tests/fakehub.h"
#include "platform/window/testdriver.h"
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "common/ipcpool.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace {
namespace ipcclient_test {

constexpr char kProgClass[] = "KstvIpcTestProgram";

// What the fake hub and the receiving program saw and are to answer.
struct Seen {
  int command = -1;
  std::string text;
  DWORD sender = 0;
  DWORD target = 0;
  std::int32_t replySizeOnEntry = 99;
  std::int32_t capacity = 99;
  bool privateCopy = false;
  int tempFilesDuringHandler = -1;
  int calls = 0;
};

struct World {
  Seen hub;
  Seen prog;
  std::vector<int> hubCommands;
  const char* registerReply = "1a2b Tornvik;0";
  const char* hubReply = nullptr;  // reply written for other commands
  LRESULT hubResult = 1;
  const char* progReply = nullptr;  // null: the program writes no reply
  LRESULT progResult = 7;
  std::string tmpDir;  // host path of TMPDIR
};
World* g_world = nullptr;

int CountTempFiles(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.size() >= 3 && strncasecmp(name.c_str(), "IPC", 3) == 0) ++n;
  }
  return n;
}

// The fake hub reads the slots directly: this process is a registered
// program, so its own IpcReceive would treat the message as a program's.
LRESULT HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UINT kstvMsg = RegisterWindowMessage(kIpcMessageName);
  if (msg != kstvMsg || !g_world) return DefWindowProc(hwnd, msg, wParam, lParam);
  IpcSlot slot = IpcSlotAt(lParam);
  if (!slot) return 0;
  int command = static_cast<int>(wParam);
  Seen& s = g_world->hub;
  s.command = command;
  s.text = slot.Text();
  s.sender = slot.GetSender();
  s.target = slot.GetTarget();
  s.replySizeOnEntry = slot.GetReplySize();
  ++s.calls;
  g_world->hubCommands.push_back(command);

  if (slot.GetTarget() != 0) {
    return kstv::testing::ForwardNotice(slot, kstvMsg, wParam);  // a notice for another program
  }
  const char* reply = command == kIpcCmdRegister ? g_world->registerReply : g_world->hubReply;
  if (reply) kstv::testing::WriteSlotReply(slot, reply);
  return command == kIpcCmdRegister ? 1 : g_world->hubResult;
}

LRESULT ProgramProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (!IpcReceive(msg, wParam, lParam, &record, &command)) return DefWindowProc(hwnd, msg, wParam, lParam);
  Seen& s = g_world->prog;
  s.command = command;
  s.text = record.Text();
  s.sender = record.GetSender();
  s.target = record.GetTarget();
  s.replySizeOnEntry = record.GetReplySize();
  s.capacity = record.Capacity();
  s.privateCopy = record.IsPrivateCopy();
  s.tempFilesDuringHandler = CountTempFiles(g_world->tmpDir);
  ++s.calls;
  if (g_world->progReply) record.WriteReply(g_world->progReply);
  IpcReleaseMessage(&record);
  return g_world->progResult;
}

using kstv::testing::MakeTestWindow;

void Pump() { kstv::testdriver::RunUntilIdle(); }

// Every slot free again: all 64 can be taken.
int FreeSlots() {
  std::vector<IpcSlot> taken;
  for (int i = 0; i < kIpcSlotCount; ++i) {
    IpcSlot s = IpcAllocSlot();
    if (!s) break;
    taken.push_back(s);
  }
  for (IpcSlot s : taken) IpcFreeSlot(s);
  return static_cast<int>(taken.size());
}

class IpcClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
    KernelSetFakeTime(1700000000);  // the hub look-up's pauses return at once
    world_.tmpDir = dir_.host("tmp");
    g_world = &world_;
  }
  void TearDown() override {
    IpcUnregister();
    for (HWND w : windows_) DestroyWindow(w);
    g_world = nullptr;
    KernelClearFakeTime();
    KernelSetModuleFileName(nullptr);
    DesktopReset();
  }
  HWND MakeHub() { return Keep(MakeTestWindow(kIpcHubClass, HubProc, kIpcHubTitle)); }
  HWND MakeProgram() { return Keep(MakeTestWindow(kProgClass, ProgramProc, "program")); }
  HWND Keep(HWND w) {
    windows_.push_back(w);
    return w;
  }
  // A stand-in hub beside the "program" (work/suite/prog): it writes the
  // arguments it was given and its show state to args.txt, and ends without
  // making a window.
  bool PlaceStandInHub() {
    dir_.write("work/suite/prog", "");
    dir_.write("work/suite/quenta",
               "#!/bin/sh\n"
               "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
               "echo \"$KSTV_SHOW\" >> \"$(dirname \"$0\")/args.tmp\"\n"
               "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    KernelSetModuleFileName(dir_.win("work/suite/prog").c_str());
    return chmod(dir_.host("work/suite/quenta").c_str(), 0700) == 0;
  }
  // Registers the test process as "Tornvik" with the fake hub.
  DWORD Register(HWND self) {
    char answer[60];
    int cap = sizeof answer;
    return IpcRegister("Tornvik", self, answer, &cap, FALSE);
  }

  kstv::testing::TestDir dir_;
  World world_;
  std::vector<HWND> windows_;
};

TEST_F(IpcClientTest, RegistrationTakesTheIdAndOnlyTheInstanceName) {
  HWND hub = MakeHub();
  HWND self = MakeProgram();
  ASSERT_TRUE(hub && self);
  char answer[60];
  std::memset(answer, 'x', sizeof answer);
  int cap = sizeof answer;
  EXPECT_EQ(IpcRegister("Tornvik", self, answer, &cap, FALSE), 0x1a2bu);
  EXPECT_STREQ(answer, "Tornvik;0");
  EXPECT_EQ(cap, 9);
  EXPECT_EQ(IpcOwnId(), 0x1a2b);
  EXPECT_NE(IpcRegisteredMessage(), 0u);
  EXPECT_EQ(IpcHubWindow(), hub);
  // The request names the program and the protocol version, and its sender
  // is the window the program registers with.
  EXPECT_EQ(world_.hub.command, kIpcCmdRegister);
  EXPECT_EQ(world_.hub.text, "Tornvik 117707");
  EXPECT_EQ(world_.hub.sender, IdFromHwnd(self));
  EXPECT_EQ(world_.hub.replySizeOnEntry, 60 + 9);  // the capacity plus room for "%lx "

  // Unregistering tells the hub and forgets the state.
  EXPECT_EQ(IpcUnregister(), 1);
  EXPECT_EQ(world_.hub.command, kIpcCmdUnregister);
  EXPECT_EQ(world_.hub.sender, 0x1a2bu);
  EXPECT_EQ(IpcOwnId(), -1);
  EXPECT_EQ(IpcRegisteredMessage(), 0u);
}

TEST_F(IpcClientTest, RegistrationAnswersCutToTheCallersBufferOrRefused) {
  MakeHub();
  HWND self = MakeProgram();
  char small[5];
  int cap = sizeof small;
  EXPECT_EQ(IpcRegister("Tornvik", self, small, &cap, FALSE), 0x1a2bu);
  EXPECT_STREQ(small, "Torn");
  IpcUnregister();

  // A hub that refuses (result 0, as for a wrong version) or answers no id.
  world_.registerReply = "zz";
  char answer[60] = "";
  cap = sizeof answer;
  EXPECT_EQ(IpcRegister("Tornvik", self, answer, &cap, FALSE), 0u);
}

class TestClient : public CIpcClient {
 public:
  using CIpcClient::CIpcClient;
  int OnMessage(int, IpcRecord*) override { return 0; }
};

TEST_F(IpcClientTest, ClientObjectKeepsTheInstanceNameAndUnregistersOnDestruction) {
  MakeHub();
  HWND self = MakeProgram();
  {
    TestClient client("Tornvik", self, nullptr, 0, FALSE);
    EXPECT_STREQ(client.InstanceName(), "Tornvik;0");
    EXPECT_EQ(client.InstanceNameLength(), 9);
    EXPECT_EQ(client.Hook(1, 2), 0);
    EXPECT_EQ(world_.hub.replySizeOnEntry, 60 + 9);  // its own buffer
  }
  EXPECT_EQ(world_.hubCommands.back(), kIpcCmdUnregister);
  EXPECT_EQ(IpcOwnId(), -1);
}

TEST_F(IpcClientTest, TextsUpTo999CharactersTravelInlineLongerOnesThroughAFile) {
  MakeHub();
  HWND self = MakeProgram();
  HWND target = MakeProgram();
  ASSERT_EQ(Register(self), 0x1a2bu);
  world_.progReply = "ok";
  struct Case {
    std::size_t length;
    bool throughFile;
  } cases[] = {{0, false}, {999, false}, {1000, true}, {5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'a');
    if (c.length) text.back() = 'z';  // the last byte arrives too
    char reply[100] = "";
    int size = sizeof reply;
    world_.prog = Seen();
    EXPECT_EQ(IpcSend(kIpcCmdAppText, text.c_str(), target, reply, &size), 7);
    EXPECT_EQ(world_.prog.calls, 1);
    EXPECT_EQ(world_.prog.text, text);
    EXPECT_TRUE(world_.prog.privateCopy) << "a program reads every text from a copy of its own";
    EXPECT_EQ(world_.prog.sender, 0x1a2bu);
    EXPECT_EQ(world_.prog.target, IdFromHwnd(target));
    // The receiver deleted the file before its handler ran.
    EXPECT_EQ(world_.prog.tempFilesDuringHandler, 0);
    // The reply comes back also from a private copy.
    EXPECT_STREQ(reply, "ok");
    EXPECT_EQ(size, 3);
    EXPECT_EQ(world_.hub.calls, 1) << "a target window is addressed directly";
  }
  EXPECT_EQ(CountTempFiles(world_.tmpDir), 0);
  EXPECT_EQ(FreeSlots(), kIpcSlotCount);
}

// Without the mend, a receiver that writes no reply leaves the reply size at
// the sender's capacity and the sender reads its own request back.
TEST_F(IpcClientTest, NoReplyWrittenGivesNoReply) {
  MakeHub();
  HWND self = MakeProgram();
  HWND target = MakeProgram();
  ASSERT_EQ(Register(self), 0x1a2bu);
  for (std::size_t length : {std::size_t{10}, std::size_t{1500}}) {
    SCOPED_TRACE(length);
    std::string text(length, 'q');
    char reply[100] = "zzz";
    int size = sizeof reply;
    world_.progReply = nullptr;
    EXPECT_EQ(IpcSend(kIpcCmdAppText, text.c_str(), target, reply, &size), 7);
    EXPECT_EQ(world_.prog.capacity, 100);
    EXPECT_EQ(world_.prog.replySizeOnEntry, 0);
    EXPECT_EQ(size, 0);
    EXPECT_STREQ(reply, "zzz");
  }
  // A reply longer than the sender's buffer is cut, terminator included.
  world_.progReply = "abcdef";
  char reply[4] = "";
  int size = sizeof reply;
  IpcSend(kIpcCmdAppText, "x", target, reply, &size);
  EXPECT_EQ(size, 4);
  EXPECT_STREQ(reply, "abc");
  // No reply buffer at all: the receiver still sees a synchronous record.
  IpcSend(kIpcCmdAppText, "x", target, nullptr, nullptr);
  EXPECT_EQ(world_.prog.capacity, 1);
  EXPECT_EQ(FreeSlots(), kIpcSlotCount);
}

TEST_F(IpcClientTest, NothingIsSentWithoutHubOrRegistration) {
  HWND self = MakeProgram();
  HWND target = MakeProgram();
  char reply[10] = "";
  int size = sizeof reply;
  EXPECT_EQ(IpcSend(kIpcCmdAppText, "hello", target, reply, &size), 0) << "not registered";
  EXPECT_EQ(world_.prog.calls, 0);

  HWND hub = MakeHub();
  ASSERT_EQ(Register(self), 0x1a2bu);
  DestroyWindow(hub);
  windows_.erase(std::find(windows_.begin(), windows_.end(), hub));
  size = sizeof reply;
  EXPECT_EQ(IpcSend(kIpcCmdAppText, "hello", target, reply, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(IpcNotify(kIpcCmdAppText, "hello", target), 0);
  Pump();
  EXPECT_EQ(world_.prog.calls, 0);
  EXPECT_EQ(IpcFindProgram("Tornvik"), 0u);
  int status = -1;
  EXPECT_EQ(IpcStartAndFind("prog", nullptr, TRUE, "prog", &status), 0u);
  EXPECT_EQ(status, 1);
}

TEST_F(IpcClientTest, ASendToAVanishedWindowCopiesNoReply) {
  MakeHub();
  HWND self = MakeProgram();
  ASSERT_EQ(Register(self), 0x1a2bu);
  HWND gone = MakeProgram();
  DestroyWindow(gone);
  windows_.pop_back();
  char reply[100] = "zzz";
  int size = sizeof reply;
  EXPECT_EQ(IpcSend(kIpcCmdAppText, "request", gone, reply, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_STREQ(reply, "zzz");
}

TEST_F(IpcClientTest, NoticesArePostedThroughTheHubAndOwnedByTheReceiver) {
  MakeHub();
  HWND self = MakeProgram();
  HWND target = MakeProgram();
  ASSERT_EQ(Register(self), 0x1a2bu);
  for (std::size_t length : {std::size_t{20}, std::size_t{3000}}) {
    SCOPED_TRACE(length);
    std::string text(length, 'n');
    world_.prog = Seen();
    EXPECT_EQ(IpcNotify(kIpcCmdAppText, text.c_str(), target), 1);
    EXPECT_EQ(world_.hub.replySizeOnEntry, -1);
    EXPECT_EQ(world_.hub.target, IdFromHwnd(target));
    EXPECT_EQ(world_.prog.calls, 0) << "posted, not sent";
    Pump();
    EXPECT_EQ(world_.prog.calls, 1);
    EXPECT_EQ(world_.prog.text, text);
    EXPECT_EQ(world_.prog.capacity, -1);
    EXPECT_EQ(world_.prog.replySizeOnEntry, -1);
    EXPECT_EQ(CountTempFiles(world_.tmpDir), 0);
    // The receiver freed the hub's copy, the sender its own slot.
    EXPECT_EQ(FreeSlots(), kIpcSlotCount);
  }

  // A long notice that the hub could not post on leaves no file behind.
  HWND gone = MakeProgram();
  DestroyWindow(gone);
  windows_.pop_back();
  EXPECT_EQ(IpcNotify(kIpcCmdAppText, std::string(2000, 'g').c_str(), gone), 0);
  EXPECT_EQ(CountTempFiles(world_.tmpDir), 0);
  EXPECT_EQ(FreeSlots(), kIpcSlotCount);
}

TEST_F(IpcClientTest, AChildReportsToItsParentAndDropsParent) {
  MakeHub();
  HWND self = MakeProgram();
  HWND parent = MakeProgram();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(IdFromHwnd(parent)));
  setenv("PARENT", hex, 1);
  ASSERT_EQ(Register(self), 0x1a2bu);
  EXPECT_EQ(std::getenv("PARENT"), nullptr) << "programs this one starts must not inherit it";
  EXPECT_EQ(IpcParentId(), IdFromHwnd(parent));
  EXPECT_EQ(world_.hub.command, kIpcCmdChildStarted);
  Pump();
  EXPECT_EQ(world_.prog.command, kIpcCmdChildStarted);
  EXPECT_EQ(world_.prog.sender, 0x1a2bu) << "the parent learns the child's id from the sender";
  EXPECT_EQ(world_.prog.text, "");
  EXPECT_EQ(FreeSlots(), kIpcSlotCount);
}

TEST_F(IpcClientTest, FileRequestsSendTheirTextsAndReadTheResults) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  BOOL flag = -1;
  DWORD holder = 0x55;

  world_.hubResult = 0;
  IpcRequestFile("C:\\d\\a b.sch", 3, &flag, &holder);
  EXPECT_EQ(world_.hub.command, kIpcCmdRequestFile);
  EXPECT_EQ(world_.hub.text, "\"C:\\d\\a b.sch\" 3");
  EXPECT_EQ(world_.hub.replySizeOnEntry, 2);
  EXPECT_EQ(flag, TRUE);
  EXPECT_EQ(holder, 0x55u);

  world_.hubResult = 0x4711;
  IpcRequestFile("x.sch", 2, &flag, &holder);
  EXPECT_EQ(flag, FALSE);
  EXPECT_EQ(holder, 0x4711u);
  IpcQueryFileHolder("x.sch", 1, &flag, &holder);
  EXPECT_EQ(world_.hub.command, kIpcCmdQueryFileHolder);
  EXPECT_EQ(flag, FALSE);
  EXPECT_EQ(IpcReleaseFile("x.sch", 1), 0x4711);
  EXPECT_EQ(world_.hub.text, "\"x.sch\" 1");
  EXPECT_EQ(IpcLockFile("x.sch", 2), 0x4711);
  EXPECT_EQ(world_.hub.command, kIpcCmdLockFile);
  EXPECT_EQ(IpcUnlockFile("x.sch", 2), 0x4711);
  EXPECT_EQ(world_.hub.command, kIpcCmdUnlockFile);
  EXPECT_EQ(IpcFindProgram("Vaskor;1"), 0x4711u);
  EXPECT_EQ(world_.hub.text, "Vaskor;1");
  EXPECT_EQ(IpcListen(0xbeef), TRUE);
  EXPECT_EQ(world_.hub.text, "xbeef");

  world_.hubReply = "Vaskor;1";
  char name[40] = "";
  int size = sizeof name;
  EXPECT_EQ(IpcGetProgramName(0xbeef, name, &size), TRUE);
  EXPECT_EQ(world_.hub.text, "beef");
  EXPECT_STREQ(name, "Vaskor;1");
  EXPECT_EQ(size, 9);
}

TEST_F(IpcClientTest, LockQueryReadsBitsAndHolderFromTheReply) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  world_.hubReply = "\"C:\\d\\a b.sch\" 6 beef";
  world_.hubResult = 0xbeef;
  int bits = 0;
  DWORD holder = 0;
  IpcQueryLock("C:\\d\\a b.sch", &bits, &holder);
  EXPECT_EQ(world_.hub.text, "\"C:\\d\\a b.sch\" 0 0");
  EXPECT_EQ(world_.hub.replySizeOnEntry, 1000);
  EXPECT_EQ(bits, 6);
  EXPECT_EQ(holder, 0xbeefu);

  // No holder: the bits become 0, the holder id is left as it was.
  world_.hubReply = "\"C:\\d\\a b.sch\" 0 0";
  world_.hubResult = 0;
  bits = 2;
  IpcQueryLock("C:\\d\\a b.sch", &bits, &holder);
  EXPECT_EQ(world_.hub.text, "\"C:\\d\\a b.sch\" 2 beef");
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(holder, 0xbeefu);
}

TEST_F(IpcClientTest, StartRequestsCarryShowFlagDirectoryCommandAndArguments) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  char cwd[1024];
  ASSERT_GT(GetCurrentDirectory(sizeof cwd, cwd), 0u);
  world_.hubResult = 0;
  EXPECT_EQ(IpcStartProgram("vaskor.exe", "-x a.sch", TRUE), 0);
  EXPECT_EQ(world_.hub.command, kIpcCmdStartProgram);
  EXPECT_EQ(world_.hub.text, std::string("1 \"") + cwd + "\" vaskor.exe -x a.sch");

  // The no-wait start is the same request; the hub's error code comes back.
  world_.hubResult = 2;
  EXPECT_EQ(IpcStartProgramNoWait("\"C:\\p q\\drevna.exe\"", " /y", TRUE), 2);
  EXPECT_EQ(world_.hub.command, kIpcCmdStartProgram);
  EXPECT_EQ(world_.hub.text, std::string("1 \"") + cwd + "\" \"C:\\p q\\drevna.exe\"  /y");
  world_.hubResult = 0;

  // Started, but no program of that name registered (the fake hub answers 0
  // to the look-up as well).
  int status = -1;
  EXPECT_EQ(IpcStartAndFind("vaskor.exe", nullptr, FALSE, "Vaskor", &status), 0u);
  EXPECT_EQ(world_.hubCommands[world_.hubCommands.size() - 2], kIpcCmdStartAndFind);
  EXPECT_EQ(world_.hub.command, kIpcCmdFindProgram);
  EXPECT_EQ(status, 2);

  world_.hubResult = 2;  // malformed: not started
  EXPECT_EQ(IpcStartAndFind("vaskor.exe", nullptr, FALSE, "Vaskor", &status), 0u);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(world_.hub.command, kIpcCmdStartAndFind);
}

TEST_F(IpcClientTest, HubModeOnlyRegistersTheMessageAndKeepsSlots) {
  HWND hubWnd = MakeProgram();
  IpcSetHubMode();
  char answer[10] = "";
  int cap = sizeof answer;
  EXPECT_EQ(IpcRegister(kIpcHubTitle, hubWnd, answer, &cap, FALSE), 0u);
  EXPECT_EQ(IpcOwnId(), 0);
  EXPECT_EQ(IpcRegisteredMessage(), RegisterWindowMessage(kIpcMessageName));
  EXPECT_EQ(IpcHubWindow(), hubWnd);

  // A long-text record reaches the hub as the slot itself, and the hub never
  // frees a slot on release (the sender does).
  IpcSlot slot = IpcAllocSlot();
  ASSERT_TRUE(slot);
  slot.SetTarget(0);
  slot.SetSender(0x1a2b);
  slot.SetReplySize(-1);
  slot.SetLongTextLength(1500);
  slot.SetText("C:\\tmp\\IPC1.TMP");
  IpcRecord record;
  int command = 0;
  ASSERT_TRUE(IpcReceive(IpcRegisteredMessage(), kIpcCmdAppText, IpcSlotOffset(slot), &record, &command));
  EXPECT_EQ(command, kIpcCmdAppText);
  EXPECT_FALSE(record.IsPrivateCopy());
  EXPECT_EQ(record.bytes(), slot.bytes());
  IpcReleaseMessage(&record);
  EXPECT_EQ(FreeSlots(), kIpcSlotCount - 1);
  IpcFreeSlot(slot);

  // Other messages are not records.
  EXPECT_FALSE(IpcReceive(WM_USER, 0, 0, &record, &command));
}

TEST_F(IpcClientTest, HubCommandLineEndsWithABlankAndStaysWithin1040Bytes) {
  EXPECT_EQ(IpcHubCommandLine("C:\\bin\\quenta.exe", 0, nullptr), "C:\\bin\\quenta.exe ");
  const char* two[] = {"-i", "my.ini"};
  EXPECT_EQ(IpcHubCommandLine("quenta.exe", 2, two), "quenta.exe -i my.ini ");

  // "q " is 2 bytes; an argument fits while its length + the line's + 2 is
  // at most 1040, i.e. while the line with it and its blank stays <= 1039.
  std::string fits(1036, 'a');   // 1036 + 2 + 2 = 1040: kept, line 1039 bytes
  std::string over(1037, 'b');   // 1037 + 2 + 2 = 1041: dropped
  const char* a[] = {fits.c_str()};
  EXPECT_EQ(IpcHubCommandLine("q", 1, a), "q " + fits + " ");
  const char* b[] = {"x", over.c_str(), "y"};
  EXPECT_EQ(IpcHubCommandLine("q", 3, b), "q x ") << "the long one and all after it are dropped";
}

TEST_F(IpcClientTest, TheHubIsStartedHiddenFromBesideTheProgramWithItsArguments) {
  ASSERT_TRUE(PlaceStandInHub());
  EXPECT_EQ(StartAppManager(FALSE), TRUE);

  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!dir_.exists("work/suite/args.txt") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(dir_.exists("work/suite/args.txt")) << "the stand-in hub did not run";
  // This program's own arguments, each a word of its own; the window hidden
  // (SW_HIDE = 0).
  std::string expected;
  std::vector<std::string> argv = ::testing::internal::GetArgvs();
  for (std::size_t i = 1; i < argv.size(); ++i) expected += argv[i] + "|";
  if (argv.size() <= 1) expected = "|";  // printf prints its format once
  EXPECT_EQ(dir_.read("work/suite/args.txt"), expected + "0\n");
}

TEST_F(IpcClientTest, RegistrationGivesUpWhenTheStartedHubNeverAppears) {
  ASSERT_TRUE(PlaceStandInHub());
  char answer[60] = "";
  int cap = sizeof answer;
  // 50 look-ups 600 ms apart on the fixed clock, then failure.
  DWORD before = GetTickCount();
  EXPECT_EQ(IpcRegister("Tornvik", MakeProgram(), answer, &cap, FALSE), 0u);
  EXPECT_EQ(GetTickCount() - before, 50u * 600u);

  // A quit message met while waiting is posted again (exit code 1) and ends
  // the registration at once.
  PostQuitMessage(5);
  before = GetTickCount();
  EXPECT_EQ(IpcRegister("Tornvik", MakeProgram(), answer, &cap, FALSE), 0u);
  EXPECT_EQ(GetTickCount() - before, 0u);
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 1u);
}

TEST_F(IpcClientTest, AReceiverDeletesOnlyTheSuitesOwnTemporaryFiles) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  // A slot whose long text names some other file: read, but not deleted.
  dir_.write("work/precious.txt", "keep me");
  IpcSlot slot = IpcAllocSlot();
  ASSERT_TRUE(slot);
  slot.SetTarget(0);
  slot.SetSender(0x99);
  slot.SetReplySize(0);
  slot.SetLongTextLength(1200);
  slot.SetText(dir_.win("work/precious.txt").c_str());
  IpcRecord record;
  int command = 0;
  ASSERT_TRUE(IpcReceive(IpcRegisteredMessage(), kIpcCmdAppText, IpcSlotOffset(slot), &record, &command));
  EXPECT_TRUE(record.IsPrivateCopy());
  EXPECT_STREQ(record.Text(), "keep me");
  EXPECT_EQ(record.Capacity(), -1);
  IpcReleaseMessage(&record);
  EXPECT_TRUE(dir_.exists("work/precious.txt"));
  EXPECT_EQ(FreeSlots(), kIpcSlotCount) << "a notice's slot is freed by its receiver";
}

// Another process may fill a slot's whole text field without a terminator.
// The receiver's text is then the field's first 999 bytes, terminated, and
// never runs on into the next slot (here filled with 'B's); a reply to a
// send still reaches the sender's slot, and a notice's slot is freed.
TEST_F(IpcClientTest, AnUnterminatedSlotIsReadNoFurtherThanItsTextField) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  for (std::int32_t announced : {-1, 100}) {
    SCOPED_TRACE(announced);
    IpcSlot slot = IpcAllocSlot();
    IpcSlot next = IpcAllocSlot();
    ASSERT_TRUE(slot && next);
    ASSERT_EQ(next.bytes(), slot.bytes() + kIpcSlotSize) << "the fixture wants adjacent slots";
    slot.SetTarget(0);
    slot.SetSender(0x99);
    slot.SetReplySize(announced);
    slot.SetLongTextLength(0);
    slot.SetLink(0);
    std::memset(slot.Text(), 'A', kIpcSlotSize - kIpcHeaderSize);
    std::memset(next.bytes(), 'B', kIpcSlotSize);
    IpcRecord record;
    int command = 0;
    ASSERT_TRUE(IpcReceive(IpcRegisteredMessage(), kIpcCmdAppText, IpcSlotOffset(slot), &record, &command));
    EXPECT_EQ(std::strlen(record.Text()), static_cast<std::size_t>(kIpcTextSize - 1));
    EXPECT_EQ(std::string(record.Text()), std::string(kIpcTextSize - 1, 'A'));
    EXPECT_EQ(slot.Text()[kIpcTextSize - 1], 'A') << "the sender's slot is not written by reading";
    record.WriteReply("ok");
    IpcReleaseMessage(&record);
    if (announced > 0) {
      EXPECT_EQ(slot.GetReplySize(), 3);
      EXPECT_STREQ(slot.Text(), "ok");
      IpcFreeSlot(slot);
    }
    IpcFreeSlot(next);
    EXPECT_EQ(FreeSlots(), kIpcSlotCount);
  }
}

// A long-text length announced by another process is bounded before any
// allocation: lengths above the limit (up to the largest 32-bit value) are
// refused, the notice's slot and its file go; the limit itself is taken.
TEST_F(IpcClientTest, AnnouncedLongTextLengthsAboveTheLimitAreRefused) {
  MakeHub();
  ASSERT_EQ(Register(MakeProgram()), 0x1a2bu);
  struct Case {
    std::int32_t announced;
    bool taken;
  } cases[] = {{kIpcLongTextMax + 1, false}, {0x7FFFFFFF, false}, {kIpcLongTextMax, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    dir_.write("tmp/IPC1.TMP", "long text");
    IpcSlot slot = IpcAllocSlot();
    ASSERT_TRUE(slot);
    slot.SetTarget(0);
    slot.SetSender(0x99);
    slot.SetReplySize(0);  // a notice: the receiver owns the slot and the file
    slot.SetLongTextLength(c.announced);
    slot.SetText(dir_.win("tmp/IPC1.TMP").c_str());
    IpcRecord record;
    int command = 0;
    EXPECT_EQ(IpcReceive(IpcRegisteredMessage(), kIpcCmdAppText, IpcSlotOffset(slot), &record, &command),
              c.taken ? TRUE : FALSE);
    if (c.taken) {
      EXPECT_STREQ(record.Text(), "long text");
      IpcReleaseMessage(&record);
    }
    EXPECT_FALSE(dir_.exists("tmp/IPC1.TMP"));
    EXPECT_EQ(FreeSlots(), kIpcSlotCount);
  }
}

TEST_F(IpcClientTest, RegistrationFailsWhenTheHubCannotBeStarted) {
  // No hub beside this "program" and none on the search path.
  dir_.write("work/nohub/prog", "");
  KernelSetModuleFileName(dir_.win("work/nohub/prog").c_str());
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir_.host("work/nohub").c_str(), 1);
  ::testing::internal::CaptureStderr();
  char answer[60] = "";
  int cap = sizeof answer;
  DWORD id = IpcRegister("Tornvik", MakeProgram(), answer, &cap, TRUE);
  std::string err = ::testing::internal::GetCapturedStderr();
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(id, 0u);
  EXPECT_NE(err.find("Cannot start Kestrava Application Manager."), std::string::npos) << err;
  EXPECT_NE(err.find("Error 2"), std::string::npos) << err;  // ERROR_FILE_NOT_FOUND
  EXPECT_EQ(IpcRegisteredMessage(), 0u);
}

// The fake hub in a process of its own (a forked copy of this one), so that
// its end closes real connections: it answers until it is killed.
class HubProcess {
 public:
  HubProcess() {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ != 0) return;
    IpcMapPool();
    MakeTestWindow(kIpcHubClass, HubProc, kIpcHubTitle);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    _exit(0);
  }
  ~HubProcess() { Crash(); }
  pid_t pid() const { return pid_; }
  // Ends it as a crash does: no unregistration, no goodbye on the sockets.
  void Crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A hub that ends (here: is killed) leaves the program working on its own:
// sends and notices give 0 at once, the hub is not started again, and the
// program's message loop still blocks between its events instead of
// turning round on the closed connections. The loop runs for a bounded
// number of timer ticks; a waiting loop takes only those and uses a small
// share of the time on the processor, a spinning one all of it (so the
// bound of a quarter leaves a wide margin on a loaded machine).
TEST_F(IpcClientTest, AfterTheHubsEndTheProgramsLoopWaitsAndNothingIsSentOrRestarted) {
  KernelClearFakeTime();  // the loop's timer runs on the real clock
  ASSERT_TRUE(PlaceStandInHub());  // a hub started again would leave args.txt
  HubProcess hub;
  ASSERT_GT(hub.pid(), 0) << "cannot fork the hub";
  ASSERT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
      << "the hub process's window did not appear within 10 s";
  HWND self = MakeProgram();
  ASSERT_EQ(Register(self), 0x1a2bu);
  // A notice to itself through the hub: the hub then holds a connection to
  // this program too, and both ends close when it dies.
  ASSERT_EQ(IpcNotify(kIpcCmdAppText, "through the hub", self), 1);
  ASSERT_TRUE(kstv::testdriver::WaitUntil([this] { return world_.prog.calls == 1; }, 10000))
      << "the notice did not come back through the hub";

  hub.Crash();
  ASSERT_EQ(IpcFindHubWindow(), nullptr);
  char reply[10] = "";
  int size = sizeof reply;
  EXPECT_EQ(IpcSend(kIpcCmdAppText, "hello", nullptr, reply, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(IpcNotify(kIpcCmdAppText, "hello", self), 0);
  EXPECT_EQ(IpcFindProgram("Tornvik"), 0u);

  constexpr int kTicks = 8;
  constexpr UINT kTickMs = 50;
  ASSERT_NE(SetTimer(self, 1, kTickMs, nullptr), 0u);
  int ticks = 0, others = 0;
  const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  MSG m;
  while (ticks < kTicks && GetMessage(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_TIMER) ++ticks;
    else ++others;
    DispatchMessage(&m);
  }
  const double wall = Seconds(CLOCK_MONOTONIC) - wall0, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  KillTimer(self, 1);
  EXPECT_EQ(ticks, kTicks);
  EXPECT_LE(others, 2) << "the loop took messages nobody sent";
  EXPECT_GE(wall, (kTicks - 1) * kTickMs / 1000.0) << "the timer ticks came early";
  EXPECT_LT(cpu, wall / 4) << "the loop used " << cpu << " s of processor time in " << wall << " s";
  EXPECT_EQ(world_.prog.calls, 1) << "nothing more reached the program";
  EXPECT_FALSE(dir_.exists("work/suite/args.txt")) << "the hub was started again";
}

}  // namespace ipcclient_test
}  // namespace
