// The run files and the shared open-file table: the run-file check and its
// paths, opening and closing a run's files, and the grants of the hub, which
// the multi-process cases take from the real hub with other programs holding
// files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_files.h"
#include "simulator/program/hub_link.h"
#include "simulator/tests/link_hub.h"
#include "simulator/tests/scratch_names.h"

namespace {
namespace run_files_test {

class RunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    ShownDialogsClear();
  }
  void TearDown() override {
    RunTeardown();
    RunOptionsReset();
  }
  // Checks and opens the files of a run of amp.cir.
  void StartRun(const char* data = "amp.dat") {
    dir_.write("work/amp.cir", "title\n.END\n");
    RunFilesTempNames();
    RunFilesSetPaths("amp.cir", "amp.out", data, data);
    ASSERT_EQ(0, RunFilesCheck());
    ASSERT_EQ(0, RunFilesOpen());
  }
  kstv::testing::TestDir dir_;
};

using scratch_names::ScratchFilesIn;
using scratch_names::ScratchName;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(RunFilesTest, CheckFixesThePathsAndAccessesAndLeavesNoTransientFile) {
  dir_.write("work/amp.cir", "title\n.END\n");
  RunOptionsReset();
  g_runOptions.settings.push_back("-wstd=.log");
  RunFilesTempNames();
  RunFilesSetPaths("amp.cir", "amp.out", "amp.dat", "amp.txt");
  ASSERT_EQ(0, RunFilesCheck());

  struct Row {
    int slot;
    std::string tail;  // the end of the slot's path
    int access;
  };
  const Row rows[] = {
      {kSlotCircuit, "\\work\\amp.cir", 1},  {kSlotOutput, "\\work\\amp.out", 2},
      {kSlotScratchM, "\\" + ScratchName("WSORVANM", 0), 3},  {kSlotScratchS, "\\" + ScratchName("WSORVANS", 0), 3},
      {kSlotScratchR, "\\" + ScratchName("WSORVANR", 0), 3},  {kSlotScratchL, "\\" + ScratchName("WSORVANL", 0), 3},
      {kSlotData, "\\work\\amp.dat", 2},     {kSlotTextData, "\\work\\amp.txt", 3},
      {kSlotDigital, "\\work\\amp.dig", 3},  {kSlotDebug, "\\work\\amp.log", 3},
      {kSlotMif, "\\work\\amp.mif", 2},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(EndsWith(RunFilePath(r.slot), r.tail)) << r.slot << ": " << RunFilePath(r.slot);
    EXPECT_EQ(r.access, RunFileAccess(r.slot)) << r.slot;
  }
  // Scratch files lie in the temporary directory (TMPDIR of the test).
  EXPECT_EQ(dir_.win("tmp/" + ScratchName("WSORVANM", 0)), RunFilePath(kSlotScratchM));
  EXPECT_EQ(4u, ScratchFilesIn(dir_.host("tmp")).size());
  // Further scratch files of the run are named like M; beside a file of
  // another name they take the bare stem.
  EXPECT_EQ(dir_.win("tmp/" + ScratchName("WSORVAND", 0)), RunScratchFileLike(RunFilePath(kSlotScratchM), "WSORVAND"));
  EXPECT_EQ("C:\\t\\WSORVANC.TMP", RunScratchFileLike("C:\\t\\other.tmp", "WSORVANC"));
  // The check made the output file; the files of slots 6 to 10 are gone again.
  EXPECT_TRUE(dir_.exists("work/amp.out"));
  for (const char* f : {"amp.dat", "amp.txt", "amp.dig", "amp.log", "amp.mif"})
    EXPECT_FALSE(dir_.exists(std::string("work/") + f)) << f;
  // M, R, L and S go when the run's files are all closed: their names are
  // this run's own, so nothing would ever use what stayed.
  CloseAllRunFiles();
  EXPECT_TRUE(ScratchFilesIn(dir_.host("tmp")).empty());
}

TEST_F(RunFilesTest, TextDataFileEqualToTheDataFileAndDebugFileWithoutStdAreSkipped) {
  dir_.write("work/amp.cir", "title\n.END\n");
  RunFilesTempNames();
  RunFilesSetPaths("amp.cir", "amp.out", "amp.dat", "AMP.DAT");
  ASSERT_EQ(0, RunFilesCheck());
  EXPECT_STREQ("", RunFilePath(kSlotTextData));
  EXPECT_STREQ("", RunFilePath(kSlotDebug));
}

TEST_F(RunFilesTest, FailedCheckNamesTheFileAndAbandonsTheRun) {
  struct Case {
    const char* circuit;
    const char* output;
    const char* shown;  // the end of the path the dialog shows
  };
  const Case cases[] = {
      {"missing.cir", "m.out", "missing.cir"},
      {"amp.cir", "nodir\\m.out", "m.out"},
  };
  dir_.write("work/amp.cir", "title\n.END\n");
  for (const Case& c : cases) {
    ShownDialogsClear();
    RunFilesTempNames();
    RunFilesSetPaths(c.circuit, c.output, nullptr, nullptr);
    EXPECT_EQ(1, RunFilesCheck()) << c.circuit;
    ASSERT_EQ(1u, ShownDialogs().size());
    // "\033r" selects red text.
    EXPECT_EQ(0u, ShownDialogs()[0].text.find("\033rUnable to open file"));
    EXPECT_TRUE(EndsWith(ShownDialogs()[0].text, c.shown)) << ShownDialogs()[0].text;
    CloseAllRunFiles();
  }
}

TEST_F(RunFilesTest, LongPathIsShortenedToFiftyCharactersInTheDialog) {
  std::string deep = "a-rather-long-directory-name\\another-long-directory-name\\missing.cir";
  RunFilesTempNames();
  RunFilesSetPaths(deep.c_str(), "x.out", nullptr, nullptr);
  EXPECT_EQ(1, RunFilesCheck());
  ASSERT_FALSE(ShownDialogs().empty());
  const std::string& t = ShownDialogs().back().text;
  size_t nl = t.find('\n');
  ASSERT_NE(std::string::npos, nl) << t;
  std::string shown = t.substr(nl + 1);
  EXPECT_LE(shown.size(), 50u) << shown;
  EXPECT_TRUE(EndsWith(shown, "missing.cir")) << shown;
}

TEST_F(RunFilesTest, OpenStoresTheOutputByNameBesideTheCircuitElseByFullPath) {
  StartRun();
  EXPECT_EQ("amp.out", g_job->files[kJobOutputFile].path);
  for (int s : {kJobCircuitFile, kJobOutputFile, kJobScratchM, kJobScratchR, kJobSubcktFile, kJobAliasFile,
                kJobMifFile})
    EXPECT_NE(nullptr, JobFile(s)) << s;
  RunTeardown();

  dir_.write("work/other/.keep", "");
  dir_.write("work/amp.cir", "title\n.END\n");
  RunFilesTempNames();
  RunFilesSetPaths("amp.cir", "other\\amp.out", nullptr, nullptr);
  ASSERT_EQ(0, RunFilesCheck());
  ASSERT_EQ(0, RunFilesOpen());
  EXPECT_EQ(dir_.win("work/other/amp.out"), g_job->files[kJobOutputFile].path);
}

TEST_F(RunFilesTest, CloseDeletesScratchFilesAndDataFilesWithoutData) {
  // A data file of 4 bytes holds no data and goes; one of 5 bytes stays. A
  // "mif" file stays from 4 bytes on.
  struct Case {
    size_t dataBytes, mifBytes;
    bool dataStays, mifStays;
  };
  const Case cases[] = {{4, 3, false, false}, {5, 4, true, true}, {0, 0, false, false}};
  for (const Case& c : cases) {
    StartRun();
    if (c.dataBytes) {
      FILE* d = SimFileOpen("amp.dat", "wb");
      ASSERT_NE(nullptr, d);
      std::fwrite("123456789", 1, c.dataBytes, d);
      SimFileClose(d);
    }
    std::fwrite("123456789", 1, c.mifBytes, JobFile(kJobMifFile));
    dir_.write("work/amp.DTX", "digital temporary");
    RunFilesClose();
    EXPECT_EQ(c.dataStays, dir_.exists("work/amp.dat")) << c.dataBytes;
    EXPECT_EQ(c.mifStays, dir_.exists("work/amp.mif")) << c.mifBytes;
    EXPECT_TRUE(ScratchFilesIn(dir_.host("tmp")).empty());
    EXPECT_FALSE(dir_.exists("work/amp.DTX"));
    EXPECT_TRUE(dir_.exists("work/amp.out"));
    RunTeardown();
    std::remove(dir_.host("work/amp.dat").c_str());
    std::remove(dir_.host("work/amp.mif").c_str());
  }
}

// A model-usage listing whose last buffered bytes the disk does not take at
// the close (here a file size limit of 64 bytes under the 200 written; a
// write past it fails rather than ending the process) is the run's I/O
// error for a file it could not write whole, in the dialog; the file cut
// short goes, and the close answers false. The same run without the limit
// keeps the file and answers true.
TEST_F(RunFilesTest, CloseReportsAndRemovesAModelUsageListingTheDiskDidNotTake) {
  for (const bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "limited" : "not limited");
    ShownDialogsClear();
    StartRun();
    const std::string text(200, 'm');
    ASSERT_EQ(text.size(), std::fwrite(text.data(), 1, text.size(), JobFile(kJobMifFile)));
    rlimit old{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    if (limited) {
      rlimit small = old;
      small.rlim_cur = 64;
      ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    }
    const bool written = RunFilesClose();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(!limited, written);
    EXPECT_EQ(!limited, dir_.exists("work/amp.mif"));
    if (limited) {
      ASSERT_EQ(1u, ShownDialogs().size());
      EXPECT_EQ("I/O ERROR -- On file " + dir_.win("work/amp.mif") + ".  The disk is probably full",
                ShownDialogs()[0].text);
    } else {
      EXPECT_EQ(text, dir_.read("work/amp.mif"));
      EXPECT_TRUE(ShownDialogs().empty());
    }
    RunTeardown();
    std::remove(dir_.host("work/amp.mif").c_str());
  }
}

TEST_F(RunFilesTest, GeneralFilesBeyondTheFourSlotsStayOnRecordUntilClosed) {
  StartRun();
  std::vector<FILE*> files;
  for (int i = 0; i < 7; ++i) {
    std::string name = "gen" + std::to_string(i) + ".txt";
    FILE* f = SimFileOpen(name.c_str(), "wt");
    ASSERT_NE(nullptr, f) << name;
    files.push_back(f);
  }
  // Slots 11..14 and three more.
  EXPECT_EQ(dir_.win("work/gen6.txt"), RunFilePath(17));
  for (FILE* f : files) EXPECT_EQ(0, SimFileClose(f));
  EXPECT_STREQ("", RunFilePath(17));
}

// --- with the hub --------------------------------------------------------------

class RunFilesHubTest : public linkhub::LinkHubTest {
 protected:
  void SetUp() override {
    LinkHubTest::SetUp();
    RunOptionsReset();
    ShownDialogsClear();
  }
  void TearDown() override {
    RunTeardown();
    RunOptionsReset();
    LinkHubTest::TearDown();
  }
  bool HeldByUs(const std::string& winPath, int access) {
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(winPath.c_str(), access, &isFree, &holder);
    return !isFree && holder == SimOwnId();
  }
};

TEST_F(RunFilesHubTest, FileHeldForWritingByAnotherProgramIsRefusedOwnFileIsOpened) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  dir_.write("work/amp.cir", "title\n.END\n");
  const std::string held = dir_.win("work/held.out");
  ASSERT_TRUE(PeerTakes(editor, held, 3, 0)) << "the editor did not get held.out";

  // The run-file check is refused the output file.
  RunFilesTempNames();
  RunFilesSetPaths("amp.cir", "held.out", nullptr, nullptr);
  EXPECT_EQ(1, RunFilesCheck());
  ASSERT_FALSE(ShownDialogs().empty());
  EXPECT_EQ(0u, ShownDialogs().back().text.find("\033rUnable to open file"));
  EXPECT_NE(std::string::npos, ShownDialogs().back().text.find("held.out"));
  // The grant of the circuit file taken before the refusal stays until the
  // run is finished, then goes back.
  EXPECT_TRUE(HeldByUs(dir_.win("work/amp.cir"), 1));
  CloseAllRunFiles();
  EXPECT_FALSE(HeldByUs(dir_.win("work/amp.cir"), 1));
  EXPECT_EQ(0, RunFileGrantsHeld());

  // Any other open of it is refused too, for writing and for reading.
  EXPECT_EQ(nullptr, SimFileOpen("held.out", "wt"));
  EXPECT_EQ(nullptr, SimFileOpen("held.out", "rb"));
  // A file this program holds already is opened again.
  FILE* mine = SimFileOpen("mine.txt", "wt");
  ASSERT_NE(nullptr, mine);
  FILE* again = SimFileOpen("mine.txt", "at");
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(0, SimFileClose(again));
  EXPECT_EQ(0, SimFileClose(mine));
  // Read beside read is granted.
  ASSERT_TRUE(PeerTakes(editor, dir_.win("work/amp.cir"), 1, 1));
  FILE* in = SimFileOpen("amp.cir", "rb");
  EXPECT_NE(nullptr, in);
  SimFileClose(in);
  // Everything this program took went back: the editor gets mine.txt.
  EXPECT_TRUE(PeerTakes(editor, dir_.win("work/mine.txt"), 3, 2));
}

TEST_F(RunFilesHubTest, EveryGrantEndsWithItsFileAlsoBeyondTheFourGeneralSlots) {
  StartHub();
  linkhub::Peer editor = StartPeer("Tornvik");
  BecomeSimulator();
  std::vector<FILE*> files;
  const int kFiles = 7;  // three more than the general slots 11..14
  for (int i = 0; i < kFiles; ++i) {
    FILE* f = SimFileOpen(("gen" + std::to_string(i) + ".txt").c_str(), "wt");
    ASSERT_NE(nullptr, f) << i;
    files.push_back(f);
  }
  EXPECT_EQ(kFiles, RunFileGrantsHeld());
  EXPECT_TRUE(HeldByUs(dir_.win("work/gen6.txt"), 3));
  for (FILE* f : files) EXPECT_EQ(0, SimFileClose(f));
  EXPECT_EQ(0, RunFileGrantsHeld());
  for (int i = 0; i < kFiles; ++i)
    EXPECT_FALSE(HeldByUs(dir_.win("work/gen" + std::to_string(i) + ".txt"), 3)) << i;

  // Files still open at the end of the run give their grants back as well.
  for (int i = 0; i < kFiles; ++i)
    ASSERT_NE(nullptr, SimFileOpen(("late" + std::to_string(i) + ".txt").c_str(), "wt"));
  EXPECT_EQ(kFiles, RunFileGrantsHeld());
  CloseAllRunFiles();
  EXPECT_EQ(0, RunFileGrantsHeld());
  EXPECT_TRUE(PeerTakes(editor, dir_.win("work/late6.txt"), 3, 0));
}

TEST_F(RunFilesHubTest, RunFileOpenedTwiceGivesItsAccessBackAtTheLastClose) {
  StartHub();
  BecomeSimulator();
  dir_.write("work/amp.cir", "title\n.END\n");
  RunFilesTempNames();
  RunFilesSetPaths("amp.cir", "amp.out", nullptr, nullptr);
  ASSERT_EQ(0, RunFilesCheck());
  const std::string out = dir_.win("work/amp.out");
  EXPECT_TRUE(HeldByUs(out, 2));
  FILE* first = SimFileOpen("amp.out", "wt");
  FILE* second = SimFileOpen("AMP.OUT", "wt");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(0, SimFileClose(second));
  EXPECT_EQ(0, std::fputs("still open\n", first) < 0);
  EXPECT_TRUE(HeldByUs(out, 2));
  EXPECT_FALSE(RunFileReleased(kSlotOutput));
  EXPECT_EQ(0, SimFileClose(first));
  EXPECT_TRUE(RunFileReleased(kSlotOutput));
  EXPECT_FALSE(HeldByUs(out, 2));
  CloseAllRunFiles();
  EXPECT_EQ(0, RunFileGrantsHeld());
}

}  // namespace run_files_test
}  // namespace
