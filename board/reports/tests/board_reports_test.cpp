// The reports' pieces: cells and paths, the rule-check rows, the reports of
// ready lines and the testpoint listing of a board read from its file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/board_settings.h"
#include "board/model/drc_error.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/layer_table.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_query.h"
#include "board/model/pin.h"
#include "board/reports/board_reports.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/ptrlist.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace board_reports_test {

TEST(BoardReports, CellsArePaddedAndCutAndPathsTakeTheReportsExtension) {
  const struct {
    const char* text;
    std::size_t width;
    const char* cell;
  } cells[] = {{"LONGREF99", 7, "LONGREF"}, {"U1", 7, "U1     "}, {"", 3, "   "}, {"ABC", 3, "ABC"}};
  for (const auto& c : cells) EXPECT_EQ(ReportCell(c.text, c.width), c.cell) << c.text;
  const struct {
    const char* board;
    const char* path;
  } paths[] = {{"/a/b.tza", "/a/b.sta"}, {"/a.b/c", "/a.b/c.sta"}, {"x.y.tza", "x.y.sta"}, {"", ""}};
  for (const auto& p : paths) EXPECT_EQ(ReportPathFor(p.board, ".sta"), p.path) << p.board;
}

// Errors of the kinds given at the places given (the list owns them).
void AddErrors(CPtrDList* list, const std::vector<std::pair<int, double>>& errors) {
  DRCErrorIter walk(list);
  for (const auto& [type, x] : errors) {
    auto* error = new PCBDrcError;
    error->type = type;
    error->x = x;
    error->y = 1.0;
    walk.Append(error);
  }
}

int RowCount(const std::string& rows) {
  int count = 0;
  for (char c : rows) count += c == '\n' ? 1 : 0;
  return count;
}

TEST(BoardReports, ARepeatedRuleCheckErrorIsOneRowUnlessAnotherComesBetween) {
  const struct {
    std::vector<std::pair<int, double>> errors;
    int rows;
  } cases[] = {
      {{{1, 0.5}, {1, 0.5}}, 1},            // the same error twice
      {{{1, 0.5}, {2, 0.5}, {1, 0.5}}, 3},  // separated by another
      {{{1, 0.5}, {1, 0.7}}, 2},            // the same kind elsewhere
  };
  for (const auto& c : cases) {
    CPtrDList list;
    AddErrors(&list, c.errors);
    const std::string rows = DrcReportRows(&list);
    EXPECT_EQ(RowCount(rows), c.rows) << rows;
    EXPECT_EQ(rows.substr(0, 5), "1    ");
    DRCErrorIter(&list).DeleteAll();
  }
}

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    KernelSetFakeTime(1798761600);
    design_.SetLayerTable(&table_);
    canvas_.design = &design_;
    ctx_.layers = &table_;
    ctx_.design = &design_;
    ctx_.canvas = &canvas_;
  }
  void TearDown() override { KernelClearFakeTime(); }

  // design_ read from text, named as the board file dir_/work/board.tza.
  void Read(const std::string& text) {
    dir_.write("work/board.tza", text);
    const std::string path = dir_.host("work/board.tza");
    {
      CManagedFile in(CPathName(path.c_str()), "rb");
      ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    }
    design_.SetName(path.c_str());
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
};

std::string CamDemo() {
  std::string text;
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/cat", kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza"},
                                      &text, false),
            0);
  return text;
}

std::string CamDemoHeader() {
  const std::string text = CamDemo();
  return text.substr(0, text.find("*component"));
}

TEST_F(ReportFiles, ReadyLinesAreWrittenUnchangedAndTheListIsEmptiedEachRun) {
  Read(CamDemoHeader());
  const std::string heading = "Autorouting Rules\n" + dir_.host("work/board.rul") + "\nFri Jan  1 00:00:00 2027\n\n";
  std::vector<std::string> lines = {"rule width 50% of %d\n", "second\n"};
  std::string path;
  ASSERT_EQ(WriteRuleReport(&design_, &canvas_, &lines, &path), 0);
  EXPECT_EQ(path, dir_.host("work/board.rul"));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(dir_.read("work/board.rul"), heading + "rule width 50% of %d\nsecond\n");
  // A second run with nothing collected: the heading alone.
  ASSERT_EQ(WriteRuleReport(&design_, &canvas_, &lines, &path), 0);
  EXPECT_EQ(dir_.read("work/board.rul"), heading);
  // A design without a file writes nothing.
  PCBDesign unnamed;
  EXPECT_EQ(WriteRuleReport(&unnamed, &canvas_, &lines, &path), 1);
  EXPECT_EQ(path, "");
}

TEST_F(ReportFiles, ViewNeedsAWrittenFileAndANamedEditor) {
  Read(CamDemoHeader());
  const std::string saved = g_inkvaretCmd.m_value;
  g_inkvaretCmd.Set("");
  kstv::testdriver::ClearMessageBoxLog();
  PCBLineReport report(".rul", "Autorouting Rules\n");
  // Nothing written yet: nothing to open or print.
  EXPECT_EQ(report.View(&design_), 1);
  EXPECT_EQ(report.Print(), 0);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  ASSERT_EQ(report.Generate(&design_, &canvas_), 0);
  EXPECT_EQ(report.View(&design_), BOARD_MSG_NO_TEXT_EDITOR);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Can't open file because no text editor is specified."),
            std::string::npos);
  g_inkvaretCmd.Set(saved.c_str());
  g_inkvaretCmd.m_changed = 0;
}

TEST_F(ReportFiles, FootprintStatisticsAreEveryFootprintsLinesInTurn) {
  // The header's footprints TH4 and TH1 (in that order in the file), each
  // as it composes its lines, after the heading.
  Read(CamDemoHeader());
  std::string body;
  int footprints = 0;
  for (CPtrDListNode* node = design_.GetFootprints().GetHead(); node != nullptr; node = node->next, ++footprints) {
    std::vector<std::string> lines;
    static_cast<PCBFootprint*>(node->data)->Report(&ctx_, &lines);
    for (const std::string& line : lines) body += line;
  }
  ASSERT_EQ(footprints, 2);
  ASSERT_LT(body.find("Footprint: TH4\n"), body.find("Footprint: TH1\n"));
  ASSERT_NE(body.find("Footprint: TH1\n"), std::string::npos);
  std::string path;
  ASSERT_EQ(WriteFootprintReport(&design_, &canvas_, &path), 0);
  EXPECT_EQ(path, dir_.host("work/board.fpr"));
  EXPECT_EQ(dir_.read("work/board.fpr"),
            "Footprint Statistics\n" + dir_.host("work/board.fpr") + "\nFri Jan  1 00:00:00 2027\n\n" + body);
}

TEST_F(ReportFiles, SparseLayersCountFromOneAndPinsOnlyOfComponents) {
  // cam-demo: Component (top) and Solder (bottom) are its signal layers,
  // no net has fill, the keep-in box is 2.9 x 1.9. Only Solder comes after
  // the top layer: below any threshold above 0 it is sparse; a threshold of
  // 0 (the setting at 0, or no keep-in in the header alone) counts none.
  const struct {
    bool whole;
    double percent;
    int sparse;
    int pins;
  } cases[] = {{true, 80.0, 2, 6}, {true, 0.0, 1, 6}, {false, 80.0, 1, 0}};
  const double saved = g_qdtPlanePercent.m_value;
  for (const auto& c : cases) {
    kstv::testing::TestDir dir;
    dir.write("b.tza", c.whole ? CamDemo() : CamDemoHeader());
    PCBLayerTable table{0, 1};
    PCBDesign design;
    design.SetLayerTable(&table);
    PCBCanvas canvas;
    canvas.design = &design;
    PCBItemContext ctx;
    ctx.layers = &table;
    ctx.design = &design;
    ctx.canvas = &canvas;
    {
      CManagedFile in(CPathName(dir.host("b.tza").c_str()), "rb");
      ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    }
    g_qdtPlanePercent.m_value = c.percent;
    EXPECT_EQ(design.CountSparseLayers(&canvas), c.sparse) << c.whole << " " << c.percent;
    // U1's four pins and one each of J1 and J2.
    PCBItemQuery gathered;
    design.GatherItems(&gathered);
    EXPECT_EQ(design.CountGatheredPins(&gathered), c.pins) << c.whole;
  }
  g_qdtPlanePercent.m_value = saved;
}

TEST_F(ReportFiles, ViasBeforePinsAndAPinOfNoNetHasAnEmptyName) {
  // J9 (2.5, 1) and J8 (0.5, 0.5) belong to no net; GND's via at (1, 2) is
  // marked on both sides ("TB").
  Read(CamDemoHeader() +
       "*component TP1 TH1 J9 2.5 1 0 Component NONE\n@attribute REFDES=J9\n@attribute TYPE_NAME=TP1\n"
       "*component TP1 TH1 J8 0.5 0.5 0 Component NONE\n@attribute REFDES=J8\n@attribute TYPE_NAME=TP1\n"
       "*net GND\n@via Component Solder 1 2 VIA40 0 TB-\n");
  PCBNetTerminal* j9 = design_.FindComponentPin("J9", "1");
  PCBNetTerminal* j8 = design_.FindComponentPin("J8", "1");
  ASSERT_NE(j9, nullptr);
  ASSERT_NE(j8, nullptr);
  *j9->GetFlagWord() |= PCB_PAD_TESTPOINT_TOP;
  *j8->GetFlagWord() |= PCB_PAD_TESTPOINT_BOTTOM;
  std::vector<std::string> lines;
  design_.ListTestpoints(&lines);
  EXPECT_EQ(lines, (std::vector<std::string>{" net GND  \tvia 1.000000 2.000000 both\n",
                                             " net   \tpin 2.500000 1.000000 front\n",
                                             " net   \tpin 0.500000 0.500000 back\n"}));
}

}  // namespace board_reports_test

namespace aperture_report_test {

// The aperture report by itself: written beside the board file under its
// name with ".apr"; it keeps the definitions the design holds after the
// collection, one for each D code the report's rows name; a board that
// draws nothing says so; without a design, or with a folder where the
// file goes, nothing is written (1, the latter told with its path).
class ApertureReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    design_.SetLayerTable(&table_);
    ctx_.layers = &table_;
    ctx_.design = &design_;
    canvas_.design = &design_;
    ctx_.canvas = &canvas_;
  }
  void Read(const std::string& text) {
    dir_.write("work/board.tza", text);
    CManagedFile in(CPathName(dir_.host("work/board.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    design_.SetName(dir_.host("work/board.tza").c_str());
  }
  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
};

TEST_F(ApertureReportFiles, TheReportLiesBesideTheBoardAndKeepsTheDefinitionsItsRowsName) {
  std::string board;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/cat", kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza"}, &board,
                                      false),
            0);
  Read(board);
  PCBApertureReport report;
  EXPECT_EQ(report.GetApertures().GetCount(), 0);
  ASSERT_EQ(report.Collect(&design_), 0);
  EXPECT_EQ(report.GetPath(), dir_.host("work/board.apr"));
  const std::string text = dir_.read("work/board.apr");
  EXPECT_EQ(text.rfind("Aperture Information\n" + dir_.host("work/board.apr") + "\n", 0), 0u) << text;
  // The D codes of the rows, each once, are the kept definitions'.
  std::set<int> named;
  for (std::size_t at = 0; (at = text.find(" D", at)) != std::string::npos; ++at)
    if (std::isdigit(static_cast<unsigned char>(text[at + 2])) != 0) named.insert(std::atoi(text.c_str() + at + 2));
  std::set<int> kept;
  for (int i = 0; i < report.GetApertures().GetCount(); ++i) kept.insert(report.GetApertures().GetAt(i)->GetDCode());
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(named, kept);
}

TEST_F(ApertureReportFiles, ABoardWithoutAperturesSaysSoAndFailuresWriteNothing) {
  Read("*Trazelon ASCII File Version 6.2 - Format 1.0\n");
  PCBApertureReport report;
  ASSERT_EQ(report.Collect(&design_), 0);
  const std::string text = dir_.read("work/board.apr");
  EXPECT_EQ(text.substr(text.size() - 35), "\nNo aperture information was found\n") << text;
  EXPECT_EQ(report.GetApertures().GetCount(), 0);

  EXPECT_EQ(PCBApertureReport().Collect(nullptr), 1);
  std::filesystem::remove(dir_.host("work/board.apr"));
  std::filesystem::create_directory(dir_.host("work/board.apr"));
  EXPECT_EQ(PCBApertureReport().Collect(&design_), 1);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Unable to open file " + dir_.host("work/board.apr")),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
}

}  // namespace aperture_report_test
