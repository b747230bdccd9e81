// kstv-schtool resave and design-info on the demo design, checked by the
// independent header reader schhdr.py and the stamp of stampsum.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace design_file_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::TestDir;

// Copies the demo design and its two local libraries into a scratch directory, runs the built tool
// on them and compares what it leaves behind. The saved design is judged by its raw bytes, by the
// reports of the Python scripts and by the tool's own design-info. These checks read work/out.sch,
// so the first resave has to succeed. Files are read in binary mode so that no newline translation
// hides a carriage return.
std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesignFileTool, ResaveWritesTheHeaderAgainAndCopiesTheBlocks) {
  TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/designs/";
  for (const char* name : {"demo.sch", "local.slb", "local.plb"})
    fs::copy_file(examples + name, dir.host(std::string("work/") + name));
  // The design's cross-reference table goes with it to the new name (an
  // empty table leaves no file).
  dir.write("work/demo.xrf", "/1/23\tU1:A\t7400\tDIP14\n");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string schhdr = kstv::testing::SourceDir() + "/schematic/design/tests/schhdr.py";
  const std::string stampsum = kstv::testing::SourceDir() + "/schematic/library/tests/stampsum.py";
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  ASSERT_EQ(RunCapture({tool, "resave", dir.win("work/demo.sch"), dir.win("work/out.sch")}, &out, true), 0) << out;

  const std::string original = ReadHost(dir.host("work/demo.sch"));
  const std::string saved = ReadHost(dir.host("work/out.sch"));
  // The blocks, 100 and 250 bytes, byte for byte at the end.
  ASSERT_GT(saved.size(), 350U);
  // The sizes are unsigned, so on a shorter saved file the subtraction would wrap and substr would
  // throw; the size assertion above stops the test before that.
  EXPECT_EQ(saved.substr(saved.size() - 350), original.substr(original.size() - 350));
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  EXPECT_EQ(ReadHost(dir.host("work/out.xrf")), "/1/23\tU1:A\t7400\tDIP14\n");

  std::string stamps;
  ASSERT_EQ(RunCapture({python, stampsum, dir.host("work/local.slb")}, &stamps), 0);
  // Drops the last character of the script's output, because the expected lib line adds its own
  // newline after the stamps.
  stamps.pop_back();
  std::string header;
  ASSERT_EQ(RunCapture({python, schhdr, dir.host("work/out.sch")}, &header, true), 0) << header;
  // Whatever precedes the two blocks is header: a saved file of 1000 bytes gives 1000 - 350 = 650.
  const std::string headerLength = std::to_string(saved.size() - 350);
  EXPECT_EQ(header,
            "version 8.0\n"
            "lib \"" + dir.win("work/local.slb") + "\" " + stamps + "\n"
            "nextid 42\n"
            "sections @libraries @analysis @targets @attributes @translators @setup @index @status\n"
            "header " + headerLength + "\n"
            "page 1 0 100 Power\n"
            "page 2 100 250 Main logic\n"
            "stamp ok\n");
  // The original's sections, bar the library line and the comment, come back.
  EXPECT_NE(saved.find("U? 3\nR? 7\n@libraries\n\"local\" [.slb,.plb]\n@analysis\n.AC 0 3 0\n+0 10\n+1 10\n+2 100k\n@targets\n"
                       "t 1;23: a 0 x 13 0 0 0 hln 100 PKGREF=U1\n@attributes\na TITLE=Demo design\na IMPL=\n@translators\na PCB=layout\n"
                       "@setup\nunconnectedPins 0\nconnectViaLabel 1\nconnectViaLocalLabels 0\n"
                       "NoStim4ExtIFPortsWarnings 1\nAutoGenStim4ExtIFPorts 1\n@index\n"),
            std::string::npos);

  ASSERT_EQ(RunCapture({tool, "design-info", dir.win("work/out.sch")}, &out), 0);
  EXPECT_NE(out.find("header " + headerLength + "\n"), std::string::npos) << out;
  // design-info gives page offsets from the start of the file, schhdr.py from the first block.
  // Page 2 therefore starts at size - 350 + 100, which is size - 250.
  EXPECT_NE(out.find("page 2 " + std::to_string(saved.size() - 250) + " 250 Main logic\n"), std::string::npos) << out;

  // A read-only target is refused and left as it was.
  std::ofstream(dir.host("work/ro.sch")) << "keep";
  // The temporary stream above closes at the end of its statement, so the text is written out
  // before the write permission goes.
  fs::permissions(dir.host("work/ro.sch"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(RunCapture({tool, "resave", dir.win("work/demo.sch"), dir.win("work/ro.sch")}, &out), 2);
  EXPECT_EQ(ReadHost(dir.host("work/ro.sch")), "keep");
  // Without a target name the exit status is 1, distinct from the 2 of a refused target.
  EXPECT_EQ(RunCapture({tool, "resave", dir.win("work/demo.sch")}, &out), 1);
}

}  // namespace design_file_tool_test
}  // namespace
