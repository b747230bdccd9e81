// The board window's Reports command: a fresh run offers only "View
// Results" and hands "Setup..." the command's bill of materials; Cancel
// writes nothing; the ticked reports are written beside the board in the
// command's order (the footprint statistics after the statistics, though
// the dialog shows them higher); one that cannot be written loses its tick and is neither
// listed nor shown, while every written one is shown (here without a text
// editor, so each showing is one "no text editor" box).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/board_reports_command.h"
#include "board/commands/tests/packaging_support.h"
#include "board/model/pcb_design.h"
#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "platform/framework/app.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace board_reports_command_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

// Which boxes the dialog is answered with.
struct Ticks {
  int bom = 0, statistics = 0, testpoints = 0, rules = 0, view = 0, print = 0, footprints = 0;
};

class BoardReportsCommandTest : public ::testing::Test {
 protected:
  BoardReportsCommandTest() : canvas_(&design_, &window_) {
    saved_ = g_inkvaretCmd.m_value;
    g_inkvaretCmd.Set("");
    td::ClearMessageBoxLog();
    dir_.write("work/board.tza", "");
    design_.SetName(dir_.win("work/board.tza").c_str());
  }
  ~BoardReportsCommandTest() override {
    g_inkvaretCmd.Set(saved_.c_str());
    g_inkvaretCmd.m_changed = 0;
  }
  void ThenReports(const Ticks& ticks, int button = 1) {
    window_.Then(kBoardReportsTemplate, [=](CDialogRecord* r) {
      auto* choices = dynamic_cast<PCBReportChoices*>(r);
      EXPECT_NE(choices, nullptr);
      if (choices == nullptr) return 2;
      // What every run offers.
      EXPECT_EQ(choices->viewResults, 1);
      EXPECT_EQ(choices->statistics + choices->billOfMaterials + choices->printResults, 0);
      EXPECT_NE(choices->bomReport, nullptr);
      choices->billOfMaterials = ticks.bom;
      choices->statistics = ticks.statistics;
      choices->testpoints = ticks.testpoints;
      choices->autorouterRules = ticks.rules;
      choices->footprintStatistics = ticks.footprints;
      choices->viewResults = ticks.view;
      choices->printResults = ticks.print;
      return button;
    });
  }
  std::vector<std::string> WorkFiles() const { return packaging_test::FolderFiles(dir_.host("work")); }
  int BoxesSaying(const std::string& part) const {
    int count = 0;
    for (const std::string& line : td::MessageBoxLog()) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  // The first two lines of a written report: its title and its own path.
  std::string Head(const std::string& file) const {
    const std::string text = dir_.read("work/" + file);
    const std::size_t second = text.find('\n', text.find('\n') + 1);
    return text.substr(0, second + 1);
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  std::string saved_;
};

TEST_F(BoardReportsCommandTest, CancelWritesNothing) {
  ThenReports({1, 1, 1, 1, 1}, 2);
  PCBReportsCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(command.WrittenPaths().empty());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"board.tza"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(BoardReportsCommandTest, TheTickedReportsAreWrittenInTheCommandsOrderBesideTheBoard) {
  ThenReports({1, 1, 1, 1, 0, 0, 1});
  PCBReportsCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.WrittenPaths(),
            (std::vector<std::string>{dir_.win("work/board.bom"), dir_.win("work/board.sta"), dir_.win("work/board.fpr"),
                                      dir_.win("work/board.tpt"), dir_.win("work/board.rul")}));
  // Nothing else is left beside the board.
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"board.bom", "board.fpr", "board.rul", "board.sta", "board.tpt",
                                                   "board.tza"}));
  EXPECT_EQ(Head("board.fpr"), "Footprint Statistics\n" + dir_.win("work/board.fpr") + "\n");
  EXPECT_EQ(Head("board.sta"), "Design Statistics\n" + dir_.win("work/board.sta") + "\n");
  EXPECT_EQ(Head("board.tpt"), "Testpoints\n" + dir_.win("work/board.tpt") + "\n");
  EXPECT_EQ(Head("board.rul"), "Autorouting Rules\n" + dir_.win("work/board.rul") + "\n");
  EXPECT_NE(dir_.read("work/board.rul").find("\n[General routing rules]\n"), std::string::npos);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(BoardReportsCommandTest, AReportThatCannotBeWrittenLosesItsTickAndIsNotShown) {
  // A folder in the statistics file's place.
  std::filesystem::create_directory(dir_.host("work/board.sta"));
  ThenReports({0, 1, 1, 0, 1});
  PCBReportsCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.Choices().statistics, 0);
  EXPECT_EQ(command.Choices().testpoints, 1);
  EXPECT_EQ(command.WrittenPaths(), (std::vector<std::string>{dir_.win("work/board.tpt")}));
  EXPECT_EQ(BoxesSaying("Unable to open file " + dir_.win("work/board.sta")), 1);
  // Shown: the testpoints only.
  EXPECT_EQ(BoxesSaying("no text editor is specified"), 1);
}

// A bill of materials that cannot be written (a folder in its place) is
// neither listed nor shown, though View Results is ticked; the testpoints
// written beside it are.
TEST_F(BoardReportsCommandTest, ABillOfMaterialsThatCannotBeWrittenIsNotShown) {
  std::filesystem::create_directory(dir_.host("work/board.bom"));
  ThenReports({1, 0, 1, 0, 1});
  PCBReportsCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.Choices().billOfMaterials, 0);
  EXPECT_EQ(command.WrittenPaths(), (std::vector<std::string>{dir_.win("work/board.tpt")}));
  // Shown: the testpoints only.
  EXPECT_EQ(BoxesSaying("no text editor is specified"), 1);
}

// The temporary netlist cannot be written (files may not grow past 16
// bytes): the bill of materials is not prepared, which the message list is
// told (10749), and its viewer comes forward.
TEST_F(BoardReportsCommandTest, ABillOfMaterialsThatCannotBePreparedIsToldAndTheViewerComesForward) {
  packaging_test::KeptReports list;
  ThenReports({1});
  PCBReportsCommand command(&canvas_);
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(16, [&] { command.Execute(); }));
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.Choices().billOfMaterials, 0);
  EXPECT_TRUE(command.WrittenPaths().empty());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"board.tza"}));
  ASSERT_FALSE(list.texts.empty());
  EXPECT_EQ(list.texts.back(), "An error occured while preparing BOM Report ");
  EXPECT_EQ(list.raised, 1);
}

// The bill of materials of examples/boards/tiny.tza, whose two parts are
// RES R1 and R2: read from the board's own netlist, it names the board and
// lists both parts.
TEST_F(BoardReportsCommandTest, TheBillOfMaterialsListsTheBoardsParts) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.tza", std::ios::binary);
  std::ostringstream board;
  board << in.rdbuf();
  dir_.write("work/board.tza", board.str());
  ASSERT_EQ(design_.GetBoardFile().OpenRead(dir_.win("work/board.tza").c_str()), 0);
  ASSERT_EQ(design_.GetBoardFile().Import(&canvas_), 0);
  design_.GetBoardFile().Close();
  ThenReports({1, 0, 0, 0, 0});
  PCBReportsCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.WrittenPaths(), (std::vector<std::string>{dir_.win("work/board.bom")}));
  const std::string bom = dir_.read("work/board.bom");
  EXPECT_EQ(bom.rfind("Bill of Materials\n" + dir_.win("work/board.tza") + "\n", 0), 0u) << bom;
  // Below the date (the heading lines name the board's path).
  const std::string body = bom.substr(bom.find("\n\n"));
  for (const char* part : {"R1", "R2", "RES"}) EXPECT_NE(body.find(part), std::string::npos) << part << "\n" << bom;
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Print Results prints every written report on the application's
// (virtual PDF) printer: the bill of materials under its own title, a
// board report untitled, its first printed word the report's title.
TEST_F(BoardReportsCommandTest, PrintResultsPrintsEachWrittenReport) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  ASSERT_EQ(::mkdir(dir_.host("print").c_str(), 0755), 0);
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  CWinApp app("Tornvik");
  const PrinterDefaultsSource previous = SetPrinterDefaultsSource(FramePrinterDefaults);
  ThenReports({1, 0, 1, 0, 0, 1});
  PCBReportsCommand command(&canvas_);
  command.Execute();
  SetPrinterDefaultsSource(previous);
  unsetenv("KSTV_PRINT_DIR");
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(packaging_test::FolderFiles(dir_.host("print")),
            (std::vector<std::string>{"Bill of Materials Report.pdf", "Kestrava Text File.pdf"}));
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", dir_.host("print/Kestrava Text File.pdf"), "-"}, &text), 0);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Testpoints");
}

}  // namespace board_reports_command_test
