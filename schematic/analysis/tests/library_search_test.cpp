// The model and stimulus library search. Line numbers are checked against
// grep -n -i on the same files; the fixtures are small libraries written
// here, and examples/circuits/digital_io.lib.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/library_search.h"

namespace {
namespace library_search_test {

using kstv::testing::TestDir;

const char kBipolar[] =
    "* Bipolar models\n"
    ".model Q2N2222 NPN (IS=1e-14 BF=200)\n"
    ".MODEL Q2N3904 NPN (IS=6.7e-15 BF=416)\n"
    ".model Q2N NPN (BF=100)\n"
    ".SUBCKT AMP IN OUT\n"
    ".model Q1 NPN (BF=50)\n"
    "R1 IN OUT 1k\n"
    ".ENDS\n"
    ".model Q1 NPN (BF=80)\n"
    ".lib \"other lib.lib\"\n"
    ".inc bipolar.lib\n";
// Names the first library again: the two include each other.
const char kOther[] =
    "* diodes\n"
    ".lib bipolar.lib\n"
    ".model D1N4148 D (IS=2.5n)\n"
    ".subckt OPAMP 1 2 3\n"
    ".ends\n";
const char kStimuli[] =
    "* stimuli\n"
    ".STIMULUS CLK STIM (1, 1)\n"
    "+ 0s 0\n"
    ".stimulus RESET STIM (1, 1)\n";

// The libraries in a folder of their own, found through LIBPATH.
struct Libraries : ::testing::Test {
  Libraries() {
    dir.write("lib/bipolar.lib", kBipolar);
    dir.write("lib/other lib.lib", kOther);
    dir.write("lib/stim.stl", kStimuli);
    g_libPath.Set(dir.win("lib").c_str());
    kstv::testdriver::ClearMessageBoxLog();
  }
  ~Libraries() override { g_libPath.Set(""); }

  // The line grep -n -i gives for the first line matching the pattern.
  int GrepLine(const std::string& pattern, const std::string& file) {
    const std::string grep = kstv::testing::FindTool("grep");
    std::string out;
    if (grep.empty() || kstv::testing::RunCapture({grep, "-n", "-i", "-m", "1", "-E", pattern, file}, &out) != 0)
      return 0;
    return std::stoi(out);
  }
  std::string LibPath() const { return g_libPath.m_value; }

  TestDir dir;
};

TEST_F(Libraries, LinesAreThoseGrepFinds) {
  // Every definition of the example library, outside subcircuit bodies.
  const std::string example = kstv::testing::SourceDir() + "/examples/circuits/digital_io.lib";
  const std::string exampleWin = static_cast<const char*>(CPathName(example.c_str()).GetFullPath());
  ASSERT_FALSE(kstv::testing::FindTool("grep").empty());
  for (const char* name : {"DIGIFPWR", "AtoDdefault", "DTOADEFAULT", "DO_STD", "din_std", "IO_STD"}) {
    std::string path;
    const int line = FindModelInLibraries(exampleWin.c_str(), "", name, &path, nullptr, nullptr);
    EXPECT_EQ(line, GrepLine(std::string("^\\.(model|subckt)[[:space:]]+") + name + "([[:space:]]|$)", example))
        << name;
    EXPECT_NE(line, 0) << name;
    EXPECT_EQ(path, exampleWin) << name;
  }
  // Q1 inside the subcircuit body does not count; the one after ".ENDS" does.
  const std::string bipolar = dir.host("lib/bipolar.lib");
  std::string path;
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "q1", &path, nullptr, nullptr), 9);
  EXPECT_EQ(GrepLine("^\\.model q1 ", bipolar), 6);  // the first, inside the body
  EXPECT_EQ(path, dir.win("lib/bipolar.lib"));
  // Named from a library the first one includes.
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "D1N4148", &path, nullptr, nullptr),
            GrepLine("^\\.model D1N4148", dir.host("lib/other lib.lib")));
  EXPECT_EQ(path, dir.win("lib/other lib.lib"));
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "NOSUCH", &path, nullptr, nullptr), 0);
  EXPECT_EQ(path, "");
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  // A line longer than the reading buffer counts once.
  dir.write("lib/long.lib", "* " + std::string(3000, 'x') + "\n.model LATE D\n");
  EXPECT_EQ(FindModelInLibraries("long.lib", LibPath().c_str(), "LATE", &path, nullptr, nullptr), 2);
}

TEST_F(Libraries, PrefixCollectionAndStimuli) {
  std::vector<std::string> names;
  std::string path;
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "Q2N", &path, nullptr, &names), 4);
  EXPECT_EQ(names, (std::vector<std::string>{"Q2N2222", "Q2N3904"}));
  names.clear();
  // With a collection every file is searched; names come in byte order.
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "", &path, nullptr, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"AMP", "D1N4148", "OPAMP", "Q1", "Q2N", "Q2N2222", "Q2N3904"}));

  EXPECT_EQ(FindModelInLibraries("stim.stl", LibPath().c_str(), "reset", &path, "DIGITAL", nullptr), 4);
  EXPECT_EQ(FindModelInLibraries("stim.stl", LibPath().c_str(), "CLK", &path, "DIGITAL", nullptr), 2);
  // A stimulus search warns about nothing; a model search about a missing file.
  EXPECT_EQ(FindModelInLibraries("none.stl", LibPath().c_str(), "CLK", &path, "DIGITAL", nullptr), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(FindModelInLibraries("none.lib", LibPath().c_str(), "Q1", &path, nullptr, nullptr), 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Cannot open file: none.lib"), std::string::npos);
}

// The design's lists first (libraries, then includes; stimuli for a
// stimulus search), then the configured netlist lines.
TEST_F(Libraries, DesignListsAndConfiguredLines) {
  CAnalysisSet set;
  std::string path;
  int line = -1;
  // No configured lines and no library in the design: nothing, silently.
  EXPECT_EQ(set.FindModel(&path, "Q1", &line, nullptr), nullptr);
  EXPECT_EQ(line, 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  dir.write("windows/kstv.ini",
            "[Tornvik NETLIST]\nLINE1=.lib \"other lib.lib\"\nLINE2=.lib\nLINE3=.stmlib stim.stl\nLINE4=\nLINE5=.lib x.lib\n");
  CSettingRegistry& registry = CSettingRegistry::Get();
  ASSERT_TRUE(registry.Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  g_libPath.Set(dir.win("lib").c_str());
  EXPECT_EQ(ConfiguredNetlistLines(), (std::vector<std::string>{".lib \"other lib.lib\"", ".lib", ".stmlib stim.stl"}));

  // Nothing in the design's lists: the configured lines are searched up to
  // the first hit.
  EXPECT_NE(set.FindModel(&path, "OPAMP", &line, nullptr), nullptr);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(path, dir.win("lib/other lib.lib"));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  set.AddLibraryFile("bipolar.lib", 0);
  EXPECT_NE(set.FindModel(&path, "Q2N3904", &line, nullptr), nullptr);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(path, dir.win("lib/bipolar.lib"));
  EXPECT_NE(set.FindModel(&path, "RESET", &line, "DIGITAL"), nullptr);  // by the configured .stmlib
  EXPECT_EQ(line, 4);
  // A name found nowhere: every file is read; the ".lib" line without a
  // file names "nom.lib", which is missing.
  EXPECT_EQ(set.FindModel(&path, "NOSUCH", &line, nullptr), nullptr);
  EXPECT_EQ(line, 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Cannot open file: nom.lib"), std::string::npos);
  kstv::testdriver::ClearMessageBoxLog();

  // Collecting: without the flag the configured lines add their names too.
  std::vector<std::string> names;
  set.FindModelInDesignLibraries(&path, "O", &line, nullptr, &names, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"OPAMP"}));
  names.clear();
  set.FindModelInDesignLibraries(&path, "Q2N2", &line, nullptr, &names, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Q2N2222"}));

  // Every library file once, the design's lists first: bipolar.lib names
  // "other lib.lib" and itself, which are listed but not opened.
  std::vector<std::string> files;
  EXPECT_EQ(set.CollectLibraryFiles(&files), 0);
  EXPECT_EQ(files, (std::vector<std::string>{"bipolar.lib", "other lib.lib", "nom.lib", "stim.stl"}));
  registry.DeleteSuiteIniSection("NETLIST", 1);
  g_libPath.Set("");
}

TEST_F(Libraries, LibraryLinesAndFollowingThem) {
  const struct {
    const char* line;
    const char* added;  // null: nothing
  } cases[] = {
      {".stmlib stim", "stim.stl"},       {".inc \"my file\"", "my file.inc"}, {".LIB", "nom.lib"},
      {".lib *any", "nom.lib"},           {".inc *any", nullptr},              {".stmlib", nullptr},
      {".lib models.v2", "models.v2"},    {".model X D", nullptr},             {"lib x", nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list;
    AddLibraryFromLine(c.line, &list);
    EXPECT_EQ(list, c.added ? std::vector<std::string>{c.added} : std::vector<std::string>{}) << c.line;
  }
  std::vector<std::string> list{"stim.stl"};
  AddLibraryFromLine(".stmlib stim", &list);
  EXPECT_EQ(list.size(), 1u);

  std::vector<std::string> files;
  CollectLibraryFilesFrom("other lib.lib", LibPath().c_str(), &files, 0);
  EXPECT_EQ(files, (std::vector<std::string>{"other lib.lib", "bipolar.lib"}));
  files.clear();
  CollectLibraryFilesFrom("other lib.lib", LibPath().c_str(), &files, 1);  // the cycle ends
  EXPECT_EQ(files, (std::vector<std::string>{"other lib.lib", "bipolar.lib"}));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  files.clear();
  CollectLibraryFilesFrom("gone.lib", LibPath().c_str(), &files, 1);
  EXPECT_EQ(files, (std::vector<std::string>{"gone.lib"}));
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
}

// Bytes that are no text end the search cleanly.
TEST_F(Libraries, BinaryLibrariesEndCleanly) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  bytes += std::string("\n.model\0X D\n.subckt\n.lib \n", 25);
  dir.write("lib/binary.lib", bytes);
  std::vector<std::string> names;
  std::string path;
  EXPECT_EQ(FindModelInLibraries("binary.lib", LibPath().c_str(), "X", &path, nullptr, &names), 0);
  std::vector<std::string> files;
  CollectLibraryFilesFrom("binary.lib", LibPath().c_str(), &files, 1);
  EXPECT_EQ(files.front(), "binary.lib");
}

// A stop asked for in the progress dialog ends the search without a result.
TEST_F(Libraries, AStopRequestEndsTheSearch) {
  {
    CAbortDlg progress("Searching", nullptr);
    ASSERT_EQ(progress.Open("Searching libraries", -1, 0), 0);
    ASSERT_NE(CAbortDlg::GetWindow(), nullptr);
    SendMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kUserStopped);
    std::string path = "old";
    EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "Q1", &path, nullptr, nullptr), 0);
    EXPECT_EQ(path, "");
  }
  CAbortDlg fresh("", nullptr);  // a new dialog starts without the stop request
  std::string path;
  EXPECT_EQ(FindModelInLibraries("bipolar.lib", LibPath().c_str(), "Q1", &path, nullptr, nullptr), 9);
}

// A Stop pressed while the search runs is seen: the search pumps the
// window messages as it goes. The press is only posted, so nothing but the
// search's own polling can deliver it; the model sits on the last of 5000
// lines, so a search that never pumped would find it (line 5000).
TEST_F(Libraries, AStopPressedDuringTheSearchIsSeen) {
  std::string big;
  for (int i = 1; i < 5000; ++i) big += "* filler " + std::to_string(i) + "\n";
  big += ".model QLAST NPN (BF=10)\n";
  dir.write("lib/big.lib", big);
  std::string path = "old";
  EXPECT_EQ(FindModelInLibraries("big.lib", LibPath().c_str(), "QLAST", &path, nullptr, nullptr), 5000);
  {
    CAbortDlg progress("Searching", nullptr);
    ASSERT_EQ(progress.Open("Searching libraries", -1, 0), 0);
    ASSERT_NE(CAbortDlg::GetWindow(), nullptr);
    ASSERT_TRUE(PostMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0));
    ASSERT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kRunning);
    path = "old";
    EXPECT_EQ(FindModelInLibraries("big.lib", LibPath().c_str(), "QLAST", &path, nullptr, nullptr), 0);
    EXPECT_EQ(path, "");
    EXPECT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kUserStopped);
  }
}

}  // namespace library_search_test
}  // namespace
