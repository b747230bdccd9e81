#include "common/pathname.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"

namespace {
namespace pathname_test {

std::string S(const CString& s) { return s.str(); }

TEST(PathNameTest, NameWithDirectoryIsNormalisedAsText) {
  struct Case {
    const char* name;
    const char* dir;
    const char* full;
  } cases[] = {
      {"b.txt", "C:/work/", "C:\\work\\b.txt"},
      {"..\\x.sch", "C:\\a\\b", "C:\\a\\x.sch"},
      {"x", "C:\\a\\.\\b", "C:\\a\\b\\x"},
      {"sub//f.txt", "\\\\srv\\share", "\\\\srv\\share\\sub\\f.txt"},
      // Going above the first directory stops the removal; the rest stays.
      {"..\\..\\..\\x", "C:\\a", "C:\\..\\..\\x"},
  };
  for (const Case& c : cases) {
    CPathName p(c.name, c.dir);
    EXPECT_EQ(S(p.GetFullPath()), c.full) << c.name << " in " << c.dir;
    EXPECT_EQ(S(p.GetGivenName()), c.name);
  }
}

TEST(PathNameTest, DotSegments) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\.\\b", "C:\\a\\b"},
      {"C:\\a\\b\\..\\c", "C:\\a\\c"},
      {"C:\\a\\b\\c\\...\\d", "C:\\a\\d"},          // every further dot one more level
      {"C:\\a\\.hidden\\x", "C:\\a\\.hidden\\x"},   // a name that begins with a dot
      {"C:\\a\\b\\..", "C:\\a\\b\\.."},             // trailing, no separator after it
      {"C:\\..\\x", "C:\\..\\x"},                   // nothing to go up to
      {"C:\\a\\.\\.\\b\\..\\c", "C:\\a\\c"},
  };
  for (const Case& c : cases) {
    CString s(c.in);
    PathRemoveDotSegments(s);
    EXPECT_EQ(S(s), c.out) << c.in;
  }
}

TEST(PathNameTest, CollapseSeparatorsKeepsFirstAndLast) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\\\b", "C:\\a\\b"},
      {"C:\\a\\\\\\b", "C:\\a\\b"},
      {"\\\\srv\\share", "\\\\srv\\share"},
      {"C:\\a\\\\", "C:\\a\\"},
      {"C:/a//b", "C:/a/b"},
      {"a\\\\", "a\\\\"},  // three characters or fewer are left alone
  };
  for (const Case& c : cases) {
    CString s(c.in);
    PathCollapseSeparators(s);
    EXPECT_EQ(S(s), c.out) << c.in;
  }
}

TEST(PathNameTest, PartsOfAPath) {
  const char* p = "C:\\a\\b.sch";
  EXPECT_EQ(S(PathGetDrive(p)), "C:");
  EXPECT_EQ(S(PathGetDriveDir(p)), "C:\\a\\");
  EXPECT_EQ(S(PathGetBaseName(p)), "b");
  EXPECT_EQ(S(PathGetFileName(p)), "b.sch");
  EXPECT_EQ(S(PathGetExt(p)), "sch");
  EXPECT_EQ(S(PathGetExt(p, true)), ".sch");
  EXPECT_EQ(S(PathGetExt("C:\\a\\b")), "");
  EXPECT_EQ(S(PathGetExt("C:\\a.d\\b")), "");  // a dot in a directory is no extension
  EXPECT_EQ(S(PathRemoveExt("C:\\a\\b.x.sch")), "C:\\a\\b.x");
  CPathName dirPath = PathGetDirPath(p);
  EXPECT_EQ(S(dirPath.GetFullPath()), "C:\\a");
  EXPECT_EQ(S(dirPath.GetGivenName()), "C:\\a\\");
  CPathName named;
  named = p;
  EXPECT_EQ(S(named.GetDir()), "\\a\\");

  const char* unc = "\\\\srv\\share\\dir\\f.txt";
  EXPECT_EQ(S(PathGetDrive(unc)), "");
  EXPECT_EQ(S(PathGetUncRoot(unc)), "\\\\srv\\share");
  EXPECT_EQ(S(PathGetUncRoot("C:\\x")), "");
  EXPECT_EQ(S(PathGetComponent(unc, 0)), "srv");
  EXPECT_EQ(S(PathGetComponent(unc, 2)), "dir");
  EXPECT_EQ(S(PathGetComponent(unc, 4)), "");
  EXPECT_EQ(S(PathGetComponent(p, 0)), "C:");
  EXPECT_EQ(S(PathGetComponent(p, 2)), "b.sch");

  for (auto fn : {PathGetDrive, PathGetDriveDir, PathGetBaseName, PathGetFileName, PathRemoveExt, PathGetUncRoot})
    EXPECT_EQ(S(fn("")), "");
}

TEST(PathNameTest, ChangeExtReturnsTheOldOne) {
  struct Case {
    const char* ext;
    const char* result;
  } cases[] = {{"lib", "C:\\a\\b.lib"}, {".lib", "C:\\a\\b.lib"}, {"", "C:\\a\\b"}};
  for (const Case& c : cases) {
    CString s("C:\\a\\b.sch");
    EXPECT_EQ(S(PathChangeExt(s, c.ext)), "sch");
    EXPECT_EQ(S(s), c.result) << c.ext;
  }
  CPathName p;
  p = "C:\\a\\b";
  EXPECT_EQ(S(PathChangeExt(p, "lib")), "");
  EXPECT_EQ(S(p.GetFullPath()), "C:\\a\\b.lib");
}

TEST(PathNameTest, MoveToDirAnswersTheOldDirectory) {
  CPathName p;
  p = "C:\\a\\b.sch";
  CPathName old = PathMoveToDir(p, "C:\\bak");
  EXPECT_EQ(S(p.GetFullPath()), "C:\\bak\\b.sch");
  EXPECT_EQ(S(old.GetFullPath()), "C:\\a");
  CPathName empty;
  PathMoveToDir(empty, "C:\\bak");
  EXPECT_TRUE(empty.GetFullPath().IsEmpty());
}

TEST(PathNameTest, CompareTurnsSlashesOnlyInTheSecondArgument) {
  EXPECT_EQ(PathCompare("C:\\A\\B.SCH", "c:/a/b.sch"), 0);
  EXPECT_NE(PathCompare("c:/a/b.sch", "C:\\A\\B.SCH"), 0);
  EXPECT_NE(PathCompare("C:\\a\\b.sch", "C:\\a\\c.sch"), 0);
}

TEST(PathNameTest, Abbreviate) {
  struct Case {
    const char* path;
    int max;
    const char* result;
    int outLen;
  } cases[] = {
      // 25 characters: to 22, the start position is 25-22+2+4 = 9, the next
      // separator is the one before "three".
      {"C:\\one\\two\\three\\file.sch", 22, "C:\\...\\three\\file.sch", 21},
      {"C:\\one\\two\\three\\file.sch", 20, "C:\\...\\file.sch", 15},
      {"C:\\one\\two\\three\\file.sch", 25, "C:\\one\\two\\three\\file.sch", 25},
      {"C:\\one\\two\\three\\file.sch", 0, "", 0},
      // No separator behind the start: the file name is cut (20-2-8 = 10
      // characters of it) between two "...".
      {"C:\\averyveryverylongfilename.sch", 20, "C:\\...\\averyveryv...", 20},
      // Needed 5 + 8 + 2 = 15 characters.
      {"C:\\averyveryverylongfilename.sch", 10, "", -15},
      // Start 15-5+6 = 16 is beyond the text: last separator at 6 gives
      // 6 - 15 - 2 - 4.
      {"C:\\one\\file.sch", 5, "", -15},
      // UNC: the root ends at the separator after the server (position 5).
      {"\\\\srv\\share\\dir\\file.txt", 20, "\\\\srv\\...\\file.txt", 18},
      {"\\\\averyveryverylongserver", 10, "", 25},
  };
  for (const Case& c : cases) {
    int out = 12345;
    EXPECT_EQ(S(PathAbbreviate(c.path, c.max, &out)), c.result) << c.path << " to " << c.max;
    EXPECT_EQ(out, c.outLen) << c.path << " to " << c.max;
  }
}

TEST(PathNameTest, DisplayName) {
  kstv::testing::TestDir td;
  int out = 0;
  EXPECT_EQ(S(MakeDisplayName("C:\\a\\averylongname.sch", false, true, 5, &out)), "averylongname.sch");
  EXPECT_EQ(out, -8);
  EXPECT_EQ(S(MakeDisplayName("C:\\a\\averylongname.sch", false, true, 10, &out)), "averylo...");
  EXPECT_EQ(out, 10);
  EXPECT_EQ(S(MakeDisplayName("C:\\a\\averylongname.sch", false, false, 5, &out)), "averylongname.sch");
  EXPECT_EQ(out, 17);
  EXPECT_EQ(S(MakeDisplayName("C:\\one\\two\\three\\file.sch", true, true, 20, &out)), "C:\\...\\file.sch");
  EXPECT_EQ(out, 15);
  EXPECT_EQ(S(MakeDisplayName("C:\\one\\two\\file.sch", true, false, 5, &out)), "C:\\one\\two\\file.sch");
  EXPECT_EQ(S(MakeDisplayName("", true, true, 20, &out)), "");
}

TEST(PathNameTest, ResolvingUsesTheCurrentDirectory) {
  kstv::testing::TestDir td;
  const std::string work = td.win("work");
  CPathName p("sub/x.txt");
  EXPECT_EQ(S(p.GetGivenName()), "sub/x.txt");
  EXPECT_EQ(PathCompare(p.GetFullPath(), (work + "\\sub\\x.txt").c_str()), 0) << p.GetFullPath().str();
  EXPECT_EQ(PathCompare(CPathName("a\\\\.\\b.txt").GetFullPath(), (work + "\\a\\b.txt").c_str()), 0);

  // operator= takes the text as it is.
  p = "sub/y.txt";
  EXPECT_EQ(S(p.GetFullPath()), "sub/y.txt");
  EXPECT_EQ(S(p.GetGivenName()), "sub/y.txt");

  char buf[16];
  EXPECT_EQ(PathFileNameToBuffer("dir/name.txt", buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "name.txt");
  EXPECT_EQ(PathFileNameToBuffer("dir/name.txt", buf, 8), nullptr);  // 8 characters need 9
  EXPECT_EQ(PathFileNameToBuffer(nullptr, buf, sizeof buf), nullptr);
  char big[300];
  EXPECT_EQ(PathDriveDirToBuffer("dir/name.txt", big, sizeof big), big);
  EXPECT_EQ(std::string(big), work + "\\dir\\");
}

TEST(PathNameTest, ShortPathOnlyForExistingFiles) {
  kstv::testing::TestDir td;
  td.write("work/there.txt", "x");
  CPathName there(td.win("work/there.txt").c_str());
  EXPECT_EQ(PathCompare(there.GetShortPath().GetFullPath(), there.GetFullPath()), 0);
  CPathName missing(td.win("work/missing.txt").c_str());
  EXPECT_TRUE(missing.GetShortPath().GetFullPath().IsEmpty());
}

}  // namespace pathname_test
}  // namespace
