// The archive operation and the restore of an archive through kstv-orvath,
// on the fixture design of tests/data/operations: references in the
// archive are relative to the file that holds them, a restore into an
// empty workspace gives back the selection, and neither leaves a staging
// directory behind. A cancelled archive writes nothing, a failing writer
// leaves nothing, an archive that cannot be read copies nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvath/operations/staging_directory.h"
#include "orvath/tests/operation_fixture.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace archive_operation_test {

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

// Nothing of an operation stays in the temporary directory.
bool TemporaryDirectoryEmpty(TestDir& t) { return fs::is_empty(t.host("tmp")); }

// The last component of a Windows path (staging directories lie directly
// in the temporary directory).
std::string LastComponent(const std::string& windowsPath) {
  return windowsPath.substr(windowsPath.rfind('\\') + 1);
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(directory)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ArchiveOperationRoundTrip, ArchiveThenRestoreIntoAnEmptyWorkspace) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "archive", t.win("work/src/design"), t.win("work/design.kca")}, &out), 0) << out;
  const std::string archive = t.win("work/design.kca");
  EXPECT_EQ(Lines(out)[0], "BeginningArchive\tBeginning archive operation - 'Include workspace dependencies only'");
  EXPECT_TRUE(HasLine(out, "WritingArchive\tWriting archive '" + archive + "'")) << out;
  EXPECT_TRUE(HasLine(out, "DoneWritingArchive\tDone writing archive '" + archive + "'")) << out;
  EXPECT_EQ(Lines(out).back(), "FinishedArchive\tFinished archive operation to '" + archive + "'");
  EXPECT_TRUE(TemporaryDirectoryEmpty(t));

  // In the archive (unpacked by the archive reader alone): the library
  // beside the schematic is a bare name, the one in the subdirectory the
  // relative path into it; what the copy did not take keeps its full path.
  fs::create_directories(t.host("work/unpacked"));
  ASSERT_EQ(RunCapture({Tool(), "archive", "extract", archive, t.win("work/unpacked")}, &out), 0) << out;
  EXPECT_EQ(Names(t.host("work/unpacked")), (std::vector<std::string>{"amp.sch", "mine.slb", "notes.txt", "sub"}));
  const std::vector<std::string> archived = Lines(t.read("work/unpacked/amp.sch"));
  ASSERT_EQ(archived.size(), 12u);
  EXPECT_EQ(archived[2], "\"mine\"  [.slb]");
  EXPECT_EQ(archived[3], "\"sub\\parts\"  [.slb]");
  EXPECT_EQ(archived[4], "\"" + t.win("work/src/lib") + "\\a\"  [.slb]");
  EXPECT_EQ(archived[5], "\"sys\"  [.slb]");

  // Restored into an empty workspace: the selection again; the schematic's
  // reference into the subdirectory now names the restored place.
  ASSERT_EQ(RunCapture({Tool(), "restore", t.win("work/restored"), archive}, &out), 0) << out;
  EXPECT_EQ(Lines(out)[0], "BeginningRestore\tBeginning restore operation");
  EXPECT_EQ(Lines(out)[1], "ReadingArchive\tReading archive '" + archive + "'");
  EXPECT_EQ(Lines(out)[2], "DoneReadingArchive\tDone reading archive '" + archive + "'");
  EXPECT_EQ(Lines(out).back(), "FinishedRestore\tFinished restore operation from '" + archive + "'");
  EXPECT_TRUE(TemporaryDirectoryEmpty(t));
  std::string diff;
  EXPECT_EQ(RunCapture({"/usr/bin/diff", "-r", "-x", "amp.sch", t.host("work/src/design"), t.host("work/restored")},
                       &diff, true),
            0)
      << diff;
  std::vector<std::string> expected = Lines(t.read("work/unpacked/amp.sch"));
  expected[3] = "\"" + t.win("work/restored") + "\\sub\\parts\"  [.slb]";
  EXPECT_EQ(Lines(t.read("work/restored/amp.sch")), expected);
}

TEST(ArchiveOperationRestore, ArchivesThatCannotBeReadCopyNothing) {
  TestDir t;
  t.write("work/garbage.kca", "not an archive at all, long enough to hold a header of forty-four bytes");
  for (const char* name : {"missing.kca", "garbage.kca"}) {
    SCOPED_TRACE(name);
    const std::string archive = t.win(std::string("work/") + name);
    std::string out;
    ASSERT_EQ(RunCapture({Tool(), "restore", t.win("work/restored"), archive}, &out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(lines[1], "ReadingArchive\tReading archive '" + archive + "'");
    EXPECT_EQ(lines[2], "ErrorReadingFile\tError Reading File '" + std::string(name) + "' in '" + t.win("work") +
                            "\\'");
    EXPECT_EQ(lines[3], "FinishedRestore\tFinished restore operation from '" + archive + "'");
    EXPECT_TRUE(fs::is_empty(t.host("work/restored")));
    EXPECT_TRUE(TemporaryDirectoryEmpty(t));
  }
}

TEST(ArchiveOperationFailures, CancelledOrFailingArchivesWriteNothing) {
  TestDir t;
  Fixture(t);
  t.write("work/design.kca", "an earlier archive");
  struct Case {
    const char* answer;
    const char* archive;
    const char* report;  // expected in the output
  } cases[] = {
      // A cancel during the copy: no archive is written at all.
      {"--answer=LockSourceFile:2=Cancel", "work/design.kca", nullptr},
      // A cancel when the archive is about to be written.
      {"--answer=WritingArchive:1=Cancel", "work/design.kca", nullptr},
      // A writer that fails (the archive's name is a directory): reported,
      // and nothing is left beside it.
      {"--localize=local", "work/adir", "ErrorWritingFile\tError Writing File 'adir' in '"},
  };
  fs::create_directories(t.host("work/adir"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string out;
    ASSERT_EQ(RunCapture({Tool(), "archive", c.answer, t.win("work/src/design"), t.win(c.archive)}, &out), 0) << out;
    if (c.report)
      EXPECT_NE(out.find(c.report), std::string::npos) << out;
    else
      EXPECT_EQ(out.find("DoneWritingArchive"), std::string::npos) << out;
    EXPECT_EQ(Lines(out).back(), "FinishedArchive\tFinished archive operation to '" + t.win(c.archive) + "'");
    EXPECT_EQ(t.read("work/design.kca"), "an earlier archive");
    EXPECT_TRUE(fs::is_empty(t.host("work/adir")));
    EXPECT_EQ(Names(t.host("work")), (std::vector<std::string>{"adir", "design.kca", "src"}));
    EXPECT_TRUE(TemporaryDirectoryEmpty(t));
  }
}

TEST(ArchiveOperationStaging, NoStagingDirectoryWritesNoArchive) {
  TestDir t;
  Fixture(t);
  // The temporary directory is gone: no staging directory can be made.
  fs::remove_all(t.host("tmp"));
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "archive", t.win("work/src/design"), t.win("work/design.kca")}, &out), 0) << out;
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 3u) << out;
  EXPECT_EQ(lines[1], "CannotAccessDir\tCannot access destination workspace ''");
  EXPECT_FALSE(t.exists("work/design.kca"));
  fs::create_directories(t.host("tmp"));
}

TEST(ArchiveOperationStaging, MakesItsOwnDirectoryAndRemovesOnlyThat) {
  TestDir t;
  // The first name this process tries, found by making one and removing it.
  std::string first;
  {
    StagingDirectory probe;
    ASSERT_FALSE(probe.path().empty());
    first = probe.path().getPathNoSlash();
  }
  const std::string name = LastComponent(first);
  EXPECT_FALSE(fs::exists(t.host("tmp/" + name)));
  // That name taken by a link to a directory with a file in it: the next
  // staging directory is another one, and its removal leaves the link and
  // what it points at.
  t.write("work/elsewhere/keep.txt", "kept");
  fs::create_directory_symlink(t.host("work/elsewhere"), t.host("tmp/" + name));
  std::string second;
  {
    StagingDirectory staging;
    ASSERT_FALSE(staging.path().empty());
    second = staging.path().getPathNoSlash();
    EXPECT_NE(second, first);
    t.write("tmp/" + LastComponent(second) + "/sub/file.txt", "made by the operation");
  }
  EXPECT_FALSE(fs::exists(t.host("tmp/" + LastComponent(second))));
  EXPECT_TRUE(fs::is_symlink(t.host("tmp/" + name)));
  EXPECT_EQ(t.read("work/elsewhere/keep.txt"), "kept");
}

}  // namespace archive_operation_test
}  // namespace
