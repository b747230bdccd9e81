// "QDT: Read Ro&utes" and "QDT: Edit &Do File..." on examples/boards/
// route-demo.tza copied into a folder with a blank in its name: the routes
// of the hand-written route-demo.rte (GND: (1, 1)-(2, 1), 0.01 inch on
// "Component", a VIA1 via) come in as one step that one Undo takes back,
// a do-file holding a rule line gives 10295 with the route file's path
// while the routes stay read, a missing route file gives 805 and changes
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
