// The desktop's shared objects seen from several processes: the directory,
// shared memory, mutexes, atoms and the window table. Other processes are
// fork()ed children that report through pipes and their exit codes; every
// wait is bounded.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/testing/testdir.h"

namespace {
namespace objects_test {

constexpr int kBoundMs = 10000;  // every wait for another process

// --- child processes --------------------------------------------------------------

// A forked child running body. The two talk in 32-bit words over pipes; the
// child's result is its exit code (0 for success, else the step that failed).
class Child {
 public:
  explicit Child(std::function<int(Child&)> body) {
    if (pipe(down_) != 0 || pipe(up_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(down_[1]);
      close(up_[0]);
      int rc = 100;
      try {
        rc = body(*this);
      } catch (...) {
        rc = 101;
      }
      _exit(rc);
    }
    close(down_[0]);
    close(up_[1]);
  }
  ~Child() {
    if (pid_ > 0 && !joined_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (pid_ > 0) {
      close(down_[1]);
      close(up_[0]);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // Parent side.
  bool Send(std::uint32_t word) { return Write(down_[1], word); }
  bool Receive(std::uint32_t* word) { return Read(up_[0], word); }
  // The exit code (0, or the number of the step that failed), or -1 when
  // the child was killed or did not end in time.
  int Join() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    for (;;) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        joined_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (r < 0 || std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "child " << pid_ << " did not end within " << kBoundMs << " ms";
        return -1;
      }
      timespec nap{0, 2000000};
      nanosleep(&nap, nullptr);
    }
  }

  // Child side.
  bool Tell(std::uint32_t word) { return Write(up_[1], word); }
  bool Await(std::uint32_t* word) { return Read(down_[0], word); }
  bool Await() {
    std::uint32_t ignored = 0;
    return Await(&ignored);
  }

 private:
  static bool Write(int fd, std::uint32_t word) {
    return write(fd, &word, sizeof word) == static_cast<ssize_t>(sizeof word);
  }
  static bool Read(int fd, std::uint32_t* word) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kBoundMs) != 1) return false;
    return read(fd, word, sizeof *word) == static_cast<ssize_t>(sizeof *word);
  }

  pid_t pid_ = -1;
  bool joined_ = false;
  int down_[2] = {-1, -1};  // parent -> child
  int up_[2] = {-1, -1};    // child -> parent
};

#define CHILD_CHECK(cond, step) \
  do {                          \
    if (!(cond)) return (step); \
  } while (0)

class DesktopObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
  }
  void TearDown() override {
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  kstv::testing::TestDir dir;
};

HANDLE NewBlock(const char* name, DWORD size = 65600) {
  return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

char* MapAll(HANDLE h) { return static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0)); }

bool AllZero(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// --- the directory --------------------------------------------------------------------

TEST_F(DesktopObjects, DirectoryIsMadePrivateWhateverTheUmask) {
  mode_t old = umask(0777);  // a directory made under this umask has no bits at all
  const std::string& d = DesktopDir();
  umask(old);
  ASSERT_EQ(d, dir.host("desktop"));
  struct stat st{};
  ASSERT_EQ(stat(d.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(DesktopObjects, DefaultsToTheRuntimeDirectory) {
  std::string xdg = dir.host("xdg");
  ASSERT_EQ(mkdir(xdg.c_str(), 0700), 0);
  const char* oldXdg = std::getenv("XDG_RUNTIME_DIR");
  std::string saved = oldXdg ? oldXdg : "";
  unsetenv("KSTV_DESKTOP");
  setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
  DesktopReset();
  std::string got = DesktopDir();
  DesktopReset();
  if (oldXdg)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  EXPECT_EQ(got, xdg + "/kestrava");
}

TEST_F(DesktopObjects, UnsafeDirectoriesAreRefusedNotRepaired) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: case cannot be set up here
  };
  const std::string good = dir.host("good");
  ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
  const Case cases[] = {
      {"others may enter", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0705) == 0; }},
      {"group may enter", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0; }},
      {"owned by another user",
       [](const std::string& p) {
         // Only the superuser can give a directory away.
         return geteuid() == 0 && mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), 65534, 65534) == 0;
       }},
      {"a symbolic link to a private directory",
       [&](const std::string& p) { return symlink(good.c_str(), p.c_str()) == 0; }},
      {"a plain file", [](const std::string& p) { return creat(p.c_str(), 0600) >= 0; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = dir.host("bad" + std::to_string(n++));
    if (!c.make(path)) {
      std::printf("case not set up here: %s\n", c.what);
      continue;
    }
    setenv("KSTV_DESKTOP", path.c_str(), 1);
    DesktopReset();
    SetLastError(0);
    EXPECT_TRUE(DesktopDir().empty()) << c.what;
    EXPECT_NE(GetLastError(), 0u) << c.what;
    SetLastError(0);
    EXPECT_EQ(NewBlock("x"), nullptr) << c.what;
    EXPECT_NE(GetLastError(), 0u) << c.what;
    EXPECT_EQ(RegisterWindowMessage("x"), 0u) << c.what;
    DesktopWindowInfo info;
    EXPECT_EQ(DesktopAddWindow(info), 0u) << c.what;
    // Left as found: not repaired behind the user's back, nothing made in it.
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
      EXPECT_NE(st.st_mode & 077, 0u) << c.what;
    }
    if (S_ISDIR(st.st_mode)) {
      EXPECT_NE(stat((path + "/atoms.tbl").c_str(), &st), 0) << c.what;
    }
  }
  // A refusal is not remembered: made safe, the directory is taken.
  std::string fixable = dir.host("bad0");
  ASSERT_EQ(chmod(fixable.c_str(), 0700), 0);
  setenv("KSTV_DESKTOP", fixable.c_str(), 1);
  DesktopReset();
  DesktopDir();  // the refused one first, as a program would retry
  EXPECT_EQ(DesktopDir(), fixable);
}

TEST_F(DesktopObjects, ObjectNamesBecomeOneSafeFileEach) {
  std::string longA(300, 'a'), longB = longA;
  longB.back() = 'b';
  const std::vector<std::string> names = {"kstv@mem.tmp", "a/b", "..", "../escape", ".", "with space",
                                          "x.lock", "x",  "X",   "\\\\?\\odd",  longA, longB};
  std::set<std::string> paths;
  const std::string prefix = DesktopDir() + "/";
  for (const std::string& name : names) {
    std::string p = DesktopObjectPath(name.c_str());
    ASSERT_EQ(p.compare(0, prefix.size(), prefix), 0) << name;
    std::string leaf = p.substr(prefix.size());
    EXPECT_EQ(leaf.find('/'), std::string::npos) << name;
    EXPECT_EQ(leaf.find('.'), std::string::npos) << name;  // so never "..", nor a ".lock" of another
    EXPECT_LE(leaf.size(), 200u) << name;
    paths.insert(p);
  }
  EXPECT_EQ(paths.size(), names.size());  // distinct names, distinct files (case counts)
  EXPECT_EQ(DesktopObjectPath("Global\\shared"), DesktopObjectPath("shared"));
  EXPECT_EQ(DesktopObjectPath("Local\\shared"), DesktopObjectPath("shared"));

  // And the objects really land there.
  HANDLE h = NewBlock("../escape", 4096);
  ASSERT_NE(h, nullptr);
  struct stat st{};
  EXPECT_EQ(stat(DesktopObjectPath("../escape").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(stat(dir.host("escape").c_str(), &st), 0);
  CloseHandle(h);
}

// --- shared memory ------------------------------------------------------------------------

TEST_F(DesktopObjects, SharedMemoryIsSeenByAnotherProcess) {
  HANDLE h = NewBlock("kstv@mem.tmp");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  char* view = MapAll(h);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(AllZero(view, 65600));
  std::strcpy(view + 64, "hello");

  Child child([](Child&) {
    HANDLE c = NewBlock("kstv@mem.tmp");
    CHILD_CHECK(c != nullptr && GetLastError() == ERROR_ALREADY_EXISTS, 1);
    char* v = MapAll(c);
    CHILD_CHECK(v != nullptr && std::strcmp(v + 64, "hello") == 0, 2);
    v[65000] = 0x5A;
    // Opened for reading only: no writable view.
    HANDLE r = OpenFileMapping(FILE_MAP_READ, FALSE, "kstv@mem.tmp");
    CHILD_CHECK(r != nullptr, 3);
    CHILD_CHECK(MapViewOfFile(r, FILE_MAP_WRITE, 0, 0, 0) == nullptr && GetLastError() == ERROR_ACCESS_DENIED, 4);
    const char* ro = static_cast<const char*>(MapViewOfFile(r, FILE_MAP_READ, 0, 0, 0));
    CHILD_CHECK(ro != nullptr && ro[65000] == 0x5A, 5);
    return 0;
  });
  ASSERT_EQ(child.Join(), 0);
  EXPECT_EQ(view[65000], 0x5A);

  // The backing file read as a plain file: same bytes at the same offsets.
  std::ifstream in(DesktopObjectPath("kstv@mem.tmp"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 65600u);
  EXPECT_EQ(bytes.substr(64, 6), std::string("hello\0", 6));
  EXPECT_EQ(bytes[65000], 0x5A);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(DesktopObjects, SharedMemoryLivesWhileSomeoneHoldsIt) {
  // Held by a view alone after the handle is closed.
  HANDLE h = NewBlock("life");
  char* view = MapAll(h);
  ASSERT_NE(view, nullptr);
  view[10] = 7;
  CloseHandle(h);
  HANDLE again = NewBlock("life");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  char* view2 = MapAll(again);
  ASSERT_NE(view2, nullptr);
  EXPECT_EQ(view2[10], 7);
  UnmapViewOfFile(view);
  UnmapViewOfFile(view2);
  CloseHandle(again);

  // Nobody holds it now, though its file is still there: gone for an open,
  // fresh for a create.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "life"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE fresh = NewBlock("life");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  char* view3 = MapAll(fresh);
  ASSERT_NE(view3, nullptr);
  EXPECT_TRUE(AllZero(view3, 65600));
  UnmapViewOfFile(view3);
  CloseHandle(fresh);

  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "never made"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(DesktopObjects, SharedMemoryEndsWithItsLastHolderProcess) {
  Child child([](Child& me) {
    HANDLE c = NewBlock("held", 4096);
    CHILD_CHECK(c != nullptr && GetLastError() == ERROR_SUCCESS, 1);
    char* v = MapAll(c);
    CHILD_CHECK(v != nullptr, 2);
    v[100] = 9;
    me.Tell(1);
    me.Await();
    return 0;  // ends holding it
  });
  std::uint32_t word = 0;
  ASSERT_TRUE(child.Receive(&word)) << "the child did not make the block";
  // The creator's size stays, whatever a later creator asks for.
  HANDLE h = NewBlock("held", 3 * 65536);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  char* view = MapAll(h);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[100], 9);
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 65536, 0), nullptr);
  UnmapViewOfFile(view);
  CloseHandle(h);

  child.Send(1);
  ASSERT_EQ(child.Join(), 0);
  HANDLE fresh = NewBlock("held", 4096);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  char* v2 = MapAll(fresh);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2[100], 0);
  UnmapViewOfFile(v2);
  CloseHandle(fresh);
}

TEST_F(DesktopObjects, SharedMemoryRefusesBadRequests) {
  HANDLE file = reinterpret_cast<HANDLE>(0x100);
  EXPECT_EQ(CreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 4096, "f"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "zero"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 4096, "exec"), nullptr);
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 4, 0, "huge"), nullptr);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, nullptr), nullptr);

  HANDLE h = NewBlock("two pages", 2 * 65536);
  ASSERT_NE(h, nullptr);
  struct ViewCase {
    DWORD access, offset;
    std::size_t bytes;
    bool ok;
  };
  const ViewCase views[] = {
      {FILE_MAP_ALL_ACCESS, 0, 0, true},          {FILE_MAP_ALL_ACCESS, 65536, 0, true},
      {FILE_MAP_READ, 65536, 65536, true},        {FILE_MAP_ALL_ACCESS, 4096, 0, false},  // not on a 64K boundary
      {FILE_MAP_ALL_ACCESS, 2 * 65536, 0, false},  // past the end
      {FILE_MAP_ALL_ACCESS, 65536, 65537, false},  // runs past the end
  };
  for (const ViewCase& c : views) {
    void* v = MapViewOfFile(h, c.access, 0, c.offset, c.bytes);
    EXPECT_EQ(v != nullptr, c.ok) << c.offset << " " << c.bytes;
    if (v) {
      EXPECT_TRUE(UnmapViewOfFile(v));
    }
  }
  EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(0x12345), FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  int local = 0;
  EXPECT_FALSE(UnmapViewOfFile(&local));
  HANDLE ro = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4096, nullptr);
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(ro);
  CloseHandle(h);
  EXPECT_FALSE(CloseHandle(h));
}

TEST_F(DesktopObjects, UnnamedMemoryIsOneBlockPerHandle) {
  HANDLE a = NewBlock(nullptr, 4096);
  HANDLE b = NewBlock("", 4096);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  char* a1 = MapAll(a);
  char* a2 = MapAll(a);
  char* b1 = MapAll(b);
  ASSERT_TRUE(a1 && a2 && b1);
  a1[5] = 42;
  EXPECT_EQ(a2[5], 42);
  EXPECT_EQ(b1[5], 0);
  for (void* v : {static_cast<void*>(a1), static_cast<void*>(a2), static_cast<void*>(b1)}) UnmapViewOfFile(v);
  CloseHandle(a);
  CloseHandle(b);
}

// --- mutexes ------------------------------------------------------------------------------

TEST_F(DesktopObjects, MutexExcludesOtherProcesses) {
  // Two processes add to one counter with a pause between reading and
  // writing it: without exclusion they lose updates (checked by leaving the
  // waits out: the count comes out near half).
  HANDLE block = NewBlock("counter", 4096);
  auto* counter = static_cast<volatile std::uint32_t*>(MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(counter, nullptr);
  HANDLE lock = CreateMutex(nullptr, FALSE, "KstvMemMapMutexName");
  ASSERT_NE(lock, nullptr);
  constexpr std::uint32_t kRounds = 500;
  auto body = [](Child& me) {
    HANDLE m = OpenMutex(0, FALSE, "KstvMemMapMutexName");
    HANDLE b = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "counter");
    CHILD_CHECK(m && b, 1);
    auto* c = static_cast<volatile std::uint32_t*>(MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    CHILD_CHECK(c != nullptr, 2);
    CHILD_CHECK(me.Await(), 3);
    for (std::uint32_t i = 0; i < kRounds; ++i) {
      CHILD_CHECK(WaitForSingleObject(m, 5000) == WAIT_OBJECT_0, 4);
      std::uint32_t v = *c;
      timespec pause{0, 20000};  // widens the window another writer would use
      nanosleep(&pause, nullptr);
      *c = v + 1;
      CHILD_CHECK(ReleaseMutex(m), 5);
    }
    return 0;
  };
  Child one(body), two(body);
  one.Send(1);
  two.Send(1);
  EXPECT_EQ(one.Join(), 0);
  EXPECT_EQ(two.Join(), 0);
  EXPECT_EQ(*counter, 2 * kRounds);
  UnmapViewOfFile(const_cast<std::uint32_t*>(counter));
  CloseHandle(block);
  CloseHandle(lock);
}

TEST_F(DesktopObjects, MutexWaitTimesOutThenIsHandedOver) {
  HANDLE m = CreateMutex(nullptr, TRUE, "handover");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  Child child([](Child& me) {
    // Asking for initial ownership of an existing mutex does not grant it.
    HANDLE c = CreateMutex(nullptr, TRUE, "handover");
    CHILD_CHECK(c != nullptr && GetLastError() == ERROR_ALREADY_EXISTS, 1);
    CHILD_CHECK(!ReleaseMutex(c) && GetLastError() == 288, 2);  // ERROR_NOT_OWNER
    CHILD_CHECK(WaitForSingleObject(c, 0) == WAIT_TIMEOUT, 3);
    auto t0 = std::chrono::steady_clock::now();
    CHILD_CHECK(WaitForSingleObject(c, 60) == WAIT_TIMEOUT, 4);
    auto waited = std::chrono::steady_clock::now() - t0;
    CHILD_CHECK(waited >= std::chrono::milliseconds(55), 5);
    me.Tell(1);
    CHILD_CHECK(WaitForSingleObject(c, 5000) == WAIT_OBJECT_0, 6);
    CHILD_CHECK(ReleaseMutex(c), 7);
    return 0;
  });
  std::uint32_t word = 0;
  ASSERT_TRUE(child.Receive(&word)) << "the child did not time out as expected";
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(child.Join(), 0);
  EXPECT_FALSE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST_F(DesktopObjects, MutexOfADeadOwnerIsAbandoned) {
  HANDLE m = CreateMutex(nullptr, FALSE, "abandon");  // keeps the mutex alive past the child
  ASSERT_NE(m, nullptr);
  Child owner([](Child& me) {
    HANDLE c = OpenMutex(0, FALSE, "abandon");
    CHILD_CHECK(c != nullptr, 1);
    CHILD_CHECK(WaitForSingleObject(c, 1000) == WAIT_OBJECT_0, 2);
    CHILD_CHECK(WaitForSingleObject(c, 1000) == WAIT_OBJECT_0, 3);  // twice: recursion does not matter
    me.Tell(1);
    return 0;  // ends without releasing
  });
  std::uint32_t word = 0;
  ASSERT_TRUE(owner.Receive(&word)) << "the owner never took the mutex";
  ASSERT_EQ(owner.Join(), 0);
  EXPECT_EQ(WaitForSingleObject(m, 2000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  // Usable as ever afterwards, by another process too.
  Child next([](Child&) {
    HANDLE c = OpenMutex(0, FALSE, "abandon");
    CHILD_CHECK(c != nullptr, 1);
    CHILD_CHECK(WaitForSingleObject(c, 1000) == WAIT_OBJECT_0, 2);
    CHILD_CHECK(ReleaseMutex(c), 3);
    return 0;
  });
  EXPECT_EQ(next.Join(), 0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST_F(DesktopObjects, MutexIsRecursiveForItsOwner) {
  HANDLE m = CreateMutex(nullptr, TRUE, "recursive");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owned twice now
  HANDLE second = OpenMutex(0, FALSE, "recursive");  // another handle, same owner
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // three times
  // The child tries once per request and answers what it got.
  Child prober([](Child& me) {
    HANDLE c = OpenMutex(0, FALSE, "recursive");
    CHILD_CHECK(c != nullptr, 1);
    std::uint32_t request = 0;
    while (me.Await(&request) && request == 1) {
      DWORD r = WaitForSingleObject(c, 0);
      if (r == WAIT_OBJECT_0) ReleaseMutex(c);
      me.Tell(r);
    }
    return 0;
  });
  auto probe = [&] {
    std::uint32_t r = 0xDEAD;
    prober.Send(1);
    EXPECT_TRUE(prober.Receive(&r)) << "no answer from the prober";
    return r;
  };
  EXPECT_EQ(probe(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(probe(), WAIT_TIMEOUT);  // still owned once
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), 288u);  // ERROR_NOT_OWNER
  EXPECT_EQ(probe(), WAIT_OBJECT_0);
  prober.Send(0);
  EXPECT_EQ(prober.Join(), 0);
  CloseHandle(second);
  CloseHandle(m);
}

TEST_F(DesktopObjects, MutexLifetimeAndNames) {
  EXPECT_EQ(OpenMutex(0, FALSE, "KSTVDesignManagerFindWnd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE a = CreateMutex(nullptr, FALSE, "KSTVDesignManagerFindWnd");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateMutex(nullptr, FALSE, "KSTVDesignManagerFindWnd");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A mutex and a block of the same name are different objects here.
  HANDLE block = NewBlock("KSTVDesignManagerFindWnd", 4096);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(block);
  Child child([](Child&) {
    HANDLE c = CreateMutex(nullptr, FALSE, "KSTVDesignManagerFindWnd");
    return c != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1;
  });
  EXPECT_EQ(child.Join(), 0);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(OpenMutex(0, FALSE, "KSTVDesignManagerFindWnd"), nullptr);
  HANDLE c = CreateMutex(nullptr, FALSE, "KSTVDesignManagerFindWnd");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(c);

  HANDLE priv = CreateMutex(nullptr, TRUE, nullptr);
  ASSERT_NE(priv, nullptr);
  EXPECT_EQ(WaitForSingleObject(priv, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(priv));
  EXPECT_TRUE(ReleaseMutex(priv));
  EXPECT_FALSE(ReleaseMutex(priv));
  CloseHandle(priv);
}

TEST_F(DesktopObjects, WaitingOnWhatCannotBeWaitedFor) {
  HANDLE block = NewBlock("not waitable", 4096);
  const HANDLE handles[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x7777), block};
  for (HANDLE h : handles) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReleaseMutex(h));
  }
  HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
  CloseHandle(m);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);  // closed
  CloseHandle(block);
}

TEST_F(DesktopObjects, SleepOnAFixedClockMovesTheClockOnly) {
  KernelSetFakeTime(1000000);
  EXPECT_TRUE(KernelFakeTimeActive());
  DWORD tick = GetTickCount();
  auto t0 = std::chrono::steady_clock::now();
  Sleep(5000);
  Sleep(1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(GetTickCount() - tick, 5001u);
  EXPECT_EQ(KernelTime(), 1000005);
  KernelClearFakeTime();
  EXPECT_FALSE(KernelFakeTimeActive());
  t0 = std::chrono::steady_clock::now();
  Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(19));
}

// --- atoms --------------------------------------------------------------------------------

TEST_F(DesktopObjects, RegisteredMessagesAreTheSameInEveryProcess) {
  Child child([](Child& me) {
    me.Tell(RegisterWindowMessage("kstvMsg"));
    me.Tell(RegisterWindowMessage("WM_TORNVIK"));
    me.Tell(RegisterWindowMessage("\xE9t\xE9"));
    return 0;
  });
  std::uint32_t theirs[3] = {};
  for (std::uint32_t& w : theirs) ASSERT_TRUE(child.Receive(&w));
  EXPECT_EQ(child.Join(), 0);
  // Letter case is ignored, code page 1252 letters included.
  const UINT ours[3] = {RegisterWindowMessage("KSTVMSG"), RegisterWindowMessage("wm_tornvik"),
                        RegisterWindowMessage("\xC9T\xC9")};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ours[i], theirs[i]);
    EXPECT_GE(ours[i], 0xC000u);
    EXPECT_LE(ours[i], 0xFFFFu);
  }
  EXPECT_NE(ours[0], ours[1]);
  EXPECT_NE(ours[1], ours[2]);
}

TEST_F(DesktopObjects, AtomsRegisteredConcurrentlyAgree) {
  constexpr std::uint32_t kNames = 300;
  auto body = [](bool backwards) {
    return [backwards](Child& me) {
      CHILD_CHECK(me.Await(), 1);
      std::vector<std::uint32_t> got(kNames);
      for (std::uint32_t n = 0; n < kNames; ++n) {
        std::uint32_t i = backwards ? kNames - 1 - n : n;
        got[i] = RegisterWindowMessage(("name-" + std::to_string(i)).c_str());
      }
      for (std::uint32_t w : got) me.Tell(w);
      return 0;
    };
  };
  Child a(body(false)), b(body(true));
  a.Send(1);
  b.Send(1);
  std::set<std::uint32_t> distinct;
  for (std::uint32_t i = 0; i < kNames; ++i) {
    std::uint32_t x = 0, y = 0;
    ASSERT_TRUE(a.Receive(&x) && b.Receive(&y)) << "missing atom " << i;
    EXPECT_EQ(x, y) << i;
    EXPECT_NE(x, 0u);
    distinct.insert(x);
  }
  EXPECT_EQ(distinct.size(), kNames);
  EXPECT_EQ(a.Join(), 0);
  EXPECT_EQ(b.Join(), 0);
}

TEST_F(DesktopObjects, GlobalAtomsAreSharedAndCountedAcrossProcesses) {
  // A path as one program hands it to another (a single-instance check).
  const std::string path = "C:\\Work\\Designs\\" + std::string(180, 'p') + "\\Notes.txt";
  Child child([path](Child& me) {
    ATOM a = GlobalAddAtom(path.c_str());
    me.Tell(a);
    CHILD_CHECK(me.Await(), 1);  // the parent read it and added it too
    // Its own use taken back: the parent's still holds the name.
    CHILD_CHECK(GlobalDeleteAtom(a) == 0, 2);
    me.Tell(GlobalFindAtom(path.c_str()));
    return 0;
  });
  std::uint32_t theirs = 0;
  ASSERT_TRUE(child.Receive(&theirs));
  ASSERT_GE(theirs, 0xC000u);
  char buf[300] = "";
  EXPECT_EQ(GlobalGetAtomName(static_cast<ATOM>(theirs), buf, sizeof buf), path.size());
  EXPECT_EQ(std::string(buf), path);
  EXPECT_EQ(GlobalAddAtom(path.c_str()), theirs);
  child.Send(1);
  std::uint32_t stillThere = 0;
  ASSERT_TRUE(child.Receive(&stillThere));
  EXPECT_EQ(stillThere, theirs);
  EXPECT_EQ(child.Join(), 0);
  // The last use taken back: the name is gone, and a new name may take the number.
  EXPECT_EQ(GlobalDeleteAtom(static_cast<ATOM>(theirs)), 0);
  EXPECT_EQ(GlobalFindAtom(path.c_str()), 0);
  EXPECT_EQ(GlobalGetAtomName(static_cast<ATOM>(theirs), buf, sizeof buf), 0u);
  EXPECT_EQ(GlobalDeleteAtom(static_cast<ATOM>(theirs)), theirs);
  EXPECT_EQ(GlobalAddAtom("another"), theirs);
  // A registered message is never deleted; integer atoms need no deleting.
  UINT msg = RegisterWindowMessage("InkvaretOpenMessage");
  EXPECT_EQ(GlobalAddAtom("InkvaretOpenMessage"), msg);
  EXPECT_EQ(GlobalDeleteAtom(static_cast<ATOM>(msg)), 0);
  EXPECT_EQ(RegisterWindowMessage("InkvaretOpenMessage"), msg);
  EXPECT_EQ(GlobalFindAtom("InkvaretOpenMessage"), msg);
  EXPECT_EQ(GlobalDeleteAtom(123), 0);
}

TEST_F(DesktopObjects, AnAtomTableOfTheEarlierLayoutIsStartedAfresh) {
  // As the earlier layout left it: magic "KATM", the count, two reserved
  // words, then 4096 entries of a length byte and 255 name bytes; one
  // atom, "Stale", in use.
  std::string old(16 + 4096 * 256, '\0');
  const std::uint32_t head[4] = {0x4D54414Bu, 1, 0, 0};
  std::memcpy(old.data(), head, sizeof head);
  old[16] = 5;
  std::memcpy(old.data() + 17, "Stale", 5);
  {
    std::ofstream f(DesktopDir() + "/atoms.tbl", std::ios::binary);
    f << old;
  }
  // Its entries cannot be read as counted ones: the table starts empty.
  EXPECT_EQ(GlobalFindAtom("Stale"), 0);
  const ATOM fresh = GlobalAddAtom("Fresh");
  EXPECT_EQ(fresh, 0xC000);
  EXPECT_EQ(GlobalDeleteAtom(fresh), 0);
  EXPECT_EQ(GlobalFindAtom("Fresh"), 0);
}

TEST_F(DesktopObjects, GlobalAtoms) {
  ATOM a = GlobalAddAtom("Alpha");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom("ALPHA"), a);
  EXPECT_EQ(GlobalFindAtom("alpha"), a);
  EXPECT_EQ(RegisterWindowMessage("alpha"), a);  // one table for both
  char buf[300];
  EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "Alpha");  // the first spelling is kept
  EXPECT_EQ(GlobalGetAtomName(a, buf, 3), 2u);
  EXPECT_STREQ(buf, "Al");
  EXPECT_EQ(GlobalFindAtom("Beta"), 0);
  EXPECT_EQ(GlobalGetAtomName(static_cast<ATOM>(a + 1000), buf, sizeof buf), 0u);

  // Integer atoms need no table.
  EXPECT_EQ(GlobalAddAtom("#123"), 123);
  EXPECT_EQ(GlobalFindAtom("#49151"), 0xBFFF);
  EXPECT_EQ(GlobalGetAtomName(123, buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "#123");
  EXPECT_EQ(GlobalAddAtom("#0"), 0);
  EXPECT_EQ(GlobalAddAtom("#49152"), 0);
  EXPECT_GE(GlobalAddAtom("#12a"), 0xC000);  // not a number: a string atom

  // Lengths: empty and 255 bytes or more are refused.
  std::string longest(254, 'x'), tooLong(255, 'x');
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
  EXPECT_EQ(RegisterWindowMessage(tooLong.c_str()), 0u);
  EXPECT_EQ(GlobalAddAtom(tooLong.c_str()), 0);
  ATOM big = GlobalAddAtom(longest.c_str());
  ASSERT_NE(big, 0);
  EXPECT_EQ(GlobalGetAtomName(big, buf, sizeof buf), 254u);
  EXPECT_EQ(std::string(buf), longest);
}

// An atom leaves the table with its last deletion, and its entry then takes
// a new name; a registered message's atom never leaves; integer atoms and
// unknown numbers answer as the system does (0 on success, else the atom).
TEST_F(DesktopObjects, GlobalAtomsAreDeletedByTheirLastUser) {
  char buf[300];
  ATOM path = GlobalAddAtom("C:\\work\\b.txt");
  ASSERT_GE(path, 0xC000);
  EXPECT_EQ(GlobalAddAtom("c:\\WORK\\B.TXT"), path);  // counted twice
  EXPECT_EQ(GlobalDeleteAtom(path), 0);
  EXPECT_EQ(GlobalFindAtom("C:\\work\\b.txt"), path);  // one addition left
  EXPECT_EQ(GlobalDeleteAtom(path), 0);
  EXPECT_EQ(GlobalFindAtom("C:\\work\\b.txt"), 0);
  EXPECT_EQ(GlobalGetAtomName(path, buf, sizeof buf), 0u);
  EXPECT_EQ(GlobalDeleteAtom(path), path);  // gone already
  // The free entry serves the next name.
  EXPECT_EQ(GlobalAddAtom("Gamma"), path);

  UINT message = RegisterWindowMessage("InkvaretOpenMessage");
  ATOM same = GlobalAddAtom("InkvaretOpenMessage");
  EXPECT_EQ(same, message);
  EXPECT_EQ(GlobalDeleteAtom(same), 0);
  EXPECT_EQ(GlobalDeleteAtom(same), 0);
  EXPECT_EQ(RegisterWindowMessage("InkvaretOpenMessage"), message);
  EXPECT_EQ(GlobalGetAtomName(same, buf, sizeof buf), 19u);

  EXPECT_EQ(GlobalDeleteAtom(123), 0);
}

// --- the window table ---------------------------------------------------------------------

std::vector<DWORD> AddWindows(int count, const std::string& title) {
  std::vector<DWORD> handles;
  for (int i = 0; i < count; ++i) {
    DesktopWindowInfo info;
    info.className = "KstvTest";
    info.title = title + std::to_string(i);
    handles.push_back(DesktopAddWindow(info));
  }
  return handles;
}

TEST_F(DesktopObjects, WindowHandlesAreUniqueAcrossProcesses) {
  constexpr int kEach = 300;
  auto body = [](Child& me) {
    CHILD_CHECK(me.Await(), 1);
    for (DWORD h : AddWindows(kEach, "child")) me.Tell(h);
    me.Await();  // keeps its windows until told
    return 0;
  };
  Child a(body), b(body);
  a.Send(1);
  b.Send(1);
  std::vector<DWORD> mine = AddWindows(10, "mine");
  std::set<DWORD> all(mine.begin(), mine.end());
  std::set<DWORD> theirs;
  for (Child* c : {&a, &b}) {
    for (int i = 0; i < kEach; ++i) {
      std::uint32_t h = 0;
      ASSERT_TRUE(c->Receive(&h)) << "a child did not report window " << i;
      all.insert(h);
      theirs.insert(h);
    }
  }
  EXPECT_EQ(all.size(), 10u + 2 * kEach);
  for (DWORD h : all) {
    EXPECT_NE(h, 0u);
    EXPECT_NE(h, 0xFFFFu);  // HWND_BROADCAST
    EXPECT_LT(h, 0x80000000u);
  }
  EXPECT_EQ(DesktopListWindows().size(), all.size());
  DesktopWindowInfo info;
  ASSERT_TRUE(DesktopGetWindow(*theirs.begin(), &info));
  EXPECT_EQ(info.pid == static_cast<DWORD>(a.pid()) || info.pid == static_cast<DWORD>(b.pid()), true);
  EXPECT_EQ(info.className, "KstvTest");
  // Another process's window is not ours to change or remove.
  EXPECT_FALSE(DesktopUpdateWindow(info));
  DesktopRemoveWindow(info.hwnd);
  EXPECT_TRUE(DesktopGetWindow(info.hwnd, nullptr));

  // The children end: their windows are swept, ours stay in creation order.
  a.Send(1);
  b.Send(1);
  EXPECT_EQ(a.Join(), 0);
  EXPECT_EQ(b.Join(), 0);
  EXPECT_FALSE(DesktopGetWindow(*theirs.begin(), nullptr));
  std::vector<DesktopWindowInfo> left = DesktopListWindows();
  ASSERT_EQ(left.size(), mine.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    EXPECT_EQ(left[i].hwnd, mine[i]);
    EXPECT_EQ(left[i].title, "mine" + std::to_string(i));
    EXPECT_EQ(left[i].pid, static_cast<DWORD>(getpid()));
  }
}

TEST_F(DesktopObjects, WindowEntriesKeepAndChangeTheirDetails) {
  DesktopWindowInfo info;
  info.className = std::string(100, 'C');
  info.title = std::string(300, 'T');
  info.style = 0x10000000;  // WS_VISIBLE
  info.parent = 0x12345;
  DWORD h = DesktopAddWindow(info);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(info.hwnd, h);
  EXPECT_EQ(info.pid, static_cast<DWORD>(getpid()));
  DesktopWindowInfo got;
  ASSERT_TRUE(DesktopGetWindow(h, &got));
  EXPECT_EQ(got.className, std::string(63, 'C'));
  EXPECT_EQ(got.title, std::string(255, 'T'));
  EXPECT_EQ(got.style, 0x10000000u);
  EXPECT_EQ(got.parent, 0x12345u);

  got.title = "Kestrava Duzodu Radovad";
  got.style = 0;
  got.exStyle = 8;
  got.parent = 0;
  EXPECT_TRUE(DesktopUpdateWindow(got));
  DesktopWindowInfo again;
  ASSERT_TRUE(DesktopGetWindow(h, &again));
  EXPECT_EQ(again.title, "Kestrava Duzodu Radovad");
  EXPECT_EQ(again.style, 0u);
  EXPECT_EQ(again.exStyle, 8u);
  EXPECT_EQ(again.parent, 0u);

  // A removed handle is not given out again soon.
  DesktopRemoveWindow(h);
  EXPECT_FALSE(DesktopGetWindow(h, nullptr));
  EXPECT_FALSE(DesktopUpdateWindow(again));
  for (DWORD n : AddWindows(5000 - 1, "w")) {  // fills the table (4096) once over
    if (n == 0) break;
    EXPECT_NE(n, h);
  }
}

TEST_F(DesktopObjects, FullWindowTableSaysSo) {
  std::vector<DWORD> handles = AddWindows(4096, "w");
  for (DWORD h : handles) ASSERT_NE(h, 0u);
  DesktopWindowInfo info;
  SetLastError(0);
  EXPECT_EQ(DesktopAddWindow(info), 0u);
  EXPECT_NE(GetLastError(), 0u);
  DesktopRemoveWindow(handles[1234]);
  DWORD again = DesktopAddWindow(info);
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, handles[1234]);
  EXPECT_EQ(DesktopListWindows().back().hwnd, again);
}

TEST_F(DesktopObjects, WindowSlotsAreReusedBelowTheHighWaterMark) {
  // The slot index is a handle's low 12 bits. Freed slots are taken again
  // before the table grows, whether this process or an ended one freed them.
  auto slot = [](DWORD h) { return h & 0xFFFu; };
  std::vector<DWORD> first = AddWindows(5, "first");
  for (DWORD h : first) DesktopRemoveWindow(h);
  std::vector<DWORD> second = AddWindows(5, "second");
  std::set<DWORD> slots;
  for (std::size_t i = 0; i < second.size(); ++i) {
    EXPECT_LT(slot(second[i]), 5u);
    EXPECT_EQ(std::count(first.begin(), first.end(), second[i]), 0);  // a new generation
    slots.insert(slot(second[i]));
  }
  EXPECT_EQ(slots.size(), 5u);

  Child other([](Child& me) {
    for (DWORD h : AddWindows(3, "other")) me.Tell(h);
    me.Await();
    return 0;
  });
  std::set<DWORD> theirs;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t h = 0;
    ASSERT_TRUE(other.Receive(&h));
    EXPECT_TRUE(slot(h) >= 5u && slot(h) < 8u) << h;  // above ours
    theirs.insert(slot(h));
  }
  EXPECT_EQ(DesktopListWindows().size(), 8u);
  other.Send(1);
  EXPECT_EQ(other.Join(), 0);
  // The ended process's slots are swept and taken again.
  for (DWORD h : AddWindows(3, "third")) EXPECT_EQ(theirs.count(slot(h)), 1u) << h;
  EXPECT_EQ(DesktopListWindows().size(), 8u);
}

TEST_F(DesktopObjects, IdleFlagsAndLiveProcesses) {
  EXPECT_TRUE(DesktopProcessAlive(static_cast<DWORD>(getpid())));
  EXPECT_FALSE(DesktopProcessAlive(0));
  EXPECT_FALSE(DesktopIsIdle(static_cast<DWORD>(getpid())));
  DesktopSetIdle(true);
  EXPECT_TRUE(DesktopIsIdle(static_cast<DWORD>(getpid())));
  DesktopSetIdle(false);
  EXPECT_FALSE(DesktopIsIdle(static_cast<DWORD>(getpid())));

  Child child([](Child& me) {
    std::uint32_t request = 0;
    while (me.Await(&request) && request != 9) {
      DesktopSetIdle(request == 1);
      me.Tell(request);
    }
    return 0;
  });
  DWORD pid = static_cast<DWORD>(child.pid());
  std::uint32_t echo = 0;
  child.Send(1);
  ASSERT_TRUE(child.Receive(&echo));
  EXPECT_TRUE(DesktopIsIdle(pid));
  EXPECT_TRUE(DesktopProcessAlive(pid));
  child.Send(0);
  ASSERT_TRUE(child.Receive(&echo));
  EXPECT_FALSE(DesktopIsIdle(pid));
  child.Send(1);
  ASSERT_TRUE(child.Receive(&echo));
  child.Send(9);
  // Ended but not yet reaped (a zombie) already counts as ended.
  siginfo_t si{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &si, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(DesktopProcessAlive(pid));
  EXPECT_FALSE(DesktopIsIdle(pid));
  EXPECT_EQ(child.Join(), 0);
  EXPECT_FALSE(DesktopProcessAlive(pid));
}

TEST_F(DesktopObjects, ResetForgetsThisProcessesWindows) {
  AddWindows(3, "w");
  Child other([](Child& me) {
    AddWindows(2, "other");
    me.Tell(1);
    me.Await();
    return 0;
  });
  std::uint32_t word = 0;
  ASSERT_TRUE(other.Receive(&word));
  EXPECT_EQ(DesktopListWindows().size(), 5u);
  DesktopReset();
  std::vector<DesktopWindowInfo> left = DesktopListWindows();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].pid, static_cast<DWORD>(other.pid()));
  other.Send(1);
  EXPECT_EQ(other.Join(), 0);
}

}  // namespace objects_test
}  // namespace
