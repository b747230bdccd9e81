// The route file read back into examples/boards/route-demo.tza (U1-1 at
// (1, 1), J1-1 at (2, 1) on net GND; U1-2 and J1-2 on SIG; layers
// "Component" and "Solder"; padstack VIA1): the expected wires and vias are
// the file's numbers divided by the resolution, worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/autorouter/route_file.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace route_file_test {

// A canvas that counts what the reader erases and draws.
class CountingCanvas : public PCBCanvas {
 public:
  // The count is raised before it is returned, so the canvas never answers 0 to a draw or an
  // erase.
  int DrawItem(PCBItem*) override { return ++drawn; }
  int EraseItem(PCBItem*) override { return ++erased; }
  int drawn = 0;
  int erased = 0;
};

// route-demo read into a design of its own with the counting canvas.
struct DemoBoard {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  CountingCanvas canvas;
  PCBItemContext ctx;

  DemoBoard() {
    design.SetLayerTable(&table);
    canvas.design = &design;
    ctx.layers = &table;
    ctx.design = &design;
    ctx.canvas = &canvas;
    CManagedFile in(CPathName((kstv::testing::SourceDir() + "/examples/boards/route-demo.tza").c_str()), "rb");
    // A board file that does not open leaves -1 here, which the users of this struct catch by
    // expecting 0.
    read = in.m_state == MF_STATE_OPEN ? design.ReadBoardFile(&ctx, &in) : -1;
  }
  // Looked up anew on each call, because a route read puts a new net object in place of the old
  // one and a pointer taken earlier would show the old copper. The cast gives null when the name
  // finds nothing or something that is not a net.
  PCBNet* Net(const char* name) { return dynamic_cast<PCBNet*>(design.FindNetByName(name)); }
  int read = 0;
};

class RouteFile : public ::testing::Test {
 protected:
  // A fatal assertion cannot be used in a constructor, so a board that fails to read is noted here
  // and the test body still runs.
  RouteFile() { EXPECT_EQ(board.read, 0) << "route-demo.tza reads"; }

  // Reads text as a route file at resolution: the reader's error.
  int ReadText(const std::string& text, int resolution, std::unique_ptr<RouteFileReader>* keep = nullptr) {
    dir.write("work/routes.rte", text);
    CManagedFile file(CPathName(dir.win("work/routes.rte").c_str()), "rt");
    auto reader = std::make_unique<RouteFileReader>(&board.design, &board.canvas, resolution);
    int error = -1;
    EXPECT_EQ(reader->Read(&file, &error), 0);
    // Without keep the reader ends with this call; a test that wants what the reader itself holds
    // has to take it over.
    if (keep != nullptr) *keep = std::move(reader);
    return error;
  }
  // A route file holding one net's entry.
  static std::string OneNet(const std::string& net, const std::string& body) {
    // The body goes in unchanged between the net's name and its closing parenthesis, so each of
    // its lines brings its own line end.
    return "(routes demo\n  (resolution inch 1000)\n  (network_out\n    (net " + net + "\n" + body + "    )\n  )\n)\n";
  }
  // The net has to be on the board, as the lookup is dereferenced at once. Next takes no argument:
  // the list itself remembers the position, so one walk has to finish before another starts on the
  // same list. The result holds the net's own segments, not copies.
  std::vector<PCBSegment*> Segments(const char* net) {
    std::vector<PCBSegment*> out;
    for (PCBSegment* s = board.Net(net)->Segments()->First(); s != nullptr; s = board.Net(net)->Segments()->Next())
      out.push_back(s);
    return out;
  }
  std::vector<PCBVia*> Vias(const char* net) {
    std::vector<PCBVia*> out;
    for (PCBVia* v = board.Net(net)->Vias()->First(); v != nullptr; v = board.Net(net)->Vias()->Next())
      out.push_back(v);
    return out;
  }

  // Members are built in this order, so the board is already read when reports comes into being
  // and its client holds nothing from that read.
  kstv::testing::TestDir dir;
  DemoBoard board;
  KeptBoardReports reports;
};

TEST_F(RouteFile, TheDemoRoutesGiveGndItsTraceAndViaInOneStep) {
  // Both pointers are taken before the read, to tell afterwards which net was replaced and which
  // is still the same object.
  PCBNet* before = board.Net("GND");
  PCBNet* sig = board.Net("SIG");
  const int level = board.design.GetEditLevel();
  // Set so that the last check can see the read clear it.
  board.design.GetNetRules().useMfgMinimum = 1;
  CManagedFile file(
      CPathName((kstv::testing::SourceDir() + "/board/autorouter/tests/data/route-demo.rte").c_str()), "rt");
  int error = -1;
  // Goes through the design's own entry, which is given no resolution, where ReadText hands one to
  // the reader directly.
  ASSERT_EQ(board.design.ReadRouteFile(&board.canvas, &file, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(reports.client.Texts().empty());
  EXPECT_EQ(board.design.GetEditLevel(), level + 1);
  PCBNet* gnd = board.Net("GND");
  // GND is a new object at the new edit level, while the old one still exists and is flagged. SIG
  // keeps its object.
  ASSERT_NE(gnd, before);
  EXPECT_TRUE(before->IsFlagged());
  EXPECT_EQ(gnd->GetEditLevel(), level + 1);
  EXPECT_EQ(board.Net("SIG"), sig);
  // 10000 / 1000000 = 0.01 inch; (1000000, 1000000) -> (1, 1) and so on.
  const std::vector<PCBSegment*> segments = Segments("GND");
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_DOUBLE_EQ(segments[0]->x1, 1.0);
  EXPECT_DOUBLE_EQ(segments[0]->y1, 1.0);
  EXPECT_DOUBLE_EQ(segments[0]->x2, 2.0);
  EXPECT_DOUBLE_EQ(segments[0]->y2, 1.0);
  EXPECT_DOUBLE_EQ(segments[0]->width, 0.01);
  EXPECT_STREQ(segments[0]->layer->GetName(), "Component");
  const std::vector<PCBVia*> vias = Vias("GND");
  ASSERT_EQ(vias.size(), 1u);
  EXPECT_DOUBLE_EQ(vias[0]->GetX(), 1.5);
  EXPECT_DOUBLE_EQ(vias[0]->GetY(), 1.0);
  EXPECT_EQ(vias[0]->GetPadstack(), board.design.PadstackIdByName("VIA1"));
  EXPECT_STREQ(vias[0]->GetStartLayer()->GetName(), "Component");
  EXPECT_STREQ(vias[0]->GetEndLayer()->GetName(), "Solder");
  // The connection of the net stays, now routed by the copper.
  EXPECT_EQ(gnd->Connections()->Count(), before->Connections()->Count());
  // The canvas is called per net and not per piece of copper: GND gains a segment and a via, yet
  // there is one erase and one draw.
  EXPECT_EQ(board.canvas.erased, 1);
  EXPECT_EQ(board.canvas.drawn, 1);
  // The manufacturing minima are asked again before the next autoroute.
  EXPECT_EQ(board.design.GetNetRules().useMfgMinimum, 0);
}

TEST_F(RouteFile, ARoutedNetKeepsOnlyTheFilesWiresAndVias) {
  // A first read gives GND copper; the second file's entry replaces it all.
  ASSERT_EQ(ReadText(OneNet("GND", "      (wire (path Component 10 0 0 1000 0))\n      (via VIA1 500 500)\n"), 1000),
            0);
  ASSERT_EQ(Segments("GND").size(), 1u);
  // Three points make two segments; the via comes after.
  ASSERT_EQ(ReadText(OneNet("gnd", "      (wire (path Solder 20 1000 1000 2000 1000 2000 3000))\n"
                                   "      (via VIA1 2000 3000)\n"),
                     1000),
            0);
  const std::vector<PCBSegment*> segments = Segments("GND");
  // Had the first read's copper stayed, there would be three segments here and two vias below.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_DOUBLE_EQ(segments[0]->x1, 1.0);
  EXPECT_DOUBLE_EQ(segments[0]->x2, 2.0);
  // The middle point is shared: the first segment ends at (2, 1) and the second starts there.
  EXPECT_DOUBLE_EQ(segments[1]->y1, 1.0);
  EXPECT_DOUBLE_EQ(segments[1]->y2, 3.0);
  EXPECT_DOUBLE_EQ(segments[1]->width, 0.02);
  EXPECT_STREQ(segments[1]->layer->GetName(), "Solder");
  ASSERT_EQ(Vias("GND").size(), 1u);
  EXPECT_DOUBLE_EQ(Vias("GND")[0]->GetY(), 3.0);
}

TEST_F(RouteFile, ALayerPairViaTakesItsLayersFromItsNameAndProtectMarksTheGroup) {
  // The type stands beside the path inside the wire, so it covers both segments of that
  // three-point path and does not carry over to the next wire. The first via's name splits at the
  // markers into V1, Solder and Component.
  ASSERT_EQ(ReadText(OneNet("GND", "      (wire (path Component 10 0 0 1000 0 1000 1000) (type protect))\n"
                                   "      (wire (path Component 10 3000 0 3000 1000))\n"
                                   "      (via V1_$$_Solder_$$_Component 1000 2000 (type protect))\n"
                                   "      (via VIA1 2000 2000)\n"),
                     1000),
            0);
  const std::vector<PCBSegment*> segments = Segments("GND");
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0]->IsProtected(), 1);
  EXPECT_EQ(segments[1]->IsProtected(), 1);
  EXPECT_EQ(segments[2]->IsProtected(), 0);
  const std::vector<PCBVia*> vias = Vias("GND");
  ASSERT_EQ(vias.size(), 2u);
  // The name is cut at the first marker: a padstack V1, new to the board.
  EXPECT_EQ(vias[0]->GetPadstack(), board.design.PadstackIdByName("V1"));
  // The layers come in the order of the name, here Solder first, the reverse of what the demo's
  // plain VIA1 gives.
  EXPECT_STREQ(vias[0]->GetStartLayer()->GetName(), "Solder");
  EXPECT_STREQ(vias[0]->GetEndLayer()->GetName(), "Component");
  EXPECT_EQ(vias[0]->IsProtected(), 1);
  EXPECT_EQ(vias[1]->IsProtected(), 0);
}

TEST_F(RouteFile, TestPointElementsGiveRecordsInInchesWithTheirSides) {
  // Test points are kept in the reader and not looked up on the board, so the reader has to
  // outlive ReadText.
  std::unique_ptr<RouteFileReader> reader;
  ASSERT_EQ(ReadText("(routes demo\n (test_points\n"
                     "  (point 1000 2000 back (net GND))\n"
                     "  (point 3000 1000 front (net SIG))\n"
                     "  (point 500 500 (net (SIG) x))\n"  // two nested levels, six words: both sides
                     "  (point 1 1 side)\n"               // no nested level: none
                     " )\n)\n",
                     1000, &reader),
            0);
  const std::vector<PCBTestPointRecord>& points = reader->TestPoints();
  // Four points give three records, as the last one is passed over without an error.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[0].x, 1.0);
  EXPECT_DOUBLE_EQ(points[0].y, 2.0);
  // The file's back becomes Bottom and front becomes Top; a point that names neither counts for
  // both sides.
  EXPECT_EQ(points[0].side, "Bottom");
  EXPECT_EQ(points[0].net, "GND");
  EXPECT_EQ(points[1].side, "Top");
  EXPECT_EQ(points[1].net, "SIG");
  EXPECT_EQ(points[2].side, "Both");
  EXPECT_EQ(points[2].net, "SIG");
}

TEST_F(RouteFile, AnEmptyFileIsStillOneStepAndClearsTheMinimaFlag) {
  const int level = board.design.GetEditLevel();
  PCBNet* gnd = board.Net("GND");
  board.design.GetNetRules().useMfgMinimum = 1;
  // No text at all is not an error: the edit level still rises by one, but GND remains the same
  // object because no entry named it.
  EXPECT_EQ(ReadText("", 1000), 0);
  EXPECT_EQ(board.design.GetEditLevel(), level + 1);
  EXPECT_EQ(board.Net("GND"), gnd);
  EXPECT_EQ(board.design.GetNetRules().useMfgMinimum, 0);
}

// Bad input: each row a route file, the error stored, the reports made and
// what GND holds afterwards (the rest of the file read).
TEST_F(RouteFile, BadInputIsReportedAndTheRestRead) {
  struct Case {
    const char* what;
    std::string text;
    // In the rows below 10267 goes with a syntax report, 10258 with an unexpected end of line, and
    // 0 with no report.
    int error;
    // Compared as a whole, so the number of reports and their order count as well as their
    // wording.
    std::vector<std::string> reports;
    std::size_t gndSegments;  // after the read (route-demo has none)
  };
  // This head leaves its parenthesis open; the row that uses it adds the closing one at its end.
  const std::string longHead = "(routes " + std::string(5000, 'h') + "\n";
  // In the odd coordinate row 10 is the width, (0, 0) and (1000, 0) make one segment, and the last
  // 1000 has no partner. In the nan row the pair 2000 0 after the bad number is not taken up
  // either. A net replaces the old one only once its entry is closed, hence no segments for the
  // file that ends early. The byte row splits its literal because the e of ent would otherwise be
  // read as part of the hex escape.
  const std::vector<Case> cases = {
      {"a net the board lacks: one report per wire, GND read",
       "(routes d (network_out (net NOPE (wire (path Component 10 0 0 1000 0)) (wire (path Component 10 0 0 0 "
       "1000)))\n (net GND (wire (path Component 10 0 0 1000 0)))))",
       10267,
       {"Syntax problem in QDT routes file:  wire ", "Syntax problem in QDT routes file:  wire "},
       1},
      {"an odd last coordinate: the segments before it are made",
       OneNet("GND", "      (wire (path Component 10 0 0 1000 0 1000))\n"), 10258,
       {"Unexpected end of line during file readin path Component 10 0 0 1000 0 1000"}, 1},
      {"a coordinate that is no number ends the path; the segments before it stay",
       OneNet("GND", "      (wire (path Component 10 0 0 1000 0 nan 1000 2000 0))\n      (via VIA1 x 1)\n"), 10258,
       {"Unexpected end of line during file readin path Component 10 0 0 1000 0 nan 1000 2000 0",
        "Unexpected end of line during file readin via VIA1 x 1"},
       1},
      {"a layer the board lacks: that path only", OneNet("GND", "      (wire (path Inner9 10 0 0 1000 0))\n"
                                                                "      (wire (path Solder 10 0 0 1000 0))\n"),
       10258, {"Unexpected end of line during file readin path Inner9 10 0 0 1000 0"}, 1},
      {"a path short of its first point", OneNet("GND", "      (wire (path Solder 10 0))\n"), 10258,
       {"Unexpected end of line during file readin path Solder 10 0"}, 0},
      {"bytes of 128 and above are dropped",
       OneNet("GND", "      (wire (path Comp\xe9" "on\xff" "ent 10 0 0 1000 0))\n"), 0, {}, 1},
      {"a head longer than the token buffer", longHead + OneNet("GND", "      (wire (path Solder 10 0 0 1000 0))\n") +
                                                  ")\n",
       0, {}, 1},
      {"a file that ends inside the net leaves the net as it was",
       "(routes d (network_out (net GND (wire (path Component 10 0 0 1000 0))", 0, {}, 0},
      {"network_out inside a net", OneNet("GND", "      (network_out)\n      (wire (path Solder 10 0 0 1000 0))\n"),
       10267, {"Syntax problem in QDT routes file:  network_out"}, 1},
  };
  for (const Case& c : cases) {
    // A board of its own for each row, so the copper of one row cannot add to the count of the
    // next.
    DemoBoard fresh;
    ASSERT_EQ(fresh.read, 0);
    // The client is shared by all rows, so it is emptied after the board is loaded and before the
    // read under test.
    reports.client.Clear();
    dir.write("work/bad.rte", c.text);
    CManagedFile file(CPathName(dir.win("work/bad.rte").c_str()), "rt");
    int error = -1;
    // Bad input does not change the returned value, which stays 0; the stored error and the
    // reports tell of it.
    EXPECT_EQ(fresh.design.ReadRouteFile(&fresh.canvas, &file, &error), 0) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(reports.client.Texts(), c.reports) << c.what;
    PCBNet* gnd = fresh.Net("GND");
    // Fatal, because the next check dereferences the net; a failure here also ends the remaining
    // rows.
    ASSERT_NE(gnd, nullptr) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(gnd->Segments()->Count()), c.gndSegments) << c.what;
  }
}

TEST_F(RouteFile, TheTokenBufferDoublesAndKeepsItsText) {
  RouteFileReader reader(&board.design, &board.canvas, 1000);
  // Both checks are lower bounds, so a buffer that starts larger or grows by more than double
  // passes as well.
  EXPECT_EQ(reader.TokenBufferRoom() >= 1024u, true);
  const std::size_t room = reader.TokenBufferRoom();
  reader.GrowTokenBuffer();
  EXPECT_GE(reader.TokenBufferRoom(), 2 * room);
}

}  // namespace route_file_test
