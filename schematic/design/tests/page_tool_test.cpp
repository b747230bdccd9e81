// kstv-schtool page-roundtrip, check-ids and replace on the demo design, the
// page of every record kind and a design of gates, their records checked
// against the independent block reader pageblock.py and header reader
// schhdr.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace page_tool_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::TestDir;

class PageTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = kstv::testing::SourceDir();
    for (const char* name : {"demo.sch", "local.slb", "local.plb"})
      fs::copy_file(source + "/examples/designs/" + name, dir.host(std::string("work/") + name));
    for (const char* name : {"every_kind.sch", "every_kind.slb"})
      fs::copy_file(source + "/schematic/sheets/tests/every_kind/" + name, dir.host(std::string("work/") + name));
    for (const char* name : {"gates.sch", "gates.slb"})
      fs::copy_file(source + "/schematic/sheets/tests/replacement/" + name, dir.host(std::string("work/") + name));
    python = kstv::testing::FindTool("python3");
  }
  // The tool's standard output alone (with errors: both); *status its exit
  // status.
  std::string Tool(const std::vector<std::string>& args, int* status, bool withErrors = false) {
    std::vector<std::string> argv = {kstv::testing::BinaryDir() + "/bin/kstv-schtool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    *status = RunCapture(argv, &out, withErrors);
    return out;
  }
  // schhdr.py's account of a design file; the page lines keep their
  // offsets relative to the first block.
  std::string Header(const std::string& name) {
    std::string out;
    EXPECT_EQ(RunCapture({python, kstv::testing::SourceDir() + "/schematic/design/tests/schhdr.py",
                          dir.host("work/" + name)},
                         &out, true),
              0)
        << out;
    return out;
  }
  // pageblock.py's account of a block.
  std::string Summary(const std::string& block) {
    dir.write("work/summary.blk", block);
    std::string out;
    EXPECT_EQ(RunCapture({python, kstv::testing::SourceDir() + "/schematic/sheets/tests/pageblock.py",
                          dir.host("work/summary.blk")},
                         &out, true),
              0)
        << out;
    return out;
  }
  TestDir dir;
  std::string python;
};

// The demo design's blocks as stored: each from its "*page" line to the
// next one, a comment line at its end.
std::string StoredBlock(const std::string& design, int number) {
  const std::size_t start = design.find("*page " + std::to_string(number) + " ");
  const std::size_t end = design.find("*page ", start + 1);
  return design.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(PageTool, TheDemoPagesComeBackInWriterOrder) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  // Each block as stored, without its comment, with the sections it leaves
  // out written empty in writer order, and each part with the part-owned
  // PKGREF that reading gives it: its symbol's REFDES value R?, hidden
  // (display 0) with REFDES's text element 13.
  const std::string pkgref = "a 0 s 0:13 0 0 0 hln 100 PKGREF=R?\n";
  const std::string expected[] = {
      "*page 1 0 0 0 iA\n@ports\n@parts\npart 5 R 0 0 h\n" + pkgref +
          "@conn\nw 7\ns 0 0 -40 0 8\n@junction\nj 0 0\n+ p 5 1\n+ w 7\n@attributes\n@graphics\n",
      "*page 2 0 0 0 iA\n@ports\n@parts\npart 11 R 100 100 h\n" + pkgref + "part 12 R 200 100 h\n" + pkgref +
          "@conn\nw 13\ns 140 100 200 100 14\n@junction\nj 140 100\n+ p 11 2\n+ w 13\nj 200 100\n+ w 13\n"
          "+ p 12 1\n@attributes\na 0 u 13 0 0 0 hln 100 NOTE=main\n@graphics\n",
  };
  const std::string design = dir.read("work/demo.sch");
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    int status = -1;
    const std::string out = Tool({"page-roundtrip", dir.win("work/demo.sch"), std::to_string(page)}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, expected[page - 1]);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    // Records, ids and junction ends as stored.
    EXPECT_EQ(Summary(out), Summary(StoredBlock(design, page)));
  }
  // The design file is only read.
  EXPECT_EQ(dir.read("work/demo.sch"), design);
}

TEST_F(PageTool, ThePageOfEveryKindComesBackAsWritten) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  // written.blk: the block as the writer writes it, each change from the
  // stored block explained where the page block test reads the same page.
  const std::string expected =
      ReadHostFile(kstv::testing::SourceDir() + "/schematic/sheets/tests/every_kind/written.blk");
  int status = -1;
  const std::string out = Tool({"page-roundtrip", dir.win("work/every_kind.sch"), "1"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, expected);
  const std::string summary = Summary(out);
  EXPECT_NE(summary.find("instance 12 blocksym12 100 300\ninstance 40 TITLE 300 300\n"), std::string::npos)
      << summary;
  EXPECT_NE(summary.find("wire 7 15,8,9\n"), std::string::npos) << "label segment first: " << summary;
}

// Font faces with blanks, and the sizes written after them, come back from
// a page written by the editor, as read by dinfo_faces.py, which takes the
// override token up to its first blank as every reader of these files
// does. The page holds a text box whose face was written with its blank as
// it stands (by earlier writers: the blank-cut reader loses the face's end
// and the size), a box with a blank-free face and a circle whose face is
// already written blank-free (0xA0 for each blank). Expected lines by hand
// from the records.
TEST_F(PageTool, FontFacesWithBlanksAndTheirSizesComeBack) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string reader = kstv::testing::SourceDir() + "/schematic/objects/tests/dinfo_faces.py";
  const std::string block =
      "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"
      "t 20 t 6 0 0 100 20 0 3 d_info:,,,,,,,,,,,,Courier New,10, \nA\nB\n"
      "r 16 r 0 0 0 50 50 d_info:,,,,,,,,,,,,Arial,14, \n"
      "c 17 c 0 10 10 5 d_info:,1/2/3,,,,,,,,,,,Lucida\xA0Sans\xA0Unicode,12, \n";
  dir.write("work/faces.sch", DesignFileText({block}, 30));
  auto tokens = [&](const std::string& name, int* status) {
    std::string out;
    *status = RunCapture({python, reader, dir.host("work/" + name)}, &out);
    return out;
  };
  int status = -1;
  EXPECT_EQ(tokens("faces.sch", &status), "t 13 Courier|\nr 14 Arial|14\nc 14 Lucida Sans Unicode|12\n");
  EXPECT_EQ(status, 2) << "the earlier form is cut at its blank";

  const std::string written = Tool({"page-roundtrip", dir.win("work/faces.sch"), "1"}, &status);
  ASSERT_EQ(status, 0);
  dir.write("work/written.blk", written);
  EXPECT_EQ(tokens("written.blk", &status), "t 14 Courier New|10\nr 14 Arial|14\nc 14 Lucida Sans Unicode|12\n")
      << written;
  EXPECT_EQ(status, 0);
  // The colour beside the face stays; the text box keeps its text.
  EXPECT_NE(written.find(" d_info:,1/2/3,"), std::string::npos) << written;
  EXPECT_NE(written.find(" 3 d_info:,,,,,,,,,,,,Courier\xA0New,10, \nA\nB\n"), std::string::npos) << written;

  // Saved and read again, the page is written the same.
  dir.write("work/again.sch", DesignFileText({written}, 30));
  EXPECT_EQ(Tool({"page-roundtrip", dir.win("work/again.sch"), "1"}, &status), written);
  EXPECT_EQ(status, 0);
}

TEST_F(PageTool, IdsAreCheckedOverEveryPage) {
  int status = -1;
  EXPECT_EQ(Tool({"check-ids", dir.win("work/demo.sch")}, &status), "1\n");
  EXPECT_EQ(status, 0);
  // Page 2's wire segment takes the id of page 1's part (the block keeps
  // its length and still reads cleanly).
  std::string design = dir.read("work/demo.sch");
  design.replace(design.find("200 100 14\n"), 11, "200 100 5 \n");
  dir.write("work/twice.sch", design);
  EXPECT_EQ(Tool({"check-ids", dir.win("work/twice.sch")}, &status), "0\n");
  EXPECT_EQ(status, 2);
}

TEST_F(PageTool, BadArgumentsAndMissingPages) {
  int status = -1;
  Tool({"page-roundtrip", dir.win("work/demo.sch")}, &status);
  EXPECT_EQ(status, 1);
  Tool({"page-roundtrip", dir.win("work/demo.sch"), "0"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Tool({"page-roundtrip", dir.win("work/demo.sch"), "3"}, &status), "");
  EXPECT_EQ(status, 2);
  // A design that is not there is not made.
  EXPECT_EQ(Tool({"check-ids", dir.win("work/none.sch")}, &status), "");
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(dir.exists("work/none.sch"));
}

// The blocks of a design file in page order, as schhdr.py locates them.
std::vector<std::string> BlocksOf(const std::string& design, const std::string& header) {
  std::vector<std::string> blocks;
  for (const auto& [offset, length] : BlockPlaces(header))
    blocks.push_back(design.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
  return blocks;
}

// gates.sch: page 1 holds part 5 (7400, with a VALUE of its own), part 6
// (7404), block 7 (whose own symbol the record names 7400) and marker 8
// (74MARK); page 2 part 11 (7400). gates.slb holds 7400, 74LS00, 74HC00,
// 7404 and 74MARK, not 74HC04. Both files' offsets and stamps were checked
// with libread.py and schhdr.py when they were written.
TEST_F(PageTool, ReplacingASymbolByNameChangesThePartsOfItOnEveryPageButNoBlock) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string original = dir.read("work/gates.sch");
  int status = -1;
  EXPECT_EQ(Tool({"replace", dir.win("work/gates.sch"), "7400", "74LS00", dir.win("work/out.sch")}, &status),
            "page 1 1\npage 2 1\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("work/gates.sch"), original) << "only the output is written";
  const std::string header = Header("out.sch");
  EXPECT_NE(header.find("stamp ok\n"), std::string::npos) << header;
  const std::vector<std::string> blocks = BlocksOf(dir.read("work/out.sch"), header);
  ASSERT_EQ(blocks.size(), 2u) << header;
  // A replaced part leaves its list and joins it again at the end; ids and
  // places stay, the block and the marker keep their symbols, part 5 keeps
  // its own VALUE.
  EXPECT_EQ(Summary(blocks[0]),
            "header 1 0 0 0 iA\n"
            "instance 6 7404 200 100\n"
            "instance 7 7400 300 100\n"
            "instance 5 74LS00 100 100\n"
            "instance 8 74MARK 60 60\n");
  EXPECT_NE(blocks[0].find("part 5 74LS00 100 100 h\na 0 u 13 0 0 0 hln 100 VALUE=fast\n"), std::string::npos)
      << blocks[0];
  EXPECT_EQ(Summary(blocks[1]), "header 2 0 0 0 iA\ninstance 11 74LS00 100 100\n");
  // The old name is compared without regard to case; the file is saved over
  // itself when no output is named.
  EXPECT_EQ(Tool({"replace", dir.win("work/out.sch"), "74ls00", "74HC00"}, &status), "page 1 1\npage 2 1\n");
  EXPECT_EQ(status, 0);
  const std::string again = dir.read("work/out.sch");
  const std::vector<std::string> replaced = BlocksOf(again, Header("out.sch"));
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(Summary(replaced[1]), "header 2 0 0 0 iA\ninstance 11 74HC00 100 100\n");
}

TEST_F(PageTool, APatternDerivesEachNewNameAndSkipsThoseWithoutASymbol) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  int status = -1;
  // 74* and 74HC*: 7400 becomes 74HC00; 7404 would become 74HC04, which the
  // library lacks: reported (the warning box of a run without a display
  // goes to standard error) and skipped. The pattern form takes block
  // instances too; markers never.
  const std::string out = Tool({"replace", dir.win("work/gates.sch"), "74*", "74HC*"}, &status, true);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("page 1 2\npage 2 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Part not found74HC04"), std::string::npos) << out;
  const std::vector<std::string> blocks = BlocksOf(dir.read("work/gates.sch"), Header("gates.sch"));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(Summary(blocks[0]),
            "header 1 0 0 0 iA\n"
            "instance 6 7404 200 100\n"
            "instance 5 74HC00 100 100\n"
            "instance 7 74HC00 300 100\n"
            "instance 8 74MARK 60 60\n");
  EXPECT_EQ(Summary(blocks[1]), "header 2 0 0 0 iA\ninstance 11 74HC00 100 100\n");
}

TEST_F(PageTool, AReplacementThatCannotBeDoneWritesNothing) {
  const std::string original = dir.read("work/gates.sch");
  int status = -1;
  // No symbol of the new name: 3220 before anything changes.
  const std::string missing =
      Tool({"replace", dir.win("work/gates.sch"), "7400", "74F00", dir.win("work/out.sch")}, &status, true);
  EXPECT_EQ(status, 2);
  EXPECT_NE(missing.find("error 3220: Part not found 74F00"), std::string::npos) << missing;
  EXPECT_FALSE(dir.exists("work/out.sch"));
  // A page that does not read cleanly (page 2's wire record has no id):
  // page 1 is not saved changed either.
  const std::string page1 = BlocksOf(original, Header("gates.sch"))[0];
  dir.write("work/broken.sch", DesignFileText({page1, "*page 2 0 0 0 iA\n@conn\nw\n"}, 20, {"\"gates\" [.slb]"}));
  const std::string broken = dir.read("work/broken.sch");
  EXPECT_EQ(Tool({"replace", dir.win("work/broken.sch"), "7400", "74LS00"}, &status), "");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(dir.read("work/broken.sch"), broken);
  // Usage.
  Tool({"replace", dir.win("work/gates.sch"), "7400"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(dir.read("work/gates.sch"), original);
}

TEST_F(PageTool, TheSimulationExamplesOpenCleanAndTheRcFilterJoinsItsPinsAsDrawn) {
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  const std::string source = kstv::testing::SourceDir();
  // The designs name their libraries "..\\libraries\\...", as they lie in
  // the tree.
  fs::create_directories(dir.host("work/designs"));
  fs::create_directories(dir.host("work/libraries"));
  for (const char* name : {"rcfilter.sch", "amp.sch", "my-amp.sch", "pld.sch", "counter.dsl"})
    fs::copy_file(source + "/examples/designs/" + name, dir.host(std::string("work/designs/") + name));
  for (const char* name : {"sim.slb", "marker.slb", "pld.slb"})
    fs::copy_file(source + "/examples/libraries/" + name, dir.host(std::string("work/libraries/") + name));
  std::string out;
  for (const char* name : {"amp.sch", "my-amp.sch", "pld.sch", "rcfilter.sch"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("work/designs/") + name;
    int status = -1;
    Tool({"erc", dir.win(path)}, &status, true);
    EXPECT_EQ(status, 0) << "the example has rule-check findings";
    EXPECT_EQ(Tool({"check-ids", dir.win(path)}, &status), "1\n");
    // The page is stored as the writer writes it.
    const std::string design = dir.read(path);
    out = Tool({"page-roundtrip", dir.win(path), "1"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, StoredBlock(design, 1));
  }
  // The junction ends the independent reader finds, joined into groups: as
  // drawn, the source's + pin, R1's pin 1 and the first voltage marker's pin
  // (net IN), R1's pin 2, C1's pin 1 and the second marker's pin (net OUT),
  // and each ground symbol with the pin below it.
  std::map<std::string, std::string> parent;
  auto find = [&](std::string e) {
    while (parent.count(e) && parent[e] != e) e = parent[e];
    return e;
  };
  std::istringstream lines(Summary(out));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, x, y, a, b;
    if (!(words >> kind >> x >> y >> a >> b) || kind != "junction") continue;
    for (const std::string& e : {a, b})
      if (!parent.count(e)) parent[e] = e;
    parent[find(a)] = find(b);
  }
  std::map<std::string, std::set<std::string>> groups;
  for (const auto& [end, up] : parent)
    if (end.rfind("p:", 0) == 0 || end.rfind("s:", 0) == 0) groups[find(end)].insert(end);
  std::set<std::set<std::string>> found;
  for (const auto& [root, ends] : groups) found.insert(ends);
  EXPECT_EQ(found, (std::set<std::set<std::string>>{
                       {"p:1:+", "p:2:1", "p:20:1"},
                       {"p:2:2", "p:3:1", "p:21:1"},
                       {"p:1:-", "s:10"},
                       {"p:3:2", "s:11"}}));
}

// A block symbol in a design file whose attribute line lacks its size and
// name: the failure names that line, the rest of the block is passed over
// to its end line, and the page fails with the symbol reader's 3228 (not
// with a broken block, 2870). The design is the example amp.sch with one
// attribute line of its block symbol cut short.
TEST_F(PageTool, ABadAttributeLineOfABlockSymbolFailsThePageWithTheSymbolError) {
  const std::string source = kstv::testing::SourceDir();
  fs::create_directories(dir.host("libraries"));
  fs::copy_file(source + "/examples/libraries/sim.slb", dir.host("libraries/sim.slb"));
  std::string text = ReadHostFile(source + "/examples/designs/amp.sch");
  const std::string line = "a 0 s 0 0 0 0 hln 100 PART=";
  ASSERT_NE(text.find(line), std::string::npos);
  text.replace(text.find(line), line.size(), "a 0 s 0 0 0 hln");
  dir.write("work/bad.sch", text);
  int status = -1;
  const std::string out = Tool({"page-roundtrip", dir.win("work/bad.sch"), "1"}, &status, true);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("(@attributes), line = \"a 0 s 0 0 0 hln\""), std::string::npos) << out;
  EXPECT_NE(out.find("error 3228: Error during symbol readin. " + dir.win("work/bad.sch") + " page 1"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("2870"), std::string::npos) << out;
}

}  // namespace page_tool_test
}  // namespace
