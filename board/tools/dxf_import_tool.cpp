/*
 * Takes one import from the file choice to finished board items in a single pass. The file is read
 * whole into a drawing, its layer names are gathered into one map, the dialog edits that map, and
 * the build reads it.
 */
#include "board/tools/dxf_import_tool.h"

#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_name_map.h"
#include "board/model/pcb_design.h"
#include "board/output/dxf_reader.h"
#include "board/output/dxf_reader_sections.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"

DxfImportTool::DxfImportTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

void DxfImportTool::Execute() {
  // Cleared before the early returns, so that a cancelled run does not report the count of the run
  // before.
  m_made = 0;
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kDxfFileKind;
  choice.titleId = kImportDxfTitle;
  choice.mode = kFileChoiceExisting;
  if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != 1 || choice.path.empty()) return;

  CManagedFile file(CPathName(choice.path.c_str()), "rb");
  if (file.m_stream == nullptr) {
    BoardDiagReporter().ReportError(DXF_MSG_CANNOT_OPEN, choice.path.c_str());
    return;
  }
  ShowPrompt(PCB_TEXT_READING_DXF);
  const int cursor = GetCursor();
  SetCursor(PCB_CURSOR_HOURGLASS);

  DxfFileSource source(&file);
  DxfReader reader(&source);
  DxfDrawing drawing;
  drawing.Read(&reader);
  // Only a warning: whatever was read still goes on to the layer assignment and the build.
  if (reader.FileWasInvalid()) MsgBoxWarningId(DXF_MSG_INVALID_FILE, nullptr);

  LayerNameMap layers;
  // Must come before the dialog and the build, which both work on this same map.
  drawing.import.CollectLayers(&layers, &drawing.blocks);
  DxfLayerAssignRecord assign;
  assign.design = design;
  assign.layers = &layers;
  assign.import = &drawing.import;
  dialogs->RunDialog(DxfLayerAssignRecord::kTemplate, &assign);

  m_made = drawing.Build(GetCanvas(), &layers);
  file.Close();
  ClearPrompt();
  SetCursor(cursor);
  EndEditRedraw();
}
