// Import DXF as the board window runs it: the file dialog and the layer
// assignment answered by a script, the drawing read from a real file, the
// items one edit step. The read-back of kstv-boardtool dxf's drawing of
// examples/boards/two-layer.tza is checked against the board's own lines.
#include "board/tools/dxf_import_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/output/dxf_reader_sections.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace dxf_import_tool_test {

// The texts the board reporter sends while the guard lives.
class SentTexts : public CMessageViewerClient {
 public:
  SentTexts() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
    m_previous = BoardDiagReporter().SetViewerClient(this);
  }
  ~SentTexts() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  int Starting(const std::string& begin) const {
    int n = 0;
    for (const std::string& t : texts) n += t.rfind(begin, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

// The dialogs: the file dialog answers path (Cancel when empty); the layer
// assignment gives each DXF layer the board layer of its whole name, else
// of the part after its first underscore (as the DXF writer's "%02i_%s"
// names map back), else the fallback layer when one is set, and the unit.
class ScriptedDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (std::strcmp(templateName, CFileChoiceRecord::kTemplate) == 0) {
      auto* choice = static_cast<CFileChoiceRecord*>(record);
      kind = choice->kind;
      title = choice->titleId;
      if (path.empty()) return 2;
      choice->path = path;
      return 1;
    }
    if (std::strcmp(templateName, DxfLayerAssignRecord::kTemplate) == 0) {
      auto* assign = static_cast<DxfLayerAssignRecord*>(record);
      PCBLayerTable* table = assign->design->GetLayerTable();
      std::vector<std::string> names;
      for (const char* n = assign->layers->FirstName(); n != nullptr; n = assign->layers->NextName())
        names.push_back(n);
      for (const std::string& name : names) {
        PCBLayer* layer = table->FindByName(name.c_str(), 1);
        const std::size_t cut = name.find('_');
        if (layer == nullptr && cut != std::string::npos) layer = table->FindByName(name.c_str() + cut + 1, 1);
        if (layer == nullptr && !fallback.empty()) layer = table->FindByName(fallback.c_str(), 1);
        if (layer != nullptr) assign->layers->Set(name.c_str(), layer);
      }
      if (unit != 1.0) assign->import->SetUnit(unit);
      return 1;
    }
    return 2;
  }
  std::string path;
  // The board layer of every name matching none (empty: those stay out).
  std::string fallback;
  double unit = 1.0;
  int kind = 0;
  int title = 0;
  std::vector<std::string> asked;
};

class Window : public PCBToolHost {
 public:
  void SetStatusText(const char* text) override { prompts.push_back(text != nullptr ? text : ""); }
  CCommandDialogs* GetDialogs() override { return &dialogs; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  ScriptedDialogs dialogs;
  std::vector<std::string> prompts;
};

class ImportDxf : public ::testing::Test {
 protected:
  ImportDxf() : canvas(&design, &window) {}
  void SetUp() override { kstv::testdriver::ClearMessageBoxLog(); }

  // The items standing at the current edit level and below (the live
  // ones; an undone step's stay in the list above it).
  template <typename Kind>
  std::vector<Kind*> Live() {
    std::vector<Kind*> out;
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      if (item->GetEditLevel() > design.GetEditLevel()) continue;
      if (auto* kind = dynamic_cast<Kind*>(item)) out.push_back(kind);
    }
    return out;
  }
  long Run(const std::string& text) {
    dir.write("in.dxf", text);
    window.dialogs.path = dir.win("in.dxf");
    DxfImportTool tool(&canvas);
    tool.Execute();
    return tool.ItemsMade();
  }
  // A LINE on layer "SilkTop" (a layer of the default table).
  static std::string Line(double x) {
    return "0\nLINE\n8\nSilkTop\n10\n" + std::to_string(x) + "\n20\n0\n11\n" + std::to_string(x) + "\n21\n1\n";
  }

  SentTexts sent;
  PCBDesign design;
  Window window;
  PCBWindowCanvas canvas;
  kstv::testing::TestDir dir;
};

TEST_F(ImportDxf, TheDrawingIsOneStepThatOneUndoTakesBack) {
  const std::string text = "0\nSECTION\n2\nENTITIES\n" + Line(0) + Line(1) + Line(2) + "0\nENDSEC\n0\nEOF\n";
  const int before = design.GetEditLevel();
  EXPECT_EQ(Run(text), 3);
  EXPECT_EQ(window.dialogs.kind, 6);
  EXPECT_EQ(window.dialogs.title, 32238);
  EXPECT_EQ(window.dialogs.asked, (std::vector<std::string>{"FILECHOICE", "DLG_DXF_LAYER_CONTROL"}));
  EXPECT_EQ(design.GetEditLevel(), before + 1);
  ASSERT_EQ(Live<PCBGraphicLine>().size(), 3u);
  EXPECT_STREQ(Live<PCBGraphicLine>()[0]->layer->GetName(), "SilkTop");
  EXPECT_NE(std::find(window.prompts.begin(), window.prompts.end(), "Reading in entities from DXF file..."),
            window.prompts.end());
  canvas.Undo();
  EXPECT_EQ(design.GetEditLevel(), before);
  EXPECT_TRUE(Live<PCBGraphicLine>().empty());
  EXPECT_TRUE(sent.texts.empty());
}

// Cut inside its section or after its last section, a file without the
// EOF group is told 10338 (and 10355, in a box too, for the bytes ending
// where a group belongs; 10335 when a section was open); what it held
// comes in as one step that one Undo takes back.
TEST_F(ImportDxf, AFileWithoutItsEofGroupIsListedAndBoxedAndItsItemsKept) {
  const struct {
    std::string tail;
    int inSection;
  } cases[] = {{"", 1}, {"0\nENDSEC\n", 0}};
  for (const auto& c : cases) {
    sent.texts.clear();
    kstv::testdriver::ClearMessageBoxLog();
    const int before = design.GetEditLevel();
    EXPECT_EQ(Run("0\nSECTION\n2\nENTITIES\n" + Line(0) + Line(1) + c.tail), 2) << c.tail;
    EXPECT_EQ(sent.Starting("DXF file readin: group code 0, value EOF expected"), 1) << c.tail;
    EXPECT_EQ(sent.Starting("DXF input: Invalid DXF file."), 1);
    EXPECT_EQ(sent.Starting("DXF file readin: end of file (EOF) group encountered inside section  ENTITIES"),
              c.inSection);
    int boxed = 0;
    for (const std::string& box : kstv::testdriver::MessageBoxLog()) boxed += box.find("DXF input: Invalid DXF file.") != std::string::npos;
    EXPECT_EQ(boxed, 1);
    EXPECT_EQ(Live<PCBGraphicLine>().size(), 2u);
    EXPECT_EQ(design.GetEditLevel(), before + 1);
    canvas.Undo();
    EXPECT_TRUE(Live<PCBGraphicLine>().empty());
  }
}

// The malformed drawings of the DXF reader's fuzz corpus, through the
// command: each is no step or one, and one Undo leaves the board empty.
TEST_F(ImportDxf, EachMalformedDrawingOfTheCorpusIsAtMostOneStep) {
  std::vector<std::string> inputs;
  for (const auto& entry :
       std::filesystem::directory_iterator(kstv::testing::SourceDir() + "/board/output/tests/dxf_import_corpus"))
    inputs.push_back(entry.path().string());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 7u);
  window.dialogs.fallback = "SilkTop";
  int imported = 0;
  for (const std::string& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int before = design.GetEditLevel();
    const long made = Run(text);
    const int steps = design.GetEditLevel() - before;
    EXPECT_TRUE(steps == 0 || steps == 1) << input << ": " << steps;
    EXPECT_EQ(steps, made > 0 ? 1 : 0) << input;
    imported += steps;
    if (steps == 1) canvas.Undo();
    EXPECT_EQ(design.GetEditLevel(), before) << input;
    EXPECT_TRUE(Live<PCBItem>().empty()) << input;
  }
  // Some of them do bring items in: the undo is exercised.
  EXPECT_GT(imported, 0);
}

TEST_F(ImportDxf, CancelOrAnUnopenableFileChangesNothing) {
  const int before = design.GetEditLevel();
  window.dialogs.path.clear();
  DxfImportTool cancelled(&canvas);
  cancelled.Execute();
  EXPECT_EQ(window.dialogs.asked.size(), 1u);
  window.dialogs.path = dir.win("missing.dxf");
  DxfImportTool missing(&canvas);
  missing.Execute();
  ASSERT_EQ(sent.texts.size(), 1u);
  EXPECT_EQ(sent.texts[0], "Cannot open file:  " + dir.win("missing.dxf"));
  // A drawing whose layers the user left without destination: no step.
  const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nNOWHERE\n0\nENDSEC\n0\nEOF\n";
  EXPECT_EQ(Run(text), 0);
  EXPECT_EQ(design.GetEditLevel(), before);
  EXPECT_EQ(design.GetItems().GetCount(), 0);
}

// A drawing without entities changes nothing, not even the step the user
// could redo.
TEST_F(ImportDxf, ADrawingWithoutEntitiesLeavesTheRedoStep) {
  EXPECT_EQ(Run("0\nSECTION\n2\nENTITIES\n" + Line(0) + "0\nENDSEC\n0\nEOF\n"), 1);
  canvas.Undo();
  ASSERT_EQ(canvas.CanRedo(), 1);
  EXPECT_EQ(Run("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"), 0);
  EXPECT_EQ(canvas.CanRedo(), 1);
  canvas.Redo();
  EXPECT_EQ(Live<PCBGraphicLine>().size(), 1u);
}

TEST_F(ImportDxf, AUnitOfOneMillimetreDividesByTwentyFivePointFour) {
  window.dialogs.unit = 1.0 / 25.4;
  EXPECT_EQ(Run("0\nSECTION\n2\nENTITIES\n" + Line(50.8) + "0\nENDSEC\n0\nEOF\n"), 1);
  const auto lines = Live<PCBGraphicLine>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0]->x1, 2.0, 1e-12);
  EXPECT_NEAR(lines[0]->y2, 1.0 / 25.4, 1e-12);
}

// kstv-boardtool dxf writes the board outline layer as "01_BoardOutline"
// (its number in the stack, its name); read back into the same board, the
// name maps to BoardOutline and each line comes back as one of the board's
// four outline lines, ends and width 0.01 as the board file gives them.
TEST_F(ImportDxf, TheBoardToolsDrawingOfTwoLayerReadsBackAsTheBoardsLines) {
  const std::string board = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-boardtool", "dxf", board,
                                       "BoardOutline", dir.host("two-layer.dxf")},
                                      &out, true, 60000),
            0)
      << out;
  ASSERT_NE(dir.read("two-layer.dxf").find("01_BoardOutline"), std::string::npos);
  {
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    CManagedFile in(CPathName(board.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  }
  struct Line {
    double x1, y1, x2, y2, width;
  };
  std::vector<Line> own;
  for (PCBGraphicLine* l : Live<PCBGraphicLine>())
    if (std::strcmp(l->layer->GetName(), "BoardOutline") == 0) own.push_back({l->x1, l->y1, l->x2, l->y2, l->width});
  ASSERT_EQ(own.size(), 4u);
  const int level = design.GetEditLevel();
  window.dialogs.path = dir.win("two-layer.dxf");
  DxfImportTool tool(&canvas);
  tool.Execute();
  EXPECT_EQ(tool.ItemsMade(), 4);
  int matched = 0;
  for (PCBGraphicLine* l : Live<PCBGraphicLine>()) {
    if (l->GetEditLevel() <= level) continue;
    EXPECT_STREQ(l->layer->GetName(), "BoardOutline");
    for (const Line& o : own)
      if (std::fabs(l->x1 - o.x1) < 1e-9 && std::fabs(l->y1 - o.y1) < 1e-9 && std::fabs(l->x2 - o.x2) < 1e-9 &&
          std::fabs(l->y2 - o.y2) < 1e-9 && std::fabs(l->width - o.width) < 1e-9)
        ++matched;
  }
  EXPECT_EQ(matched, 4);
}

}  // namespace dxf_import_tool_test
