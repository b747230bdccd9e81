// Files, attributes, streams, temporary names, directory searches and
// volume information through Windows-form names.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"

namespace {
namespace files_test {

using kstv::testing::TestDir;

// Reads the folder through the host's own calls, not through the kernel layer under test, so stray
// files and the exact letter case show up. A folder that cannot be opened gives an empty list.
std::vector<std::string> HostListing(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    // Drops "." and ".." but keeps hidden names: ".hidden" starts with a dot, yet its second
    // character is not NUL and the name is not "..", so it is listed.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && std::string(e->d_name) != ".."))
        names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order. The sort is by byte, so capitals come first: MoveAndCopy expects
  // "E" (0x45) ahead of "b" (0x62).
  std::sort(names.begin(), names.end());
  return names;
}

// Returns false both when kfopen refuses the name or mode and when closing fails, so a true result
// means the text reached the file. Callers then read it back through TestDir.
bool WriteStream(const char* name, const char* mode, const char* text) {
  FILE* f = kfopen(name, mode);
  if (!f) return false;
  std::fputs(text, f);
  // The text may still sit in the stream's buffer until here, so a failed write can first show in
  // the result of fclose.
  return std::fclose(f) == 0;
}

// --- read-only semantics -------------------------------------------------------

TEST(FilesTest, ReadOnlyFileRefusesWritesAndDeletion) {
  TestDir t;
  // TestDir makes "work" the current directory, so the host file "work/ro.txt" is plain "ro.txt"
  // to the kernel calls below.
  t.write("work/ro.txt", "keep");
  t.write("work/other.txt", "other");
  ASSERT_TRUE(SetFileAttributes("ro.txt", FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat(t.host("work/ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);  // every write bit cleared
  // The archive bit is reported although the call above set the read-only bit alone.
  EXPECT_EQ(GetFileAttributes("ro.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

  // Even when the tests run as root (CI), which the host would let write.
  for (const char* mode : {"w", "wb", "a", "r+", "w+", "a+b", "wt"}) {
    // Cleared in each round, so that EACCES must come from this open and not from the previous
    // mode.
    errno = 0;
    EXPECT_EQ(kfopen("ro.txt", mode), nullptr) << mode;
    EXPECT_EQ(errno, EACCES) << mode;
  }
  // Read-only blocks writing alone; a plain read still opens.
  FILE* f = kfopen("ro.txt", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The mode is a bit set: 2 asks for writing, 4 for reading, 0 for existence. 6 is 4 | 2 and
  // needs both, so the write bit alone makes it fail.
  EXPECT_EQ(kaccess("ro.txt", 2), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(kaccess("ro.txt", 6), -1);
  EXPECT_EQ(kaccess("ro.txt", 4), 0);
  EXPECT_EQ(kaccess("ro.txt", 0), 0);

  // The same refusal is checked through both families of calls: DeleteFile reports it in
  // GetLastError, kremove in errno.
  EXPECT_FALSE(DeleteFile("ro.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(kremove("ro.txt"), -1);
  EXPECT_EQ(errno, EACCES);
  // krename normally replaces its target (see MoveAndCopy), so the refusal here comes from the
  // target being read-only. The source has to stay in place, because the CopyFile below reads it.
  EXPECT_EQ(krename("other.txt", "ro.txt"), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(CopyFile("other.txt", "ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(t.read("work/ro.txt"), "keep");

  // NORMAL clears the read-only bit and is not stored as such: the file reads back as ARCHIVE, and
  // the deletion refused above now succeeds.
  ASSERT_TRUE(SetFileAttributes("ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes("ro.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFile("ro.txt"));
  EXPECT_FALSE(t.exists("work/ro.txt"));
}

TEST(FilesTest, Attributes) {
  TestDir t;
  t.write("work/.hidden", "");
  // Writing the nested file also creates "dir", which the first row of the table looks up.
  t.write("work/dir/f", "");
  struct Case {
    const char* name;
    DWORD attributes;
    // 0 marks a row that succeeds; its last error is not checked.
    DWORD error;
  } cases[] = {
      {"dir", FILE_ATTRIBUTE_DIRECTORY, 0},
      {".hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 0},
      {"DIR\\F", FILE_ATTRIBUTE_ARCHIVE, 0},
      {"missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"nodir\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"\\\\srv\\share\\x", INVALID_FILE_ATTRIBUTES, ERROR_BAD_NETPATH},
  };
  // A missing last part and a missing folder are told apart: "missing" gives ERROR_FILE_NOT_FOUND,
  // while "nodir\x" gives ERROR_PATH_NOT_FOUND because its parent is absent.
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributes(c.name), c.attributes) << c.name;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
  }
}

// --- streams ------------------------------------------------------------------

TEST(FilesTest, StreamModes) {
  TestDir t;
  t.write("work/f.txt", "abc");
  EXPECT_TRUE(WriteStream("f.txt", "a", "d"));
  EXPECT_EQ(t.read("work/f.txt"), "abcd");
  // Writing starts at offset 0 and replaces one byte, so "abcd" becomes "Xbcd". The capital name
  // must find the existing file, or the open would fail.
  EXPECT_TRUE(WriteStream("F.TXT", "r+b", "X"));  // no truncation
  EXPECT_EQ(t.read("work/f.txt"), "Xbcd");
  EXPECT_TRUE(WriteStream("f.txt", "wt", "z"));
  EXPECT_EQ(t.read("work/f.txt"), "z");

  t.write("work/dir/x", "");
  struct Case {
    const char* name;
    const char* mode;
    int err;
  } cases[] = {
      {"f.txt", "q", EINVAL}, {"f.txt", "rw", EINVAL}, {"f.txt", "rx", EINVAL},
      {"f.txt", "", EINVAL},  {"dir", "r", EACCES},    {"dir", "w", EACCES},
      {"missing.txt", "r", ENOENT},
  };
  // The rows with EINVAL name a file that exists, so the mode alone is at fault. 'x' is refused
  // after 'r' here, while the exclusive-create test accepts it after 'w'.
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(kfopen(c.name, c.mode), nullptr) << c.name << " " << c.mode;
    EXPECT_EQ(errno, c.err) << c.name << " " << c.mode;
  }
}

// Opening for writing empties the file and stamps its modification time,
// whether it held text or was empty already; the access time stays.
TEST(FilesTest, WritingModesEmptyTheFileAndStampItsTime) {
  TestDir t;
  struct Case {
    const char* before;
    const char* mode;
  } cases[] = {{"abc", "w"}, {"", "w"}, {"abc", "wb+"}, {"", "wb+"}, {"", "wt"}};
  for (const Case& c : cases) {
    // Written anew for each row, since the open in the previous round emptied it.
    t.write("work/f.txt", c.before);
    // The access time comes first, then the modification time. Both lie well in the past and
    // differ, so a fresh stamp or a swap of the two would show.
    ASSERT_EQ(kutime("f.txt", 1000000000, 1200000000), 0);
    FILE* f = kfopen("f.txt", c.mode);
    ASSERT_NE(f, nullptr) << c.mode;
    // Nothing is written between open and close, so the new size and time do not depend on any
    // output.
    ASSERT_EQ(std::fclose(f), 0);
    KStat st;
    ASSERT_EQ(kstat("f.txt", &st), 0);
    EXPECT_EQ(st.size, 0) << '"' << c.before << "\" " << c.mode;
    // For the rows that start empty the size proves nothing; this check is what shows that the
    // open touched the file.
    EXPECT_GT(st.mtime, 1200000000) << '"' << c.before << "\" " << c.mode;
    EXPECT_EQ(st.atime, 1000000000) << '"' << c.before << "\" " << c.mode;
  }
}

TEST(FilesTest, ExclusiveCreateRefusesExistingNamesAndLinks) {
  TestDir t;
  EXPECT_TRUE(WriteStream("new.txt", "wx", "fresh"));
  struct stat st;
  ASSERT_EQ(stat(t.host("work/new.txt").c_str(), &st), 0);
  // A file made with 'x' is readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  t.write("work/target.txt", "target");
  // The link's target does not exist. An open that followed the link would create missing.txt,
  // which the last check of this test rules out.
  ASSERT_EQ(symlink(t.host("work/missing.txt").c_str(), t.host("work/dangling").c_str()), 0);
  ASSERT_EQ(symlink(t.host("work/target.txt").c_str(), t.host("work/link").c_str()), 0);
  // The name itself counts as taken, whether it matches exactly, matches in other letter case, or
  // is a link with or without a target.
  for (const char* name : {"new.txt", "NEW.TXT", "dangling", "link"}) {
    errno = 0;
    EXPECT_EQ(kfopen(name, "wbx"), nullptr) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(t.read("work/new.txt"), "fresh");
  EXPECT_EQ(t.read("work/target.txt"), "target");
  EXPECT_FALSE(t.exists("work/missing.txt"));  // the link was not followed
}

TEST(FilesTest, StatusAndTimes) {
  TestDir t;
  t.write("work/f.txt", "hello");
  ASSERT_EQ(kutime("f.txt", 1000000000, 1200000000), 0);
  KStat st;
  // The lookup ignores letter case here too: "F.txt" finds f.txt.
  ASSERT_EQ(kstat("F.txt", &st), 0);
  EXPECT_EQ(st.mode & K_S_IFMT, K_S_IFREG);
  EXPECT_EQ(st.mode & (K_S_IREAD | K_S_IWRITE), K_S_IREAD | K_S_IWRITE);
  EXPECT_EQ(st.size, 5);
  EXPECT_EQ(st.atime, 1000000000);
  EXPECT_EQ(st.mtime, 1200000000);
  ASSERT_EQ(kstat(".", &st), 0);
  EXPECT_EQ(st.mode & K_S_IFMT, K_S_IFDIR);
  EXPECT_EQ(kstat("missing", &st), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(kaccess("missing", 0), -1);
  EXPECT_EQ(kaccess("f.txt", 1), -1);  // not a mode of the access test
  EXPECT_EQ(errno, EINVAL);
}

// --- directories, moves and copies ----------------------------------------------

TEST(FilesTest, Directories) {
  TestDir t;
  EXPECT_TRUE(CreateDirectory("d1", nullptr));
  // Names that differ only in letter case collide, although the host could hold both folders.
  EXPECT_FALSE(CreateDirectory("D1", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory("no\\d2", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Puts a file in the folder so that its removal is refused; deleting that file further down is
  // what lets RemoveDirectory succeed.
  t.write("work/d1/f", "");
  EXPECT_FALSE(RemoveDirectory("d1"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFile("d1"));  // a folder is no file
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(kremove("d1"), -1);
  // The mirror of the deletion above: RemoveDirectory refuses a plain file, with an error of its
  // own.
  EXPECT_FALSE(RemoveDirectory("d1\\f"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_TRUE(DeleteFile("d1\\F"));
  EXPECT_TRUE(RemoveDirectory("d1"));
  // The k-forms report through errno and return 0 or -1, where the Windows forms return TRUE or
  // FALSE.
  EXPECT_EQ(kmkdir("d3"), 0);
  EXPECT_EQ(kmkdir("d3"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(krmdir("D3"), 0);
  EXPECT_FALSE(t.exists("work/d3"));
}

TEST(FilesTest, MoveAndCopy) {
  TestDir t;
  t.write("work/a", "A");
  t.write("work/b", "B");
  EXPECT_FALSE(MoveFile("a", "b"));  // MoveFile never replaces
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(t.read("work/a"), "A");
  EXPECT_EQ(t.read("work/b"), "B");
  EXPECT_TRUE(MoveFile("a", "c"));
  // "c" holds the text "A" moved from "a", so "b" changing from "B" to "A" proves the replacement.
  EXPECT_EQ(krename("c", "b"), 0);  // krename does
  EXPECT_EQ(t.read("work/b"), "A");
  EXPECT_FALSE(MoveFile("missing", "x"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // A past time makes a copied stamp distinguishable from one set at the moment of copying.
  ASSERT_EQ(kutime("b", 1000000000, 1100000000), 0);
  ASSERT_TRUE(SetFileAttributes("b", FILE_ATTRIBUTE_READONLY));
  // TRUE means fail if the target exists. "d" is new, so the copy succeeds; the later copy to "D"
  // finds "d" despite the letter case and is refused.
  EXPECT_TRUE(CopyFile("b", "d", TRUE));
  EXPECT_EQ(t.read("work/d"), "A");
  KStat st;
  ASSERT_EQ(kstat("d", &st), 0);
  EXPECT_EQ(st.mtime, 1100000000);  // times and the read-only attribute travel
  EXPECT_EQ(GetFileAttributes("d") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyFile("b", "D", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  t.write("work/e", "old");
  // FALSE allows replacement, and "e" is writable. A read-only target would be refused, as in
  // ReadOnlyFileRefusesWritesAndDeletion.
  EXPECT_TRUE(CopyFile("b", "e", FALSE));
  EXPECT_EQ(t.read("work/e"), "A");
  EXPECT_FALSE(CopyFile("missing", "f", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // "E" already finds "e" when case is ignored, so the rule that MoveFile does not replace must
  // let a file's own name through.
  EXPECT_TRUE(MoveFile("e", "E"));  // a change of letter case only
  EXPECT_EQ(HostListing(t.host("work")), (std::vector<std::string>{"E", "b", "d"}));  // no copy leftovers
}

// --- temporary names -----------------------------------------------------------

TEST(FilesTest, TempFileNames) {
  TestDir t;
  const std::string dir = t.win("tmp");
  char name[MAX_PATH];
  // The number 0 asks the call to pick one, which it returns. The prefix is cut to three
  // characters, so "abcdef" gives "abc".
  UINT u = GetTempFileName(dir.c_str(), "abcdef", 0, name);
  ASSERT_NE(u, 0u);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", u);
  EXPECT_EQ(std::string(name), dir + "\\abc" + hex + ".TMP");
  EXPECT_TRUE(t.exists(std::string("tmp/abc") + hex + ".TMP"));  // reserved by creating it
  EXPECT_EQ(t.read(std::string("tmp/abc") + hex + ".TMP"), "");
  char second[MAX_PATH];
  // The first file still exists, so the same prefix has to yield another number.
  ASSERT_NE(GetTempFileName(dir.c_str(), "abc", 0, second), 0u);
  EXPECT_STRNE(name, second);

  // A given number only forms the name (its low 16 bits).
  EXPECT_EQ(GetTempFileName((dir + "\\").c_str(), "x", 0x1234A, name), 0x1234Au);
  // 0x1234A keeps its low 16 bits, 0x234A, in the name, while the return value is the whole
  // number. The separator ending the folder name is not doubled.
  EXPECT_EQ(std::string(name), dir + "\\x234A.TMP");
  EXPECT_FALSE(t.exists("tmp/x234A.TMP"));

  EXPECT_EQ(GetTempFileName(t.win("nodir").c_str(), "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // Two files, one from each successful call with number 0; the call with a given number and the
  // failed call left none.
  EXPECT_EQ(HostListing(t.host("tmp")).size(), 2u);
}

// --- directory searches -----------------------------------------------------------

std::vector<std::string> Find(const char* pattern, DWORD* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern, &data);
  // No search was opened, so there is nothing to close, and the error is that of the first call.
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return names;
  }
  // FindFirstFile has already filled in the first entry, so it is stored before the first
  // FindNextFile; a plain while loop would lose it.
  do names.push_back(data.cFileName);
  while (FindNextFile(h, &data));
  *error = GetLastError();
  // The error is saved before this call, which could change it. After a complete walk it is
  // ERROR_NO_MORE_FILES, the value the tables expect for a successful search.
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST(FindTest, Patterns) {
  TestDir t;
  for (const char* f : {"a.sch", "B.SCH", "abc.txt", "aXc", "noext", "zz.sch.bak", "sub/x"})
    t.write(std::string("work/list/") + f, "12345");
  using Names = std::vector<std::string>;
  // Order counts, since whole vectors are compared. Entries come sorted without regard to case:
  // "aXc" stands before "B.SCH", where byte order would put the capital B first.
  const Names all = {".", "..", "a.sch", "abc.txt", "aXc", "B.SCH", "noext", "sub", "zz.sch.bak"};
  struct Case {
    const char* pattern;
    Names names;
    DWORD error;
  } cases[] = {
      {"list\\*.sch", {"a.sch", "B.SCH"}, ERROR_NO_MORE_FILES},
      {"list\\a?c.*", {"abc.txt", "aXc"}, ERROR_NO_MORE_FILES},  // "aXc" has no '.'
      {"list\\*.*", all, ERROR_NO_MORE_FILES},
      {"LIST/*", all, ERROR_NO_MORE_FILES},
      {"list\\NOEXT", {"noext"}, ERROR_NO_MORE_FILES},
      {"list\\*.xyz", {}, ERROR_FILE_NOT_FOUND},
      {"list\\", {}, ERROR_FILE_NOT_FOUND},
      {"nodir\\*.*", {}, ERROR_PATH_NOT_FOUND},
      {"list\\a.sch\\*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(Find(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

TEST(FindTest, EntryDataAndHandles) {
  TestDir t;
  t.write("work/a.sch", "12345");
  t.write("work/sub/x", "");
  ASSERT_EQ(kutime("a.sch", 1000000000, 1100000000), 0);
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile("A.SCH", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.sch");
  EXPECT_STREQ(data.cAlternateFileName, "");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  // The size is split into two 32-bit halves; 5 bytes fit in the low one.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(UnixFromFileTime(data.ftLastWriteTime), 1100000000);
  EXPECT_EQ(UnixFromFileTime(data.ftLastAccessTime), 1000000000);
  // Running out of entries does not end the search: the handle stays valid until it is closed,
  // after which the same call reports ERROR_INVALID_HANDLE instead.
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(CloseHandle(h));  // CloseHandle ends a search too
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(h));
  EXPECT_FALSE(CloseHandle(h));

  h = FindFirstFile("su?", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(h));
}

TEST(FindTest, DriveRootListsNoDots) {
  TestDir t;
  t.write("droot/f.txt", "");
  t.write("windows/kstv.ini", "[Drives]\nD=" + t.host("droot") + "\n");
  // The drive table is read once, so the new kstv.ini takes effect only after this reset.
  KernelResetNameSpace();
  DWORD error = 0;
  EXPECT_EQ(Find("D:\\*.*", &error), (std::vector<std::string>{"f.txt"}));
  // droot has no SUB: ".." removes it from the path as text, and the result counts as the drive
  // root, again without dot entries.
  EXPECT_EQ(Find("D:\\SUB\\..\\*", &error), (std::vector<std::string>{"f.txt"}));
}

// A name without wildcards is looked up, not listed: the exact name, else
// the first name equal to it ignoring case (in byte order), one entry only;
// the listing's errors for a missing name or folder.
TEST(FindTest, LiteralNames) {
  TestDir t;
  for (const char* f : {"one.sch", "Two.SCH", "dup.txt", "DUP.txt", "sub/x"})
    t.write(std::string("work/lit/") + f, "1");
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names names;
    DWORD error;
  } cases[] = {
      {"lit\\one.sch", {"one.sch"}, ERROR_NO_MORE_FILES},
      {"LIT\\ONE.SCH", {"one.sch"}, ERROR_NO_MORE_FILES},
      {"lit\\two.sch", {"Two.SCH"}, ERROR_NO_MORE_FILES},
      {"lit\\dup.txt", {"dup.txt"}, ERROR_NO_MORE_FILES},  // the exact name
      {"lit\\Dup.TXT", {"DUP.txt"}, ERROR_NO_MORE_FILES},  // 'D' sorts before 'd'
      {"lit\\SUB", {"sub"}, ERROR_NO_MORE_FILES},
      {"lit\\sub\\..\\one.sch", {"one.sch"}, ERROR_NO_MORE_FILES},
      {"lit\\none.sch", {}, ERROR_FILE_NOT_FOUND},
      {"lit\\one.sch.", {}, ERROR_FILE_NOT_FOUND},  // a trailing dot is part of the name
      {"lit\\one", {}, ERROR_FILE_NOT_FOUND},
      {"nodir\\one.sch", {}, ERROR_PATH_NOT_FOUND},
      {"lit\\one.sch\\x", {}, ERROR_PATH_NOT_FOUND},  // a file as a folder
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(Find(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
  // The entry is the file's own, as the listing shows it.
  WIN32_FIND_DATA literal, listed;
  // One search names the file literally in other letter case, the other reaches it through a
  // wildcard; both are open at once.
  HANDLE a = FindFirstFile("lit\\TWO.sch", &literal);
  HANDLE b = FindFirstFile("lit\\tw?.sch", &listed);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  // Compares every byte of the structures, including those behind the end of the names, so both
  // ways of searching must fill unused bytes alike.
  EXPECT_EQ(std::memcmp(&literal, &listed, sizeof literal), 0);
  FindClose(a);
  FindClose(b);
}

TEST(FindTest, PatternMatchAndFileTimes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true},     {"*", "", true},
      {"a?c.*", "ABC.TXT", true}, {"a?c.*", "ac.txt", false},
      {"*.sch", "x.SCH", true},   {"*.sch", "x.sch.bak", false},
      {"*a*b", "xxaYYb", true},   {"*a*b", "xxaYYbc", false},
      {"?", "", false},           {"\xE9*", "\xC9T\xC9", true},  // code page 1252 e-acute / E-acute
  };
  // A pattern must cover the whole name: "*a*b" matches "xxaYYb" but not "xxaYYbc", where a 'c' is
  // left over. "*.*" also takes a name without a dot.
  for (const Case& c : cases) EXPECT_EQ(FindPatternMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

  // 1970-01-01 is 116444736000000000 ticks of 100 ns after 1601-01-01.
  FILETIME epoch = FileTimeFromUnix(0);
  // The tick count above is 0x019DB1DED53E8000 in hexadecimal, split here into its high and low 32
  // bits.
  EXPECT_EQ(epoch.dwHighDateTime, 0x019DB1DEu);
  EXPECT_EQ(epoch.dwLowDateTime, 0xD53E8000u);
  EXPECT_EQ(UnixFromFileTime(FileTimeFromUnix(1234567890)), 1234567890);
}

// --- volumes ---------------------------------------------------------------------------

TEST(VolumeTest, InformationAndOverride) {
  TestDir t;
  char fs[32];
  DWORD maxLen = 0, serial = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformation("C:\\", nullptr, 0, &serial, &maxLen, &flags, fs, sizeof fs));
  // The file system depends on the machine, so its answer is kept as the baseline for the checks
  // after each override is lifted.
  const std::string hostFs = fs;
  const DWORD hostMax = maxLen;
  EXPECT_FALSE(hostFs.empty());
  for (char c : hostFs) EXPECT_FALSE(c >= 'a' && c <= 'z') << hostFs;
  // Longer than an 8.3 name (8 + 1 + 3 = 12), so the override to 12 below is a visible change.
  EXPECT_GT(hostMax, 12u);
  ASSERT_TRUE(GetVolumeInformation(nullptr, nullptr, 0, nullptr, &maxLen, nullptr, fs, sizeof fs));
  EXPECT_EQ(std::string(fs), hostFs);  // null root: the current drive

  // The drive letter is taken in either case, and the root may be written with a forward slash.
  KernelSetVolumeOverride('c', "FAT", 12);
  ASSERT_TRUE(GetVolumeInformation("c:/", nullptr, 0, nullptr, &maxLen, nullptr, fs, sizeof fs));
  EXPECT_STREQ(fs, "FAT");
  EXPECT_EQ(maxLen, 12u);
  // A null name lifts the override, and the host's own answer returns.
  KernelSetVolumeOverride('C', nullptr, 0);
  ASSERT_TRUE(GetVolumeInformation("C:\\", nullptr, 0, nullptr, &maxLen, nullptr, fs, sizeof fs));
  EXPECT_EQ(std::string(fs), hostFs);
  KernelSetVolumeOverride('C', "NTFS", 255);
  KernelResetNameSpace();  // forgets overrides
  ASSERT_TRUE(GetVolumeInformation("C:\\", nullptr, 0, nullptr, &maxLen, nullptr, fs, sizeof fs));
  EXPECT_EQ(std::string(fs), hostFs);

  struct Case {
    const char* root;
    DWORD error;
  } cases[] = {
      {"C:", ERROR_INVALID_NAME},
      {"C:\\dir\\", ERROR_INVALID_NAME},
      {"\\\\srv\\share\\", ERROR_BAD_NETPATH},
      {"Q:\\", ERROR_PATH_NOT_FOUND},
  };
  // A root needs its trailing separator and nothing after it: "C:" and "C:\dir\" are invalid
  // names, while "Q:\" is well formed but has no drive behind it.
  for (const Case& c : cases) {
    EXPECT_FALSE(GetVolumeInformation(c.root, nullptr, 0, nullptr, &maxLen, nullptr, fs, sizeof fs)) << c.root;
    EXPECT_EQ(GetLastError(), c.error) << c.root;
  }
  // Two bytes hold one letter and the NUL, too little for the file system name, so the call fails
  // instead of cutting it short.
  EXPECT_FALSE(GetVolumeInformation("C:\\", nullptr, 0, nullptr, nullptr, nullptr, fs, 2));
  EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
}

}  // namespace files_test
}  // namespace
