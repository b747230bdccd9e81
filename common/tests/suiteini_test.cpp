#include "common/suiteini.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>

#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"

namespace {
namespace suiteini_test {

// A list in private-profile form as one std::string (NULs included), up to and
// including the double NUL that ends it.
std::string ListText(const char* buf, int len) {
  for (int i = 0; i + 1 < len; ++i)
    if (buf[i] == '\0' && buf[i + 1] == '\0') return std::string(buf, static_cast<std::size_t>(i) + 2);
  return std::string(buf, static_cast<std::size_t>(len));
}

// Each test gets its own Windows directory (home of kstv.ini) and a program
// folder pkg/ whose fake executable makes pkg/package.ini the package file.
class SuiteIni : public ::testing::Test {
 protected:
  void SetUp() override { KernelSetModuleFileName(dir.win("pkg/drevna").c_str()); }
  void TearDown() override { KernelSetModuleFileName(nullptr); }

  void Suite(const std::string& text) { dir.write("windows/kstv.ini", text); }
  void Package(const std::string& text) { dir.write("pkg/package.ini", text); }

  kstv::testing::TestDir dir;
};

TEST_F(SuiteIni, NamesOfTheFiles) {
  EXPECT_STREQ(GetSuiteIniName(), "kstv.ini");
  CPathName package = GetPackageIniPath();
  EXPECT_EQ(strcasecmp(package.m_fullPath, dir.win("pkg/package.ini").c_str()), 0) << package.m_fullPath.c_str();
}

TEST_F(SuiteIni, PackageValueWinsKeyByKeyEvenWhenEmpty) {
  Suite("[S]\nempty=suite\nboth=suite\nsuiteonly=suite\nsentinel=suite\n");
  Package("[S]\nempty=\nboth=package\n"
          "sentinel=+++___~~~!!!@@@###$$$%%%^^^&&&\n");
  char buf[64];

  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(GetProfileValue("S", "empty", "dflt", buf, sizeof buf, nullptr), 0);
  EXPECT_STREQ(buf, "");

  EXPECT_EQ(GetProfileValue("S", "both", "dflt", buf, sizeof buf, nullptr), 7);
  EXPECT_STREQ(buf, "package");

  EXPECT_EQ(GetProfileValue("S", "suiteonly", "dflt", buf, sizeof buf, nullptr), 5);
  EXPECT_STREQ(buf, "suite");

  // A package value equal to the missing-value marker cannot be told from a
  // missing key.
  EXPECT_EQ(GetProfileValue("S", "sentinel", "dflt", buf, sizeof buf, nullptr), 5);
  EXPECT_STREQ(buf, "suite");
}

TEST_F(SuiteIni, FallsThroughToTheSuiteFileThenTheDefault) {
  Suite("[S]\nk=suite\n");
  char buf[64];
  // No package.ini at all.
  EXPECT_EQ(GetProfileValue("S", "k", "dflt", buf, sizeof buf, nullptr), 5);
  EXPECT_STREQ(buf, "suite");
  EXPECT_EQ(GetProfileValue("S", "missing", "dflt", buf, sizeof buf, nullptr), 4);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetProfileValue("Nope", "k", "dflt", buf, sizeof buf, nullptr), 4);
  EXPECT_STREQ(buf, "dflt");

  // A package file without the key changes nothing.
  Package("[S]\nother=package\n[T]\nk=package\n");
  EXPECT_EQ(GetProfileValue("S", "k", "dflt", buf, sizeof buf, nullptr), 5);
  EXPECT_STREQ(buf, "suite");

  // A given ini file replaces the suite file, and the package file still
  // comes first.
  dir.write("work/private.ini", "[S]\nk=private\n[T]\nk=private\n");
  std::string priv = dir.win("work/private.ini");
  EXPECT_EQ(GetProfileValue("S", "k", "dflt", buf, sizeof buf, priv.c_str()), 7);
  EXPECT_STREQ(buf, "private");
  EXPECT_EQ(GetProfileValue("T", "k", "dflt", buf, sizeof buf, priv.c_str()), 7);
  EXPECT_STREQ(buf, "package");
}

TEST_F(SuiteIni, ValuesAreCutToLenMinusOneWithinLen) {
  const std::string fifty(50, 'p');
  Package("[S]\nlong=" + fifty + "\nshort=abc\n");
  Suite("[S]\nsuite=0123456789\n");
  struct Case {
    const char* key;
    int len;
    std::string text;
    int count;
  } cases[] = {
      {"long", 40, std::string(39, 'p'), 39},  // scratch = len
      {"long", 5, "pppp", 4},     // scratch of 31 bytes, cut again into dst
      {"short", 8, "abc", 3},     // len below 31: the package lookup still works
      {"short", 1, "", 0},
      {"suite", 8, "0123456", 7},  // absent from the package file despite len < 31
  };
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(GetProfileValue("S", c.key, "", buf, c.len, nullptr), c.count) << c.key << " len " << c.len;
    EXPECT_STREQ(buf, c.text.c_str()) << c.key << " len " << c.len;
    // Nothing beyond len is touched.
    for (int i = c.len; i < static_cast<int>(sizeof buf); ++i) ASSERT_EQ(buf[i], 'X') << c.key << " len " << c.len;
  }
}

TEST_F(SuiteIni, SectionListsMergeBothFiles) {
  Package("[Common]\na=1\n[Alpha]\na=1\n[mixed]\na=1\n");
  Suite("[Zeta]\na=1\n[Common]\na=1\n[MIXED]\na=1\n");
  char buf[256];
  // Byte order puts capitals first; "mixed" and "MIXED" are two names.
  const std::string want("Alpha\0Common\0MIXED\0Zeta\0mixed\0\0", 31);
  EXPECT_EQ(GetProfileValue(nullptr, "ignored", "ignored", buf, sizeof buf, nullptr), 30);
  EXPECT_EQ(ListText(buf, sizeof buf), want);
}

TEST_F(SuiteIni, KeyListsAreSortedByBytesWithoutDuplicates) {
  Package("[S]\nc=1\na=1\n");
  Suite("[S]\nb=1\na=2\nC=3\n[Other]\nz=1\n");
  char buf[256];
  EXPECT_EQ(GetProfileValue("S", nullptr, nullptr, buf, sizeof buf, nullptr), 8);
  EXPECT_EQ(ListText(buf, sizeof buf), std::string("C\0a\0b\0c\0\0", 9));

  // A section that neither file has is an empty list.
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(GetProfileValue("None", nullptr, nullptr, buf, sizeof buf, nullptr), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '\0');
}

TEST_F(SuiteIni, MergedListIsCutInsideLen) {
  Package("[S]\nalpha=1\n");
  Suite("[S]\nbeta=1\ngamma=1\n");
  char buf[32];
  std::memset(buf, 'X', sizeof buf);
  // "alpha\0" takes 6 of 10 bytes; "beta" needs 6 more, so it is cut to the
  // 4 - 2 = 2 characters that leave room for its NUL and the list's NUL.
  EXPECT_EQ(GetProfileValue("S", nullptr, nullptr, buf, 10, nullptr), 9);
  EXPECT_EQ(std::string(buf, 10), std::string("alpha\0be\0\0", 10));
  EXPECT_EQ(buf[10], 'X');
}

TEST(MergeProfileNameLists, CutRuleAndCounts) {
  const char* first = "b\0dd\0a\0";
  const char* second = "dd\0ccc\0";
  struct Case {
    int len;
    std::string want;  // the len bytes expected, or the list with its double NUL
    int count;
  } cases[] = {
      {64, std::string("a\0b\0ccc\0dd\0\0", 12), 11},
      {12, std::string("a\0b\0ccc\0dd\0\0", 12), 11},  // exactly fits
      {11, std::string("a\0b\0ccc\0d\0\0", 11), 10},   // "dd" cut to one character
      {9, std::string("a\0b\0ccc\0\0", 9), 8},         // a full name leaves one byte: the list ends
      {7, std::string("a\0b\0c\0\0", 7), 6},
      {2, std::string("\0\0", 2), 1},                   // the first name cut to nothing
  };
  for (const Case& c : cases) {
    char buf[80];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(MergeProfileNameLists(first, second, buf, c.len), c.count) << "len " << c.len;
    EXPECT_EQ(std::string(buf, c.want.size()), c.want) << "len " << c.len;
    EXPECT_EQ(buf[c.len], 'X') << "len " << c.len;
  }

  char buf[8];
  EXPECT_EQ(MergeProfileNameLists("\0", "\0", buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
}

TEST_F(SuiteIni, WritesGoToTheSuiteFileNeverThePackageFile) {
  // The program folder exists, without a package.ini.
  dir.write("pkg/drevna", "");
  EXPECT_NE(WriteProfileValue("S", "k", "v", nullptr), 0);
  EXPECT_TRUE(dir.exists("windows/kstv.ini"));
  EXPECT_FALSE(dir.exists("pkg/package.ini"));

  // With a package.ini holding the key, the file keeps its bytes and its
  // value still wins on reading.
  const std::string package = "[S]\nk=package\n";
  Package(package);
  EXPECT_NE(WriteProfileValue("S", "k", "suite", nullptr), 0);
  EXPECT_NE(WriteProfileValue("S", "new", "suite", nullptr), 0);
  EXPECT_EQ(dir.read("pkg/package.ini"), package);
  char buf[64];
  GetProfileValue("S", "k", "", buf, sizeof buf, nullptr);
  EXPECT_STREQ(buf, "package");
  GetPrivateProfileString("S", "k", "", buf, sizeof buf, "kstv.ini");
  EXPECT_STREQ(buf, "suite");

  // A given file is written instead of the suite file; null key and value
  // delete as the private-profile service does.
  std::string priv = dir.win("work/private.ini");
  EXPECT_NE(WriteProfileValue("P", "k", "v", priv.c_str()), 0);
  EXPECT_TRUE(dir.exists("work/private.ini"));
  EXPECT_NE(WriteProfileValue("S", "new", nullptr, nullptr), 0);
  EXPECT_EQ(GetPrivateProfileString("S", "new", "gone", buf, sizeof buf, "kstv.ini"), 4u);
  EXPECT_NE(WriteProfileValue("S", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(GetPrivateProfileString("S", "k", "gone", buf, sizeof buf, "kstv.ini"), 4u);
  EXPECT_EQ(dir.read("pkg/package.ini"), package);
}

}  // namespace suiteini_test
}  // namespace
