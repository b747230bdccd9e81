// End to end: the real simulator writes waveform data files of every kind
// (transient, AC with complex values, nested DC sweep in blocks, .STEP and
// .TEMP runs of several sections, mixed analog and digital), and
// `kstv-wave dump` (the viewer's reader) must print exactly what the
// independent reader datread.py prints for the same file; a copy in the
// other byte order, made with Python's struct (swap_copy.py), dumps the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace data_dump_test {

using kstv::testing::RunCapture;

// R1 times C1 is 1 ms, so the 2 ms run covers two time constants and V(2) climbs to about 0.86 V,
// changing over the whole run.
const char kRc[] =
    "RC charge\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 2m 0 0.05m\n.ZOVAD\n.END\n";
const char kAc[] =
    "AC low-pass\nV1 1 0 AC 1\nR1 1 2 1k\nC1 2 0 1u\n.AC DEC 5 10 100k\n.ZOVAD V(2) I(R1)\n.END\n";
// V1 takes the five values 0 to 2 in steps of 0.5 for each of the three V2 values 0, 0.5 and 1,
// which gives the blocks that the "dc" mark looks for.
const char kDc[] =
    "Nested DC sweep\nV1 1 0 DC 1\nV2 3 0 DC 0\nR1 1 2 1k\nR2 2 3 1k\n.DC V1 0 2 0.5 V2 0 1 0.5\n"
    ".ZOVAD\n.END\n";
// The three RX values give time constants of 1, 2 and 4 ms, so the V(2) curves differ and sections
// read in the wrong order would show.
const char kStep[] =
    "Stepped resistor\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\nR1 1 2 {RX}\nC1 2 0 1u\n.PARAM RX=1k\n"
    ".STEP PARAM RX LIST 1k 2k 4k\n.TRAN 0.2m 1m\n.ZOVAD V(2)\n.END\n";
// The temperature coefficient of R1 makes the divider voltage V(2) differ between the three
// temperatures.
const char kTemp[] =
    "Temperature runs\nV1 1 0 DC 1\nR1 1 2 1k TC=0.01\nR2 2 0 1k\n.TEMP 0 27 100\n.DC V1 0 1 0.25\n"
    ".ZOVAD V(2)\n.END\n";

class DataDump : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  // Declared after dir, so it is destroyed first, while the folder still exists.
  kstv::testing::ChildProcesses children;

  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    unsetenv("PARENT");
    DesktopReset();
  }
  void TearDown() override {
    children.EndAll();
    DesktopReset();
  }

  // Returns void because ASSERT_TRUE can only be used in a function without a return value.
  void StartHub() {
    ASSERT_TRUE(simulatedfiles::StartHub(children)) << "the hub did not start or its window did not appear within 10 s";
  }

  static std::string Dump(const std::string& path, int* code) {
    std::string out;
    *code = RunCapture({KSTV_WAVE, "dump", path}, &out);
    return out;
  }
  static std::string Independent(const std::string& path, int* code) {
    std::string out;
    *code = RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, path}, &out);
    return out;
  }
};

TEST_F(DataDump, SimulatorFilesDumpAsTheIndependentReaderReadsThem) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  StartHub();
  const std::string examples = kstv::testing::SourceDir() + "/examples/circuits/";
  std::ifstream mixedIn(examples + "mixed.cir");
  std::stringstream mixed;
  mixed << mixedIn.rdbuf();
  std::string mixedText = mixed.str();
  // The statement has to stand before the closing .END. If mixed.cir could not be read, the text
  // is empty, rfind gives npos and insert throws std::out_of_range.
  mixedText.insert(mixedText.rfind(".END"), ".ZOVAD\n");
  std::filesystem::copy_file(examples + "digital_io.lib", dir.host("work/digital_io.lib"));
  const std::pair<const char*, std::string> circuits[] = {
      {"rc", kRc}, {"ac", kAc}, {"dc", kDc}, {"step", kStep}, {"temp", kTemp}, {"mixed", mixedText}};
  // A single simulator run takes all six circuits. They are passed as bare file names, so it has
  // to find them from its working directory, and the results are looked for in work/.
  std::vector<std::string> args{KSTV_SORVANAD, "-s", "-wonly"};
  for (const auto& [name, text] : circuits) {
    dir.write(std::string("work/") + name + ".cir", text);
    args.push_back(std::string(name) + ".cir");
  }
  std::string ignored;
  ASSERT_EQ(0, RunCapture(args, &ignored));

  for (const auto& [name, text] : circuits) {
    SCOPED_TRACE(name);
    const std::string path = dir.host(std::string("work/") + name + ".dat");
    ASSERT_TRUE(std::filesystem::exists(path));
    int independentCode = -1, dumpCode = -1;
    const std::string expected = Independent(path, &independentCode);
    // Checked before the dumps are compared, so that two readers failing with the same output
    // cannot pass as agreement.
    ASSERT_EQ(0, independentCode) << expected;
    const std::string dump = Dump(path, &dumpCode);
    EXPECT_EQ(0, dumpCode);
    EXPECT_EQ(expected, dump);
    // Each kind shows what makes it that kind.
    const char* mark = std::string(name) == "ac"      ? "/"
                       : std::string(name) == "dc"    ? "block 2 Param2Val="
                       : std::string(name) == "step"  ? "section 3 at"
                       : std::string(name) == "temp"  ? "section 3 at"
                       : std::string(name) == "mixed" ? "digital rows"
                                                      : "analog rows";
    // Equal dumps alone would also pass if the simulator had written another kind of data. For
    // example, "section 3 at" needs the third run of the step or temperature list.
    EXPECT_NE(std::string::npos, dump.find(mark)) << dump.substr(0, 2000);

    const std::string swapped = path + ".swapped";
    ASSERT_EQ(0, RunCapture({kstv::testing::FindTool("python3"),
                             kstv::testing::SourceDir() + "/simulator/datafile/tests/swap_copy.py", path, swapped},
                            &ignored));
    // Compared with the text read from the unswapped file, so the dump may depend on neither the
    // path nor the byte order.
    EXPECT_EQ(expected, Dump(swapped, &dumpCode));
    EXPECT_EQ(0, dumpCode);
  }
}

TEST_F(DataDump, FilesTheReaderRefusesEndWithAMessage) {
  // Not a data file, a file cut inside its first index chunk, a missing file.
  dir.write("work/text.txt", "plain text, no marker\n");
  // The length is given because the string holds zero bytes: without it, construction would stop
  // after 9 of the 11 bytes.
  dir.write("work/cut.dat", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF8I\x00\x00", 11));
  int code = -1;
  EXPECT_EQ("", Dump(dir.host("work/text.txt"), &code));
  EXPECT_EQ(1, code);
  Dump(dir.host("work/cut.dat"), &code);
  EXPECT_EQ(1, code);
  // A missing file ends with code 2, apart from the 1 of a file that opens but is refused and of a
  // call without a path.
  Dump(dir.host("work/none.dat"), &code);
  EXPECT_EQ(2, code);
  std::string out;
  EXPECT_EQ(1, RunCapture({KSTV_WAVE, "dump"}, &out));
}

}  // namespace data_dump_test
}  // namespace
