// kstv-boardtool fp-resave and fp-list end to end on the example footprint
// libraries: a library in the writer's form resaves to the same bytes, the
// others to the writer's index lines ("SMT"/"THRU", no empty alias); every
// result passes the independent reader libread.py; a library whose
// offsets run past its file is refused and left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_fp_library_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

std::string Example(const std::string& name) {
  std::string text;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/" + name).c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

std::vector<std::string> IndexLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind("symloc ", 0) == 0) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void LibRead(const std::string& path) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  EXPECT_EQ(
      kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py", path},
                                &out, true),
      0)
      << out;
}

TEST(BoardToolFpLibrary, ResavedLibrariesAreInTheWritersForm) {
  const struct {
    const char* file;
    std::vector<std::string> lines;  // the index after the resave
    bool same;                       // already in the writer's form
  } cases[] = {
      {"footprints_board.flb",
       {"symloc DIP14 0 812 14 THRU", "symloc DIP4 812 500 4 THRU", "symloc AXIAL 1312 678 2 THRU"},
       true},
      {"footprints_smt.flb",
       {"symloc SO8,SOIC8 0 31 8 SMT", "symloc dip14 31 43 14 THRU", "symloc SOT23,SOT-23,TO236 74 33 3 SMT"},
       false},
      {"footprints_thru.flb",
       {"symloc DIP14,DIP-14 0 43 14 THRU", "symloc DIP8 43 41 8 THRU", "symloc TO92,TO-92 84 32 3 THRU"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kstv::testing::TestDir dir;
    const std::string original = Example(c.file);
    ASSERT_FALSE(original.empty());
    dir.write("work/in.flb", original);
    std::string out;
    // Under a new name, then in place: the same bytes both ways.
    ASSERT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/in.flb"), dir.host("work/out.flb")},
                                        &out, true),
              0)
        << out;
    EXPECT_EQ(dir.read("work/in.flb"), original);
    const std::string resaved = dir.read("work/out.flb");
    EXPECT_EQ(IndexLines(resaved), c.lines);
    EXPECT_EQ(resaved == original, c.same);
    LibRead(dir.host("work/out.flb"));
    ASSERT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/in.flb")}, &out, true), 0) << out;
    EXPECT_EQ(dir.read("work/in.flb"), resaved);
    // A second resave changes nothing.
    ASSERT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/out.flb")}, &out, true), 0) << out;
    EXPECT_EQ(dir.read("work/out.flb"), resaved);
  }
}

TEST(BoardToolFpLibrary, ListsNamesAliasesPinsAndMountingTypes) {
  const struct {
    const char* file;
    const char* listed;
  } cases[] = {
      {"footprints_board.flb", "DIP14 14 THRU\nDIP4 4 THRU\nAXIAL 2 THRU\n"},
      {"footprints_smt.flb", "SO8,SOIC8 8 SMT\ndip14 14 THRU\nSOT23,SOT-23,TO236 3 SMT\n"},
  };
  for (const auto& c : cases) {
    kstv::testing::TestDir dir;
    dir.write("work/lib.flb", Example(c.file));
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({Tool(), "fp-list", dir.host("work/lib.flb")}, &out, false), 0) << c.file;
    EXPECT_EQ(out, c.listed) << c.file;
  }
}

TEST(BoardToolFpLibrary, ALibraryThatCannotBeCopiedWholeIsRefusedAndLeftAsItWas) {
  kstv::testing::TestDir dir;
  // The second entry's record would lie past the end of the file.
  const std::string broken =
      "*version 8.0 1\n@index\nsymloc A 0 22 1 THRU\nsymloc B 22 500 1 THRU\n*footprint A 1 THRU\n"
      "*footprint B 1 THRU\n";
  dir.write("work/lib.flb", broken);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/lib.flb")}, &out, true), 2);
  EXPECT_NE(out.find(dir.host("work/lib.flb")), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/lib.flb"), broken);
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/lib.flb"), dir.host("work/new.flb")}, &out,
                                      true),
            2);
  EXPECT_FALSE(dir.exists("work/new.flb"));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "fp-resave", dir.host("work/none.flb")}, &out, true), 2);
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "fp-list"}, &out, true), 1);
}

}  // namespace boardtool_fp_library_test
