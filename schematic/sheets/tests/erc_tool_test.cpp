// kstv-schtool erc on examples/designs/erc.sch: a bus labelled A[0-3] from
// (20,110) to (100,110) and a wire from (60,110) to (60,150) tied to it by
// a junction at (60,110). The expected lines follow from the check rules:
// a wire labelled A5 is no member of A[0-3] (2834 at the junction, an
// error: exit 4), A2 is one (nothing), an unlabelled wire on a bus is 2915,
// and the bus alone is a warning (2917 at its origin: exit 3). The fixture
// itself is read by the independent header, block and library readers. A
// port on a '*' pin is measured like any other.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace erc_tool_test {

std::string ReadSource(const std::string& rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces every from in the page block by to, and the block length of the
// page index entry with it.
std::string Edited(std::string design, const std::string& from, const std::string& to) {
  const std::size_t blockAt = design.find("*page 1");
  std::string block = design.substr(blockAt);
  for (std::size_t at = block.find(from); !from.empty() && at != std::string::npos; at = block.find(from, at + to.size()))
    block.replace(at, from.size(), to);
  const std::size_t loc = design.find("pageloc 1 0 ");
  const std::size_t lengthEnd = design.find(' ', loc + 12);
  design.replace(loc + 12, lengthEnd - loc - 12, std::to_string(block.size()));
  return design.substr(0, design.find("*page 1")) + block;
}

TEST(ErcTool, FindingsOfTheBusTapDesign) {
  const std::string design = ReadSource("examples/designs/erc.sch");
  const std::string library = ReadSource("examples/designs/erc.slb");
  ASSERT_FALSE(design.empty());
  ASSERT_FALSE(library.empty());
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const struct {
    const char* what;
    std::string text;
    int status;
    const char* lines;
  } cases[] = {
      {"as shipped", design, 4, "2834 1 60 110 Wire not in bus's list of signals A5\n"},
      {"relabelled A2", Edited(design, "LABEL=A5", "LABEL=A2"), 0, ""},
      {"unlabelled wire", Edited(design, "LABEL=A5", "LABEL="), 4, "2915 1 60 110 Unlabeled wire connected to a bus\n"},
      {"the bus alone",
       Edited(Edited(design, "w 3\na 0 s 3 0 62 130 hln 100 LABEL=A5\ns 60 110 60 150 4\n"
                             "a 0 s 3 0 62 130 hln 100 LABEL=A5\n", ""),
              "j 60 110\n+ w 3\n+ b 1\n", ""),
       3, "2917 1 20 110 Bus with no connections A[0-3]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testing::TestDir dir;
    dir.write("erc.sch", c.text);
    dir.write("erc.slb", library);
    std::string out;
    EXPECT_EQ(c.status, kstv::testing::RunCapture({tool, "erc", dir.win("erc.sch")}, &out));
    EXPECT_EQ(c.lines, out);
  }
  std::string out;
  EXPECT_EQ(1, kstv::testing::RunCapture({tool, "erc"}, &out));
}

// A port on a part's '*' pin: the pin's name stands for one signal, so a
// port labelled DATA[0-7] is of another width (2836 at the junction, an
// error: exit 4), while a port labelled VDD is not. The part VREG has its
// one pin *VDD at (0, 10); placed at (100, 100) it meets the port IF_IN
// (its pin at its origin) placed at (100, 110).
TEST(ErcTool, APortOnAStarPinIsMeasured) {
  const std::string port =
      "*symbol IF_IN\nd interface port\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
      "a 0 u 0 0 0 10 hln 100 ERC=b\n@graphics 20 10 0 0 12\n";
  const std::string part =
      "*symbol VREG\nd regulator\n@type p 8.0\n@attributes\na 0 u 13 0 0 30 hln 100 REFDES=U?\n@pins\n"
      "p 2 12 2 hln 100 *VDD n 0 10 h\n@graphics 40 20 0 0 10\nr 0 10 0 30 20\n";
  auto block = [](const char* label) {
    return std::string("*page 1 0 0 0 iA\n@ports\nport 8 IF_IN 100 110 h\na 0 s 13 0 0 0 hln 100 LABEL=") + label +
           "\n@parts\npart 7 VREG 100 100 h\n@conn\n@junction\nj 100 110\n+ p 7 *VDD\n+ s 8\n@attributes\n"
           "@graphics\n";
  };
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const struct {
    const char* label;
    int status;
    const char* lines;
  } cases[] = {
      {"DATA[0-7]", 4, "2836 1 100 110 Bus is different width than connected pin or port *VDD\n"},
      {"VDD", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    kstv::testing::TestDir dir;
    dir.write("erc.sch", DesignFileText({block(c.label)}, 10, {"\"erc\" [.slb]"}));
    dir.write("erc.slb", LibraryText({{"IF_IN", port}, {"VREG", part}}));
    std::string out;
    EXPECT_EQ(c.status, kstv::testing::RunCapture({tool, "erc", dir.win("erc.sch")}, &out));
    EXPECT_EQ(c.lines, out);
  }
}

TEST(ErcTool, TheFixtureReadsWithTheIndependentReaders) {
  const std::string dir = kstv::testing::SourceDir();
  std::string out;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", dir + "/schematic/design/tests/schhdr.py",
                                          dir + "/examples/designs/erc.sch"},
                                         &out, true))
      << out;
  EXPECT_NE(std::string::npos, out.find("page 1 0 279 Bus tap\n")) << out;
  EXPECT_NE(std::string::npos, out.find("stamp ok")) << out;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", dir + "/schematic/library/tests/libread.py",
                                          dir + "/examples/designs/erc.slb"},
                                         &out, true))
      << out;
  // The block alone, for the block reader.
  kstv::testing::TestDir work;
  const std::string design = ReadSource("examples/designs/erc.sch");
  work.write("block.txt", design.substr(design.find("*page 1")));
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", dir + "/schematic/sheets/tests/pageblock.py",
                                          work.host("block.txt")},
                                         &out, true))
      << out;
  EXPECT_EQ("header 1 0 0 0 iA\nwire 3 4\nbus 1 2\njunction 60 110 w:3 b:1\n", out);
}

// The block is what the page block writer writes: read and written back it
// is the same bytes (the round trip of page blocks starts from it).
TEST(ErcTool, TheFixtureBlockIsInWriterOrder) {
  const std::string design = ReadSource("examples/designs/erc.sch");
  const std::string block = design.substr(design.find("*page 1"));
  kstv::testing::TestDir dir;
  dir.write("in.blk", block);
  TestSchematic schematic;
  CSchPage* page = new CSchPage;
  AddTestPage(&schematic, page);
  {
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    ASSERT_EQ(0, page->ReadBlockFrom(&in));
  }
  {
    CManagedFile out(CPathName(dir.win("out.blk").c_str()), "wb");
    ASSERT_EQ(0, page->WriteBlock(&out, nullptr));
  }
  EXPECT_EQ(block, dir.read("out.blk"));
  delete page;
}

}  // namespace erc_tool_test
}  // namespace
