// The Windows-form name space: full path rules, the drive table, the host
// mapping with its case-insensitive match, and the directory queries.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"

namespace {
namespace namespace_test {

using kstv::testing::TestDir;

std::string Full(const char* name) {
  char buf[1024];
  DWORD n = GetFullPathName(name, sizeof buf, buf, nullptr);
  return n ? std::string(buf, n) : "<failed>";
}

std::string Host(const char* name) {
  std::string host;
  return HostPathFromName(name, host) ? host : "<failed>";
}

std::string Cwd() {
  char buf[1024];
  DWORD n = GetCurrentDirectory(sizeof buf, buf);
  return n ? std::string(buf, n) : "<failed>";
}

TEST(NamespaceTest, FullPathRules) {
  TestDir t;
  const std::string w = t.win("work");  // the current directory
  const std::string p = t.win("");
  ASSERT_EQ(w.substr(0, 3), "C:\\");  // default table: C: is the host root
  ASSERT_EQ(Cwd(), w);
  struct Case {
    const char* name;
    std::string full;
  } cases[] = {
      {"b.txt", w + "\\b.txt"},
      {"..\\x.sch", p + "\\x.sch"},
      {"sub/.\\..\\c.txt", w + "\\c.txt"},
      {".", w},
      {"sub\\", w + "\\sub\\"},  // a trailing separator stays
      {"\\dir\\f.txt", "C:\\dir\\f.txt"},
      {"/tmp/x", "C:\\tmp\\x"},  // a host path is a rooted path
      {"C:rel\\f", w + "\\rel\\f"},  // drive-relative on the current drive
      {"c:", w},
      {"E:rel", "E:\\rel"},  // another drive: against its root
      {"C:/a//b/", "C:\\a\\b\\"},
      {"C:\\a\\..\\..\\..\\x", "C:\\x"},  // never above the root
      {"C:\\a\\b\\..", "C:\\a"},
      {"C:\\", "C:\\"},
      {"\\\\srv\\share\\d\\..\\f.txt", "\\\\srv\\share\\f.txt"},
      {"\\\\srv\\share\\..\\..\\x", "\\\\srv\\share\\x"},
      {"//srv/share/", "\\\\srv\\share\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.name), c.full) << c.name;
}

TEST(NamespaceTest, FullPathBufferAndFilePart) {
  TestDir t;
  const std::string want = t.win("work") + "\\b.txt";
  const DWORD len = static_cast<DWORD>(want.size());
  char buf[1024] = "untouched";
  char* part = buf;
  EXPECT_EQ(GetFullPathName("b.txt", 0, nullptr, nullptr), len + 1);
  EXPECT_EQ(GetFullPathName("b.txt", len, buf, &part), len + 1);  // no room for the NUL
  EXPECT_STREQ(buf, "untouched");
  EXPECT_EQ(GetFullPathName("b.txt", len + 1, buf, &part), len);
  EXPECT_EQ(buf, want);
  EXPECT_STREQ(part, "b.txt");
  EXPECT_GT(GetFullPathName("dir\\", sizeof buf, buf, &part), 0u);
  EXPECT_EQ(part, nullptr);  // no file part after a trailing separator
  SetLastError(0);
  EXPECT_EQ(GetFullPathName("", sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(NamespaceTest, CurrentDirectory) {
  TestDir t;
  EXPECT_TRUE(SetCurrentDirectory(".."));
  EXPECT_EQ(Cwd(), t.win(""));
  EXPECT_EQ(GetCurrentDirectory(3, nullptr), t.win("").size() + 1);
  EXPECT_TRUE(SetCurrentDirectory("WORK"));  // letter case ignored
  EXPECT_EQ(Cwd(), t.win("work"));
  EXPECT_FALSE(SetCurrentDirectory("nope"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectory("nope\\deeper"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Cwd(), t.win("work"));
}

TEST(NamespaceTest, CaseInsensitiveComponents) {
  TestDir t;
  t.write("work/a.txt", "hi");
  t.write("work/B.txt", "upper");
  t.write("work/b.TXT", "lower");
  ASSERT_TRUE(SetCurrentDirectory(t.win("").c_str()));
  FILE* f = kfopen("WORK\\A.TXT", "rb");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 2u);
  std::fclose(f);
  EXPECT_STREQ(buf, "hi");
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"work\\a.txt", t.host("work/a.txt")},  // exact
      {"WORK\\A.TXT", t.host("work/a.txt")},
      {"work\\b.txt", t.host("work/B.txt")},  // two matches: the first in byte order
      {"work\\b.TXT", t.host("work/b.TXT")},  // an exact name wins
      {"Work\\New\\Deep.Txt", t.host("work/New/Deep.Txt")},  // missing parts kept as given
      {"WORK\\", t.host("work") + "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(Host(c.name), c.host) << c.name;
}

// A listed folder's names are kept while a watch reports its changes: what
// is made, renamed or removed there afterwards, by this process, by another
// one or by a forked child, reaches the next lookup.
TEST(NamespaceTest, FolderChangesReachLaterLookups) {
  TestDir t;
  for (int i = 0; i < 40; ++i) t.write("work/many/f" + std::to_string(i) + ".txt", "");
  const std::string dir = t.host("work/many");
  EXPECT_EQ(Host("many\\NEW.TXT"), dir + "/NEW.TXT");  // none yet: as given
  t.write("work/many/new.txt", "");
  EXPECT_EQ(Host("many\\NEW.TXT"), dir + "/new.txt");
  ASSERT_EQ(std::rename((dir + "/new.txt").c_str(), (dir + "/Moved.txt").c_str()), 0);
  EXPECT_EQ(Host("many\\NEW.TXT"), dir + "/NEW.TXT");
  EXPECT_EQ(Host("many\\moved.TXT"), dir + "/Moved.txt");

  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/touch", dir + "/Other.Txt"}, &out), 0);
  EXPECT_EQ(Host("many\\OTHER.TXT"), dir + "/Other.Txt");
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/mv", dir + "/Other.Txt", dir + "/f0.txt"}, &out), 0);
  EXPECT_EQ(Host("many\\OTHER.TXT"), dir + "/OTHER.TXT");
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/rm", dir + "/Moved.txt"}, &out), 0);
  EXPECT_EQ(Host("many\\MOVED.TXT"), dir + "/MOVED.TXT");

  // The folder replaced by another of the same name.
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/rm", "-r", dir}, &out), 0);
  t.write("work/many/Fresh.txt", "");
  EXPECT_EQ(Host("many\\FRESH.TXT"), dir + "/Fresh.txt");
  EXPECT_EQ(Host("many\\F1.TXT"), dir + "/F1.TXT");

  // A child shares the parent's watch until it makes its own: what it
  // learns must not be taken from the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* f = std::fopen((dir + "/child.txt").c_str(), "w");
    const bool made = f && std::fclose(f) == 0;
    _exit(made && Host("many\\CHILD.TXT") == dir + "/child.txt" ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Host("many\\CHILD.TXT"), dir + "/child.txt");
}

TEST(NamespaceTest, CodePageNamesMapToUtf8) {
  TestDir t;
  t.write("work/caf\xC3\xA9.txt", "x");  // UTF-8 on the host
  // Programs hold code page 1252: e-acute is 0xE9, capital E-acute 0xC9.
  EXPECT_EQ(NameFromHostPath(t.host("work/caf\xC3\xA9.txt")), t.win("work") + "\\caf\xE9.txt");
  EXPECT_EQ(Host("CAF\xC9.TXT"), t.host("work/caf\xC3\xA9.txt"));
  FILE* f = kfopen("\x80uro.txt", "w");  // 0x80 is the euro sign, U+20AC
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(t.exists("work/\xE2\x82\xACuro.txt"));
}

TEST(NamespaceTest, DriveTableFromIni) {
  TestDir t;
  t.write("dd/Sub/f.txt", "on d");
  EXPECT_EQ(Host("D:\\"), "<failed>");
  // The table is read once; a change is seen after a reset.
  t.write("windows/kstv.ini", "[Other]\nD=/nowhere\n[drives]\r\n d = " + t.host("dd") +
                                  "/\r\n;E=/x\nq:=\"" + t.host("qq") + "\"\n");
  EXPECT_EQ(Host("D:\\"), "<failed>");
  KernelResetNameSpace();
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"d:\\SUB\\F.TXT", t.host("dd/Sub/f.txt")},
      {"D:\\", t.host("dd")},
      {"Q:\\x", t.host("qq") + "/x"},
      {"C:\\etc", "/etc"},  // C: keeps its default
  };
  for (const Case& c : cases) EXPECT_EQ(Host(c.name), c.host) << c.name;
  EXPECT_EQ(NameFromHostPath(t.host("dd/Sub/f.txt")), "D:\\Sub\\f.txt");
  EXPECT_EQ(NameFromHostPath(t.host("dd")), "D:\\");
  EXPECT_EQ(NameFromHostPath(t.host("dd2/x")).substr(0, 3), "C:\\");  // a prefix of a name is no parent
  FILE* f = kfopen("D:/sub/f.txt", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  std::string host;
  EXPECT_FALSE(HostPathFromName("E:\\x", host));  // commented out: no drive
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(HostPathFromName("\\\\srv\\share\\x", host));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

TEST(NamespaceTest, WindowsTempAndModulePaths) {
  TestDir t;
  setenv("KSTV_WINDIR", t.host("win2/deeper").c_str(), 1);  // TestDir restores it
  char buf[1024];
  UINT n = GetWindowsDirectory(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), t.win("win2/deeper"));
  struct stat st;
  EXPECT_EQ(stat(t.host("win2/deeper").c_str(), &st), 0);  // created on demand
  EXPECT_EQ(GetWindowsDirectory(buf, 2), n + 1);

  DWORD m = GetTempPath(sizeof buf, buf);
  EXPECT_EQ(std::string(buf, m), t.win("tmp") + "\\");

  m = GetModuleFileName(nullptr, buf, sizeof buf);
  std::string self(buf, m);
  EXPECT_EQ(self.substr(0, 3), "C:\\");
  EXPECT_EQ(self.substr(self.rfind('\\')), "\\kernel_tests");
  EXPECT_EQ(GetModuleFileName(nullptr, buf, 4), 4u);  // cut to fit, as Win32 does
  EXPECT_STREQ(buf, "C:\\");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // Tests place a program's neighbour files through the override.
  KernelSetModuleFileName("pkg/./drevna");
  m = GetModuleFileName(nullptr, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, m), t.win("work/pkg/drevna"));
  KernelSetModuleFileName(nullptr);
  m = GetModuleFileName(nullptr, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, m), self);
}

TEST(NamespaceTest, ShortPathAndFileTitle) {
  TestDir t;
  t.write("work/long name.text", "");
  char buf[1024];
  DWORD n = GetShortPathName("long name.text", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), t.win("work") + "\\long name.text");
  EXPECT_EQ(GetShortPathName("missing.txt", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  struct Case {
    const char* file;
    short result;
    const char* title;
  } cases[] = {
      {"C:\\a\\b.sch", 0, "b.sch"}, {"b", 0, "b"}, {"d:/x/y.txt", 0, "y.txt"},
      {"C:\\a\\", -1, ""},          {"C:\\a\\*.sch", -1, ""},
  };
  for (const Case& c : cases) {
    char title[64] = "";
    EXPECT_EQ(GetFileTitle(c.file, title, sizeof title), c.result) << c.file;
    if (c.result == 0) {
      EXPECT_STREQ(title, c.title) << c.file;
    }
  }
  char small[5];
  EXPECT_EQ(GetFileTitle("C:\\a\\b.sch", small, sizeof small), 6);  // the size needed
}

TEST(NamespaceTest, LongPathIsThePathAsGiven) {
  TestDir t;
  t.write("work/Long Name.text", "");
  char buf[1024];
  // Given in other letter case and relative: it stays as given.
  DWORD n = GetLongPathName("long name.TEXT", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), "long name.TEXT");
  const std::string full = t.win("work") + "\\Long Name.text";
  n = GetLongPathName(full.c_str(), buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), full);
  char small[4];
  EXPECT_EQ(GetLongPathName("long name.text", small, sizeof small), 15u);  // the size needed
  EXPECT_EQ(GetLongPathName("missing.txt", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(NamespaceTest, RootedPathWordsOnTheCommandLine) {
  const struct {
    const char* word;
    bool rooted;
  } rows[] = {
      {"/home/u/x.dat", true}, {"/proj/x.dat", true}, {"/a\\b", true}, {"/x.dat", false},
      {"/Crun", false},        {"-c/tmp", false},     {"x/y", false},   {"", false},
  };
  for (const auto& r : rows) EXPECT_EQ(IsRootedPathWord(r.word), r.rooted) << r.word;
  EXPECT_FALSE(IsRootedPathWord(nullptr));
}

}  // namespace namespace_test
}  // namespace
