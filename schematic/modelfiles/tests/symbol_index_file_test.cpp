// The symbol index file: a new file, adding, removing and saving, the index
// checked against the file, the read-only library, the temporary file of a
// save, and a saved file read as a symbol library by lib-list. Expected
// files are laid out by hand: the header, one symloc line per text with its
// offset counted from the first text, the texts back to back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "schematic/modelfiles/symbol_index_file.h"

namespace {
namespace symbol_index_file_test {

namespace td = kstv::testdriver;

// A text of exactly n bytes that reads as a symbol.
std::string SymbolOfSize(const std::string& name, std::size_t n) {
  // The text before the filler takes 12 bytes for the name "A", so n = 100 gives 100 - 12 - 1 = 87
  // letters x and a closing line end. n must be at least one more than that prefix; a smaller
  // value would wrap the unsigned subtraction.
  std::string text = "*symbol " + name + "\nd ";
  text += std::string(n - text.size() - 1, 'x');
  return text + "\n";
}

// Offsets count from the first text, so the length of the index itself plays no part. Texts of 100
// and 200 bytes under A and B give "symloc A 0 100" and "symloc B 100 200". The index line is
// written before its text is added to all, because all.size() is then the offset of that text.
std::string IndexFile(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::string index, all;
  for (const auto& t : texts) {
    index += "symloc " + t.first + " " + std::to_string(all.size()) + " " + std::to_string(t.second.size()) + "\n";
    all += t.second;
  }
  return "*version 8.0 0\n@index\n" + index + all;
}

// NextName takes no position, so the walk lives in the library object; each name is copied before
// the next call moves it on.
std::vector<std::string> Names(ptSymLib& lib) {
  std::vector<std::string> out;
  for (const char* n = lib.FirstName(); n; n = lib.NextName()) out.emplace_back(n);
  return out;
}

// A directory iterator gives names in no set order, so they are sorted to compare with a fixed
// list. Comparing the whole list shows a temporary file left behind under whatever name.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Google Test builds a new fixture for each test, so each starts with its own directory; the
// message box log lives outside the fixture and has to be cleared by hand.
class SymbolIndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override { td::ClearMessageBoxLog(); }
  CPathName Path(const std::string& name) const { return CPathName(dir_.win("work/" + name).c_str()); }
  CPathName Put(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return Path(name);
  }
  std::string Get(const std::string& name) const { return dir_.read("work/" + name); }
  kstv::testing::TestDir dir_;
};

// The constructor itself writes the version line, before any Save. An empty library has no @index
// line, so its file is not what IndexFile({}) would give.
TEST_F(SymbolIndexFileTest, ANewFileHoldsTheVersionLineAndGrowsBySaves) {
  ptSymLib lib(Path("gen.slb"));
  EXPECT_EQ(lib.GetState(), 0);
  EXPECT_EQ(Get("gen.slb"), "*version 8.0 0\n");
  EXPECT_TRUE(Names(lib).empty());

  const std::string a = "*symbol A\nd first\n@type p\n";
  const std::string b = "*symbol B\nd second\n";
  EXPECT_EQ(lib.Add("A", "alias", a.c_str()), 0);
  EXPECT_EQ(lib.Add("a", nullptr, b.c_str()), -1);  // the name is taken, whatever its case
  EXPECT_EQ(lib.Add("C", nullptr, "d no symbol line\n"), -1);
  EXPECT_EQ(lib.Contains("a"), 1);
  EXPECT_EQ(lib.Save(), 0);
  EXPECT_EQ(Get("gen.slb"), IndexFile({{"A", a}}));

  // Texts of the old file are copied as they are.
  EXPECT_EQ(lib.Add("B", nullptr, b.c_str()), 0);
  // A comes from the file of the first save and B from the Add just made. A is 26 bytes long, so
  // B's line reads "symloc B 26 19".
  EXPECT_EQ(lib.Save(), 0);
  EXPECT_EQ(Get("gen.slb"), IndexFile({{"A", a}, {"B", b}}));
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"A", "B"}));
  EXPECT_STREQ(lib.GetText("b"), b.c_str());
  EXPECT_EQ(lib.GetText("C"), nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(FilesIn(dir_.host("work")), (std::vector<std::string>{"gen.slb"}));
}

// Before the removal the offsets are 0, 100 and 300; without A's 100 bytes B moves to 0 and C to
// 200.
TEST_F(SymbolIndexFileTest, RemovingAnEntryMovesTheOffsetsAfterIt) {
  const std::string a = SymbolOfSize("A", 100), b = SymbolOfSize("B", 200), c = SymbolOfSize("C", 300);
  Put("three.slb", IndexFile({{"A", a}, {"B", b}, {"C", c}}));
  ptSymLib lib(Path("three.slb"));
  ASSERT_EQ(lib.GetState(), 0);
  EXPECT_EQ(lib.Remove("a"), 0);
  EXPECT_EQ(lib.Remove("a"), -1);
  EXPECT_EQ(lib.Save(), 0);
  const std::string saved = Get("three.slb");
  EXPECT_EQ(saved, IndexFile({{"B", b}, {"C", c}}));
  // The literal offsets check the result without the help of IndexFile, which made both the input
  // and the expected file.
  EXPECT_NE(saved.find("symloc B 0 200\nsymloc C 200 300\n"), std::string::npos);
}

TEST_F(SymbolIndexFileTest, IndexLinesOfLengthZeroAreDroppedAndCrLfIsRead) {
  // The carriage returns count in the length: lines of 11 and 5 bytes make 16. GetText must give
  // them back unchanged.
  const std::string a = "*symbol A\r\nd a\r\n";
  Put("crlf.slb", "*version 8.0 0\r\n@index\r\nsymloc GONE 0 0\r\nsymloc A 0 " + std::to_string(a.size()) +
                      "\r\n" + a);
  ptSymLib lib(Path("crlf.slb"));
  ASSERT_EQ(lib.GetState(), 0);
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"A"}));
  EXPECT_STREQ(lib.GetText("A"), a.c_str());
}

TEST_F(SymbolIndexFileTest, WhatFollowsTheLengthOfAnIndexLineIsKept) {
  // An index line as the library writer writes it for a block symbol with
  // an alias: the name field and the block mark survive a save.
  const std::string a = "*symbol A,AL b\nd block\n";
  // The stamp 12345 becomes 0 on saving. A's text is 23 bytes, so the new entry B starts at 23,
  // with length 10.
  Put("blocks.slb", "*version 8.0 12345\n@index\nsymloc A,AL 0 " + std::to_string(a.size()) + " b\n" + a);
  ptSymLib lib(Path("blocks.slb"));
  ASSERT_EQ(lib.GetState(), 0);
  EXPECT_EQ(lib.Add("B", nullptr, "*symbol B\n"), 0);
  EXPECT_EQ(lib.Save(), 0);
  EXPECT_EQ(Get("blocks.slb"), "*version 8.0 0\n@index\nsymloc A,AL 0 " + std::to_string(a.size()) +
                                   " b\nsymloc B " + std::to_string(a.size()) + " 10\n" + a + "*symbol B\n");
}

TEST_F(SymbolIndexFileTest, AnIndexThatDoesNotDescribeTheFileMakesEveryOperationFail) {
  const std::string a = "*symbol A\nd a\n";
  const std::string len = std::to_string(a.size());
  // Each file breaks a rule of the index. The text of A is 14 bytes, so a length of 999 runs past
  // the end; in the gap case A ends at 5 while B claims to start at 9.
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"no version line", "symbols\n@index\nsymloc A 0 " + len + "\n" + a},
      {"version without stamp", "*version 8.0\n@index\nsymloc A 0 " + len + "\n" + a},
      {"text past the end", "*version 8.0 0\n@index\nsymloc A 0 999\n" + a},
      {"offset not where the text is", "*version 8.0 0\n@index\nsymloc A 5 " + len + "\n" + a},
      {"gap between texts", "*version 8.0 0\n@index\nsymloc A 0 5\nsymloc B 9 " + len + "\n" + a + a},
      {"entry without a text", "*version 8.0 0\n@index\nsymloc A 0 " + len + "\n"},
      {"index line without length", "*version 8.0 0\n@index\nsymloc A 0\n" + a},
      {"negative length", "*version 8.0 0\n@index\nsymloc A 0 -4\n" + a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("bad.slb", c.file);
    ptSymLib lib(Path("bad.slb"));
    // A failed load is lasting: lookups find nothing, changes are refused, and Save must not touch
    // the file, since writing an empty index over it would lose the texts.
    EXPECT_EQ(lib.GetState(), -1);
    EXPECT_EQ(lib.Contains("A"), 0);
    EXPECT_EQ(lib.FirstName(), nullptr);
    EXPECT_EQ(lib.GetText("A"), nullptr);
    EXPECT_EQ(lib.Add("N", nullptr, "*symbol N\n"), -1);
    EXPECT_EQ(lib.Remove("A"), -1);
    EXPECT_EQ(lib.Save(), -1);
    EXPECT_EQ(Get("bad.slb"), c.file);
  }
  EXPECT_EQ(FilesIn(dir_.host("work")), (std::vector<std::string>{"bad.slb"}));
}

TEST_F(SymbolIndexFileTest, AReadOnlyLibraryIsLeftAsItWas) {
  const std::string text = IndexFile({{"A", "*symbol A\nd a\n"}});
  Put("ro.slb", text);
  ptSymLib lib(Path("ro.slb"));
  ASSERT_EQ(lib.GetState(), 0);
  // The mode changes only after the library was read, so Add, which leaves the file alone, still
  // succeeds and the refusal comes from Save.
  ASSERT_EQ(chmod(dir_.host("work/ro.slb").c_str(), 0444), 0);
  EXPECT_EQ(lib.Add("B", nullptr, "*symbol B\n"), 0);
  EXPECT_EQ(lib.Save(), -1);
  EXPECT_EQ(Get("ro.slb"), text);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot modify symbol library \"" + Path("ro.slb").m_fullPath +
                                        "\", it is either Read-Only, or currently used by another application"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(FilesIn(dir_.host("work")), (std::vector<std::string>{"ro.slb"}));
}

// A save the disk stops part way (the file size limit of the process)
// leaves the library byte for byte as it was, says nothing more than the
// failure code and leaves no temporary behind.
TEST_F(SymbolIndexFileTest, ASaveThatFailsPartWayLeavesTheLibrary) {
  // The old file is 137 bytes and fits the limit of 1024; with B's 4000 bytes the new one cannot,
  // so the write stops part way.
  const std::string text = IndexFile({{"A", SymbolOfSize("A", 100)}});
  Put("full.slb", text);
  ptSymLib lib(Path("full.slb"));
  ASSERT_EQ(lib.GetState(), 0);
  const std::string big = SymbolOfSize("B", 4000);
  ASSERT_EQ(lib.Add("B", nullptr, big.c_str()), 0);
  int saved = 0;
  // Only the save runs under the limit. saved starts at 0, so the check for -1 also fails if the
  // callback never ran.
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(1024, [&] { saved = lib.Save(); }));
  EXPECT_EQ(saved, -1);
  EXPECT_EQ(Get("full.slb"), text);
  EXPECT_EQ(FilesIn(dir_.host("work")), (std::vector<std::string>{"full.slb"}));
}

TEST_F(SymbolIndexFileTest, SavesTakeATemporaryFileOfTheirOwnAndLeaveOthersAlone) {
  // Files a save of a fixed temporary name would overwrite or trip over.
  Put("ptsymbol.xxx", "someone's file\n");
  Put("ptsymbol.000", "another one\n");
  ptSymLib first(Path("one.slb"));
  ptSymLib second(Path("two.slb"));
  EXPECT_EQ(first.Add("A", nullptr, "*symbol A\n"), 0);
  EXPECT_EQ(second.Add("B", nullptr, "*symbol B\n"), 0);
  EXPECT_EQ(first.Save(), 0);
  EXPECT_EQ(second.Save(), 0);
  EXPECT_EQ(Get("one.slb"), IndexFile({{"A", "*symbol A\n"}}));
  EXPECT_EQ(Get("two.slb"), IndexFile({{"B", "*symbol B\n"}}));
  EXPECT_EQ(Get("ptsymbol.xxx"), "someone's file\n");
  EXPECT_EQ(Get("ptsymbol.000"), "another one\n");
  EXPECT_EQ(FilesIn(dir_.host("work")),
            (std::vector<std::string>{"one.slb", "ptsymbol.000", "ptsymbol.xxx", "two.slb"}));
  // The saved library keeps the permissions of the one it replaced.
  ASSERT_EQ(chmod(dir_.host("work/one.slb").c_str(), 0640), 0);
  // Removing the only entry makes the save a real rewrite, with 0640 as a mode unlikely to be the
  // default for new files.
  EXPECT_EQ(first.Remove("A"), 0);
  EXPECT_EQ(first.Save(), 0);
  struct stat st {};
  ASSERT_EQ(stat(dir_.host("work/one.slb").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SymbolIndexFileTest, ALibraryThatCannotBeMadeIsUnusable) {
  ptSymLib lib(CPathName(dir_.win("work/no/such/dir/gen.slb").c_str()));
  EXPECT_EQ(lib.GetState(), -1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file: "), std::string::npos) << td::MessageBoxLog()[0];
}

TEST_F(SymbolIndexFileTest, ASavedFileOpensAsASymbolLibrary) {
  {
    // The block ends the library's life before the tool reads the file.
    ptSymLib lib(Path("gen.slb"));
    EXPECT_EQ(lib.Add("RES", nullptr, "*symbol RES\nd resistor\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n"),
              0);
    EXPECT_EQ(lib.Add("CAP", nullptr, "*symbol CAP\nd capacitor\n@type p\n@graphics 30 20 0 10 10\n"), 0);
    ASSERT_EQ(lib.Save(), 0);
  }
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({tool, "lib-list", dir_.win("work/gen.slb")}, &out), 0);
  // RES was added first but CAP is listed first, so the expected order is by name and not by place
  // in the file.
  EXPECT_EQ(out, "lib \"" + dir_.win("work/gen.slb") + "\" 0\nCAP gen.slb\nRES gen.slb\n");
}

}  // namespace symbol_index_file_test
}  // namespace
