// kstv-boardtool net-repair end to end: crossing, overlapping and touching
// segments come out as the pieces worked out by hand at the case, their
// node numbers group the ends as networkx groups the repaired geometry
// (net_repair_tool_reference.py), and a bad file fails with the reader's
// words and writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace boardtool_net_repair_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }

TEST(BoardToolNetRepair, CrossingAndOverlappingSegmentsComeOutAsTheirPieces) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  kstv::testing::TestDir dir;
  dir.write("work/in.tza",
            "*net A\r\n"
            // Two diagonals crossing at (1,1) on the top layer.
            "@seg Component 0 0 2 2 0.01 0 -\r\n"
            "@seg Component 0 2 2 0 0.01 0 -\r\n"
            // Overlapping by half on the bottom layer, equal widths, a via
            // at the far end.
            "@seg Solder 0 0 2 0 0.01 0 -\r\n"
            "@seg Solder 1 0 3 0 0.01 0 -\r\n"
            "@via Component Solder 3 0 VIA40 0\r\n"
            "*net B\r\n"
            // A T: the bar is split at the stem's foot; the halves stay apart
            // (the stem joins them), the stem keeps its width.
            "@seg Component 5 5 7 5 0.01 0 -\r\n"
            "@seg Component 6 5 6 6 0.02 0 -\r\n"
            // Collinear and wider, end to end: both stay.
            "@seg Component 7 5 8 5 0.03 0 -\r\n");
  std::string nodes;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "net-repair", dir.host("work/in.tza"), dir.host("work/out.tza")},
                                      &nodes),
            0);
  // Pieces: the crossing splits the later diagonal first, then the earlier
  // (pieces go to the end of the list); the bottom pair becomes one
  // segment from the first's far end to the second's.
  EXPECT_EQ(dir.read("work/out.tza"),
            "*net A\n"
            "@seg Component 0 2 1 1 0.01 0 -\n"
            "@seg Component 1 1 2 0 0.01 0 -\n"
            "@seg Component 0 0 1 1 0.01 0 -\n"
            "@seg Component 1 1 2 2 0.01 0 -\n"
            "@seg Solder 0 0 3 0 0.01 0 -\n"
            "@via Component Solder 3 0 VIA40 0 ---\n"
            "*net B\n"
            "@seg Component 6 5 6 6 0.02 0 -\n"
            "@seg Component 7 5 8 5 0.03 0 -\n"
            "@seg Component 5 5 6 5 0.01 0 -\n"
            "@seg Component 6 5 7 5 0.01 0 -\n");
  dir.write("work/nodes.txt", nodes);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/net_repair_tool_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/out.tza"),
                                       dir.host("work/nodes.txt"), "Component", "Solder"},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out, "ok 2\n") << nodes;
  // The crossing is one node for its four pieces; the via's node reaches
  // the bottom segment's end.
  EXPECT_NE(nodes.find("A seg 1 2 3\nA seg 2 3 4\nA seg 3 5 3\nA seg 4 3 6\n"), std::string::npos) << nodes;
  EXPECT_NE(nodes.find("A seg 5 7 1\nA via 1 1\n"), std::string::npos) << nodes;
}

TEST(BoardToolNetRepair, ABadFileFailsAndWritesNothing) {
  kstv::testing::TestDir dir;
  dir.write("work/empty.tza", "*net EMPTY\n*net B\n@seg Component 0 0 1 0 0.01 0 -\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(
                {Tool(), "net-repair", dir.host("work/empty.tza"), dir.host("work/out.tza")}, &out, true),
            2);
  EXPECT_NE(out.find("kstv-boardtool: Database error: No data for net (no pins, segs, vias): "), std::string::npos)
      << out;
  EXPECT_FALSE(dir.exists("work/out.tza"));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "net-repair", dir.host("work/none.tza"), dir.host("work/out.tza")},
                                      &out, true),
            2);
  EXPECT_FALSE(dir.exists("work/out.tza"));
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "net-repair", dir.host("work/empty.tza")}, &out, true), 1);
}

}  // namespace boardtool_net_repair_test
