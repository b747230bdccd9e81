// Private-profile functions: lookups, lists, writes, and that a file the layer
// writes reads the same in an independent ini reader (Python's configparser).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

extern char** environ;

namespace {
namespace profile_test {

using kstv::testing::TestDir;

class Profile : public ::testing::Test {
 protected:
  // A bare file name: the file lives in the test's Windows directory.
  static constexpr const char* kFile = "test.ini";
  static constexpr const char* kHostFile = "windows/test.ini";

  std::string Get(const char* section, const char* key, const char* def, DWORD size = 256,
                  DWORD* count = nullptr) {
    std::vector<char> buf(size + 1, '#');
    DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, kFile);
    if (count) *count = n;
    return std::string(buf.data());
  }

  // The raw bytes a list call leaves in a buffer of 'size', with four guard
  // bytes behind it that must stay untouched.
  std::string RawList(const char* section, DWORD size, DWORD* count) {
    std::vector<char> buf(size + 4, 'X');
    *count = GetPrivateProfileString(section, nullptr, "", buf.data(), size, kFile);
    EXPECT_EQ(std::string(buf.data() + size, 4), "XXXX") << "wrote past the buffer of " << size;
    return std::string(buf.data(), size);
  }

  TestDir dir;
};

// Pads an expected list to the buffer size so that whole buffers compare.
std::string Padded(std::string bytes, std::size_t size) {
  bytes.resize(size, 'X');
  return bytes;
}

TEST_F(Profile, LookupsIgnoreCaseTrimBlanksAndStripOuterQuotes) {
  dir.write(kHostFile,
            "; a comment = not a key\n"
            "[Main]\n"
            "  Alpha =   one  \n"
            "beta=two=three\n"
            "quoted=\"  padded  \"\n"
            "single='x'\n"
            "mismatched=\"x'\n"
            "inner=a \"b\" c\n"
            "empty=\n"
            "bare\n"
            "\xC9t\xE9=accented\n"
            "[other]\n"
            "alpha=other\n"
            "[MAIN]\n"
            "alpha=twin section: never reached\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Main", "Alpha", "one"},
      {"MAIN", "ALPHA", "one"},
      {" main ", " alpha ", "one"},
      {"main", "beta", "two=three"},
      {"main", "quoted", "  padded  "},
      {"main", "single", "x"},
      {"main", "mismatched", "\"x'"},
      {"main", "inner", "a \"b\" c"},
      {"main", "empty", ""},  // present but empty: empty, not the default
      {"main", "bare", ""},
      {"main", "\xE9T\xC9", "accented"},  // code page 1252 letters fold too
      {"OTHER", "alpha", "other"},
      {"main", "missing", "dflt"},
      {"missing", "alpha", "dflt"},
      {"main", "; a comment", "dflt"},
  };
  for (const Case& c : cases) {
    DWORD n = 0;
    std::string got = Get(c.section, c.key, "dflt  \t", 256, &n);
    EXPECT_EQ(got, c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(n, got.size()) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Get("main", "missing", nullptr), "");
  EXPECT_EQ(Get("main", "alpha", "d", 256), "one") << "bare name must be the Windows directory's file";
}

TEST_F(Profile, MissingFileGivesTheDefault) {
  DWORD n = 0;
  EXPECT_EQ(Get("s", "k", "fallback ", 256, &n), "fallback");
  EXPECT_EQ(n, 8u);
  EXPECT_FALSE(dir.exists(kHostFile)) << "a read must not create the file";
}

// The system profile: win.ini in the Windows directory, whose printer
// entries name the virtual PDF printer until the file says otherwise.
TEST_F(Profile, SystemProfileNamesTheVirtualPrinterUntilTheFileSaysOtherwise) {
  char buf[256];
  ASSERT_EQ(GetProfileString("windows", "device", "", buf, sizeof buf), 26u);
  EXPECT_STREQ(buf, "Kestrava PDF,kstvpdf,FILE:");
  DWORD n = GetProfileString("devices", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Kestrava PDF\0\0", 14));
  GetProfileString("Devices", "kestrava pdf", "none", buf, sizeof buf);
  EXPECT_STREQ(buf, "kstvpdf,FILE:");
  GetProfileString("devices", "Other", "none", buf, sizeof buf);
  EXPECT_STREQ(buf, "none");
  EXPECT_FALSE(dir.exists("windows/win.ini")) << "reading must not create the file";

  // What the file holds wins, an empty entry included; a cut value is cut
  // to the buffer.
  ASSERT_TRUE(WriteProfileString("windows", "device", ""));
  EXPECT_EQ(GetProfileString("windows", "device", "", buf, sizeof buf), 0u);
  ASSERT_TRUE(WriteProfileString("windows", "device", "Plotter,plot,LPT1:"));
  EXPECT_EQ(GetProfileString("windows", "device", "", buf, 8), 7u);
  EXPECT_STREQ(buf, "Plotter");
  ASSERT_TRUE(WriteProfileString("devices", "Plotter", "plot,LPT1:"));
  n = GetProfileString("devices", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Plotter\0\0", 9));
  GetProfileString("devices", KSTV_PRINTER_NAME, "none", buf, sizeof buf);
  EXPECT_STREQ(buf, "none");
  EXPECT_EQ(dir.read("windows/win.ini"), "[windows]\ndevice=Plotter,plot,LPT1:\n[devices]\nPlotter=plot,LPT1:\n");
}

TEST_F(Profile, ValuesAndDefaultsAreCutToSizeMinusOne) {
  dir.write(kHostFile, "[s]\nk=hello\n");
  struct Case {
    const char* key;
    DWORD size;
    const char* expected;
    DWORD count;
  } cases[] = {
      {"k", 1, "", 0},       {"k", 3, "he", 2},       {"k", 5, "hell", 4},
      {"k", 6, "hello", 5},  {"k", 100, "hello", 5},  {"nokey", 4, "def", 3},
  };
  for (const Case& c : cases) {
    DWORD n = 99;
    EXPECT_EQ(Get("s", c.key, "default", c.size, &n), c.expected) << c.key << " size " << c.size;
    EXPECT_EQ(n, c.count) << c.key << " size " << c.size;
  }
}

TEST_F(Profile, ListsEndInDoubleNulAndACutListCountsSizeMinusTwo) {
  dir.write(kHostFile, "[ab]\none=1\ntwo=2\nONE=dup\n[cde]\n[AB]\nthree=3\n");
  using namespace std::string_literals;
  struct Case {
    const char* section;  // null: the section list
    DWORD size;
    std::string bytes;
    DWORD count;
  } cases[] = {
      // Section names; "AB" repeats "ab" but for letter case and is listed once.
      {nullptr, 20, "ab\0cde\0\0"s, 7},
      {nullptr, 8, "ab\0cde\0\0"s, 7},   // exactly fits
      {nullptr, 7, "ab\0cd\0\0"s, 5},    // last name cut, two NULs, size - 2
      {nullptr, 3, "a\0\0"s, 1},
      {nullptr, 2, "\0\0"s, 0},
      {nullptr, 1, "\0"s, 0},
      // Keys of the first "ab" section, file order, case twins once.
      {"AB", 20, "one\0two\0\0"s, 8},
      {"ab", 6, "one\0\0\0"s, 4},
      {"cde", 10, "\0\0"s, 0},           // a section without keys
      {"missing", 10, "\0\0"s, 0},       // default "" as an empty list
  };
  for (const Case& c : cases) {
    DWORD n = 99;
    std::string raw = RawList(c.section, c.size, &n);
    std::string what = std::string(c.section ? c.section : "(sections)") + " size " + std::to_string(c.size);
    EXPECT_EQ(raw, Padded(c.bytes, c.size)) << what;
    EXPECT_EQ(n, c.count) << what;
  }
  // The dedicated call gives the same list.
  std::vector<char> buf(7, 'X');
  EXPECT_EQ(GetPrivateProfileSectionNames(buf.data(), 7, kFile), 5u);
  EXPECT_EQ(std::string(buf.data(), 7), "ab\0cd\0\0"s);
}

TEST_F(Profile, ListOfAMissingFileOrSectionIsTheDefault) {
  // The suite's ini layer passes a sentinel default to tell "missing" from
  // "empty"; it must come back as given.
  const char* sentinel = "+++___~~~!!!@@@###$$$%%%^^^&&&";
  EXPECT_EQ(Get(nullptr, nullptr, sentinel, 100), sentinel);
  EXPECT_EQ(Get("s", nullptr, sentinel, 100), sentinel);
  dir.write(kHostFile, "[s]\n");
  EXPECT_EQ(Get("other", nullptr, sentinel, 100), sentinel);
  EXPECT_EQ(Get("s", nullptr, sentinel, 100), "");
  std::vector<char> buf(4, 'X');
  EXPECT_EQ(GetPrivateProfileSectionNames(buf.data(), 4, "nofile.ini"), 0u);
  EXPECT_EQ(std::string(buf.data(), 2), std::string("\0\0", 2));
}

// Write-back: the file is read once, the program's own writes are seen at
// once but reach the file only when flushed, in one replace that applies
// them in order on top of the file as it is then (what another program
// changed meanwhile stays); a value written again as it is changes nothing;
// the Windows flush request and the start of another program flush too.
TEST_F(Profile, WriteBackReadsOnceAndWritesOnceWhenFlushed) {
  dir.write(kHostFile, "; head\r\n[A]\r\nx=1\r\ny=2\r\n");
  SetProfileWriteBack(TRUE);
  struct Off {
    ~Off() { SetProfileWriteBack(FALSE); }
  } off;
  EXPECT_EQ(Get("A", "x", "d"), "1");
  dir.write(kHostFile, "; head\r\n[A]\r\nx=1\r\ny=3\r\n");  // another program's change
  EXPECT_EQ(Get("A", "y", "d"), "2");                          // not read again
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "5", kFile));
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "6", kFile));
  ASSERT_TRUE(WritePrivateProfileString("B", "gone", "7", kFile));
  ASSERT_TRUE(WritePrivateProfileString("B", "gone", nullptr, kFile));
  EXPECT_EQ(Get("a", "X", "d"), "5");
  EXPECT_EQ(Get("B", "z", "d"), "6");
  EXPECT_EQ(Get("B", "gone", "d"), "d");
  EXPECT_EQ(dir.read(kHostFile), "; head\r\n[A]\r\nx=1\r\ny=3\r\n");  // nothing written yet
  ASSERT_TRUE(FlushProfileWrites());
  EXPECT_EQ(dir.read(kHostFile), "; head\r\n[A]\r\nx=5\r\ny=3\r\n[B]\r\nz=6\r\n");
  EXPECT_EQ(Get("A", "y", "d"), "3");  // read afresh after the flush

  // The same value again: no change, so no write (the file is not replaced).
  struct stat before{}, after{};
  ASSERT_EQ(stat(dir.host(kHostFile).c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "5", kFile));
  ASSERT_TRUE(FlushProfileWrites());
  ASSERT_EQ(stat(dir.host(kHostFile).c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // The Windows flush request.
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "7", kFile));
  ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, kFile));
  EXPECT_EQ(dir.read(kHostFile), "; head\r\n[A]\r\nx=7\r\ny=3\r\n[B]\r\nz=6\r\n");

  // A program started from here reads what this one wrote.
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "8", kFile));
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, "true", nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(dir.read(kHostFile), "; head\r\n[A]\r\nx=8\r\ny=3\r\n[B]\r\nz=6\r\n");
}

TEST_F(Profile, FirstWriteCreatesTheFileAndLaterWritesUpdateInPlace) {
  ASSERT_FALSE(dir.exists(kHostFile));
  ASSERT_TRUE(WritePrivateProfileString("Sec", "Key", "v1", kFile));
  EXPECT_EQ(dir.read(kHostFile), "[Sec]\nKey=v1\n");

  ASSERT_TRUE(WritePrivateProfileString("SEC", "key", "v2", kFile));  // same key, other case
  ASSERT_TRUE(WritePrivateProfileString("sec", "Quoted", "\"with blanks \"", kFile));
  ASSERT_TRUE(WritePrivateProfileString("Two", "a", "1", kFile));
  EXPECT_EQ(dir.read(kHostFile), "[Sec]\nKey=v2\nQuoted=\"with blanks \"\n[Two]\na=1\n");
  EXPECT_EQ(Get("sec", "KEY", "d"), "v2");
  EXPECT_EQ(Get("sec", "quoted", "d"), "with blanks ");
  EXPECT_EQ(GetPrivateProfileInt("two", "A", -5, kFile), 1u);

  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.host("windows"))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(Profile, NullValueDeletesTheKeyAndNullKeyTheSection) {
  const std::string before =
      "; head\n[A]\nx=1\n; about y\ny=2\n\n[B]\nz=3\n; tail of B\n[a]\nx=twin\n[C]\nw=4\n";
  dir.write(kHostFile, before);

  ASSERT_TRUE(WritePrivateProfileString("a", "Y", nullptr, kFile));
  EXPECT_EQ(dir.read(kHostFile), "; head\n[A]\nx=1\n; about y\n\n[B]\nz=3\n; tail of B\n[a]\nx=twin\n[C]\nw=4\n");
  EXPECT_EQ(Get("A", "y", "gone"), "gone");

  // Every section of that name goes, with its comments; the others stay.
  ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, kFile));
  EXPECT_EQ(dir.read(kHostFile), "; head\n[B]\nz=3\n; tail of B\n[C]\nw=4\n");
  EXPECT_EQ(Get("a", "x", "gone"), "gone");

  // Deleting what is not there succeeds and leaves the file alone.
  ASSERT_TRUE(WritePrivateProfileString("B", "nokey", nullptr, kFile));
  ASSERT_TRUE(WritePrivateProfileString("nosection", nullptr, nullptr, kFile));
  EXPECT_EQ(dir.read(kHostFile), "; head\n[B]\nz=3\n; tail of B\n[C]\nw=4\n");
  ASSERT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, "absent.ini"));
  EXPECT_FALSE(dir.exists("windows/absent.ini"));
}

TEST_F(Profile, RewriteKeepsOtherLinesAndTheFileLineEndings) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"CRLF new key goes after the section's last line", "; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z",
       "3", "; head\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"CRLF new section", "[A]\r\nx=1\r\n", "N", "k", "v", "[A]\r\nx=1\r\n[N]\r\nk=v\r\n"},
      {"CRLF update", "[A]\r\n  X = 1 \r\ny=2\r\n", "a", "x", "9", "[A]\r\nX=9\r\ny=2\r\n"},
      {"LF stays LF", "[A]\nx=1\n\n[B]\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
      {"no final line break", "[A]\nx=1", "A", "x", "2", "[A]\nx=2\n"},
      {"lines before any section", "top=1\n[A]\n", "A", "top", "2", "top=1\n[A]\ntop=2\n"},
      {"empty file", "", "A", "k", "v", "[A]\nk=v\n"},
      // Blanks around a key name are no part of it, on writing as on reading:
      // a caller's key with a trailing blank lands as the bare name, and a file
      // line with a blank before '=' is the same key, rewritten in its place.
      {"key given with blanks", "[A]\n", "A", " Last ", "1", "[A]\nLast=1\n"},
      {"file key with a blank", "[A]\nLast =1\ny=2\n", "a", "Last ", "0", "[A]\nLast=0\ny=2\n"},
  };
  for (const Case& c : cases) {
    dir.write(kHostFile, c.before);
    EXPECT_EQ(Get(c.section, "x", "none").find('\r'), std::string::npos) << c.name;
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kFile)) << c.name;
    EXPECT_EQ(dir.read(kHostFile), c.after) << c.name;
  }
}

TEST_F(Profile, RefusesTextThatWouldBreakTheFileStructure) {
  const std::string before = "[A]\nk=1\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "k", "a\nb=c"},    {"A", "k", "x\r\n[Evil]"}, {"A", "k", "x\r"},
      {"A", "k=v", "1"},       {"A", "a\nb", "1"},        {"A", "[Evil]", "1"},
      {"A", ";hidden", "1"},   {"A]x", "k", "1"},         {"A\n[B", "k", "1"},
      {"A\nB", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    dir.write(kHostFile, before);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, kFile)) << c.section << "/" << c.key;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.section << "/" << c.key;
    EXPECT_EQ(dir.read(kHostFile), before);
  }
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", kFile));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", nullptr));
}

TEST_F(Profile, FailedWriteKeepsTheOldFile) {
  dir.write(kHostFile, "[A]\nk=1\n");
  ASSERT_TRUE(SetFileAttributes(dir.win(kHostFile).c_str(), FILE_ATTRIBUTE_READONLY));
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", kFile));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(dir.read(kHostFile), "[A]\nk=1\n");
  ASSERT_TRUE(SetFileAttributes(dir.win(kHostFile).c_str(), FILE_ATTRIBUTE_NORMAL));

  // A folder that does not exist.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", dir.win("work/nodir/x.ini").c_str()));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(dir.exists("work/nodir"));

  // A name that is a folder.
  std::filesystem::create_directories(dir.host("work/folder.ini"));
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "2", dir.win("work/folder.ini").c_str()));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_directory(dir.host("work/folder.ini")));
}

TEST_F(Profile, NamesWithAFolderGoThroughTheNameSpace) {
  // Relative to the current folder (TestDir works in work/).
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "here", ".\\local.ini"));
  EXPECT_EQ(dir.read("work/local.ini"), "[s]\nk=here\n");

  // A full Windows-form name, matched to a file spelled in another case.
  dir.write("work/Sub/Mixed.INI", "[s]\nk=old\n");
  std::string name = dir.win("work/sub/mixed.ini");
  char buf[32];
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, name.c_str()), 3u);
  EXPECT_STREQ(buf, "old");
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "new", name.c_str()));
  EXPECT_EQ(dir.read("work/Sub/Mixed.INI"), "[s]\nk=new\n");
  EXPECT_FALSE(dir.exists("work/Sub/mixed.ini")) << "the write made a second file";
}

TEST_F(Profile, RewriteKeepsPermissionsAndSymbolicLinks) {
  dir.write("work/real.ini", "[s]\nk=1\n");
  ASSERT_EQ(chmod(dir.host("work/real.ini").c_str(), 0640), 0);
  std::filesystem::create_symlink(dir.host("work/real.ini"), dir.host("work/link.ini"));

  ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", ".\\link.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.host("work/link.ini")));
  EXPECT_EQ(dir.read("work/real.ini"), "[s]\nk=2\n");
  struct stat st{};
  ASSERT_EQ(stat(dir.host("work/real.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Programs of the suite write one ini file at the same time (a program and
// the message viewer it started both save their settings as they end):
// each write replaces the file with the text it read plus its change, and
// none may drop what another wrote meanwhile. Four processes write 40 keys
// each, key by key; every one of the 160 is there afterwards.
TEST_F(Profile, WritesOfSeveralProgramsAtOnceAllStay) {
  constexpr int kWriters = 4;
  constexpr int kKeys = 40;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        if (!WritePrivateProfileString("Shared", key.c_str(), "1", kFile)) failed = 1;
      }
      _exit(failed);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      if (Get("Shared", key.c_str(), "") != "1") ++missing;
    }
  EXPECT_EQ(missing, 0);
  // Nothing but the file is left in the folder.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.host("windows"))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(Profile, IntReadsDecimalWithSign) {
  dir.write(kHostFile, "[n]\na=42\nb= -7\nc=12abc\nd=abc\ne=\nf=+5\n");
  struct Case {
    const char* key;
    UINT expected;
  } cases[] = {
      {"a", 42u}, {"b", static_cast<UINT>(-7)}, {"c", 12u}, {"d", 0u},
      {"e", 77u} /* empty: the default */, {"missing", 77u}, {"f", 5u},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 77, kFile), c.expected) << c.key;
}

// --- the independent reader ------------------------------------------------------

// Runs argv (no shell) and returns its standard output; exit status in *status.
std::string RunAndCapture(const std::vector<std::string>& args, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
    waitpid(pid, status, 0);
  } else {
    *status = -1;
  }
  close(fds[0]);
  return out;
}

// Prints "section\x01key\x01value\n" for every key configparser sees, bytes
// as they are in the file (latin-1 maps every byte to itself).
constexpr const char* kDumpScript =
    "import configparser, sys\n"
    "cp = configparser.ConfigParser(interpolation=None)\n"
    "with open(sys.argv[1], encoding='latin-1', newline='') as f:\n"
    "    cp.read_file(f)\n"
    "out = []\n"
    "for s in cp.sections():\n"
    "    for k, v in cp.items(s):\n"
    "        out.append(s + '\\x01' + k + '\\x01' + v + '\\n')\n"
    "sys.stdout.buffer.write(''.join(out).encode('latin-1'))\n";

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

TEST(ProfileConfigParser, LayerWrittenFileReadsTheSameInPython) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  TestDir dir;
  const char* file = "cross.ini";

  // (section, key, value) written in this order; later writes of a key in
  // other letter case replace the earlier value (configparser would reject a
  // duplicated key or section, so it also checks that none is made).
  struct Write {
    const char* section;
    const char* key;
    const char* value;
  } writes[] = {
      {"Settings", "LibPath", "C:\\lib;D:\\more libs"},
      {"Settings", "Colour", "BLUE"},
      {"Settings", "Empty", ""},
      {"Settings", "Spaces", "  padded value  "},
      {"Settings", "Equals", "a=b=c"},
      {"Settings", "Percent", "100% done %d"},
      {"Tornvik SIZE A BORDER SETTINGS", "Width", "1100"},
      {"Tornvik SIZE A BORDER SETTINGS", "Accent", "caf\xE9"},
      {"SETTINGS", "COLOUR", "RED"},
      {"Gone", "k", "v"},
      {"Settings", "Temp", "x"},
      {"Last", "Only", "1"},
  };
  for (const Write& w : writes) ASSERT_TRUE(WritePrivateProfileString(w.section, w.key, w.value, file));
  ASSERT_TRUE(WritePrivateProfileString("gone", nullptr, nullptr, file));
  ASSERT_TRUE(WritePrivateProfileString("settings", "TEMP", nullptr, file));

  // What both readers must report: section as first written, key case-folded
  // (configparser lower-cases keys), value with the blanks around it trimmed.
  std::map<std::pair<std::string, std::string>, std::string> expected = {
      {{"Settings", "libpath"}, "C:\\lib;D:\\more libs"},
      {{"Settings", "colour"}, "RED"},
      {{"Settings", "empty"}, ""},
      {{"Settings", "spaces"}, "padded value"},
      {{"Settings", "equals"}, "a=b=c"},
      {{"Settings", "percent"}, "100% done %d"},
      {{"Tornvik SIZE A BORDER SETTINGS", "width"}, "1100"},
      {{"Tornvik SIZE A BORDER SETTINGS", "accent"}, "caf\xE9"},
      {{"Last", "only"}, "1"},
  };

  // The layer's own reading.
  for (const auto& [where, value] : expected) {
    char buf[256];
    GetPrivateProfileString(where.first.c_str(), where.second.c_str(), "<missing>", buf, sizeof buf, file);
    EXPECT_EQ(std::string(buf), value) << where.first << "/" << where.second;
  }

  int status = 0;
  std::string out = RunAndCapture({python, "-c", kDumpScript, dir.host("windows/cross.ini")}, &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "configparser failed on:\n"
                                                             << dir.read("windows/cross.ini");
  std::map<std::pair<std::string, std::string>, std::string> seen;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t nl = out.find('\n', pos);
    std::string line = out.substr(pos, nl - pos);
    pos = nl == std::string::npos ? out.size() : nl + 1;
    std::size_t a = line.find('\x01'), b = line.find('\x01', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    seen[{line.substr(0, a), Lower(line.substr(a + 1, b - a - 1))}] = line.substr(b + 1);
  }
  EXPECT_EQ(seen, expected) << "file was:\n" << dir.read("windows/cross.ini");
}

}  // namespace profile_test
}  // namespace
