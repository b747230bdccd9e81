#include "common/fsquery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/volume.h"
#include "platform/testing/testdir.h"

namespace {
namespace fsquery_test {

std::string S(const CString& s) { return s.str(); }

class FsQueryTest : public ::testing::Test {
 protected:
  void TearDown() override { CManagedFileTable::Destroy(); }

  std::string Win(const std::string& rel) const { return td.win("work/" + rel); }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(td.host("work/" + rel)); }

  // Drive S: on a folder of the test, answering as a volume of the given kind.
  void MapDriveS(const char* fsName, DWORD maxComponentLength) const {
    std::filesystem::create_directories(td.host("vol"));
    td.write("windows/kstv.ini", "[Drives]\nS=" + td.host("vol") + "\n");
    KernelResetNameSpace();
    KernelSetVolumeOverride('S', fsName, maxComponentLength);
  }

  kstv::testing::TestDir td;
};

TEST_F(FsQueryTest, PathLongerThan260IsRejectedBeforeTheVolumeIsAsked) {
  CPathName p;
  p = ("C:\\" + std::string(258, 'a')).c_str();  // 261 characters
  int code = 0;
  EXPECT_EQ(p.IsValidOnVolume(&code), 0);
  EXPECT_EQ(code, FILE_ERR_PATH_TOO_LONG);
  CPathName empty;
  EXPECT_EQ(empty.IsValidOnVolume(&code), -1);
}

TEST_F(FsQueryTest, ShortNameVolumeChecksEachComponent) {
  MapDriveS("FAT", 12);
  EXPECT_EQ(PathSupportsLongNames("S:\\x"), 0);
  struct Case {
    const char* path;
    int valid;
    int code;
  } cases[] = {
      {"S:\\LONGNAME.TXT", 1, 0},
      {"S:\\DIR\\LONGNAME", 1, 0},
      {"S:\\LONGERNAME.TXT", 0, FILE_ERR_NAME_TOO_LONG},
      {"S:\\LONGERNAME", 0, FILE_ERR_NAME_TOO_LONG},
      {"S:\\A.HTML", 0, FILE_ERR_EXT_TOO_LONG},
      {"S:\\A.B.C", 0, FILE_ERR_PERIODS},
      {"S:\\A B.TXT", 0, FILE_ERR_INVALID_CHAR},
      {"S:\\DIR+1\\A.TXT", 0, FILE_ERR_INVALID_CHAR},
      {"S:\\.PROFILE", 0, 0},  // fails without a code
  };
  for (const Case& c : cases) {
    CPathName p;
    p = c.path;
    int code = 0;
    EXPECT_EQ(p.IsValidOnVolume(&code), c.valid) << c.path;
    EXPECT_EQ(code, c.code) << c.path;
    EXPECT_EQ(PathIsInvalidOnVolume(c.path), c.valid ? 0 : 1) << c.path;
  }
}

TEST_F(FsQueryTest, KindFollowsTheFileSystemName) {
  // FAT with long names, and an unknown name, check long names.
  MapDriveS("FAT", 255);
  EXPECT_EQ(PathSupportsLongNames("S:\\x"), 1);
  CPathName p;
  p = "S:\\LONGERNAME.HTML";
  EXPECT_EQ(p.IsValidOnVolume(nullptr), 1);
  MapDriveS("EXT4", 255);
  EXPECT_EQ(p.IsValidOnVolume(nullptr), 1);
  p = "S:\\a?b";
  int code = 0;
  EXPECT_EQ(p.IsValidOnVolume(&code), 0);
  EXPECT_EQ(code, FILE_ERR_INVALID_CHAR);
  // A drive the table does not know cannot be asked.
  p = "Q:\\x";
  EXPECT_EQ(p.IsValidOnVolume(nullptr), -1);
  EXPECT_EQ(PathSupportsLongNames("Q:\\x"), -1);
}

TEST_F(FsQueryTest, FileSystemTypeIsZeroWhenTheVolumeCannotBeTold) {
  struct Case {
    const char* fsName;  // null: the drive is not in the table
    DWORD maxComponentLength;
    std::string path;
    int type;
  } cases[] = {
      {"NTFS", 255, "S:\\r.fpr", 2},
      {"HPFS", 255, "S:\\r.fpr", 3},
      {"FAT32", 255, "S:\\r.fpr", 4},
      {"NWCOMPA", 255, "S:\\r.fpr", 5},
      {"FAT", 12, "S:\\r.fpr", 1},
      {"EXT4", 255, "S:\\r.fpr", 1},
      // 261 characters: over MAX_PATH (260), whatever the volume.
      {"NTFS", 255, "S:\\" + std::string(258, 'a'), 0},
      {nullptr, 0, "Q:\\r.fpr", 0},
      {"NTFS", 255, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size() > 20 ? c.path.substr(0, 20) + "..." : c.path);
    if (c.fsName != nullptr) MapDriveS(c.fsName, c.maxComponentLength);
    CPathName p;
    p = c.path.c_str();
    EXPECT_EQ(p.GetFileSystemType(), c.type);
  }
}

TEST_F(FsQueryTest, LongNameCheck) {
  const std::string c255 = "C:\\d\\" + std::string(255, 'n');
  const std::string c256 = "C:\\d\\" + std::string(256, 'n');
  int code = 0;
  EXPECT_EQ(PathCheckNames(c255.c_str(), FS_KIND_NTFS, &code), 1);
  EXPECT_EQ(PathCheckNames(c256.c_str(), FS_KIND_NTFS, &code), 0);
  EXPECT_EQ(code, FILE_ERR_COMPONENT_TOO_LONG);
  code = 0;
  EXPECT_EQ(PathCheckNames("C:\\a b;c+d.html", FS_KIND_NTFS, &code), 1);  // allowed in long names
  EXPECT_EQ(PathCheckNames("C:\\a|b", FS_KIND_HPFS, &code), 0);
  EXPECT_EQ(code, FILE_ERR_INVALID_CHAR);
  // UNC paths start after server and share; others need a drive letter.
  EXPECT_EQ(PathCheckNames("\\\\srv\\share\\ok.txt", FS_KIND_NTFS, nullptr), 1);
  EXPECT_EQ(PathCheckNames("\\\\srv\\share\\no*.txt", FS_KIND_NTFS, nullptr), 0);
  EXPECT_EQ(PathCheckNames("\\\\srv\\s*re\\ok.txt", FS_KIND_NTFS, nullptr), 1);
  EXPECT_EQ(PathCheckNames("dir\\ok.txt", FS_KIND_NTFS, nullptr), 0);
  EXPECT_EQ(PathCheckNames("C:\\ok.txt", 6, nullptr), -1);
}

TEST_F(FsQueryTest, PathTextClassification) {
  struct Case {
    const char* text;
    int unc, drive, relative, letter;
  } cases[] = {
      {"C:\\x", 0, 1, 0, 1},
      {"c:x", 0, 1, 0, 1},
      {"\\\\srv\\share", 1, 0, 0, -1},
      {"\\x", 0, 0, 1, 0},
      {"x\\y", 0, 0, 1, 0},
      {"1:\\x", 0, 1, 0, 0},
      {"", 0, 0, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathIsUnc(c.text), c.unc) << c.text;
    EXPECT_EQ(PathHasDrive(c.text), c.drive) << c.text;
    EXPECT_EQ(PathIsRelative(c.text), c.relative) << c.text;
    EXPECT_EQ(PathHasDriveLetter(c.text), c.letter) << c.text;
  }
}

TEST_F(FsQueryTest, QueriesOnFilesAndDirectories) {
  td.write("work/f.txt", "12345");
  MakeDir("d");
  const std::string f = Win("f.txt"), d = Win("d"), missing = Win("missing");
  EXPECT_EQ(PathIsFile(f.c_str()), 1);
  EXPECT_EQ(PathIsFile(d.c_str()), 0);
  EXPECT_EQ(PathIsDirectory(d.c_str()), 1);
  EXPECT_EQ(PathIsDirectory(f.c_str()), 0);
  EXPECT_EQ(PathExists(missing.c_str()), 0);
  EXPECT_EQ(PathStatMode(missing.c_str(), PATH_MODE_FILE), -1);
  EXPECT_EQ(PathStatMode(f.c_str(), 0x0100), -1);  // only the type bits are asked
  EXPECT_EQ(PathStatMode("", PATH_MODE_FILE), -1);
  EXPECT_EQ(PathGetFileSize(f.c_str()), 5);
  EXPECT_EQ(PathGetFileSize(missing.c_str()), -1);
  EXPECT_EQ(PathIsReadOnly(f.c_str()), 0);
  EXPECT_EQ(PathIsReadOnly(missing.c_str()), -1);
  ASSERT_TRUE(SetFileAttributes(f.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(PathIsReadOnly(f.c_str()), 0);

  // Touch: creates a missing file, keeps an existing one, refuses a directory.
  const std::string t = Win("t.txt");
  EXPECT_EQ(PathTouch(t.c_str()), 0);
  EXPECT_EQ(PathGetFileSize(t.c_str()), 0);
  EXPECT_EQ(PathTouch(f.c_str()), 0);
  EXPECT_EQ(td.read("work/f.txt"), "12345");
  EXPECT_EQ(PathTouch(d.c_str()), 1);
  EXPECT_EQ(PathTouch(""), 1);

  EXPECT_EQ(PathMakeDir(Win("new").c_str()), 0);
  EXPECT_EQ(PathIsDirectory(Win("new").c_str()), 1);
  EXPECT_EQ(PathMakeDir(Win("new").c_str()), 1);
}

TEST_F(FsQueryTest, DeleteFileDeletesOnlyRegularFiles) {
  td.write("work/f.txt", "x");
  MakeDir("d");
  EXPECT_EQ(PathDeleteFile(Win("d").c_str()), 1);
  EXPECT_TRUE(td.exists("work/d"));
  EXPECT_EQ(PathDeleteFile(Win("f.txt").c_str()), 0);
  EXPECT_FALSE(td.exists("work/f.txt"));
  EXPECT_EQ(PathDeleteFile(Win("f.txt").c_str()), 1);
}

TEST_F(FsQueryTest, FileTimes) {
  td.write("work/f.txt", "x");
  const std::string f = Win("f.txt");
  ASSERT_EQ(kutime(f.c_str(), 1000000000, 1100000000), 0);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 0), 1000000000);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 1), 1100000000);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 3), 0);
  EXPECT_EQ(PathGetFileTime(Win("missing").c_str(), 1), 0);

  EXPECT_EQ(PathSetFileTime(f.c_str(), 2, 1200000000), -1);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 0), 1000000000);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 1), 1100000000);

  EXPECT_EQ(PathSetFileTime(f.c_str(), 1, 1200000000), 0);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 0), 1000000000);  // the other time is kept
  EXPECT_EQ(PathGetFileTime(f.c_str(), 1), 1200000000);
  EXPECT_EQ(PathSetFileTime(f.c_str(), 0, 1300000000), 0);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 0), 1300000000);
  EXPECT_EQ(PathGetFileTime(f.c_str(), 1), 1200000000);
  EXPECT_EQ(PathSetFileTime(Win("missing").c_str(), 1, 5), -1);
}

TEST_F(FsQueryTest, CheckFileAccessTreatsAnEmptyFileAsAbsentAndKeepsIt) {
  td.write("work/empty.txt", "");
  td.write("work/full.txt", "data");
  td.write("work/ro.txt", "data");
  ASSERT_TRUE(SetFileAttributes(Win("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(CheckFileAccess(Win("empty.txt").c_str(), 0), 0);
  EXPECT_TRUE(td.exists("work/empty.txt"));  // a query deletes nothing
  EXPECT_EQ(CheckFileAccess(Win("missing.txt").c_str(), 0), 0);
  EXPECT_EQ(CheckFileAccess("", 0), 0);
  for (int mode : {0, 2, 4, 6}) EXPECT_EQ(CheckFileAccess(Win("full.txt").c_str(), mode), 1) << mode;
  EXPECT_EQ(CheckFileAccess(Win("ro.txt").c_str(), 4), 1);
  EXPECT_EQ(CheckFileAccess(Win("ro.txt").c_str(), 2), 0);

  // The managed-file flag: refused while a managed file holds the path, in
  // any spelling of it.
  auto held = std::make_unique<CManagedFile>(CPathName(Win("full.txt").c_str()), "rb");
  ASSERT_EQ(held->m_state, MF_STATE_OPEN);
  EXPECT_EQ(CheckFileAccess(Win("full.txt").c_str(), 4), 1);
  EXPECT_EQ(CheckFileAccess(Win("full.txt").c_str(), 4 | FILE_ACCESS_NOT_MANAGED), 0);
  EXPECT_EQ(CheckFileAccess("FULL.TXT", 4 | FILE_ACCESS_NOT_MANAGED), 0);
  held->Close();
  EXPECT_EQ(CheckFileAccess(Win("full.txt").c_str(), 4 | FILE_ACCESS_NOT_MANAGED), 1);
}

TEST_F(FsQueryTest, FindFileOnPathTriesTheListsInOrder) {
  MakeDir("lib1");
  MakeDir("lib2");
  td.write("work/lib2/x.lib", "second");
  const std::string lib1 = Win("lib1"), lib2 = Win("lib2");
  CPathName out;
  EXPECT_EQ(FindFileOnPath(lib1.c_str(), lib2.c_str(), "x", ".lib", out), 1);
  EXPECT_EQ(PathCompare(out, (lib2 + "\\x.lib").c_str()), 0) << S(out.GetFullPath());

  td.write("work/lib1/x.lib", "first");
  EXPECT_EQ(FindFileOnPath(lib1.c_str(), lib2.c_str(), "x", "lib", out), 1);
  EXPECT_EQ(PathCompare(out, (lib1 + "\\x.lib").c_str()), 0) << S(out.GetFullPath());

  // Only the second list, with empty and quoted entries.
  const std::string list = ";;\"" + lib2 + "\";";
  EXPECT_EQ(FindFileOnPath(nullptr, list.c_str(), "x.lib", nullptr, out), 1);
  EXPECT_EQ(PathCompare(out, (lib2 + "\\x.lib").c_str()), 0);

  // Not found: the name with the extension in the current directory.
  EXPECT_EQ(FindFileOnPath(lib1.c_str(), lib2.c_str(), "y", ".lib", out), 0);
  EXPECT_EQ(PathCompare(out, Win("y.lib").c_str()), 0) << S(out.GetFullPath());

  // A name with a drive is not searched.
  EXPECT_EQ(FindFileOnPath(lib2.c_str(), nullptr, (lib1 + "\\x").c_str(), ".lib", out), 1);
  EXPECT_EQ(PathCompare(out, (lib1 + "\\x.lib").c_str()), 0);
  EXPECT_EQ(FindFileOnPath(lib1.c_str(), nullptr, (lib2 + "\\none").c_str(), ".lib", out), 0);
}

TEST_F(FsQueryTest, FindFileInDirList) {
  MakeDir("a");
  MakeDir("b");
  td.write("work/b/f.txt", "x");
  const std::string list = Win("a") + ";" + Win("b");
  CPathName out;
  EXPECT_EQ(FindFileInDirList(out, list.c_str(), "f.txt"), 1);
  EXPECT_EQ(PathCompare(out, Win("b/f.txt").c_str()), 0);
  EXPECT_EQ(FindFileInDirList(out, list.c_str(), "g.txt"), 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(FindFileInDirList(out, "", "f.txt"), 0);
  EXPECT_EQ(FindFileInDirList(out, list.c_str(), ""), 0);
}

TEST_F(FsQueryTest, ListDirectoryFiltersByAttributes) {
  td.write("work/d/a.txt", "1");
  td.write("work/d/b.sch", "2");
  MakeDir("d/sub");
  ASSERT_TRUE(SetFileAttributes(Win("d/a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string d = Win("d");

  auto names = [](CPathName* entries, int count) {
    std::set<std::string> s;
    for (int i = 0; i < count; ++i) s.insert(PathGetFileName(entries[i]).str());
    delete[] entries;
    return s;
  };
  struct Case {
    const char* pattern;
    DWORD required, refused;
    std::set<std::string> expected;
  } cases[] = {
      {"*.*", 0, 0, {"a.txt", "b.sch", "sub"}},
      {"*.*", 0, FILE_ATTRIBUTE_DIRECTORY, {"a.txt", "b.sch"}},
      {"*.*", FILE_ATTRIBUTE_DIRECTORY, 0, {"sub"}},
      // A refused bit that is also required does not refuse.
      {"*.*", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, {"sub"}},
      {"*.*", FILE_ATTRIBUTE_READONLY, 0, {"a.txt"}},
      {"*.*", 0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY, {"b.sch"}},
      {"*.SCH", 0, 0, {"b.sch"}},
  };
  for (const Case& c : cases) {
    CPathName* entries = nullptr;
    int count = 0;
    EXPECT_EQ(PathListDirectory(d.c_str(), c.pattern, &entries, &count, c.required, c.refused), 1) << c.pattern;
    EXPECT_EQ(names(entries, count), c.expected) << c.pattern << " " << c.required << " " << c.refused;
  }
  CPathName* entries = nullptr;
  int count = 0;
  ASSERT_EQ(PathListDirectory(d.c_str(), "b.sch", &entries, &count, 0, 0), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(PathCompare(entries[0], (d + "\\b.sch").c_str()), 0);
  delete[] entries;

  EXPECT_EQ(PathListDirectory(d.c_str(), "*.none", &entries, &count, 0, 0), 0);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(count, 0);
  MakeDir("empty");
  EXPECT_EQ(PathListDirectory(Win("empty").c_str(), "*.*", &entries, &count, 0, 0), 0);
  EXPECT_EQ(PathListDirectory(Win("missing").c_str(), "*.*", &entries, &count, 0, 0), -1);
  EXPECT_EQ(PathListDirectory(Win("d/b.sch").c_str(), "*.*", &entries, &count, 0, 0), -1);
  EXPECT_EQ(PathListDirectory(d.c_str(), "*.*", nullptr, &count, 0, 0), -1);
}

TEST_F(FsQueryTest, ListDirectoryGrowsBeyondItsFirstRoom) {
  for (int i = 0; i < 250; ++i) td.write("work/many/f" + std::to_string(i) + ".txt", "");
  CPathName* entries = nullptr;
  int count = 0;
  ASSERT_EQ(PathListDirectory(Win("many").c_str(), "*.txt", &entries, &count, 0, 0), 1);
  EXPECT_EQ(count, 250);
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) seen.insert(PathGetFileName(entries[i]).str());
  delete[] entries;
  EXPECT_EQ(seen.size(), 250u);
  EXPECT_TRUE(seen.count("f0.txt") && seen.count("f249.txt"));
}

}  // namespace fsquery_test
}  // namespace
