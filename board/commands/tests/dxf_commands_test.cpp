// Export DXF as the board window runs it, on a copy of
// examples/boards/cam-demo.tza: the options and the file dialog answered by
// a script; Cancel in either writes nothing and says nothing; a written
// file is the drawing of the layers chosen in the unit chosen; the layers
// are shown as before; a file that cannot be made is told with its path.
#include "board/commands/dxf_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/commands/tests/packaging_support.h"
#include "board/commands/tests/support/footprint_window.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/output/dxf_device.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace dxf_commands_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

class ExportDxf : public ::testing::Test {
 protected:
  ExportDxf() : canvas_(&design_, &window_) {
    td::ClearMessageBoxLog();
    std::filesystem::create_directories(dir_.host("work"));
    std::filesystem::copy_file(kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza",
                               dir_.host("work/cam-demo.tza"));
    design_.SetLayerTable(&table_);
    PCBItemContext ctx;
    ctx.layers = &table_;
    ctx.design = &design_;
    ctx.canvas = &canvas_;
    CManagedFile in(CPathName(dir_.win("work/cam-demo.tza").c_str()), "rb");
    EXPECT_EQ(design_.ReadBoardFile(&ctx, &in), 0);
    in.Close();
    design_.SetName(dir_.win("work/cam-demo.tza").c_str());
    canvas_.layerTable = &table_;
    canvas_.RebuildItems();
  }
  // The options answered with button; OK keeps the layers whose names
  // are in names (all when empty) and sets the scale.
  void ThenOptions(int button, double scale = 1.0, std::vector<std::string> names = {}) {
    window_.Then(kDxfOutputOptionsTemplate, [=, this](CDialogRecord* r) {
      auto* options = dynamic_cast<DxfOutputOptionsRecord*>(r);
      EXPECT_NE(options, nullptr);
      if (options == nullptr) return 2;
      // Every layer of the table is offered, in its order.
      offered_ = static_cast<int>(options->layers.size());
      EXPECT_EQ(options->writer != nullptr ? options->writer->design : nullptr, &design_);
      if (button != 1) return button;
      if (!names.empty()) {
        std::vector<PCBLayer*> kept;
        for (const std::string& name : names) kept.push_back(table_.FindByName(name.c_str(), 0));
        options->layers = kept;
      }
      options->writer->dxfScale = scale;
      return 1;
    });
  }
  // Which layers are shown, in table order.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int i = 0; i < table_.GetListCount(); ++i) shown.push_back(table_.GetListAt(i)->TestFlag(PCB_LFLAG_DISPLAYED));
    return shown;
  }
  std::vector<std::string> WorkFiles() const { return packaging_test::FolderFiles(dir_.host("work")); }

  kstv::testing::TestDir dir_;
  footprint_window::KeptReports reports_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  int offered_ = 0;
};

// Cancel in the options, or in the file dialog after OK: no file, no
// message, no box, the layers as they were.
TEST_F(ExportDxf, CancelInEitherDialogWritesNothing) {
  const std::vector<int> before = Shown();
  ThenOptions(2);
  ThenOptions(1);
  window_.ThenFile(kDxfFileKind, kExportDxfTitle, kFileChoiceSave, "");
  for (int run = 0; run < 2; ++run) {
    PCBDxfOutputCommand command(&canvas_);
    command.Execute();
    EXPECT_TRUE(command.WrittenPath().empty());
  }
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(offered_, table_.GetListCount());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
  EXPECT_TRUE(reports_.Texts().empty());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Shown(), before);
}

// Component and Solder chosen in millimetres (25.4 DXF units per inch): the file
// dialog proposes the board's name with ".dxf"; the prompt is shown under
// the wait cursor and cleared after; only those two layers are in the
// drawing's layer table; the layers shown at the start (two of them
// hidden first) are the ones shown at the end.
TEST_F(ExportDxf, TheChosenLayersAreWrittenAndTheDisplayComesBack) {
  table_.GetListAt(1)->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  table_.GetListAt(3)->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  const std::vector<int> before = Shown();
  ThenOptions(1, 25.4, {"Component", "Solder"});
  std::string proposed;
  window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
    auto* choice = static_cast<CFileChoiceRecord*>(r);
    EXPECT_EQ(choice->kind, 6);
    EXPECT_EQ(choice->titleId, 32239);
    EXPECT_EQ(choice->mode, kFileChoiceSave);
    proposed = choice->path;
    choice->path = dir_.win("work/out.dxf");
    return 1;
  });
  PCBDxfOutputCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(proposed, dir_.win("work/cam-demo.dxf"));
  EXPECT_EQ(command.WrittenPath(), dir_.win("work/out.dxf"));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza", "out.dxf"}));
  const std::string text = dir_.read("work/out.dxf");
  // The table holds the two layers (their numbers in cam-demo's stack
  // and their names), and nothing is drawn on the board outline.
  const std::size_t table = text.find("  0\nTABLE\n  2\nLAYER\n 70\n2\n");
  EXPECT_NE(table, std::string::npos);
  const std::string top = PCBDxfDevice::LayerName(table_.FindByName("Component", 0));
  const std::string bottom = PCBDxfDevice::LayerName(table_.FindByName("Solder", 0));
  EXPECT_NE(text.find("  8\n" + top + "\n"), std::string::npos);
  EXPECT_NE(text.find("  8\n" + bottom + "\n"), std::string::npos);
  EXPECT_EQ(text.find("  8\n" + PCBDxfDevice::LayerName(table_.GetBoardOutline()) + "\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 9), "  0\nEOF\n\x1a");
  // What the writer tells (cam-demo's pads with holes wider than the pad)
  // is all the message list has.
  for (const std::string& said : reports_.Texts()) EXPECT_EQ(said.rfind("DXF output: ", 0), 0u) << said;
  EXPECT_NE(std::find(window_.status.begin(), window_.status.end(), "Writing selected layers to DXF file..."),
            window_.status.end());
  EXPECT_EQ(window_.status.back(), "");
  ASSERT_GE(window_.cursors.size(), 2u);
  EXPECT_EQ(window_.cursors[window_.cursors.size() - 2], PCB_CURSOR_HOURGLASS);
  EXPECT_EQ(window_.cursors.back(), PCB_CURSOR_ARROW);
  EXPECT_EQ(Shown(), before);
}

// A file in a folder that is not there: 805 with the path to the message
// list, nothing left anywhere, the prompt cleared.
TEST_F(ExportDxf, AFileThatCannotBeMadeIsToldWithItsPath) {
  ThenOptions(1);
  const std::string path = dir_.win("work/missing/out.dxf");
  window_.ThenFile(kDxfFileKind, kExportDxfTitle, kFileChoiceSave, path);
  PCBDxfOutputCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(command.WrittenPath().empty());
  EXPECT_EQ(reports_.Texts(), (std::vector<std::string>{"Cannot open file:  " + path}));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
  EXPECT_EQ(window_.status.back(), "");
}

// The disk fills half-way (a file size limit below the drawing's size): 801
// with the path to the message list, the file that stood there before
// untouched and nothing else left beside it.
TEST_F(ExportDxf, AWriteThatFailsIsToldWithItsPathAndKeepsTheOldFile) {
  ThenOptions(1);
  const std::string path = dir_.win("work/out.dxf");
  dir_.write("work/out.dxf", "old\n");
  window_.ThenFile(kDxfFileKind, kExportDxfTitle, kFileChoiceSave, path);
  PCBDxfOutputCommand command(&canvas_);
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(4096, [&] { command.Execute(); }));
  EXPECT_TRUE(command.WrittenPath().empty());
  const std::vector<std::string> said = reports_.Texts();
  EXPECT_NE(std::find(said.begin(), said.end(), "Unable to write to disk:  check if disk is full " + path), said.end());
  EXPECT_EQ(dir_.read("work/out.dxf"), "old\n");
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza", "out.dxf"}));
  EXPECT_EQ(window_.status.back(), "");
}

}  // namespace dxf_commands_test
