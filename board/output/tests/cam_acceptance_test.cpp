// The manufacturing outputs end to end: kstv-boardtool writes the films,
// drill files and DXF drawings of the example boards, and tools that know
// nothing of this suite read them back: gerbv (its canonical exports of
// films and drill files, and its pictures), ezdxf and shapely. What they
// must find is in tests/support/cam_demo_expected.py and
// two_layer_expected.py, worked out by hand from the board files; the
// comparison is tests/support/check_cam_outputs.py, whose reader of gerbv's
// exports is itself checked first on files written by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace cam_acceptance_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string Python() { return "/usr/bin/python3"; }
std::string Checker() { return kstv::testing::SourceDir() + "/board/output/tests/support/check_cam_outputs.py"; }

std::string ExampleBoard(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The board text with one line of its "*CAM" record put in place of another
// (a failure when the board has no such line: the test would check the
// board's own settings again).
std::string WithCamLine(std::string board, const std::string& from, const std::string& to) {
  const std::size_t at = board.find(from + "\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "the board has no line " << from;
    return board;
  }
  board.replace(at, from.size(), to);
  return board;
}

// The files a command says it wrote: every line of its output that names
// an existing file, in the order given.
std::vector<std::string> WrittenFiles(const std::string& output) {
  std::vector<std::string> files;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && std::ifstream(line).good()) files.push_back(line);
  }
  return files;
}

class CamAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("gerbv").empty(), "gerbv (gerbv)");
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "ezdxf (python3-ezdxf)");
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("shapely"), "shapely (python3-shapely)");
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "PIL (python3-pil)");
  }

  // Runs the checker; its findings are the failure's text.
  void Check(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{Python(), Checker()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(line, &out, true, 300000), 0) << out;
  }

  // The pages of a job, written by the tool into a folder of their own
  // (made first: the tool writes into a folder that exists).
  std::vector<std::string> Pages(const std::string& command, const std::string& board, const std::string& job,
                                 const std::string& folder) {
    std::filesystem::create_directories(dir_.host(folder));
    std::string out;
    const int rc = kstv::testing::RunCapture({Tool(), command, dir_.host(board), job, dir_.host(folder)}, &out,
                                             true, 120000);
    EXPECT_EQ(rc, 0) << out;
    return WrittenFiles(out);
  }

  kstv::testing::TestDir dir_;
};

// gerbv reads films written by hand, in millimetres, with the two macros
// the films use (a turned rectangle, an oval as a line with round ends),
// and the reader gives back the numbers worked out beside the files.
TEST_F(CamAcceptance, TheReaderOfGerbvsExportsGivesHandWorkedNumbers) { Check({"selftest"}); }

// The "Films" job of cam-demo.tza: page 1 shows Component, page 2 Solder
// (both with the outline). Each pad is flashed at its centre with its
// shape, size and angle, each segment drawn between its ends with its
// width, the copper arc drawn about its centre; gerbv's pictures have
// copper at the pad centres and none between them, and the pour's copper
// on the Solder film only.
TEST_F(CamAcceptance, FilmsHoldEveryPadSegmentAndTheArc) {
  dir_.write("work/cam-demo.tza", ExampleBoard("cam-demo.tza"));
  const std::vector<std::string> pages = Pages("plot", "work/cam-demo.tza", "Films", "work/films");
  ASSERT_EQ(pages.size(), 2u);
  Check({"films", "cam-demo", pages[0], pages[1]});
}

// Metric films with three integer digits and trailing zeros dropped read
// the same once gerbv has converted them to inches.
TEST_F(CamAcceptance, MetricFilmsGiveTheSameAfterConversion) {
  dir_.write("work/cam-demo.tza",
             WithCamLine(ExampleBoard("cam-demo.tza"), "PP -5c3 RS274X 2 4 leading", "PP m5c3 RS274X 3 4 trailing"));
  const std::vector<std::string> pages = Pages("plot", "work/cam-demo.tza", "Films", "work/films");
  ASSERT_EQ(pages.size(), 2u);
  Check({"films", "cam-demo", pages[0], pages[1]});
}

// An RS-274D page carries no format or aperture statements: behind the
// set-up statements of the RS-274X page of the same settings it gives
// gerbv the same flashes, draws and arcs.
TEST_F(CamAcceptance, AnRs274dPageBehindItsRs274xHeaderReadsTheSame) {
  const std::string board = ExampleBoard("cam-demo.tza");
  dir_.write("work/x/cam-demo.tza", board);
  dir_.write("work/d/cam-demo.tza", WithCamLine(board, "PP -5c3 RS274X 2 4 leading", "PP -5c3 RS274D 2 4 leading"));
  const std::vector<std::string> x = Pages("plot", "work/x/cam-demo.tza", "Films", "work/x/films");
  const std::vector<std::string> d = Pages("plot", "work/d/cam-demo.tza", "Films", "work/d/films");
  ASSERT_EQ(x.size(), 2u);
  ASSERT_EQ(d.size(), 2u);
  for (int page = 0; page < 2; ++page) Check({"same-films", "cam-demo", x[page], d[page]});
}

// The "Drill" job: a hit per hole (pads, vias and the mounting hole) at
// its centre with its diameter, and the five tools of the board file.
TEST_F(CamAcceptance, DrillFileHitsEveryHoleWithItsDiameter) {
  dir_.write("work/cam-demo.tza", ExampleBoard("cam-demo.tza"));
  const std::vector<std::string> pages = Pages("drill", "work/cam-demo.tza", "Drill", "work/drill");
  ASSERT_EQ(pages.size(), 1u);
  Check({"drill", "cam-demo", pages[0]});
}

// The other example board's films and drill file, from its own jobs.
TEST_F(CamAcceptance, TheTwoLayerBoardsFilmsAndDrillFile) {
  dir_.write("work/two-layer.tza", ExampleBoard("two-layer.tza"));
  const std::vector<std::string> films = Pages("plot", "work/two-layer.tza", "Films", "work/films");
  ASSERT_EQ(films.size(), 2u);
  Check({"films", "two-layer", films[0], films[1]});
  const std::vector<std::string> drill = Pages("drill", "work/two-layer.tza", "Drill", "work/drill");
  ASSERT_EQ(drill.size(), 1u);
  Check({"drill", "two-layer", drill[0]});
}

// The DXF drawing of both copper layers, in inches and in millimetres:
// ezdxf reads and audits it; per pad free of traces the union of its
// entities is the pad less its hole within 1 %; a trace's first vertex has
// the trace's width; the extents are the outline's corners widened by half
// its pen, in inches in both; the file ends in EOF and one Ctrl-Z; the
// millimetre drawing is the inch drawing scaled by 25.4; with line ends as
// block inserts the copper is the same.
TEST_F(CamAcceptance, DxfDrawingOfBothCopperLayers) {
  dir_.write("work/cam-demo.tza", ExampleBoard("cam-demo.tza"));
  // The line ends as separate discs in inches and millimetres, and as
  // inserts of the line-end block.
  const char* const runs[][3] = {{"inch.dxf", "inch", "separate"}, {"mm.dxf", "mm", "separate"},
                                 {"blocks.dxf", "inch", "blocks"}};
  for (const auto& run : runs) {
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dxf", dir_.host("work/cam-demo.tza"), "Component,Solder",
                                         dir_.host(std::string("work/") + run[0]), run[1], run[2], "text"},
                                        &out, true, 120000),
              0)
        << out;
  }
  Check({"dxf", "cam-demo", dir_.host("work/inch.dxf"), dir_.host("work/mm.dxf"), dir_.host("work/blocks.dxf")});
}

}  // namespace cam_acceptance_test
