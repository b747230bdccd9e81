// kstv-orvath deps, fixup and checkpoint on small designs written by hand
// and on the circuits of the examples; locators of rewritten files are
// checked by an independent reader (locators_check.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace design_tool_test {

using kstv::testing::BinaryDir;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

std::string Tool() { return BinaryDir() + "/bin/kstv-orvath"; }
std::string Checker() { return SourceDir() + "/orvath/tests/locators_check.py"; }
std::string RunCircuit() { return BinaryDir() + "/bin/kstv-runckt"; }

// The lines of a simulation listing that carry results: those with a
// number that has a decimal point (the echoed circuits have none), leaving
// out the job's time, which differs from run to run.
std::vector<std::string> ValueRows(const std::string& listing) {
  static const std::regex decimal(R"([0-9]\.[0-9])");
  std::vector<std::string> rows;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '*' && line[0] != '.' && line.find("JOB TIME") == std::string::npos &&
        std::regex_search(line, decimal))
      rows.push_back(line);
  return rows;
}

void WriteDesign(TestDir& t) {
  t.write("work/ws/amp.sch",
          "*version 9.1 0\r\n@LIBRARIES\r\n\"mylib\"  [.slb,.plb]\r\n@INDEX\r\npageloc 1 0 0\r\npageloc 2 0 0\r\n"
          "@ANALYSIS\r\n.lib models.lib\r\n+ extra.lib\r\n*page 1\r\na 0 u 0 0 0 0 hln 100 FILENAME=sub\r\n"
          "*page 2\r\npart 7 AMPX 10 20\r\n@attributes\r\n");
  t.write("work/ws/sub.sch", "*version 9.1 0\n*page 1\na 0 u 0 0 0 0 hln 100 FILENAME=amp.sch\n");
  t.write("work/ws/blk.sch", "*version 9.1 0\n");
  t.write("work/ws/mylib.slb",
          "*version 9.1 0\n@index\nsymloc BASEX 0 21\nsymloc AMPX:BASEX 21 44 b\n*symbol BASEX\nd base\n"
          "*symbol AMPX ako BASEX\n@views\nschematic=blk\n");
  t.write("work/ws/mylib.plb", "*version 9.1 0\n@index\n");
  t.write("work/ws/models.lib", "* models\n");
  t.write("work/ws/extra.lib", "* extra\n");
}

TEST(DesignTool, DepsListsEachFileOnceDepthFirst) {
  TestDir t;
  WriteDesign(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "deps", t.win("work/ws/amp.sch")}, &out), 0) << out;
  // By hand: amp's dependencies in path order (blk.sch is AMPX's view in
  // mylib.slb), then after sub.sch what it names: amp.sch, whose files are
  // all listed already. Before the list, every scan says what it found,
  // in file order: amp.sch its two libraries, two analysis libraries, the
  // block sub.sch and the library that holds AMPX; mylib.slb its view
  // blk.sch; sub.sch the block amp.sch (the other files name none).
  const std::string d = t.win("work/ws") + "\\";
  std::string found;
  for (const char* name : {"mylib.slb", "mylib.plb", "models.lib", "extra.lib", "sub.sch", "mylib.slb", "blk.sch",
                           "amp.sch"})
    found += "FILE DEPENDENCY FOUND: " + d + name + "\n";
  EXPECT_EQ(out, found + d + "blk.sch\n" + d + "extra.lib\n" + d + "models.lib\n" + d + "mylib.plb\n" + d + "mylib.slb\n" + d +
                     "sub.sch\n" + d + "amp.sch\n");
  EXPECT_EQ(RunCapture({Tool(), "deps", t.win("work/ws/none.sch")}, &out), 1);
}

TEST(DesignTool, FixupInPlaceAndIntoADirectory) {
  TestDir t;
  WriteDesign(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "fixup", t.win("work/ws/amp.sch")}, &out), 0) << out;
  EXPECT_EQ(out, "FIXUP/LOCALIZE file " + t.win("work/ws/amp.sch") + "\n");
  ASSERT_EQ(RunCapture({"/usr/bin/python3", Checker(), t.host("work/ws/amp.sch")}, &out), 0) << out;
  EXPECT_EQ(out, "ok\n");
  // The symbol library copied elsewhere, its view made absolute: the
  // measured blocks, the block flag kept.
  std::filesystem::create_directories(t.host("work/copy"));
  ASSERT_EQ(RunCapture({Tool(), "fixup", t.win("work/ws/mylib.slb"), t.win("work/copy")}, &out), 0) << out;
  EXPECT_NE(t.read("work/copy/mylib.slb").find("\nschematic=" + t.win("work/ws/blk.sch") + "\n"), std::string::npos);
  ASSERT_EQ(RunCapture({"/usr/bin/python3", Checker(), t.host("work/copy/mylib.slb")}, &out), 0) << out;
  EXPECT_EQ(out, "BASEX \nAMPX:BASEX b\nok\n");
  // A destination that is no directory: nothing written.
  EXPECT_EQ(RunCapture({Tool(), "fixup", t.win("work/ws/amp.sch"), t.win("work/missing")}, &out), 1);
}

TEST(DesignTool, FixedUpCircuitsSimulateAlike) {
  TestDir t;
  const std::string examples = SourceDir() + "/examples/circuits/";
  std::filesystem::create_directories(t.host("work/src"));
  std::filesystem::create_directories(t.host("work/copy"));
  std::filesystem::copy_file(examples + "divider.cir", t.host("work/src/divider.cir"));
  std::filesystem::copy_file(examples + "digital_io.lib", t.host("work/src/digital_io.lib"));
  // mixed.cir with its library named by a full path.
  std::ifstream in(examples + "mixed.cir", std::ios::binary);
  std::string mixed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string lib = ".LIB \"digital_io.lib\"";
  ASSERT_NE(mixed.find(lib), std::string::npos);
  mixed.replace(mixed.find(lib), lib.size(), ".LIB \"" + t.win("work/src/digital_io.lib") + "\"");
  t.write("work/src/mixed.cir", mixed);
  for (const char* name : {"divider", "mixed"}) {
    const std::string cir = std::string(name) + ".cir", out = std::string(name) + ".out";
    std::string text;
    ASSERT_EQ(RunCapture({Tool(), "fixup", t.win("work/src/" + cir), t.win("work/copy")}, &text), 0) << text;
    ASSERT_EQ(RunCapture({RunCircuit(), t.win("work/src/" + cir), t.win("work/src/" + out)}, &text), 0) << text;
    ASSERT_EQ(RunCapture({RunCircuit(), t.win("work/copy/" + cir), t.win("work/copy/" + out)}, &text), 0) << text;
    const std::vector<std::string> original = ValueRows(t.read("work/src/" + out));
    EXPECT_FALSE(original.empty()) << name;
    EXPECT_EQ(ValueRows(t.read("work/copy/" + out)), original) << name;
    // The title stays the first line.
    EXPECT_EQ(t.read("work/copy/" + cir).substr(0, 2), name[0] == 'd' ? "Vo" : "* ");
  }
}

TEST(DesignTool, CheckpointListRemoveAndJournal) {
  TestDir t;
  t.write("work/amp.sch", "*version 9.1\n");
  // 1997-07-03 09:30 as a FILETIME, worked out with Python (100 ns since
  // 1601, split into low and high 32 bits).
  t.write("work/amp/chkpoint.002/amp.dsc", "Checkpoint-Attributes: CreationTime: 2910526464 29132691\nfirst");
  std::filesystem::create_directories(t.host("work/amp/chkpoint.abc"));
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "checkpoint", "list", t.win("work/amp.sch")}, &out), 0) << out;
  EXPECT_EQ(out, "002\t1997-07-03 09:30\t" + t.win("work/amp/chkpoint.002") + "\n");
  ASSERT_EQ(RunCapture({Tool(), "checkpoint", "journal", t.win("work/amp.sch"), t.win("work/j.txt")}, &out), 0);
  EXPECT_EQ(t.read("work/j.txt"), "Checkpoint 002 :\n\nfirst\n\n Checkpoint created:: 7/3/1997, 9:30\n\n\n" +
                                      std::string(80, '=') + "\n");
  EXPECT_EQ(RunCapture({Tool(), "checkpoint", "remove", t.win("work/amp/chkpoint.abc")}, &out), 1);
  EXPECT_TRUE(std::filesystem::exists(t.host("work/amp/chkpoint.abc")));
  ASSERT_EQ(RunCapture({Tool(), "checkpoint", "remove", t.win("work/amp/chkpoint.002")}, &out), 0);
  EXPECT_FALSE(std::filesystem::exists(t.host("work/amp/chkpoint.002")));
}

}  // namespace design_tool_test
}  // namespace
