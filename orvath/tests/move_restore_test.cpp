// The move operation through kstv-orvath: the copied workspace files are
// deleted afterwards (unless the caller keeps one), files from outside the
// workspace are copied and stay, a failed copy or a cancel keeps every
// source, and a move onto the files themselves deletes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "orvath/tests/operation_fixture.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace move_restore_test {

namespace fs = std::filesystem;
using kstv::testing::BinaryDir;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

using operation_fixture::Data;
using operation_fixture::Fixture;
using operation_fixture::HasLine;
using operation_fixture::Lines;
using operation_fixture::Tool;

// cmp of every fixture file with its source copy under work/src.
std::string CompareWithFixture(TestDir& t) {
  std::string all;
  for (const auto& e : fs::recursive_directory_iterator(Data())) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), Data()).string();
    if (rel.rfind("expected", 0) == 0) continue;
    std::string out;
    if (RunCapture({"/usr/bin/cmp", e.path().string(), t.host("work/src/" + rel)}, &out, true) != 0)
      all += rel + ": " + out;
  }
  return all;
}

TEST(MoveOperation, KeepOnOneDeletingFileOfThree) {
  TestDir t;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) t.write(std::string("work/ws/") + name, name);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "move", "--answer=DeletingFile:2=Keep", t.win("work/ws"), t.win("work/out")}, &out),
            0)
      << out;
  const std::string ws = t.win("work/ws");
  EXPECT_EQ(Lines(out)[0], "BeginningMove\tBeginning move operation - 'Include workspace dependencies only'");
  EXPECT_TRUE(HasLine(out, "DeletingSourceFiles\tDeleting source files")) << out;
  EXPECT_TRUE(HasLine(out, "DeletingFile\tDeleting 'b.txt' in '" + ws + "\\'\t-> Keep Existing")) << out;
  EXPECT_EQ(Lines(out).back(), "FinishedMove\tFinished move operation to '" + t.win("work/out") + "'");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(t.read(std::string("work/out/") + name), name);
  EXPECT_FALSE(t.exists("work/ws/a.txt"));
  EXPECT_EQ(t.read("work/ws/b.txt"), "b.txt");
  EXPECT_FALSE(t.exists("work/ws/c.txt"));
}

TEST(MoveOperation, ExternalDependencyIsCopiedAndStays) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "move", "--localize=global", "--answer=OtherFileGoingHere:*=Keep",
                        t.win("work/src/design"), t.win("work/out")},
                       &out),
            0)
      << out;
  // The workspace's files went; the external libraries were copied and
  // are still where they were.
  for (const char* name : {"amp.sch", "mine.slb", "notes.txt", "sub/parts.slb"}) {
    EXPECT_TRUE(t.exists(std::string("work/out/") + name)) << name;
    EXPECT_FALSE(t.exists(std::string("work/src/design/") + name)) << name;
  }
  EXPECT_EQ(t.read("work/out/a.slb"), t.read("work/src/lib/a.slb"));
  EXPECT_EQ(t.read("work/out/models.lib"), t.read("work/src/ext/models.lib"));
  EXPECT_EQ(out.find("Deleting 'a.slb'"), std::string::npos) << out;
}

TEST(MoveOperation, FailedCopyOrCancelKeepsEverySource) {
  struct Case {
    const char* answer;
    const char* report;
  } cases[] = {
      // A plain file where the subdirectory of a target must be: the
      // library of the subdirectory cannot be written (root included).
      {"--localize=local", "FilesNotDeletedError\tError copying file - source files not deleted."},
      {"--answer=CopyingFile:2=Cancel", "FilesNotDeletedCancel\tOperation canceled - source files not deleted."},
      {"--answer=DeletingSourceFiles:1=Cancel", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestDir t;
    Fixture(t);
    t.write("work/out/other.txt", "not the workspace's");
    if (std::string(c.answer) == "--localize=local") t.write("work/out/sub", "a plain file");
    std::string out;
    ASSERT_EQ(RunCapture({Tool(), "move", c.answer, t.win("work/src/design"), t.win("work/out")}, &out), 0) << out;
    if (c.report) {
      EXPECT_TRUE(HasLine(out, c.report)) << out;
    }
    EXPECT_EQ(out.find("DeletingFile"), std::string::npos) << out;
    EXPECT_EQ(Lines(out).back(), "FinishedMove\tFinished move operation to '" + t.win("work/out") + "'");
    EXPECT_EQ(CompareWithFixture(t), "");
    EXPECT_EQ(t.read("work/out/other.txt"), "not the workspace's");
  }
}

TEST(MoveOperation, MoveOntoItselfDeletesNothing) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "move", "--answer=FileExistsAtDestination:*=Overwrite", t.win("work/src/design"),
                        t.win("work/src/design")},
                       &out),
            0)
      << out;
  // Every target is its own source: the copy is the file, which stays
  // whole (amp.sch rewritten in place names the same files).
  EXPECT_EQ(t.read("work/src/design/notes.txt"), "bench notes\r\n");
  EXPECT_TRUE(t.exists("work/src/design/amp.sch"));
  EXPECT_TRUE(t.exists("work/src/design/mine.slb"));
  EXPECT_TRUE(t.exists("work/src/design/sub/parts.slb"));
}

// A Cancel to the first question ends the move there: the finished report
// is all that follows, no destination is made and every source stays.
TEST(MoveOperation, CancelAtTheBeginningEndsTheMove) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "move", "--answer=BeginningMove:1=Cancel", t.win("work/src/design"), t.win("work/out")},
                       &out),
            0)
      << out;
  EXPECT_EQ(Lines(out),
            (std::vector<std::string>{
                "BeginningMove\tBeginning move operation - 'Include workspace dependencies only'\t-> Cancel",
                "FinishedMove\tFinished move operation to '" + t.win("work/out") + "'"}));
  EXPECT_FALSE(t.exists("work/out"));
  EXPECT_EQ(CompareWithFixture(t), "");
}

}  // namespace move_restore_test
}  // namespace
