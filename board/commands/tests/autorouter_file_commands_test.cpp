// "QDT: Read Ro&utes" and "QDT: Edit &Do File..." on examples/boards/
// route-demo.tza copied into a folder with a blank in its name: the routes
// of the hand-written route-demo.rte (GND: (1, 1)-(2, 1), 0.01 inch on
// "Component", a VIA1 via) come in as one step that one Undo takes back,
// a do-file holding a rule line gives 10295 with the route file's path
// while the routes stay read, a connection made by a fill stays routed
// when its net is read anew, a missing route file gives 805 and changes
// nothing; Edit Do File opens a missing do-file's path in the editor
// without writing it (the editor is a Python script that logs its
// argument vector, so Python's own reading of it is what is compared).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/autorouter_file_commands.h"
#include "board/commands/tests/packaging_support.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/testing/argv_logger.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace autorouter_file_commands_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

std::string SourceFile(const std::string& rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AutorouterFileCommandsTest : public ::testing::Test {
 protected:
  AutorouterFileCommandsTest() : canvas_(&design_, &window_) {
    saved_ = g_inkvaretCmd.m_value;
    g_inkvaretCmd.Set("");
    td::ClearMessageBoxLog();
    dir_.write("work/route demo/route-demo.tza", SourceFile("examples/boards/route-demo.tza"));
    design_.SetName(dir_.win("work/route demo/route-demo.tza").c_str());
    PCBItemContext ctx = *design_.GetBindingContext();
    ctx.canvas = &canvas_;
    CManagedFile in(CPathName(dir_.win("work/route demo/route-demo.tza").c_str()), "rb");
    read_ = design_.ReadBoardFile(&ctx, &in);
  }
  ~AutorouterFileCommandsTest() override {
    g_inkvaretCmd.Set(saved_.c_str());
    g_inkvaretCmd.m_changed = 0;
  }
  PCBNet* Net(const char* name) { return dynamic_cast<PCBNet*>(design_.FindNetByName(name)); }
  std::string BoxesText() const {
    std::string all;
    for (const std::string& line : td::MessageBoxLog()) all += line + "\n";
    return all;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  std::string saved_;
  int read_ = -1;
};

TEST_F(AutorouterFileCommandsTest, ReadRoutesBringsTheRoutesInAsOneUndoStepAndWarnsOfDoFileRules) {
  ASSERT_EQ(read_, 0);
  dir_.write("work/route demo/route-demo.rte", SourceFile("board/autorouter/tests/data/route-demo.rte"));
  dir_.write("work/route demo/route-demo.do", "bestsave on $\\route-demo.wre\nrule pcb (width 0.01)\nquit\n");
  PCBNet* before = Net("GND");
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->Segments()->Count(), 0);
  PCBReadRoutesCommand command(&canvas_);
  command.Execute();
  EXPECT_EQ(command.ReadError(), 0);
  EXPECT_EQ(command.CheckResult(), 10295);
  // The check's message, followed directly by the route file's path.
  EXPECT_NE(BoxesText().find("Rule changes in the .do file are not supported - see message log (F10)" +
                             dir_.win("work/route demo/route-demo.rte")),
            std::string::npos)
      << BoxesText();
  // The routes stay read.
  PCBNet* gnd = Net("GND");
  ASSERT_NE(gnd, before);
  ASSERT_EQ(gnd->Segments()->Count(), 1);
  PCBSegment* segment = gnd->Segments()->First();
  EXPECT_DOUBLE_EQ(segment->x1, 1.0);
  EXPECT_DOUBLE_EQ(segment->y1, 1.0);
  EXPECT_DOUBLE_EQ(segment->x2, 2.0);
  EXPECT_DOUBLE_EQ(segment->y2, 1.0);
  EXPECT_DOUBLE_EQ(segment->width, 0.01);
  EXPECT_EQ(gnd->Vias()->Count(), 1);
  // One Undo brings the unrouted net back.
  ASSERT_EQ(canvas_.CanUndo(), 1);
  canvas_.Undo();
  EXPECT_EQ(Net("GND"), before);
  EXPECT_EQ(Net("GND")->Segments()->Count(), 0);
}

// SIG's two pads (U1-2 at (1, 2), J1-2 at (2, 2)) lie inside a solid fill
// of SIG on "Component" from (0.8, 1.8) to (2.2, 2.2), which joins them:
// its one connection is routed. The route file routes GND as in
// route-demo.rte and gives SIG a stub from U1-2 to (1.2, 2) inside the
// fill. The read makes a new SIG; its connection is still routed through
// the fill once the board's connections are brought up to date, and so
// is GND's through its new wire.
TEST_F(AutorouterFileCommandsTest, ReadRoutesKeepsAConnectionMadeByAFillRouted) {
  std::string board = SourceFile("examples/boards/route-demo.tza");
  const std::string sig = "*net SIG\n+ U1.2 J1.2\n";
  ASSERT_NE(board.find(sig), std::string::npos);
  board.insert(board.find(sig) + sig.size(),
               "@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n"
               "@seg Component 0.8 1.8 2.2 1.8 0.003 0 -\n"
               "@seg Component 2.2 1.8 2.2 2.2 0.003 0 -\n"
               "@seg Component 2.2 2.2 0.8 2.2 0.003 0 -\n"
               "@seg Component 0.8 2.2 0.8 1.8 0.003 0 -\n");
  dir_.write("work/route demo/filled.tza", board);
  PCBDesign design;
  design.SetName(dir_.win("work/route demo/filled.tza").c_str());
  PCBWindowCanvas canvas(&design, &window_);
  PCBItemContext ctx = *design.GetBindingContext();
  ctx.canvas = &canvas;
  {
    CManagedFile in(CPathName(dir_.win("work/route demo/filled.tza").c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  design.RefreshConnections(&canvas);
  auto unrouted = [&](const char* name) {
    auto* net = dynamic_cast<PCBNet*>(design.FindNetByName(name));
    return net != nullptr && net->Connections() != nullptr ? net->Connections()->CountUnrouted() : -1;
  };
  ASSERT_EQ(unrouted("SIG"), 0);
  ASSERT_EQ(unrouted("GND"), 1);
  std::string routes = SourceFile("board/autorouter/tests/data/route-demo.rte");
  const std::string gnd = "    (net GND\n";
  ASSERT_NE(routes.find(gnd), std::string::npos);
  routes.insert(routes.find(gnd),
                "    (net SIG\n"
                "      (wire\n"
                "        (path Component 10000 1000000 2000000 1200000 2000000)\n"
                "      )\n"
                "    )\n");
  dir_.write("work/route demo/filled.rte", routes);
  PCBNet* before = dynamic_cast<PCBNet*>(design.FindNetByName("SIG"));
  PCBReadRoutesCommand command(&canvas);
  command.Execute();
  EXPECT_EQ(command.ReadError(), 0);
  EXPECT_NE(design.FindNetByName("SIG"), before);
  EXPECT_EQ(unrouted("SIG"), 0);
  EXPECT_EQ(unrouted("GND"), 0);
  // One Undo: the old SIG, still joined by its fill, and GND unrouted.
  ASSERT_EQ(canvas.CanUndo(), 1);
  canvas.Undo();
  EXPECT_EQ(design.FindNetByName("SIG"), before);
  EXPECT_EQ(unrouted("SIG"), 0);
  EXPECT_EQ(unrouted("GND"), 1);
}

TEST_F(AutorouterFileCommandsTest, WithoutARouteFileReadRoutesShows805AndChangesNothing) {
  ASSERT_EQ(read_, 0);
  PCBNet* before = Net("GND");
  const int level = design_.GetEditLevel();
  PCBReadRoutesCommand command(&canvas_);
  command.Execute();
  EXPECT_NE(BoxesText().find("Cannot open file: " + dir_.win("work/route demo/route-demo.rte")), std::string::npos)
      << BoxesText();
  EXPECT_EQ(Net("GND"), before);
  EXPECT_EQ(design_.GetEditLevel(), level);
}

TEST_F(AutorouterFileCommandsTest, EditDoFileOpensAMissingDoFileUnwrittenAndMergesAnExistingOne) {
  ASSERT_EQ(read_, 0);
  ArgvLogger argv;
  ASSERT_TRUE(argv.Available()) << "python3 is needed: " << argv.python;
  argv.Make(dir_);
  g_inkvaretCmd.Set(argv.Command("").c_str());
  const std::string doFile = dir_.win("work/route demo/route-demo.do");
  {
    PCBEditDoFileCommand command(&canvas_);
    command.Execute();
  }
  std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u) << BoxesText();
  // The path is one argument, its blank inside it (JSON escapes each '\').
  std::string escaped;
  for (char c : doFile) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(runs[0], "[\"" + escaped + "\"]");
  EXPECT_FALSE(dir_.exists("work/route demo/route-demo.do"));

  // An existing do-file is brought up to date first: its quit line follows
  // the board's auto-complete option (on in route-demo's options, "a").
  dir_.write("work/route demo/route-demo.do", "smart_route\n");
  {
    PCBEditDoFileCommand command(&canvas_);
    command.Execute();
  }
  runs = argv.WaitForRuns(2);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(dir_.read("work/route demo/route-demo.do"), "smart_route\nquit\n");
}

}  // namespace autorouter_file_commands_test
