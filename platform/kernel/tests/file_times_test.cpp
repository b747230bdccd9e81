// Existing files opened as handles, their times and resolved paths, file
// time conversions, and links as directory searches report them.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"

namespace {
namespace file_times_test {

using kstv::testing::TestDir;

FILETIME Ft(unsigned long long ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

unsigned long long Ticks(const FILETIME& ft) {
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

long long HostMtimeNs(const std::string& host) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return -1;
  return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST(FileTimesTest, WriteTimeGoesThroughTheHandleToFilesAndDirectories) {
  TestDir t;
  t.write("work/a.txt", "x");
  ASSERT_EQ(mkdir(t.host("work/d").c_str(), 0755), 0);
  // 2000-02-29 23:59:58.789 UTC (ticks computed with Python's datetime).
  const FILETIME when = Ft(0x1bf8311157d7750ull);
  const long long expectNs = 951868798789000000LL;
  for (const char* name : {"a.txt", "d"}) {
    HANDLE h = CreateFile(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &when)) << name;
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(HostMtimeNs(t.host(std::string("work/") + name)), expectNs) << name;
  }
}

TEST(FileTimesTest, OpeningRefusesWhatTheWin32FamilyRefuses) {
  TestDir t;
  t.write("work/ro.txt", "x");
  ASSERT_TRUE(SetFileAttributes("ro.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(mkdir(t.host("work/d").c_str(), 0755), 0);
  struct Case {
    const char* name;
    DWORD access, disposition, flags, error;
  } cases[] = {
      {"ro.txt", GENERIC_WRITE, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},  // also for root
      {"d", GENERIC_WRITE, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},       // no backup semantics
      {"missing.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
      {"ro.txt", GENERIC_READ, 2 /* CREATE_ALWAYS */, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateFile(c.name, c.access, 0, nullptr, c.disposition, c.flags, nullptr), INVALID_HANDLE_VALUE)
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // A read handle opens, but cannot set times.
  HANDLE h = CreateFile("ro.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME when = Ft(0x1bf8311157d7750ull);
  EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &when));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

TEST(FileTimesTest, FinalPathResolvesLinks) {
  TestDir t;
  ASSERT_EQ(mkdir(t.host("work/real").c_str(), 0755), 0);
  ASSERT_EQ(symlink(t.host("work/real").c_str(), t.host("work/link").c_str()), 0);
  HANDLE h = CreateFile("link", 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char small[4];
  const DWORD need = GetFinalPathNameByHandle(h, small, sizeof small, 0);
  char buf[MAX_PATH * 4];
  ASSERT_EQ(GetFinalPathNameByHandle(h, buf, sizeof buf, 0) + 1, need);
  EXPECT_EQ(std::string(buf), t.win("work/real"));
  CloseHandle(h);
}

TEST(FileTimesTest, SearchesMarkLinksAsReparsePoints) {
  TestDir t;
  t.write("work/f.txt", "x");
  ASSERT_EQ(mkdir(t.host("work/dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("f.txt", t.host("work/to_file").c_str()), 0);
  ASSERT_EQ(symlink("dir", t.host("work/to_dir").c_str()), 0);
  ASSERT_EQ(symlink("gone", t.host("work/dangling").c_str()), 0);
  struct Case {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"f.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"dir", FILE_ATTRIBUTE_DIRECTORY},
      {"to_file", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
      {"to_dir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(c.name, &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.name;
    FindClose(h);
  }
}

TEST(FileTimesTest, CalendarFieldsOfFileTimes) {
  // Expected fields and ticks from Python's datetime (weekday: Sunday 0).
  struct Case {
    unsigned long long ticks;
    WORD year, month, day, weekday, hour, minute, second, ms;
  } cases[] = {
      {0, 1601, 1, 1, 1, 0, 0, 0, 0},
      {0x1bf8311157d7750ull, 2000, 2, 29, 2, 23, 59, 58, 789},
      {0x22f9fc03dc36710ull, 2100, 3, 1, 1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st;
    const FILETIME ft = Ft(c.ticks);
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << c.ticks;
    EXPECT_EQ(st.wYear, c.year);
    EXPECT_EQ(st.wMonth, c.month);
    EXPECT_EQ(st.wDay, c.day);
    EXPECT_EQ(st.wDayOfWeek, c.weekday);
    EXPECT_EQ(st.wHour, c.hour);
    EXPECT_EQ(st.wMinute, c.minute);
    EXPECT_EQ(st.wSecond, c.second);
    EXPECT_EQ(st.wMilliseconds, c.ms);
  }
  SYSTEMTIME st;
  const FILETIME tooLate = Ft(0x8000000000000000ull);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST(FileTimesTest, LocalTimeFollowsTheZoneAndItsSummerTime) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // Central European time: one hour ahead in winter, two in summer.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const unsigned long long hour = 36000000000ull;
  const unsigned long long winter = 0x1bf8311157d7750ull;  // 2000-02-29
  const unsigned long long summer = winter + 120ull * 24 * hour;  // late June 2000
  FILETIME local;
  FILETIME in = Ft(winter);
  ASSERT_TRUE(FileTimeToLocalFileTime(&in, &local));
  EXPECT_EQ(Ticks(local), winter + hour);
  in = Ft(summer);
  ASSERT_TRUE(FileTimeToLocalFileTime(&in, &local));
  EXPECT_EQ(Ticks(local), summer + 2 * hour);
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace file_times_test
}  // namespace
