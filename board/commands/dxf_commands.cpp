/*
 * Exports chosen layers to a DXF file in three steps: the options dialog, the file dialog and the
 * write. The options record carries the layers and the device carries the scale from the first
 * dialog to WriteDxfFile. Layer states are saved just before the write and restored before its
 * result is examined.
 */
#include "board/commands/dxf_commands.h"

#include <vector>

#include "board/commands/file_commands.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/dxf_device.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"

PCBDxfOutputCommand::PCBDxfOutputCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBDxfOutputCommand::Execute() {
  m_written.clear();
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || dialogs == nullptr || view == nullptr) return;
  PCBLayerTable* table = design->GetLayerTable();
  if (table == nullptr) return;

  CFileChoiceRecord choice;
  // The extension is replaced, not added: demo.brd proposes demo.dxf. A design without a path
  // proposes an empty name.
  choice.path = design->GetPath().empty() ? std::string() : WithExtension(design->GetPath(), ".dxf");
  PCBDxfDevice writer(view);
  DxfOutputOptionsRecord options;
  options.writer = &writer;
  // The list starts with the whole table; what it holds after the dialog is what gets written.
  for (int i = 0; i < table->GetListCount(); ++i) options.layers.push_back(table->GetListAt(i));

  if (dialogs->RunDialog(DxfOutputOptionsRecord::kTemplate, &options) == IDOK) {
    choice.kind = kDxfFileKind;
    choice.titleId = kExportDxfTitle;
    choice.mode = kFileChoiceSave;
    if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) == IDOK && !choice.path.empty()) {
      ShowPrompt(PCB_TEXT_WRITING_DXF);
      SetCursor(PCB_CURSOR_HOURGLASS);
      // The writer draws each layer alone by changing the layers' flags:
      // the user's display comes back whatever happens in the file.
      table->SaveAllStates();
      const int rc = WriteDxfFile(view, options.layers, choice.path.c_str(), writer.dxfScale, 1);
      table->RestoreAllStates();
      // Comes after the restore, so the order is rebuilt from the user's layer states and not from
      // those the writer left.
      table->RebuildDisplayOrder(1);
      if (rc != 0) {
        // The code's text has to be available before the error is reported by number.
        EnsureFileCodeTexts();
        BoardDiagReporter().ReportError(static_cast<unsigned>(rc), choice.path.c_str());
      } else {
        m_written = choice.path;
      }
    }
  }
  // Cancelling either dialog also ends here; the early returns above leave before the prompt or
  // cursor has changed.
  ClearPrompt();
  SetCursor(PCB_CURSOR_ARROW);
  view->SilentPass();
}
