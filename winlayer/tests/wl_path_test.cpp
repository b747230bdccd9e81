// Path display in menus and the layer's file helpers. Expected texts are
// worked by hand from the display rules: a path below the current directory
// is shown from after its separator, one on the same drive from its root
// backslash, any other whole; a relative path too long keeps its last two
// components and as many leading ones as fit around "...".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "simulator/util/text_string.h"
#include "winlayer/wl_path.h"

namespace {
namespace wl_path_test {

// Drive C: on the test's folder, with C:\work the current directory.
class WlPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.host("cdrive/work"));
    dir.write("windows/kstv.ini", "[Drives]\nC=" + dir.host("cdrive") + "\n");
    KernelResetNameSpace();
    ASSERT_TRUE(SetCurrentDirectory("C:\\work"));
  }
  void TearDown() override {
    dir.write("windows/kstv.ini", "");
    KernelResetNameSpace();
  }
  kstv::testing::TestDir dir;
};

TEST_F(WlPathTest, DisplayIsRelativeToTheCurrentDirectory) {
  struct Row {
    const char* path;
    const char* shown;
  };
  const Row rows[] = {
      {"C:\\work\\lib\\a.lib", "lib\\a.lib"},
      {"c:\\WORK\\lib\\a.lib", "lib\\a.lib"},  // letter case ignored
      {"lib\\b.lib", "lib\\b.lib"},             // relative: its full form is below
      {"C:\\other\\a.lib", "\\other\\a.lib"},
      {"C:\\work2\\a.lib", "\\work2\\a.lib"},   // no separator where they part
      {"C:\\work", "\\work"},                   // the directory itself
      {"D:\\x\\a.lib", "D:\\x\\a.lib"},
      {"\\\\srv\\share\\a.lib", "\\\\srv\\share\\a.lib"},
      {"", ""},
  };
  for (const Row& r : rows) {
    int len = 99;
    const UtlString shown = UtlString(r.path).GetRelativeDisplayPath(nullptr, 0, 0, &len);
    EXPECT_STREQ(shown, r.shown) << r.path;
    EXPECT_EQ(len, static_cast<int>(std::strlen(r.shown))) << r.path;
  }
  EXPECT_STREQ(UtlString("C:\\proj\\x.lib").GetRelativeDisplayPath("C:\\proj", 0, 0, nullptr), "x.lib");
}

TEST_F(WlPathTest, DisplayShortenedToItsLimit) {
  struct Row {
    const char* path;
    int max;
    const char* shown;
    int len;
  };
  const Row rows[] = {
      {"C:\\work\\aa\\bb\\cc\\dd\\file.lib", 18, "aa\\...\\dd\\file.lib", 18},
      {"C:\\work\\aa\\bb\\cc\\dd\\file.lib", 0, "aa\\bb\\cc\\dd\\file.lib", 0},
      // "\aaaa\bbbb\cccc\file.lib" (24) on the current drive: its full form
      // "C:\aaaa\bbbb\cccc\file.lib" (26) cut to 20 is "C:\...\cccc\file.lib",
      // shown without the drive the display had dropped.
      {"C:\\aaaa\\bbbb\\cccc\\file.lib", 20, "\\...\\cccc\\file.lib", 18},
      {"C:\\work2\\a.lib", 80, "\\work2\\a.lib", 12},
  };
  for (const Row& r : rows) {
    int len = 99;
    const UtlString shown = UtlString(r.path).GetRelativeDisplayPath(nullptr, 1, r.max, &len);
    EXPECT_STREQ(shown, r.shown) << r.path << " at " << r.max;
    EXPECT_EQ(len, r.len) << r.path << " at " << r.max;
  }
}

TEST_F(WlPathTest, RelativePathsAreCutAroundDots) {
  const std::string name30(30, 'n');
  struct Row {
    std::string path;
    int max;
    std::string shortened;
    int len;
  };
  const Row rows[] = {
      {"aa\\bb\\cc\\dd\\file.lib", 18, "aa\\...\\dd\\file.lib", 18},
      {"aa\\bb\\cc\\dd\\file.lib", 16, "...\\dd\\file.lib", 15},  // "aa\" does not fit too
      {"aa\\bb\\cc\\dd\\file.lib", 14, "...\\file.lib", 12},      // nor "dd\"
      {"aa\\bb\\cc\\dd\\file.lib", 20, "aa\\bb\\cc\\dd\\file.lib", 20},
      {"abcde\\de\\file.lib", 16, "...\\de\\file.lib", 15},        // three components
      {name30, 10, std::string(7, 'n') + "...", 10},
      {name30, 7, "", -8},                                         // needs 5 + 3
      {"a\\b\\verylongname.lib", 14, "...\\verylon...", 14},
      {"a\\b\\verylongname.lib", 10, "", -12},                     // needs 5 + 7
      {"a\\b.lib", 0, "", 0},
      {"", 10, "", 0},
  };
  for (const Row& r : rows) {
    int len = 99;
    const UtlString shortened = UtlString::ShortenPath(r.path.c_str(), r.max, &len);
    EXPECT_EQ(std::string(shortened), r.shortened) << r.path << " at " << r.max;
    EXPECT_EQ(len, r.len) << r.path << " at " << r.max;
  }
  EXPECT_STREQ(UtlString::ShortenPath("a\\b.lib", 10, nullptr), "");
}

// A network path keeps "\\srv\share\" (its root ends at the separator after
// the share, position 11) in front of the "...". Worked by hand: the cut
// starts looking for a separator at 3 + 11 + length - max + 1; with none
// there the file name keeps max - 19 characters, and it needs
// min(5, name) + 19 at least.
TEST_F(WlPathTest, NetworkPathsKeepTheirShareWhenCut) {
  struct Row {
    const char* path;
    int max;
    const char* shortened;
    int len;
  };
  const Row rows[] = {
      {"\\\\srv\\share\\dir1\\dir2\\file.lib", 30, "\\\\srv\\share\\dir1\\dir2\\file.lib", 30},
      {"\\\\srv\\share\\dir1\\dir2\\file.lib", 29, "\\\\srv\\share\\...\\dir2\\file.lib", 29},  // from 16
      {"\\\\srv\\share\\dir1\\dir2\\file.lib", 24, "\\\\srv\\share\\...\\file.lib", 24},        // from 21
      {"\\\\srv\\share\\averyverylongname.lib", 30, "\\\\srv\\share\\...\\averyverylo...", 30},
      {"\\\\srv\\share\\averyverylongname.lib", 23, "", -24},
  };
  for (const Row& r : rows) {
    int len = 99;
    const UtlString shortened = UtlString::ShortenPath(r.path, r.max, &len);
    EXPECT_STREQ(shortened, r.shortened) << r.path << " at " << r.max;
    EXPECT_EQ(len, r.len) << r.path << " at " << r.max;
  }
}

TEST_F(WlPathTest, PathsLongerThanTheSystemTakesAreRefused) {
  const std::string longest = "C:\\work\\" + std::string(251, 'a');  // 259 characters
  const std::string tooLong = longest + "a";
  int len = 99;
  EXPECT_STREQ(UtlString(longest.c_str()).GetRelativeDisplayPath(nullptr, 0, 0, &len),
               std::string(251, 'a').c_str());
  EXPECT_STREQ(UtlString(tooLong.c_str()).GetRelativeDisplayPath(nullptr, 1, 80, &len), "");
  EXPECT_EQ(len, 0);
  EXPECT_STREQ(UtlString::ShortenPath(tooLong.c_str(), 80, &len), "");
  EXPECT_EQ(len, 0);
  EXPECT_EQ(IsPathInvalid(longest.c_str()), 0);
  EXPECT_EQ(IsPathInvalid(tooLong.c_str()), 1);
  EXPECT_EQ(IsPathInvalid(""), 0);
}

TEST_F(WlPathTest, ExtensionsAreShownOnThisSystem) {
  for (const char* ext : {"lib", ".lib", "", "sch"}) EXPECT_EQ(IsExtensionShown(ext), 1) << ext;
}

TEST_F(WlPathTest, FileQueries) {
  dir.write("cdrive/work/f.txt", "hello");
  const UtlString file("C:\\work\\f.txt"), folder("C:\\work"), missing("C:\\work\\none.txt"), empty;
  EXPECT_TRUE(file.IsRegularFile());
  EXPECT_FALSE(file.IsDirectory());
  EXPECT_TRUE(folder.IsDirectory());
  EXPECT_FALSE(folder.IsRegularFile());
  EXPECT_TRUE(file.Exists() && folder.Exists());
  EXPECT_FALSE(missing.Exists() || missing.IsRegularFile() || missing.IsDirectory() || empty.Exists());
  EXPECT_EQ(file.GetFileSize(), 5);
  EXPECT_EQ(missing.GetFileSize(), -1);
  EXPECT_EQ(empty.GetFileSize(), -1);
  EXPECT_EQ(file.DeleteFile(), 0);
  EXPECT_FALSE(dir.exists("cdrive/work/f.txt"));
  EXPECT_EQ(file.DeleteFile(), 1);
}

TEST(WlPathTextTest, TextHelpers) {
  const UtlString p("a\\b\\c");
  EXPECT_EQ(p.FindChar(0, '\\'), 1);
  EXPECT_EQ(p.FindChar(2, '\\'), 3);
  EXPECT_EQ(p.FindChar(4, '\\'), -1);
  EXPECT_EQ(p.FindChar(-1, 'a'), -1);
  EXPECT_EQ(UtlString().FindChar(0, 'a'), -1);

  const UtlString unc("\\\\srv\\share\\d\\f.lib");
  EXPECT_STREQ(unc.GetUncRoot(), "\\\\srv\\share");
  EXPECT_STREQ(UtlString("C:\\x").GetUncRoot(), "");
  EXPECT_STREQ(unc.GetComponent(0), "srv");
  EXPECT_STREQ(unc.GetComponent(2), "d");
  EXPECT_STREQ(unc.GetComponent(3), "f.lib");
  EXPECT_STREQ(unc.GetComponent(4), "");
  EXPECT_STREQ(unc.GetComponent(-1), "");

  const UtlString lib("C:\\Lib\\a.lib");
  EXPECT_EQ(lib.SamePath("c:/lib/A.LIB"), 0);
  EXPECT_NE(lib.SamePath("c:/lib/b.lib"), 0);
  UtlString slashes("a/b\\c/d");
  slashes.ToBackslashes();
  EXPECT_STREQ(slashes, "a\\b\\c\\d");

  UtlString text("old");
  EXPECT_EQ(text.LoadString(51), 13);
  EXPECT_STREQ(text, "Out of memory");
  EXPECT_LE(text.LoadString(65000), 0);
  EXPECT_STREQ(text, "");
}

TEST(WlPathTextTest, ZeroFractionsAreDropped) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {{"2.000", "2"},     {"2.", "2"},         {"0.0", "0"},   {"2.500", "2.500"},
                      {"100", "100"},     {"000", "000"},      {"1.000E3", "1.000E3"}, {"", ""}};
  for (const Row& r : rows) {
    char buf[16];
    std::strcpy(buf, r.in);
    dropZeroFraction(buf);
    EXPECT_STREQ(buf, r.out) << r.in;
  }
  dropZeroFraction(nullptr);
}

}  // namespace wl_path_test
}  // namespace
