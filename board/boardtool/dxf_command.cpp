// kstv-boardtool dxf: chosen layers of a board written into one DXF file
// by the board window's Export DXF command, its two dialogs answered from
// the command line: the options with the layers in the order given (or
// every layer of the table in its order), the DXF unit, how rounded line
// ends and texts are written; the file dialog with the target. The file is
// written beside the target and takes its place only whole.
#include <cstring>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/dxf_commands.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/model/attribute_display.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/output/dxf_device.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"

namespace {

// The layers named in list (names separated by commas, each matched
// exactly as the options dialog matches its lines), or every layer for
// "all". False, with the name in *missing, when one names no layer.
bool ChosenLayers(const PCBLayerTable* table, const std::string& list, std::vector<PCBLayer*>* out,
                  std::string* missing) {
  if (list == "all") {
    for (int i = 0; i < table->GetListCount(); ++i) out->push_back(table->GetListAt(i));
    return true;
  }
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(at, end - at);
    PCBLayer* layer = table->FindByName(name.c_str(), 0);
    if (layer == nullptr) {
      *missing = name;
      return false;
    }
    out->push_back(layer);
    at = end + 1;
  }
  return true;
}

bool OneOf(const std::string& text, std::initializer_list<const char*> values) {
  for (const char* value : values)
    if (text == value) return true;
  return false;
}

}  // namespace

int RunDxf(const BoardToolArgs& args) {
  if (args.size() != 3 && args.size() != 6) return -1;
  double inchesPerUnit = 1.0;
  if (args.size() == 6) {
    inchesPerUnit = DxfUnitInches(args[3].c_str(), 1.0);
    if (!(inchesPerUnit > 0.0)) return -1;
    if (!OneOf(args[4], {"blocks", "separate", "none"}) || !OneOf(args[5], {"text", "lines"})) return -1;
    g_dxfLineEnds.Set(args[4].c_str());
    g_dxfTextOut.Set(args[5].c_str());
  }
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  std::vector<PCBLayer*> layers;
  std::string missing;
  if (!ChosenLayers(&board.table, args[1], &layers, &missing)) return BoardToolFail(BOARD_MSG_DISPLAY_NO_LAYER, missing);
  // The prompt goes to standard error, out of the way of what the tool
  // prints.
  BoardToolWindow window(stderr);
  const double scale = 1.0 / inchesPerUnit;
  window.Answer(DxfOutputOptionsRecord::kTemplate, [&](CDialogRecord* record) {
    auto* options = dynamic_cast<DxfOutputOptionsRecord*>(record);
    if (options == nullptr) return IDCANCEL;
    options->layers = layers;
    if (options->writer != nullptr) options->writer->dxfScale = scale;
    return IDOK;
  });
  const std::string target = args[2];
  window.Answer(CFileChoiceRecord::kTemplate, [&](CDialogRecord* record) {
    auto* file = dynamic_cast<CFileChoiceRecord*>(record);
    if (file == nullptr) return IDCANCEL;
    file->path = target;
    return IDOK;
  });
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  canvas.RebuildItems();
  PCBDxfOutputCommand command(&canvas);
  command.Execute();
  // A failure was told on standard error with the path.
  return command.WrittenPath().empty() ? 2 : 0;
}
