// kstv-boardtool dxf end to end on the example board: the layers chosen by
// name or all of them, the unit and the two settings from the command
// line, and refusals that write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_dxf_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string Example() { return kstv::testing::SourceDir() + "/examples/boards/two-layer.tza"; }

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Component and Solder in millimetres, separate line ends, texts as
// strokes. two-layer.tza's first trace runs on Component from (0.54, 0.5)
// to (1.46, 0.5) with width 0.012: 25.4 times that is (13.716, 12.7),
// width 0.3048; elevation on, Component (number 9) of two layers lies at
// z = (2 - 9) * 0.001.
TEST(BoardToolDxf, ChosenLayersInMillimetres) {
  kstv::testing::TestDir dir;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dxf", Example(), "Component,Solder", dir.host("work/b.dxf"), "mm",
                                       "separate", "lines"},
                                      &out, true),
            0)
      << out;
  const std::string text = dir.read("work/b.dxf");
  EXPECT_EQ(text.rfind("999\n999 b.dxf written on ", 0), 0u);
  EXPECT_NE(text.find("  0\nTABLE\n  2\nLAYER\n 70\n2\n  0\nLAYER\n  2\n09_Component\n"), std::string::npos);
  EXPECT_NE(text.find("  0\nLAYER\n  2\n10_Solder\n"), std::string::npos);
  EXPECT_NE(text.find("  0\nVERTEX\n  8\n09_Component\n 10\n13.716\n 20\n12.7\n 30\n-0.007\n 40\n0.3048\n"),
            std::string::npos);
  EXPECT_EQ(Count(text, "INSERT"), 0);
  EXPECT_EQ(Count(text, "  0\nTEXT\n"), 0);
  EXPECT_EQ(text.substr(text.size() - 9), "  0\nEOF\n\x1a");
}

// "all": every layer of the table in its order, with the default settings
// (inserted line ends); the board's silk texts are TEXT entities.
TEST(BoardToolDxf, AllLayers) {
  kstv::testing::TestDir dir;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dxf", Example(), "all", dir.host("work/all.dxf")}, &out, true), 0)
      << out;
  const std::string text = dir.read("work/all.dxf");
  EXPECT_NE(text.find("  0\nTABLE\n  2\nLAYER\n 70\n19\n  0\nLAYER\n  2\n01_BoardOutline\n"), std::string::npos);
  EXPECT_NE(text.find("  2\n19_DRC\n"), std::string::npos);
  EXPECT_GT(Count(text, "  0\nINSERT\n  2\nTRAZELON_LINE_END\n"), 0);
  // R1, R2, R3 and their type names.
  EXPECT_EQ(Count(text, "  0\nTEXT\n"), 6);
}

// A layer name that matches no layer, a unit or setting the options do
// not know: nothing is written.
TEST(BoardToolDxf, RefusalsWriteNothing) {
  kstv::testing::TestDir dir;
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "dxf", Example(), "Component,Nowhere", dir.host("work/n.dxf")}, &out,
                                      true),
            2);
  EXPECT_NE(out.find("kstv-boardtool: Layer name does not match any current layer:  Nowhere"), std::string::npos)
      << out;
  EXPECT_EQ(kstv::testing::RunCapture(
                {Tool(), "dxf", Example(), "all", dir.host("work/n.dxf"), "furlong", "blocks", "text"}, &out, true),
            1);
  EXPECT_EQ(kstv::testing::RunCapture(
                {Tool(), "dxf", Example(), "all", dir.host("work/n.dxf"), "mm", "round", "text"}, &out, true),
            1);
  EXPECT_FALSE(dir.exists("work/n.dxf"));
}

// Every layer of a copy of cam-demo.tza in inches and in millimetres:
// ezdxf (the independent reader) audits both without an error, and
// support/dxf_unit_check.py finds the millimetre drawing entity by entity
// the inch drawing with every length 25.4 times as long (z and insert
// scales unchanged: the line-end block itself carries the unit).
TEST(BoardToolDxf, AllLayersInMillimetresAreTheInchDrawingTimesTwentyFivePointFour) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "ezdxf (python3-ezdxf)");
  kstv::testing::TestDir dir;
  const std::string board = dir.host("work/cam-demo.tza");
  dir.write("work/in.dxf", "");
  std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza", board);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dxf", board, "all", dir.host("work/in.dxf"), "inch", "blocks", "text"},
                                      &out, true),
            0)
      << out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "dxf", board, "all", dir.host("work/mm.dxf"), "mm", "blocks", "text"},
                                      &out, true),
            0)
      << out;
  std::string check;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3",
                                       kstv::testing::SourceDir() + "/board/output/tests/support/dxf_unit_check.py",
                                       dir.host("work/in.dxf"), dir.host("work/mm.dxf"), "25.4"},
                                      &check, true),
            0)
      << check;
  // cam-demo's 527 polylines, 950 line-end inserts and 7 texts, and the
  // line-end block's disc.
  EXPECT_EQ(check, "ok 1485\n");
}

}  // namespace boardtool_dxf_test
