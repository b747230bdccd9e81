// The drill tool table's own rules and the "*drill" record: which tools
// the table takes, the symbols it gives them, the recount's purge, the
// orders it sorts in, and the record's line read and written (expected
// lines and fields worked out by hand from the record's format), inside a
// whole board file too.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/board_file.h"
#include "board/model/drill_tools.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace drill_tool_table_test {

PCBDrillTool* Tool(std::int32_t tCode, double diameter, const char* symbol = nullptr) {
  auto* tool = new PCBDrillTool(diameter);
  tool->tCode = tCode;
  tool->SetSymbol(symbol);
  return tool;
}

std::string Symbol(const PCBDrillTool* tool) { return tool->GetSymbol() != nullptr ? tool->GetSymbol() : "(none)"; }

TEST(DrillToolTable, AddToolRefusesWhatNoFileCouldDrill) {
  PCBDrillToolTable table;
  PCBDrillTool* first = Tool(1, 0.03);
  ASSERT_EQ(table.AddTool(first), 0);
  struct Case {
    std::int32_t tCode;
    double diameter;
  };
  // T code 0 or less, diameter 0 or less, the T code of another tool.
  for (const Case& c : {Case{0, 0.03}, Case{-2, 0.03}, Case{2, 0.0}, Case{2, -0.01}, Case{1, 0.04}}) {
    std::unique_ptr<PCBDrillTool> refused(Tool(c.tCode, c.diameter));
    EXPECT_EQ(table.AddTool(refused.get()), 1) << c.tCode << " " << c.diameter;
  }
  EXPECT_EQ(table.AddTool(nullptr), 1);
  // The same tool again is no second entry.
  EXPECT_EQ(table.AddTool(first), 0);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.FindByTCode(1), first);
  EXPECT_EQ(table.FindByTCode(2), nullptr);
  EXPECT_EQ(table.FindBySymbol("A"), first);
  EXPECT_EQ(table.FindBySymbol("a"), nullptr);
  EXPECT_EQ(table.FindBySymbol(nullptr), nullptr);
}

TEST(DrillToolTable, EveryToolTakenGetsASymbolNoOtherHas) {
  PCBDrillToolTable table;
  // Without a symbol: "A", then stepped; a symbol of its own is kept when
  // free and stepped when taken; "+..." taken starts again at "A".
  struct Case {
    const char* symbol;
    const char* given;
  };
  const Case cases[] = {{nullptr, "A"}, {nullptr, "B"}, {"X9", "X9"}, {"X9", "X10"}, {"Az", "Az"},
                        {"Az", "Aaa"}, {"+", "+"},   {"+", "C"},    {"#", "#"},    {"#", "#1"}};
  std::int32_t code = 1;
  for (const Case& c : cases) {
    PCBDrillTool* tool = Tool(code, 0.01 * code, c.symbol);
    ++code;
    ASSERT_EQ(table.AddTool(tool), 0);
    EXPECT_EQ(Symbol(tool), c.given) << (c.symbol != nullptr ? c.symbol : "(none)");
  }
  // With the plus flag a tool without a symbol starts from "+", which is
  // taken: "A", "B", "C" are too, so "D".
  PCBDrillTool loose(0.5);
  table.MakeUniqueSymbol(&loose, 1);
  EXPECT_EQ(Symbol(&loose), "D");
}

TEST(DrillToolTable, APurgeKeepsTheDefinedToolsWithoutTheirCounts) {
  PCBDrillToolTable table;
  table.CountHole(0.03, 1, 1, 4);
  table.CountHole(0.04, 0, 1, 2);
  table.CountHole(0.05, 0, 1, 4);
  table.GetAt(0)->tCode = 3;
  table.GetAt(0)->feed = 7;
  table.GetAt(0)->SetSymbol("Q");
  table.GetAt(2)->tCode = 5;
  table.GetAt(2)->diameter = 0.0;
  ASSERT_TRUE(table.HasSeveralLayerPairs());
  table.Purge();
  ASSERT_EQ(table.GetCount(), 1);
  const PCBDrillTool* kept = table.GetAt(0);
  EXPECT_EQ(kept->tCode, 3);
  EXPECT_EQ(kept->feed, 7);
  EXPECT_EQ(Symbol(kept), "Q");
  EXPECT_EQ(kept->hitCount, 0);
  EXPECT_EQ(kept->platedCount, 0);
  EXPECT_TRUE(kept->GetPairCounts().empty());
  EXPECT_TRUE(table.Pairs().empty());
  EXPECT_FALSE(table.HasSeveralLayerPairs());
}

TEST(DrillToolTable, SortsByCodeDiameterOrHitsEitherWay) {
  PCBDrillToolTable table;
  // (T code, diameter, hits): the expected orders by hand from the keys
  // and, for equal keys, the diameter.
  struct Row {
    std::int32_t tCode;
    double diameter;
    int hits;
  };
  for (const Row& r : {Row{2, 0.05, 1}, Row{1, 0.04, 3}, Row{2, 0.03, 1}, Row{3, 0.06, 2}}) {
    PCBDrillTool* tool = Tool(r.tCode, r.diameter);
    tool->hitCount = r.hits;
    table.Append(tool);
  }
  auto diameters = [&] {
    std::vector<double> out;
    for (int i = 0; i < table.GetCount(); ++i) out.push_back(table.GetAt(i)->diameter);
    return out;
  };
  table.Sort(PCB_DRILL_BY_TCODE, 0);
  EXPECT_EQ(diameters(), (std::vector<double>{0.04, 0.03, 0.05, 0.06}));
  table.Sort(PCB_DRILL_BY_TCODE, 1);
  EXPECT_EQ(diameters(), (std::vector<double>{0.06, 0.05, 0.03, 0.04}));
  table.Sort(PCB_DRILL_BY_DIAMETER, 0);
  EXPECT_EQ(diameters(), (std::vector<double>{0.03, 0.04, 0.05, 0.06}));
  table.Sort(PCB_DRILL_BY_DIAMETER, 1);
  EXPECT_EQ(diameters(), (std::vector<double>{0.06, 0.05, 0.04, 0.03}));
  table.Sort(PCB_DRILL_BY_HITS, 0);
  EXPECT_EQ(diameters(), (std::vector<double>{0.03, 0.05, 0.06, 0.04}));
  table.Sort(PCB_DRILL_BY_HITS, 1);
  EXPECT_EQ(diameters(), (std::vector<double>{0.04, 0.06, 0.05, 0.03}));
}

TEST(DrillToolRecord, WrittenLinesByHand) {
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("out.txt").c_str()), "wb");
    std::unique_ptr<PCBDrillTool> tools[] = {
        std::unique_ptr<PCBDrillTool>(Tool(1, 0.035, "A")), std::unique_ptr<PCBDrillTool>(Tool(12, 0.125)),
        // A symbol without a T code is written; neither, or no diameter, is not.
        std::unique_ptr<PCBDrillTool>(Tool(0, 0.02, "+")), std::unique_ptr<PCBDrillTool>(Tool(0, 0.02)),
        std::unique_ptr<PCBDrillTool>(Tool(4, 0.0, "Z"))};
    tools[1]->feed = 60;
    tools[1]->speed = 30000;
    for (const auto& tool : tools) EXPECT_EQ(tool->WriteRecord(&out), 0);
  }
  EXPECT_EQ(dir.read("out.txt"), "*drill 1 0.035 0 0 A\n*drill 12 0.125 60 30000\n*drill 0 0.02 0 0 +\n");
  // A full device refuses the line.
  CManagedFile full(CPathName("/dev/full"), "wb");
  std::unique_ptr<PCBDrillTool> tool(Tool(1, 0.035));
  EXPECT_NE(tool->WriteRecord(&full) | full.Flush(), 0);
}

TEST(DrillToolRecord, ReadFieldsAndErrorsByHand) {
  struct Case {
    const char* line;
    int status;
    std::int32_t tCode;
    double diameter;
    std::int32_t feed, speed;
    const char* symbol;
  };
  const Case cases[] = {
      {"*drill 1 0.035 0 0 A", 0, 1, 0.035, 0, 0, "A"},
      {"*drill 12 0.125 60 30000", 0, 12, 0.125, 60, 30000, "(none)"},
      {"*DRILL 0 0.02 -5 -1 +", 0, 0, 0.02, 0, 0, "+"},
      {"*drill -1 0.02 0 0", 10276, -1, 0.02, 0, 0, "(none)"},
      {"*drill 2 0 0 0", 10276, 2, 0.0, 0, 0, "(none)"},
      {"*drill 2 -0.01 0 0", 10276, 2, -0.01, 0, 0, "(none)"},
      {"*drill x 0.02 0 0", 10276, 0, 0.02, 0, 0, "(none)"},
      {"*drill 2 0.02 1.5 0", 10276, 2, 0.02, 0, 0, "(none)"},
      {"*drill 1 0.03", 10258, 1, 0.03, 0, 0, "(none)"},
      {"*drill", 10258, 0, -1.0, 0, 0, "(none)"},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    dir.write("in.txt", std::string(c.line) + "\nnext line\n");
    CManagedFile in(CPathName(dir.win("in.txt").c_str()), "rb");
    char line[1024];
    ASSERT_NE(in.ReadLine(line, sizeof line), nullptr);
    PCBDrillTool tool;
    int status = -1;
    char* next = tool.ReadRecord(&in, line, sizeof line, &status);
    ASSERT_NE(next, nullptr) << c.line;
    EXPECT_STREQ(next, "next line") << c.line;
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_EQ(reports.client.Texts().size(), c.status != 0 ? 1u : 0u) << c.line;
    if (c.status == 0) {
      EXPECT_EQ(tool.tCode, c.tCode) << c.line;
      EXPECT_EQ(tool.diameter, c.diameter) << c.line;
      EXPECT_EQ(tool.feed, c.feed) << c.line;
      EXPECT_EQ(tool.speed, c.speed) << c.line;
      EXPECT_EQ(Symbol(&tool), c.symbol) << c.line;
    }
  }
}

// A canvas and a context on a design, as the board file reader and writer
// take them.
struct DesignContext {
  explicit DesignContext(PCBDesign* design) {
    canvas.design = design;
    ctx.design = design;
    ctx.layers = design->GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// Reads text as a board file into design: the reader's answer.
int ReadBoard(PCBDesign* design, const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("in.tza", text);
  DesignContext on(design);
  CManagedFile in(CPathName(dir.win("in.tza").c_str()), "rb");
  return design->ReadBoardFile(&on.ctx, &in);
}

TEST(DrillToolRecord, ABoardFileReadsItsToolsIntoTheTableAndWritesThemBack) {
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  PCBDesign design;
  // The second T code 1 is refused; the tool without a symbol gets the
  // first free one, B (A is taken by the first).
  ASSERT_EQ(ReadBoard(&design, dir,
                      "*Trazelon ASCII File Version 6.2 - Format 1.0\n*drill 1 0.035 0 0 A\n*drill 1 0.04 0 0\n"
                      "*drill 2 0.0465 10 20\n*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"),
            0);
  EXPECT_TRUE(reports.client.Texts().empty());
  PCBDrillToolTable* drills = design.GetDrillList();
  ASSERT_EQ(drills->GetCount(), 2);
  EXPECT_EQ(drills->GetAt(1)->tCode, 2);
  EXPECT_EQ(Symbol(drills->GetAt(1)), "B");
  {
    DesignContext on(&design);
    CManagedFile out(CPathName(dir.win("out.tza").c_str()), "wb");
    ASSERT_EQ(design.WriteBoardFile(&on.ctx, &out), 0);
  }
  const std::string written = dir.read("out.tza");
  EXPECT_NE(written.find("*drill 1 0.035 0 0 A\n*drill 2 0.0465 10 20 B\n*DRC"), std::string::npos) << written;

  // A faulty line fails the read (so that no resave loses it) and the
  // tools after it still come in.
  PCBDesign faulty;
  EXPECT_NE(ReadBoard(&faulty, dir,
                      "*Trazelon ASCII File Version 6.2 - Format 1.0\n*drill 1 -0.03 0 0\n*drill 3 0.03 0 0\n"),
            0);
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_NE(reports.client.Texts()[0].find("Data out of range"), std::string::npos) << reports.client.Texts()[0];
  ASSERT_EQ(faulty.GetDrillList()->GetCount(), 1);
  EXPECT_EQ(faulty.GetDrillList()->GetAt(0)->tCode, 3);
}

}  // namespace drill_tool_table_test
