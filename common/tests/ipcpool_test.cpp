#include "common/ipcpool.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/testing/testdir.h"

namespace {
namespace ipcpool_test {

// A second process made by fork. It is forked before it is needed so that it
// starts with no pool state of its own; the two sides talk over pipes in
// lines, and every wait is bounded.
class Child {
 public:
  // body reads lines with Receive() and answers with Send(); its return value
  // is the exit code.
  explicit Child(const std::function<int(Child&)>& body) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      in_ = down[0];
      out_ = up[1];
      int rc = body(*this);
      _exit(rc);
    }
    close(down[0]);
    close(up[1]);
    in_ = up[0];
    out_ = down[1];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  bool started() const { return pid_ > 0; }

  void Send(const std::string& line) {
    std::string s = line + "\n";
    ssize_t n = write(out_, s.data(), s.size());
    (void)n;
  }
  // One line, or "<timeout>" / "<eof>" when none came within timeoutMs.
  std::string Receive(int timeoutMs = 5000) {
    std::string line;
    for (;;) {
      pollfd p{in_, POLLIN, 0};
      int r = poll(&p, 1, timeoutMs);
      if (r == 0) return "<timeout>";
      if (r < 0) {
        if (errno == EINTR) continue;
        return "<eof>";
      }
      char c;
      if (read(in_, &c, 1) != 1) return "<eof>";
      if (c == '\n') return line;
      line += c;
    }
  }
  // The exit code, or -1 when the child did not end within timeoutMs.
  int Wait(int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10 * 1000);  // polling a process exit, not synchronising on time
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool reaped_ = false;
};

// A second, independent view of the block in this process, to read the flags
// as they stand in shared memory.
class BlockPeek {
 public:
  BlockPeek() {
    h_ = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kIpcBlockSize,
                           kIpcBlockName);
    if (h_) p_ = static_cast<unsigned char*>(MapViewOfFile(h_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  }
  ~BlockPeek() {
    if (p_) UnmapViewOfFile(p_);
    if (h_) CloseHandle(h_);
  }
  // The 64 flags as a text of '0' and '1'.
  std::string Flags() const {
    std::string s;
    for (int j = 0; j < kIpcFlagsSize; ++j) s += p_ ? static_cast<char>('0' + p_[j]) : '?';
    return s;
  }

 private:
  HANDLE h_ = nullptr;
  unsigned char* p_ = nullptr;
};

std::string FlagsWithTaken(int takenFromStart) {
  return std::string(takenFromStart, '0') + std::string(kIpcFlagsSize - takenFromStart, '1');
}

class IpcPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", td.host("desktop").c_str(), 1);
    DesktopReset();
  }
  void TearDown() override {
    IpcUnmapPool();
    KernelClearFakeTime();
    DesktopReset();
  }
  kstv::testing::TestDir td;
};

TEST(IpcSlotTest, FieldsAreLittleEndianAtFixedOffsets) {
  unsigned char buf[kIpcSlotSize];
  std::memset(buf, 0xAA, sizeof buf);
  IpcSlot s(buf);
  s.SetTarget(0x11223344);
  s.SetSender(0x0000C0DE);
  s.SetReplySize(-1);
  s.SetLongTextLength(1001);
  s.SetLink(0);
  s.SetText("hi");
  const unsigned char expect[] = {0x44, 0x33, 0x22, 0x11, 0xDE, 0xC0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xE9, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'h',  'i',  0x00};
  EXPECT_EQ(0, std::memcmp(buf, expect, sizeof expect));
  EXPECT_EQ(0xAA, buf[sizeof expect]);  // nothing written past the terminator
  EXPECT_EQ(0x11223344u, s.GetTarget());
  EXPECT_EQ(-1, s.GetReplySize());
  EXPECT_EQ(1001, s.GetLongTextLength());

  // A text too long for the field is cut to 999 bytes and terminated.
  std::string longText(1500, 'x');
  s.SetText(longText.c_str());
  EXPECT_EQ(std::string(kIpcTextSize - 1, 'x'), std::string(s.Text()));
  s.SetText(nullptr);
  EXPECT_EQ('\0', s.Text()[0]);
}

TEST_F(IpcPoolTest, FirstMapperFindsAllFreeAndRemappingAfterLastUserStartsFresh) {
  ASSERT_EQ(1, IpcMapPool());
  EXPECT_EQ(1, IpcMapPool());  // mapping again changes nothing
  {
    BlockPeek peek;
    EXPECT_EQ(FlagsWithTaken(0), peek.Flags());
  }
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(IpcAllocSlot());
  {
    BlockPeek peek;
    EXPECT_EQ(FlagsWithTaken(5), peek.Flags());
  }
  // Once nobody holds the block it is made afresh, all slots free again.
  IpcUnmapPool();
  EXPECT_FALSE(IpcAllocSlot());  // not mapped
  ASSERT_EQ(1, IpcMapPool());
  BlockPeek peek;
  EXPECT_EQ(FlagsWithTaken(0), peek.Flags());
}

TEST_F(IpcPoolTest, OffsetsAndSlotAt) {
  ASSERT_EQ(1, IpcMapPool());
  std::vector<IpcSlot> slots;
  for (int j = 0; j < kIpcSlotCount; ++j) {
    IpcSlot s = IpcAllocSlot();
    ASSERT_TRUE(s) << "slot " << j;
    slots.push_back(s);
  }
  // Slots come in flag order; the offset is 64 + 1024 * index.
  struct {
    int index;
    LONG offset;
  } const cases[] = {{0, 64}, {1, 1088}, {62, 63552}, {63, 64576}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.offset, IpcSlotOffset(slots[c.index])) << c.index;
    EXPECT_TRUE(IpcSlotAt(c.offset) == slots[c.index]) << c.index;
  }
  EXPECT_EQ(kIpcSlotSize, slots[1].bytes() - slots[0].bytes());

  // Offsets that do not start a slot name nothing.
  for (std::int64_t bad : {0LL, 1LL, 63LL, 65LL, 1087LL, 65600LL, 65600LL + 1024, -1LL, -64LL,
                           0x100000040LL}) {
    EXPECT_FALSE(IpcSlotAt(bad)) << bad;
  }
  // Addresses outside the block have no offset.
  unsigned char local[kIpcSlotSize];
  EXPECT_EQ(0, IpcSlotOffset(IpcSlot(local)));
  EXPECT_EQ(0, IpcSlotOffset(IpcSlot(slots[0].bytes() + 4)));
  EXPECT_EQ(0, IpcSlotOffset(IpcSlot()));
}

TEST_F(IpcPoolTest, FullPoolGivesNullAfterHundredAttemptsAndReleasesTheMutex) {
  // With a fixed clock each 1 ms sleep only moves the clock, so the tick
  // count tells how many attempts slept.
  KernelSetFakeTime(1000000);
  ASSERT_EQ(1, IpcMapPool());
  for (int j = 0; j < kIpcSlotCount; ++j) ASSERT_TRUE(IpcAllocSlot()) << j;
  DWORD before = GetTickCount();
  EXPECT_FALSE(IpcAllocSlot());
  EXPECT_EQ(100u, GetTickCount() - before);

  // This process does not own the mutex any more: releasing it fails.
  HANDLE m = CreateMutex(nullptr, FALSE, kIpcMutexName);
  ASSERT_NE(nullptr, m);
  EXPECT_FALSE(ReleaseMutex(m));
  CloseHandle(m);

  // A slot freed afterwards can be had again at once.
  IpcSlot s = IpcSlotAt(64 + 7 * 1024);
  IpcFreeSlot(s);
  before = GetTickCount();
  EXPECT_TRUE(IpcAllocSlot() == s);
  EXPECT_EQ(0u, GetTickCount() - before);
}

TEST_F(IpcPoolTest, DoubleFreeAndForeignFreeAreHarmless) {
  KernelSetFakeTime(1000000);
  ASSERT_EQ(1, IpcMapPool());
  IpcSlot a = IpcAllocSlot();
  ASSERT_TRUE(a);
  IpcFreeSlot(a);
  IpcFreeSlot(a);
  unsigned char local[kIpcSlotSize];
  IpcFreeSlot(IpcSlot(local));
  IpcFreeSlot(IpcSlot());
  IpcFreeSlot(IpcSlot(a.bytes() + 1));  // not the start of a slot
  {
    BlockPeek peek;
    EXPECT_EQ(FlagsWithTaken(0), peek.Flags());
  }
  // Still exactly 64 slots to hand out.
  for (int j = 0; j < kIpcSlotCount; ++j) ASSERT_TRUE(IpcAllocSlot()) << j;
  EXPECT_FALSE(IpcAllocSlot());
}

TEST_F(IpcPoolTest, SecondProcessKeepsTakenSlotsAndFindsSlotsByOffset) {
  // Forked before this process maps anything, so it has no pool state.
  Child child([](Child& c) {
    if (c.Receive() != "map") return 10;
    if (IpcMapPool() != 1) return 11;
    // The parent took slots 0 to 4; the first free one here is slot 5.
    IpcSlot mine = IpcAllocSlot();
    c.Send(std::to_string(IpcSlotOffset(mine)));
    // Read the slot the parent names by offset and answer into it.
    std::string off = c.Receive();
    IpcSlot s = IpcSlotAt(std::atoll(off.c_str()));
    if (!s) return 12;
    char buf[1100];
    std::snprintf(buf, sizeof buf, "%x %x %d %d %d %s", s.GetTarget(), s.GetSender(), s.GetReplySize(),
                  s.GetLongTextLength(), s.GetLink(), s.Text());
    s.SetText("reply from child");
    s.SetReplySize(17);
    c.Send(buf);
    if (c.Receive() != "done") return 13;
    IpcUnmapPool();
    return 0;
  });
  ASSERT_TRUE(child.started());

  ASSERT_EQ(1, IpcMapPool());
  std::vector<IpcSlot> taken;
  for (int i = 0; i < 5; ++i) taken.push_back(IpcAllocSlot());
  child.Send("map");
  EXPECT_EQ("5184", child.Receive()) << "offset of the child's first slot (64 + 1024 * 5)";
  {
    BlockPeek peek;
    EXPECT_EQ(FlagsWithTaken(6), peek.Flags());
  }

  IpcSlot s = taken[2];
  s.SetTarget(0x1a2b);
  s.SetSender(0xbeef);
  s.SetReplySize(60);
  s.SetLongTextLength(0);
  s.SetLink(0);
  s.SetText("request 2");
  child.Send(std::to_string(IpcSlotOffset(s)));
  EXPECT_EQ("1a2b beef 60 0 0 request 2", child.Receive());
  EXPECT_EQ(17, s.GetReplySize());
  EXPECT_STREQ("reply from child", s.Text());
  child.Send("done");
  EXPECT_EQ(0, child.Wait());

  // The child's slot stays taken after it unmapped: the block lives on here.
  BlockPeek peek;
  EXPECT_EQ(FlagsWithTaken(6), peek.Flags());
}

// A child that takes the pool's mutex and holds it until told to let go
// ("release") or to end without releasing it ("die").
int HoldPoolMutex(Child& c) {
  HANDLE m = CreateMutex(nullptr, FALSE, kIpcMutexName);
  if (!m) return 11;
  DWORD r = WaitForSingleObject(m, 5000);
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) return 12;
  c.Send("locked");
  std::string what = c.Receive(20000);
  if (what == "die") _exit(0);
  ReleaseMutex(m);
  c.Send("released");
  c.Receive();  // "bye" or end of the pipe
  return 0;
}

TEST_F(IpcPoolTest, MutexLeftByAnEndedProcessCountsAsAcquired) {
  ASSERT_EQ(1, IpcMapPool());  // the mutex exists from here on
  IpcSlot first = IpcAllocSlot();
  ASSERT_TRUE(first);
  Child child(HoldPoolMutex);
  ASSERT_TRUE(child.started());
  ASSERT_EQ("locked", child.Receive());
  child.Send("die");
  ASSERT_EQ(0, child.Wait());

  IpcFreeSlot(first);
  EXPECT_TRUE(IpcAllocSlot() == first) << "the abandoned mutex was not taken over";
  HANDLE m = CreateMutex(nullptr, FALSE, kIpcMutexName);
  ASSERT_NE(nullptr, m);
  EXPECT_FALSE(ReleaseMutex(m)) << "the pool kept the mutex";
  CloseHandle(m);
}

// Mutex waits run on the real clock: this case waits out two 5-second
// time-outs.
TEST_F(IpcPoolTest, MutexHeldElsewhereTimesOutWithoutTouchingTheFlags) {
  KernelSetFakeTime(1000000);
  ASSERT_EQ(1, IpcMapPool());
  IpcSlot a = IpcAllocSlot();
  ASSERT_TRUE(a);
  Child child(HoldPoolMutex);
  ASSERT_TRUE(child.started());
  ASSERT_EQ("locked", child.Receive());

  IpcFreeSlot(a);  // times out: the slot stays taken
  DWORD before = GetTickCount();
  EXPECT_FALSE(IpcAllocSlot());  // times out before any attempt
  EXPECT_EQ(0u, GetTickCount() - before) << "no attempt should have slept";
  {
    BlockPeek peek;
    EXPECT_EQ(FlagsWithTaken(1), peek.Flags());
  }

  child.Send("release");
  ASSERT_EQ("released", child.Receive());
  IpcFreeSlot(a);
  EXPECT_TRUE(IpcAllocSlot() == a);
  child.Send("bye");
  EXPECT_EQ(0, child.Wait());
}

// An independent reader: Python's struct module reads the block's backing
// file and reports the flags and one slot's fields as the C++ side wrote them.
TEST_F(IpcPoolTest, IndependentReaderSeesTheLayout) {
  ASSERT_EQ(1, IpcMapPool());
  IpcSlot a = IpcAllocSlot(), b = IpcAllocSlot(), c = IpcAllocSlot();
  ASSERT_TRUE(a && b && c);
  IpcFreeSlot(b);  // flags: 0 1 0 1 1 ...
  c.SetTarget(0x00012345);
  c.SetSender(0x0000beef);
  c.SetReplySize(-1);
  c.SetLongTextLength(1234);
  c.SetLink(0);
  c.SetText("C:\\TEMP\\IPC1.TMP");

  const std::string script = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) >= 65600, len(data)
flags = ''.join(str(b) for b in data[:64])
j = int(sys.argv[2])
off = 64 + 1024 * j
target, sender, reply, longlen, link = struct.unpack_from('<iiiii', data, off)
text = data[off + 20:off + 20 + 1000].split(b'\0')[0].decode('latin-1')
print(flags)
print('%x %x %d %d %d %s' % (target, sender, reply, longlen, link, text))
)PY";
  td.write("reader.py", script);
  const char* py = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string cmd = std::string(py) + " '" + td.host("reader.py") + "' '" +
                    DesktopObjectPath(kIpcBlockName) + "' 2";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, f);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f)) out += buf;
  ASSERT_EQ(0, pclose(f)) << out;
  EXPECT_EQ("0" "1" "0" + std::string(61, '1') + "\n12345 beef -1 1234 0 C:\\TEMP\\IPC1.TMP\n", out);
}

}  // namespace ipcpool_test
}  // namespace
