// pathstring and the file system: existence and attributes, size and time
// from the find data, setting the last-write time, creating directories with their parents, the long and
// short forms, and the full path of tidyUp(1). Each case works in its own
// test directory.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <string>

#include "orvath/paths/pathstring.h"
#include "platform/kernel/find.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace pathstring_files_test {

using kstv::testing::TestDir;

TEST(PathstringFiles, ExistenceAttributesSizeAndTime) {
  TestDir t;
  t.write("work/Design/amp.sch", "12345");
  ASSERT_EQ(utime(t.host("work/Design/amp.sch").c_str(), nullptr), 0);
  const pathstring file(t.win("work/design/AMP.SCH").c_str());  // letter case as the system ignores it
  const pathstring dir(t.win("work/Design").c_str());
  const pathstring missing(t.win("work/none.sch").c_str());
  EXPECT_TRUE(file.exists());
  EXPECT_TRUE(file.existsFile());
  EXPECT_FALSE(file.existsDirectory());
  EXPECT_TRUE(dir.existsDirectory());
  EXPECT_FALSE(dir.existsFile());
  EXPECT_FALSE(missing.exists());
  EXPECT_FALSE(pathstring().exists());

  EXPECT_EQ(file.getFileSize(), 5);
  EXPECT_EQ(missing.getFileSize(), 0);
  // A wildcard or a NUL byte names no file, even where a file matches.
  EXPECT_EQ(pathstring(t.win("work/Design/*.sch").c_str()).getFileSize(), 0);
  EXPECT_FALSE(pathstring(std::string(file) + std::string(1, '\0') + "x").exists());

  FILETIME time{};
  ASSERT_TRUE(file.getFileTime_LastWrite(time));
  struct stat st;
  ASSERT_EQ(stat(t.host("work/Design/amp.sch").c_str(), &st), 0);
  EXPECT_EQ(UnixFromFileTime(time), static_cast<long long>(st.st_mtime));
  EXPECT_FALSE(missing.getFileTime_LastWrite(time));
  EXPECT_EQ(time.dwLowDateTime, 0u);
  EXPECT_EQ(time.dwHighDateTime, 0u);

  EXPECT_FALSE(file.isReadOnly());
  EXPECT_TRUE(file.setReadOnly(1));
  EXPECT_TRUE(file.isReadOnly());
  EXPECT_TRUE(file.setReadOnly(1));  // already so
  EXPECT_TRUE(file.setReadOnly(0));
  EXPECT_FALSE(file.isReadOnly());
  EXPECT_FALSE(missing.setReadOnly(1));
}

TEST(PathstringFiles, SetLastWriteTime) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  TestDir t;
  t.write("work/amp.sch", "x");
  const pathstring file(t.win("work/AMP.SCH").c_str());
  // 2001-09-09 01:46:40.25 UTC: Unix second 1000000000 and a quarter, in
  // 100 ns ticks since 1601: (1000000000 + 11644473600) * 10^7 + 2500000.
  const unsigned long long ticks = 126444736002500000ULL;
  const FILETIME set{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  ASSERT_EQ(file.setFileTime_LastWrite(set), 1);
  FILETIME back{};
  ASSERT_EQ(file.getFileTime_LastWrite(back), 1);
  EXPECT_EQ(back.dwLowDateTime, set.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, set.dwHighDateTime);
  // Python's own reading of the host file's time, in nanoseconds.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, "-c", "import os, sys; print(os.stat(sys.argv[1]).st_mtime_ns)",
                                       t.host("work/amp.sch")},
                                      &out),
            0);
  EXPECT_EQ(out, "1000000000250000000\n");
  EXPECT_EQ(t.read("work/amp.sch"), "x");  // the contents stay

  // Nothing to open for writing: 0, and the time reads as before.
  t.write("work/locked.sch", "y");
  const pathstring locked(t.win("work/locked.sch").c_str());
  ASSERT_TRUE(locked.setReadOnly(1));
  FILETIME before{};
  ASSERT_EQ(locked.getFileTime_LastWrite(before), 1);
  const pathstring cases[] = {pathstring(t.win("work/none.sch").c_str()), locked,
                              pathstring(t.win("work").c_str()), pathstring(),
                              pathstring(std::string(file) + std::string(1, '\0'))};
  for (const pathstring& p : cases) EXPECT_EQ(p.setFileTime_LastWrite(set), 0) << p;
  FILETIME after{};
  ASSERT_EQ(locked.getFileTime_LastWrite(after), 1);
  EXPECT_EQ(after.dwLowDateTime, before.dwLowDateTime);
  EXPECT_FALSE(t.exists("work/none.sch"));
}

TEST(PathstringFiles, SparseFileOfFiveGibibytes) {
  TestDir t;
  t.write("work/big.dat", "");
  ASSERT_EQ(truncate(t.host("work/big.dat").c_str(), 5LL << 30), 0);
  EXPECT_EQ(pathstring(t.win("work/big.dat").c_str()).getFileSize(), 5368709120LL);
}

TEST(PathstringFiles, CreateDirectoryWithParentsButNotOverAFile) {
  TestDir t;
  const pathstring deep(t.win("work/a/b/c").c_str());
  EXPECT_TRUE(deep.createDirectory());
  EXPECT_TRUE(t.exists("work/a/b/c"));
  EXPECT_TRUE(deep.createDirectory());  // nothing to create

  t.write("work/file", "x");
  EXPECT_FALSE(pathstring(t.win("work/file/sub/dir").c_str()).createDirectory());
  EXPECT_FALSE(t.exists("work/file/sub"));
  EXPECT_TRUE(pathstring("relative\\dir").createDirectory());  // against the current directory
  EXPECT_TRUE(t.exists("work/relative/dir"));
}

TEST(PathstringFiles, LongAndShortForms) {
  TestDir t;
  t.write("work/Long Name/Amp.Sch", "");
  std::string out = "untouched";
  EXPECT_EQ(pathstring().getLFN(out), 0);
  EXPECT_EQ(out, "untouched");

  // Every component found: the names as the directory lists them.
  const std::string work = t.win("work");
  EXPECT_EQ(pathstring((work + "\\long name\\AMP.SCH").c_str()).getLFN(out), 0);
  EXPECT_EQ(out, work + "\\Long Name\\Amp.Sch");
  // The missing tail stays as given.
  EXPECT_EQ(pathstring((work + "\\LONG NAME\\new\\x.sch\\").c_str()).getLFN(out), 2);
  EXPECT_EQ(out, work + "\\Long Name\\new\\x.sch\\");
  EXPECT_EQ(pathstring("long name\\amp.sch").getLFN(out), 0);
  EXPECT_EQ(out, "Long Name\\Amp.Sch");
  EXPECT_EQ(pathstring("\\\\srv\\share\\x").getLFN(out), 3);
  EXPECT_EQ(out, "\\\\srv\\share\\x");

  // These volumes keep no short names: the short form is the full path.
  EXPECT_EQ(pathstring("long name\\amp.sch").getSFN(out), 0);
  EXPECT_EQ(out, work + "\\long name\\amp.sch");
  EXPECT_EQ(pathstring("long name\\new\\x").getSFN(out), 2);
  EXPECT_EQ(out, work + "\\long name\\new\\x");
}

TEST(PathstringFiles, FullPathOfTidyUp) {
  TestDir t;
  pathstring p(std::string("sub/../x\\y"));
  p.tidyUp(1);
  EXPECT_EQ(std::string(p), t.win("work") + "\\x\\y");
  pathstring drive(std::string("C:/a//b"));
  drive.tidyUp(1);
  EXPECT_EQ(std::string(drive), "C:\\a\\b");
}

}  // namespace pathstring_files_test
}  // namespace
