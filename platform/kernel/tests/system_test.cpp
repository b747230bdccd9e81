// Clock (fake and real), string tables and the reported system version.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

extern char** environ;

namespace {
namespace system_test {

// When started with KSTV_CLOCK_PROBE set, this program only reports what the
// clock says (before any test runs, so this is the clock's first use) and
// exits: the environment test below starts it that way.
[[maybe_unused]] const bool kProbe = [] {
  if (!std::getenv("KSTV_CLOCK_PROBE")) return false;
  DWORD tick0 = GetTickCount();
  long long seconds = static_cast<long long>(KernelTime());
  KernelAdvanceFakeTime(250);
  std::printf("%lld %u %u\n", seconds, static_cast<unsigned>(tick0), static_cast<unsigned>(GetTickCount()));
  std::fflush(stdout);
  _exit(0);
  return true;
}();

// Leaves the real clock behind whatever a test did.
class Clock : public ::testing::Test {
 protected:
  void TearDown() override { KernelClearFakeTime(); }
};

struct Fields {
  WORD year, month, dayOfWeek, day, hour, minute, second, ms;
};

Fields FieldsOf(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

bool operator==(const Fields& a, const Fields& b) {
  return a.year == b.year && a.month == b.month && a.dayOfWeek == b.dayOfWeek && a.day == b.day &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.ms == b.ms;
}

std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << f.year << "-" << f.month << "-" << f.day << " (dow " << f.dayOfWeek << ") " << f.hour << ":"
            << f.minute << ":" << f.second << "." << f.ms;
}

TEST_F(Clock, SystemTimeFieldsOfKnownInstants) {
  // Expected dates from Python: datetime.fromtimestamp(t, timezone.utc) and
  // isoweekday() % 7 (Sunday = 0, as wDayOfWeek counts).
  struct Case {
    std::int64_t seconds;
    Fields expected;
  } cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 3, 31, 23, 59, 59, 0}},
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},
      {1234567890, {2009, 2, 5, 13, 23, 31, 30, 0}},
      {2147483647, {2038, 1, 2, 19, 3, 14, 7, 0}},
  };
  for (const Case& c : cases) {
    KernelSetFakeTime(c.seconds);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(FieldsOf(st), c.expected) << c.seconds;
    EXPECT_EQ(KernelTime(), c.seconds);
  }
}

TEST_F(Clock, FixedClockMovesOnlyWhenAdvanced) {
  KernelSetFakeTime(1000);
  DWORD tick = GetTickCount();
  EXPECT_EQ(GetTickCount(), tick);
  EXPECT_EQ(KernelTime(), 1000);

  KernelAdvanceFakeTime(1500);
  EXPECT_EQ(GetTickCount(), tick + 1500);
  EXPECT_EQ(KernelTime(), 1001);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_EQ(st.wSecond, 41);  // 1001 s = 00:16:41
  EXPECT_EQ(st.wMilliseconds, 500);

  // The tick count wraps at 2^32 milliseconds.
  std::int64_t toWrap = (std::int64_t{1} << 32) - GetTickCount();
  KernelAdvanceFakeTime(toWrap + 5);
  EXPECT_EQ(GetTickCount(), 5u);
}

TEST_F(Clock, LocalTimeFollowsTheTimeZone) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "KST-9", 1);  // nine hours east of UTC, no daylight saving
  KernelSetFakeTime(0);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(FieldsOf(st), (Fields{1970, 1, 4, 1, 9, 0, 0, 0}));
}

TEST_F(Clock, RealClockRunsAndTheTickGoesOnAfterAFakePeriod) {
  KernelClearFakeTime();
  std::int64_t host = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LE(std::llabs(KernelTime() - host), 2);

  KernelSetFakeTime(0);
  KernelAdvanceFakeTime(10);
  DWORD frozen = GetTickCount();
  KernelClearFakeTime();
  DWORD after = GetTickCount() - frozen;  // elapsed since clearing, modulo 2^32
  EXPECT_LT(after, 1000u) << "the tick jumped when the real clock came back";
}

TEST_F(Clock, EnvironmentFixesTheClockOfAProcess) {
  // The probe (see kProbe above) runs in a fresh copy of this program.
  std::string self = "/proc/self/exe";
  std::vector<std::string> env = {"KSTV_FAKE_TIME=1234567890", "KSTV_CLOCK_PROBE=1"};
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("KSTV_FAKE_TIME=", 0) != 0 && s.rfind("KSTV_CLOCK_PROBE=", 0) != 0) env.push_back(s);
  }
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char* argv[] = {self.data(), nullptr};

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ASSERT_EQ(rc, 0);
  std::string out;
  char chunk[256];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The tick of a clock fixed by the environment starts at the fixed instant
  // in milliseconds modulo 2^32: 1234567890000 % 2^32 = 1912276048.
  EXPECT_EQ(out, "1234567890 1912276048 1912276298\n");
}

TEST(Strings, DefaultTextsGiveWayToAProgramsOwnInEitherOrder) {
  static const StringTableEntry own[] = {{61101, "program's own"}};
  static const StringTableEntry defaults[] = {{61101, "library's"}, {61102, "library's"}, {61103, "library's"}};
  static const StringTableEntry laterOwn[] = {{61103, "program's later"}};
  RegisterStringTable(own, 1);
  RegisterDefaultStringTable(defaults, 3);
  RegisterStringTable(laterOwn, 1);
  char buf[32];
  LoadString(nullptr, 61101, buf, sizeof buf);
  EXPECT_STREQ(buf, "program's own");
  LoadString(nullptr, 61102, buf, sizeof buf);
  EXPECT_STREQ(buf, "library's");
  LoadString(nullptr, 61103, buf, sizeof buf);
  EXPECT_STREQ(buf, "program's later");
}

TEST(Strings, LoadStringCutsAndLaterTablesWin) {
  static const StringTableEntry first[] = {{61001, "Hello"}, {61002, "World"}};
  static const StringTableEntry second[] = {{61002, "Override"}};
  RegisterStringTable(first, 2);
  RegisterStringTable(second, 1);

  struct Case {
    UINT id;
    int size;
    const char* expected;
    int count;
  } cases[] = {
      {61001, 100, "Hello", 5}, {61001, 6, "Hello", 5}, {61001, 3, "He", 2}, {61001, 1, "", 0},
      {61002, 100, "Override", 8}, {61999, 100, "", 0},
  };
  for (const Case& c : cases) {
    char buf[100];
    std::fill(buf, buf + sizeof buf, '#');
    EXPECT_EQ(LoadString(nullptr, c.id, buf, c.size), c.count) << c.id << " size " << c.size;
    EXPECT_STREQ(buf, c.expected) << c.id << " size " << c.size;
  }
}

// Orders worked by hand from the code page: letters compare in lower case,
// so '\\' (0x5C) and '_' (0x5F) come before 'a' (0x61).
TEST(Strings, LstrcmpiIgnoresCaseAndPutsMarksBeforeLetters) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"C:\\Design\\AMP.SCH", "c:\\design\\amp.sch", 0},
      {"caf\xC9", "caf\xE9", 0},  // E acute, both cases
      {"\x8A", "\x9A", 0},        // S caron
      {"C:\\a\\b", "C:\\ab", -1},
      {"a_b", "AB", -1},
      {"abc", "ABCD", -1},
      {"b", "A", 1},
      {"", nullptr, 0},
      {nullptr, "a", -1},
  };
  for (const Case& c : cases) {
    const int r = lstrcmpi(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    const int back = lstrcmpi(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  char text[] = "AbC\0\xC9\xD7\x8A\x9Fz";
  EXPECT_EQ(CharLowerBuff(text, 9), 9u);
  // The NUL is passed over; the multiplication sign 0xD7 is no letter.
  EXPECT_EQ(std::string(text, 9), std::string("abc\0\xE9\xD7\x9A\xFFz", 9));
}

TEST(System, OemCharactersBecomeTheirCodePage1252Characters) {
  // Python: bytes(range(128, 256)).decode("cp437").encode("cp1252",
  // errors="replace").hex(); the lower half is the same in both.
  const std::string expected =
      "c7fce9e2e4e0e5e7eaebe8efeeecc4c5c9e6c6f4f6f2fbf9ffd6dca2a3a53f83"
      "e1edf3faf1d1aababf3facbdbca1abbb3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f"
      "3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f"
      "3fdf3f3f3f3fb53f3f3f3f3f3f3f3f3f3fb13f3f3f3ff73fb03fb73f3fb23fa0";
  char text[256];
  for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i);
  ASSERT_TRUE(OemToCharBuff(text, text, 256));
  char hex[3];
  std::string got;
  for (int i = 128; i < 256; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(text[i]));
    got += hex;
  }
  EXPECT_EQ(got, expected);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(static_cast<unsigned char>(text[i]), i);
  // The degree sign (248) has a place in code page 1252, the capital omega
  // (234) has none.
  EXPECT_EQ(static_cast<unsigned char>(text[248]), 0xB0);
  EXPECT_EQ(text[234], '?');
  EXPECT_FALSE(OemToCharBuff(nullptr, text, 1));
}

TEST(System, VersionIsNt4Build1381) {
  EXPECT_EQ(GetVersion(), 0x05650004u);  // 1381 = 0x565 in the high word
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u) << "top bit set would mean the Windows 95 family";

  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 1381u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

  OSVERSIONINFO unsized{};
  EXPECT_FALSE(GetVersionEx(&unsized));
  EXPECT_FALSE(GetVersionEx(nullptr));
}

}  // namespace system_test
}  // namespace
