// The archive operation and the restore of an archive through kstv-orvath,
// on the fixture design of tests/data/operations: references in the
// archive are relative to the file that holds them, a restore into an
// empty workspace gives back the selection, and neither leaves a staging
// directory behind. A cancel to writing the archive writes nothing, a failing writer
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
    std::vector<std::string> answers;
    const char* archive;
    const char* report;  // expected in the output
  } cases[] = {
      // A cancel during the copy, and again when the archive is about to
      // be written: no archive is written at all.
      {{"--answer=LockSourceFile:2=Cancel", "--answer=WritingArchive:1=Cancel"}, "work/design.kca", nullptr},
      // A cancel when the archive is about to be written.
      {{"--answer=WritingArchive:1=Cancel"}, "work/design.kca", nullptr},
      // A writer that fails (the archive's name is a directory): reported,
      // and nothing is left beside it.
      {{"--localize=local"}, "work/adir", "ErrorWritingFile\tError Writing File 'adir' in '"},
  };
  fs::create_directories(t.host("work/adir"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    std::vector<std::string> command{Tool(), "archive"};
    command.insert(command.end(), c.answers.begin(), c.answers.end());
    command.push_back(t.win("work/src/design"));
    command.push_back(t.win(c.archive));
    std::string out;
    ASSERT_EQ(RunCapture(command, &out), 0) << out;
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
  // The archive is still asked for; the writer has nothing to write from
  // and says so.
  const std::string archive = t.win("work/design.kca");
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 5u) << out;
  EXPECT_EQ(lines[1], "CannotAccessDir\tCannot access destination workspace ''");
  EXPECT_EQ(lines[2], "WritingArchive\tWriting archive '" + archive + "'");
  EXPECT_EQ(lines[3], "ErrorWritingFile\tError Writing File 'design.kca' in '" + t.win("work") + "\\'");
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

// A cancel during the copy still ends in an archive: it holds what was
// copied before the cancel.
TEST(ArchiveOperationFailures, CancelledCopyArchivesWhatWasCopied) {
  TestDir t;
  Fixture(t);
  t.write("work/design.kca", "an earlier archive");
  const std::string archive = t.win("work/design.kca");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "archive", "--answer=CopyingFile:2=Cancel", t.win("work/src/design"), archive}, &out),
            0)
      << out;
  EXPECT_TRUE(HasLine(out, "WritingArchive\tWriting archive '" + archive + "'")) << out;
  EXPECT_TRUE(HasLine(out, "DoneWritingArchive\tDone writing archive '" + archive + "'")) << out;
  EXPECT_EQ(Lines(out).back(), "FinishedArchive\tFinished archive operation to '" + archive + "'");
  EXPECT_TRUE(TemporaryDirectoryEmpty(t));
  // The first CopyingFile report names the one file copied; the second is
  // the one cancelled.
  std::string first;
  for (const std::string& line : Lines(out))
    if (line.rfind("CopyingFile\tCopying '", 0) == 0) {
      first = line.substr(std::string("CopyingFile\tCopying '").size());
      first = first.substr(0, first.find('\''));
      break;
    }
  ASSERT_FALSE(first.empty()) << out;
  fs::create_directories(t.host("work/unpacked"));
  ASSERT_EQ(RunCapture({Tool(), "archive", "extract", archive, t.win("work/unpacked")}, &out), 0) << out;
  std::vector<std::string> unpacked;
  for (const auto& e : fs::recursive_directory_iterator(t.host("work/unpacked")))
    if (e.is_regular_file()) unpacked.push_back(e.path().filename().string());
  EXPECT_EQ(unpacked, (std::vector<std::string>{first}));
}

}  // namespace archive_operation_test
}  // namespace
