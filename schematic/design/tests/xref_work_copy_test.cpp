// Where the cross-reference table keeps its work copy, and what reading the
// design's file again answers when there is nothing to read: a missing or
// empty ".xrf" is no error (the empty one is deleted), the table simply has
// no entries.
#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/design/xref_table.h"

namespace {

using kstv::testing::TestDir;

// The names in a host directory that begin with the work copy's prefix.
std::vector<std::string> WorkCopiesIn(const std::string& hostDir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(hostDir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind("xrf", 0) == 0) out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

TEST(XrefWorkCopy, BesideTheSourceOnlyWhenThereIsOne) {
  TestDir dir;
  dir.write("work/d.xrf", "1;1;\tU1:A\t7400\tDIP14\n");
  {
    CXrefTable existing(dir.win("work/d.xrf").c_str());
    EXPECT_EQ(WorkCopiesIn(dir.host("work")).size(), 1u) << "the work copy lies beside d.xrf";
    EXPECT_EQ(existing.Load(), 0);
    EXPECT_EQ(existing.Entries().size(), 1u);
  }
  EXPECT_TRUE(WorkCopiesIn(dir.host("work")).empty()) << "deleted with the table";
  // No file yet (a new design): the work copy is made in the default place,
  // so the design's directory stays clean, and one that does not exist
  // still gives a table that loads.
  CXrefTable fresh(dir.win("work/new.xrf").c_str());
  EXPECT_TRUE(WorkCopiesIn(dir.host("work")).empty());
  EXPECT_EQ(fresh.Load(), 0);
  CXrefTable nowhere(dir.win("work/no/such/dir/n.xrf").c_str());
  EXPECT_EQ(nowhere.Load(), 0) << "a work copy was made";
}

TEST(XrefWorkCopy, ReloadingAMissingOrEmptyFileIsNoError) {
  TestDir dir;
  dir.write("work/d.xrf", "1;1;\tU1:A\t7400\tDIP14\n");
  CXrefTable table(dir.win("work/d.xrf").c_str());
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Entries().size(), 1u);
  // Emptied by another program while the design is open.
  dir.write("work/d.xrf", "");
  EXPECT_EQ(table.Reload(dir.win("work/d.xrf").c_str()), 0);
  EXPECT_FALSE(dir.exists("work/d.xrf")) << "an empty file is deleted";
  EXPECT_EQ(table.Reload(dir.win("work/d.xrf").c_str()), 0) << "and then missing";
}

// A copy written with the edits (the autosave's) leaves the table's own
// entries as they are: a swap not saved yet is still found afterwards, and
// the copy holds it too. Lines in the written form "%s\t%s:%s\t%s\t%s".
TEST(XrefWorkCopy, ACopyWithTheEditsKeepsTheTablesUnsavedChanges) {
  TestDir dir;
  dir.write("work/d.xrf", "1;1;\tU1:A\t7400\tDIP14\n");
  CXrefTable table(dir.win("work/d.xrf").c_str());
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Reassign("1;1;", "U2", "B"), 0);
  ASSERT_EQ(table.WriteChanges(dir.win("work/d.axr").c_str(), nullptr), 0);
  EXPECT_EQ(dir.read("work/d.axr"), "1;1;\tU2:B\t7400\tDIP14\n");
  std::string path;
  EXPECT_EQ(table.FindByReference("U2B", &path), 0);
  EXPECT_EQ(path, "1;1;");
  EXPECT_EQ(dir.read("work/d.xrf"), "1;1;\tU1:A\t7400\tDIP14\n") << "the design's file waits for the save";
}

// A .xrf that is there but cannot be read (here a directory took its place,
// which fails for root too) is an error, and the table keeps what it had:
// its entries and its work copy, so the next save writes them again rather
// than an empty table. The expected line is the fixture's, in the written
// form "%s\t%s:%s\t%s\t%s".
TEST(XrefWorkCopy, ReloadingAFileThatCannotBeReadKeepsTheTable) {
  TestDir dir;
  const std::string line = "1;1;\tU1:A\t7400\tDIP14\n";
  dir.write("work/d.xrf", line);
  CXrefTable table(dir.win("work/d.xrf").c_str());
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Entries().size(), 1u);
  std::filesystem::remove(dir.host("work/d.xrf"));
  std::filesystem::create_directory(dir.host("work/d.xrf"));
  EXPECT_NE(table.Reload(dir.win("work/d.xrf").c_str()), 0);
  ASSERT_EQ(table.Entries().size(), 1u) << "the entries are kept";
  EXPECT_EQ(table.Entries()[0].reference, "U1");
  EXPECT_EQ(table.Load(), 0) << "the work copy still reads";
  EXPECT_EQ(table.Entries().size(), 1u) << "and still holds the entry";
  ASSERT_EQ(table.SaveAs(dir.win("work/e.xrf").c_str()), 0);
  EXPECT_EQ(dir.read("work/e.xrf"), line) << "a following save writes the entry";
}

}  // namespace
