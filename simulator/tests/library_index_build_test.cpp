// Checking and building library indexes: what a scan indexes and at which
// offsets, nested libraries, self-references and cycles, the timestamp check
// with its whole-hour tolerance, two libraries sharing one index, and the
// run's error state around a rebuild.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "simulator/tests/library_index_fixture.h"

namespace library_index_test {
namespace {
namespace library_index_build_test {

constexpr int64_t kBaseTime = 1700000000;  // a fixed file time for the tests

class IndexCheck : public IndexRun {
 protected:
  // Offset of a line of a file's text.
  static long At(const std::string& text, const std::string& line) {
    size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return static_cast<long>(at);
  }
  // Looks a key up in the open index.
  static bool Found(char type, const char* name, std::string* file = nullptr, long* offset = nullptr) {
    const char* f = nullptr;
    long o = -1;
    if (IndexFind(type, name, &f, &o) != 0) return false;
    if (file) *file = f ? f : "";
    if (offset) *offset = o;
    return true;
  }
  // A fresh library record for the next check (as a later run makes one).
  LibFile* Again(const std::string& given) {
    CloseLibIndex();
    LibFree();
    return AddLib(given);
  }
};

TEST_F(IndexCheck, ALibraryWithoutIndexGetsOneAndTheNextRunUsesItSilently) {
  const std::string text =
      "* models\n"
      ".MODEL QN NPN (BF=100)\n"
      ".model DX d\n"
      ".SUBCKT AMP 1 2\n"
      ".MODEL QIN PNP\n"
      "R1 1 2 1k\n"
      ".ENDS\n"
      ".PARAM VCC=5, VEE={-5}\n"
      ".MODEL QA AKO: QN PNP\n"
      "+ (BF=50)\n";
  Write("nom.lib", text);
  LibFile* lib = AddLib("nom.lib");
  ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
  EXPECT_EQ(Count("WARNING -- Making new index file nom.ind for library file nom.lib"), 1) << listing_;
  EXPECT_TRUE(Has("\nIndex has 6 entries from 1 file(s).\n")) << listing_;
  struct Case {
    char type;
    const char* name;
    const char* line;
  } cases[] = {{'Q', "QN", ".MODEL QN"},   {'D', "dx", ".model DX"},   {'X', "AMP", ".SUBCKT AMP"},
               {5, "VCC", ".PARAM VCC"},  {5, "VEE", ".PARAM VCC"},  {'Q', "QA", ".MODEL QA"}};
  for (const Case& c : cases) {
    std::string file;
    long offset = -1;
    ASSERT_TRUE(Found(c.type, c.name, &file, &offset)) << c.name;
    EXPECT_EQ(file, "nom.lib");
    EXPECT_EQ(offset, At(text, c.line)) << c.name;
  }
  EXPECT_FALSE(Found('Q', "QIN")) << "statements inside a subcircuit are not indexed";
  EXPECT_FALSE(Found('Q', "QN.X")) << "a name that is not there";
  EXPECT_FALSE(g_runFlags.errorSeen);

  lib = Again("nom.lib");
  const std::string before = listing_;
  ASSERT_EQ(PrepareLibIndex(lib), 0);
  EXPECT_EQ(listing_, before) << "a usable index is used without a message";
  EXPECT_TRUE(Found('X', "amp"));
}

TEST_F(IndexCheck, StatementsWithoutNamesAreReportedAndScanningGoesOn) {
  Write("bad.lib", ".MODEL\n.MODEL QX\n.PARAM\n.SUBCKT\n.MODEL QW WIDGET\n.MODEL QOK NPN\n");
  LibFile* lib = AddLib("bad.lib");
  ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
  for (const char* m : {"Missing Model name in library", "Missing Model type in library",
                        "Missing Param name in library", "Missing Subcircuit name", "Model type unknown"})
    EXPECT_EQ(Count(m), 1) << m << "\n" << listing_;
  EXPECT_TRUE(Found('Q', "QOK"));
  EXPECT_FALSE(Found('Q', "QW"));
}

TEST_F(IndexCheck, ASubcircuitWithoutEndsIsReported) {
  Write("open.lib", ".MODEL Q1 NPN\n.SUBCKT S1 1\nR1 1 0 1\n");
  LibFile* lib = AddLib("open.lib");
  ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
  EXPECT_EQ(Count("EOF in subcircuit"), 1) << listing_;
  EXPECT_TRUE(Found('X', "S1"));
}

TEST_F(IndexCheck, NestedLibrariesAreIndexedUnderTheirOwnNames) {
  const std::string main = ".MODEL Q1 NPN\n.LIB sub.lib\n* after\n.MODEL Q3 NPN\n";
  Write("main.lib", main);
  Write("sub.lib", "* sub\n.MODEL Q2 NPN\n");
  LibFile* lib = AddLib("main.lib");
  ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
  EXPECT_TRUE(Has("\nIndex has 3 entries from 2 file(s).\n")) << listing_;
  std::string file;
  long offset = -1;
  ASSERT_TRUE(Found('Q', "Q2", &file, &offset));
  EXPECT_EQ(file, "sub.lib");
  EXPECT_EQ(offset, 6);
  ASSERT_TRUE(Found('Q', "Q3", &file, &offset)) << "scanning goes on behind the nested library";
  EXPECT_EQ(file, "main.lib");
  EXPECT_EQ(offset, At(main, ".MODEL Q3"));
}

TEST_F(IndexCheck, ALibraryThatIncludesItselfIsRefused) {
  Write("a.lib", ".MODEL Q1 NPN\n.lib A.LIB\n");
  LibFile* lib = AddLib("a.lib");
  EXPECT_EQ(PrepareLibIndex(lib), 1);
  EXPECT_EQ(Count("ERROR -- Illegal self-reference of library file a.lib"), 1) << listing_;
  EXPECT_EQ(Count("ERROR -- Unable to make index for library file a.lib"), 1) << listing_;
  EXPECT_TRUE(g_runFlags.errorSeen);
}

TEST_F(IndexCheck, ACycleAmongNestedLibrariesEnds) {
  // The circuit names only x.lib; b.lib and c.lib name each other.
  Write("x.lib", ".LIB b.lib\n.MODEL QX NPN\n");
  Write("b.lib", ".MODEL QB NPN\n.LIB c.lib\n");
  Write("c.lib", ".MODEL QC NPN\n.LIB b.lib\n");
  LibFile* lib = AddLib("x.lib");
  EXPECT_EQ(PrepareLibIndex(lib), 1);
  EXPECT_EQ(Count("Illegal self-reference of library file b.lib"), 1) << listing_;
  EXPECT_EQ(Count("Unable to make index for library file x.lib"), 1) << listing_;
}

TEST_F(IndexCheck, TimestampsMovedByWholeHoursAreToleratedOnlyForManyFiles) {
  struct Case {
    int files;      // library files the index covers
    int64_t shift;  // seconds added to every file's time
    int64_t extra;  // seconds added to the last file's time on top
    int result;
  } cases[] = {
      {12, 3600, 0, 0},     // a daylight-saving change
      {12, -3600, 0, 0},
      {12, 3600, 3600, 0},  // one file an hour further: still one hour apart
      {12, 1800, 0, 1},     // half an hour
      {12, 3600, 1800, 1},  // one of them by half an hour more
      {12, 3600, 7200, 1},  // one of them two hours further
      {3, 3600, 0, 1},      // too few files for the tolerance
      {12, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.files << " files, shift " << c.shift << " + " << c.extra);
    std::string main = ".MODEL QM NPN\n";
    std::vector<std::string> names = {"main.lib"};
    for (int i = 1; i < c.files; ++i) {
      std::string n = "f" + std::to_string(i) + ".lib";
      Write(n, ".MODEL QF" + std::to_string(i) + " NPN\n");
      main += ".LIB " + n + "\n";
      names.push_back(n);
    }
    Write("main.lib", main);
    std::remove(Host("main.ind").c_str());
    for (const std::string& n : names) SetTime(n, kBaseTime);
    LibFile* lib = Again("main.lib");
    ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
    for (const std::string& n : names) SetTime(n, kBaseTime + c.shift);
    SetTime(names.back(), kBaseTime + c.shift + c.extra);
    lib = Again("main.lib");
    listing_.clear();
    EXPECT_EQ(CheckLibIndex(lib), c.result) << listing_;
    if (c.result == 0) {
      EXPECT_EQ(listing_, "") << "a tolerated shift passes silently";
    } else {
      EXPECT_TRUE(Has("has changed since index file main.ind was created.")) << listing_;
      EXPECT_TRUE(Has("The timestamp changed from ")) << listing_;
    }
  }
}

TEST_F(IndexCheck, TheTimestampMessageShowsBothTimesInTheLongForm) {
  setenv("TZ", "UTC", 1);  // each test runs in its own process
  tzset();
  Write("t.lib", ".MODEL Q1 NPN\n");
  SetTime("t.lib", kBaseTime);
  ASSERT_EQ(PrepareLibIndex(AddLib("t.lib")), 0);
  SetTime("t.lib", kBaseTime + 60);
  LibFile* lib = Again("t.lib");
  EXPECT_EQ(CheckLibIndex(lib), 1);
  // Local time, here made UTC; expected texts from Python:
  // time.asctime(time.gmtime(1700000000)) and of 1700000060.
  EXPECT_TRUE(Has("WARNING -- The timestamp changed from Tue Nov 14 22:13:20 2023 to Tue Nov 14 22:14:20 2023.")) << listing_;
}

TEST_F(IndexCheck, TwoLibrariesSharingOneIndexStopTheRun) {
  Write("a.lib", ".MODEL QA NPN\n");
  Write("a.mod", ".MODEL QB NPN\n");
  LibFile* lib = AddLib("a.lib");
  LibFile* mod = AddLib("a.mod");
  ASSERT_EQ(PrepareLibIndex(lib), 0);
  CloseLibIndex();
  EXPECT_EQ(PrepareLibIndex(mod), 1);
  EXPECT_TRUE(Has("Two library files (a.lib and a.mod)\nused by this circuit have the same index file (a.ind).\n"
                  "Library files in the same directory should not have the same name\nwith different extensions"))
      << listing_;
  EXPECT_TRUE(g_runFlags.errorSeen);
}

TEST_F(IndexCheck, AnIndexMadeForAnotherLibraryIsRebuilt) {
  Write("a.lib", ".MODEL QA NPN\n");
  Write("a.mod", ".MODEL QB NPN\n");
  ASSERT_EQ(PrepareLibIndex(AddLib("a.lib")), 0);
  LibFile* mod = Again("a.mod");
  EXPECT_EQ(CheckLibIndex(mod), 1);
  EXPECT_TRUE(Has("File a.ind is an index for a.lib, not for a.mod.\n")) << listing_;
  ASSERT_EQ(PrepareLibIndex(mod), 0);
  EXPECT_TRUE(Found('Q', "QB"));
  EXPECT_FALSE(Found('Q', "QA"));
}

TEST_F(IndexCheck, ARebuildKeepsTheErrorsReportedBeforeIt) {
  Write("nom.lib", ".MODEL Q1 NPN\n");
  g_runFlags.errorSeen = 1;  // an error reported earlier in the run
  ASSERT_EQ(PrepareLibIndex(AddLib("nom.lib")), 0);
  EXPECT_TRUE(g_runFlags.errorSeen) << "the earlier error still stops the run";
}

TEST_F(IndexCheck, ErrorsMetWhileCheckingTheOldIndexDoNotStopTheRunAfterARebuild) {
  Write("nom.lib", ".MODEL Q1 NPN\n");
  ASSERT_EQ(PrepareLibIndex(AddLib("nom.lib")), 0);
  LibFile* lib = Again("nom.lib");
  // Cut the file table and names away: reading them is an I/O error.
  std::string bytes = Read("nom.ind");
  Write("nom.ind", bytes.substr(0, 512 + 6 * 512));
  g_runFlags = SimRunFlags{};
  ASSERT_EQ(PrepareLibIndex(lib), 0) << listing_;
  EXPECT_TRUE(Has("I/O ERROR -- Library index file nom.ind read error")) << listing_;
  EXPECT_FALSE(g_runFlags.errorSeen);
  EXPECT_TRUE(Found('Q', "Q1"));
}

TEST_F(IndexCheck, AMissingLibraryFileOfTheIndexMeansARebuild) {
  Write("main.lib", ".MODEL Q1 NPN\n.LIB sub.lib\n");
  Write("sub.lib", ".MODEL Q2 NPN\n");
  ASSERT_EQ(PrepareLibIndex(AddLib("main.lib")), 0);
  std::remove(Host("sub.lib").c_str());
  // main.lib is written again with its old time, as the index recorded it:
  // a rewrite that crossed a second would be the change found first.
  struct stat before {};
  ASSERT_EQ(stat(Host("main.lib").c_str(), &before), 0);
  Write("main.lib", ".MODEL Q1 NPN\n");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("main.lib").c_str(), times, 0), 0);
  LibFile* lib = Again("main.lib");
  EXPECT_EQ(CheckLibIndex(lib), 1);
  EXPECT_TRUE(Has("WARNING -- Unable to find library file sub.lib")) << listing_;
}

TEST_F(IndexCheck, StoppingTheRunLeavesAnIndexThatIsNotUsed) {
  Write("nom.lib", ".MODEL Q1 NPN\n");
  g_job->runControl = kRunTerminate;
  LibFile* lib = AddLib("nom.lib");
  EXPECT_EQ(PrepareLibIndex(lib), 1);
  g_job->runControl = kRunGoing;
  std::string bytes = Read("nom.ind");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0')) << "no magic";
}

}  // namespace library_index_build_test
}  // namespace
}  // namespace library_index_test
